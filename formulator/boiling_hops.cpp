// The boiling hops screen: ounces and boil minutes of each hop, with the bittering units and their word.
#include <vector>

#include "formulator/brewing.h"
#include "formulator/hop_amounts.h"
#include "formulator/picker.h"
#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr int kUnitsRow = 21;
constexpr int kWordRow = 22;
constexpr std::int16_t kFullBoilMinutes = 60;
constexpr std::int16_t kShortBoilMinutes = 30;

const ListScreenShape kBoilingHopsShape{
    .heading1 = "The following hop varieties are available for boiling:",
    .heading2 = "",
    .columnHeader = "    VARIETY           BU's  OZ MINS",
    .rowTemplate = "   \\               \\ ##.# ##.## ##",
    .amountTemplate = "##.## ##",
    .rightColumn = 41,
    .leftAmountColumn = 27,
    .rightAmountColumn = 67,
};

class BoilingHops final : public ListScreen {
 public:
  BoilingHops(const IngredientTables& tables, float batchGallons,
              const SaveSection<std::vector<RecipeHop>>& save)
      : hops_(tables.hops),
        batchGallons_(batchGallons),
        save_(save),
        layout_(hops_.count, kBoilingHopsShape.rightColumn),
        amounts_(static_cast<std::size_t>(hops_.count) + 1) {}

  const ListScreenShape& shape() const override { return kBoilingHopsShape; }
  int count() const override { return hops_.count; }

  std::vector<con::UsingValue> rowValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return {hops_[entry].name, hops_[entry].bitterness, amount.ounces, int{amount.minutes}};
  }

  std::optional<std::vector<con::UsingValue>> amountValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return std::vector<con::UsingValue>{amount.ounces, int{amount.minutes}};
  }

  void showStatus(con::Console& console, const ListLayout&) override {
    units_ = bitteringUnits(made());
    writeStatusLines(console);
  }

  void stepAmount(int entry, bool up) override {
    HopAmount& amount = amountOf(entry);
    if (!up) {
      decreaseHop(amount);
      return;
    }
    amount.ounces += kHopStep;
    if (amount.minutes < kShortBoilMinutes) amount.minutes = kFullBoilMinutes;
  }

  void askAmount(con::Console& console, int entry) override {
    askHopAmounts(console, hops_[entry].name, amountOf(entry), [&] { redraw(console); });
  }

  void writeReport(con::Console&) override { save_(made()); }

  std::vector<RecipeHop> made() const { return madeHops(hops_, amounts_); }

 private:
  HopAmount& amountOf(int entry) { return amounts_.at(static_cast<std::size_t>(entry)); }
  const HopAmount& amountOf(int entry) const { return amounts_.at(static_cast<std::size_t>(entry)); }
  std::string_view word() const { return bitternessWord(units_, batchGallons_); }

  // Each template gets one value, so each number is followed by the template's single blank.
  void writeStatusLines(con::Console& console) const {
    writeRowText(console, kUnitsRow, "The beer has ");
    console.putUsing("##.## ##", {units_}, false);
    console.putText(" bittering units, or ");
    console.putUsing("##.## ##", {unitsPerGallon(units_, batchGallons_)}, false);
    console.putText(" per gallon in ");
    console.putUsing("##.## ##", {batchGallons_}, false);
    console.putText(" gals of wort");
    writeRowText(console, kWordRow, "The beer will be ");
    console.putText(word());
    console.putText(" bitter");
  }

  // A question that scrolled the window moved everything up: put the screen back as it stood.
  void redraw(con::Console& console) const {
    drawListScreen(console, *this, layout_);
    writeStatusLines(console);
  }

  const IngredientList<HopEntry>& hops_;
  float batchGallons_;
  const SaveSection<std::vector<RecipeHop>>& save_;
  ListLayout layout_;
  std::vector<HopAmount> amounts_;  // entries 0 to n; slot 0 stays empty
  float units_ = 0;                 // B as last computed
};

}  // namespace

std::vector<RecipeHop> runBoilingHops(con::Console& console, const IngredientTables& tables,
                                      float batchGallons, const SaveSection<std::vector<RecipeHop>>& save) {
  BoilingHops screen(tables, batchGallons, save);
  runListScreen(console, screen);
  return screen.made();
}

}  // namespace formulator
