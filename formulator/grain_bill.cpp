// The grain bill screen: pounds of each malt and the wort volume, with the gravity and colour totals.
#include <vector>

#include "formulator/brewing.h"
#include "formulator/hop_amounts.h"
#include "formulator/picker.h"
#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr float kStep = 0.25f;

const ListScreenShape kGrainBillShape{
    .heading1 = "The following ingredients are available for homebrewing:",
    .heading2 = "",
    .columnHeader = "   INGREDIENT        SG Deg Lov lbs",
    .rowTemplate = "   \\            \\ #.### ###.# ##.##",
    .amountTemplate = "##.##",
    .rightColumn = 39,
    .leftAmountColumn = 31,
    .rightAmountColumn = 69,
};

// Entries 1 to n - 1 are malts; entry n, the volume entry, changes the wort volume instead of pounds.
class GrainBill final : public ListScreen {
 public:
  GrainBill(const IngredientTables& tables, float batchGallons)
      : malts_(tables.malts),
        batchGallons_(batchGallons),
        layout_(malts_.count, kGrainBillShape.rightColumn),
        pounds_(static_cast<std::size_t>(malts_.count) + 1, 0.0f) {}

  const ListScreenShape& shape() const override { return kGrainBillShape; }
  int count() const override { return malts_.count; }

  std::vector<con::UsingValue> rowValues(int entry) const override {
    const MaltEntry& malt = malts_[entry];
    return {malt.name, malt.gravity, malt.color, pounds(entry)};
  }

  std::optional<std::vector<con::UsingValue>> amountValues(int entry) const override {
    if (isVolumeEntry(entry)) return std::nullopt;
    return std::vector<con::UsingValue>{pounds(entry)};
  }

  void showStatus(con::Console& console, const ListLayout&) override {
    totals_ = grainTotals(made().malts, batchGallons_);
    writeTotals(console);
  }

  // "+" always adds a quarter, so a typed negative amount climbs back; only "-" stops at 0.
  void stepAmount(int entry, bool up) override {
    float& amount = isVolumeEntry(entry) ? batchGallons_ : pounds(entry);
    if (up) {
      amount += kStep;
      return;
    }
    amount -= kStep;
    if (amount < 0) amount = 0;
  }

  void askAmount(con::Console& console, int entry) override {
    console.setColor(con::colour::kYellow, con::colour::kBlack);
    float& amount = isVolumeEntry(entry) ? batchGallons_ : pounds(entry);
    const con::Prompted<float> answer = askQuantity(
        console, isVolumeEntry(entry) ? std::string("How many gallons of wort do you want to use")
                                      : "How many pounds of " + malts_[entry].name + " will you use");
    amount = answer.value;
    if (answer.scrolled) redraw(console);
  }

  GrainBillMade made() const {
    GrainBillMade bill{batchGallons_, {}};
    for (int entry = 1; entry < volumeEntry(); ++entry) {
      const MaltEntry& malt = malts_[entry];
      bill.malts.push_back({malt.name, malt.gravity, malt.color, pounds(entry)});
    }
    return bill;
  }

 private:
  int volumeEntry() const { return malts_.count; }
  bool isVolumeEntry(int entry) const { return entry == volumeEntry(); }
  float& pounds(int entry) { return pounds_.at(static_cast<std::size_t>(entry)); }
  float pounds(int entry) const { return pounds_.at(static_cast<std::size_t>(entry)); }

  // Four lines from row h + 5, the decimal points in column 33.
  void writeTotals(con::Console& console) const {
    console.locate(layout_.half() + 5, 1);
    writeTotal(console, "Total number of pounds = ", 31, "##.##", totals_.pounds);
    writeTotal(console, "Total number of gallons = ", 31, "##.##", batchGallons_);
    writeTotal(console, "Original gravity = ", 32, "#.###", totals_.startingGravity());
    writeTotal(console, "Color (Degs Lovibond) = ", 30, "###.#", totals_.color);
  }

  static void writeTotal(con::Console& console, std::string_view label, int column,
                         std::string_view fieldTemplate, float value) {
    console.putText(label);
    console.tabTo(column);
    console.putUsing(fieldTemplate, {value}, true);
  }

  // A question that scrolled the window moved everything up: put the screen back as it stood.
  void redraw(con::Console& console) const {
    drawListScreen(console, *this, layout_);
    writeTotals(console);
  }

  IngredientList<MaltEntry> malts_;  // the screen's own copy, so it depends on no table outliving it
  float batchGallons_;
  ListLayout layout_;
  std::vector<float> pounds_;  // entries 0 to n; slot 0 and the volume entry stay 0
  GrainTotals totals_;
};

}  // namespace

GrainBillMade runGrainBill(con::Console& console, const IngredientTables& tables, float batchGallons) {
  GrainBill screen(tables, batchGallons);
  runListScreen(console, screen);
  return screen.made();
}

}  // namespace formulator
