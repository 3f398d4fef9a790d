// The finishing hops screen: ounces and minutes of boil left for each late hop, with flavour and aroma.
#include <vector>

#include "formulator/brewing.h"
#include "formulator/hop_amounts.h"
#include "formulator/picker.h"
#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr int kCharacterRow = 21;

const ListScreenShape kFinishingHopsShape{
    .heading1 = "The following hop varieties are available for homebrewing:",
    .heading2 = "    FINISHING HOPS",
    .columnHeader = "    VARIETY             OZ MINS",
    .rowTemplate = "   \\               \\ ##.## ##",
    .amountTemplate = "##.## ##",
    .rightColumn = 41,
    .leftAmountColumn = 22,
    .rightAmountColumn = 62,
};

class FinishingHops final : public ListScreen {
 public:
  FinishingHops(const IngredientTables& tables, float batchGallons,
                const SaveSection<std::vector<RecipeHop>>& save)
      : hops_(tables.finishingHops),
        boilingHops_(tables.hops),
        batchGallons_(batchGallons),
        save_(save),
        layout_(hops_.count, kFinishingHopsShape.rightColumn),
        amounts_(static_cast<std::size_t>(hops_.count) + 1) {}

  const ListScreenShape& shape() const override { return kFinishingHopsShape; }
  int count() const override { return hops_.count; }

  std::vector<con::UsingValue> rowValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return {hops_[entry].name, amount.ounces, int{amount.minutes}};
  }

  std::optional<std::vector<con::UsingValue>> amountValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return std::vector<con::UsingValue>{amount.ounces, int{amount.minutes}};
  }

  void showStatus(con::Console& console, const ListLayout&) override {
    character_ = hopCharacter(made(), batchGallons_);
    writeStatusLine(console);
  }

  // "+" adds ounces only: a late hop's minutes are what the user typed.
  void stepAmount(int entry, bool up) override {
    HopAmount& amount = amountOf(entry);
    if (up) {
      amount.ounces += kHopStep;
    } else {
      decreaseHop(amount);
    }
  }

  void askAmount(con::Console& console, int entry) override {
    askHopAmounts(console, hops_[entry].name, amountOf(entry), [&] { redraw(console); });
  }

  void writeReport(con::Console&) override { save_(made()); }

  // Each hop with the bittering units of the boiling hop of the same name, where hop.dat has one.
  std::vector<RecipeHop> made() const {
    std::vector<RecipeHop> hops = madeHops(hops_, amounts_);
    for (RecipeHop& hop : hops) hop.bitterness = bitternessOf(boilingHops_, hop.name);
    return hops;
  }

 private:
  HopAmount& amountOf(int entry) { return amounts_.at(static_cast<std::size_t>(entry)); }
  const HopAmount& amountOf(int entry) const { return amounts_.at(static_cast<std::size_t>(entry)); }

  void writeStatusLine(con::Console& console) const {
    writeRowText(console, kCharacterRow, "The beer will have ");
    console.putText(flavorWord(character_.flavor));
    console.putText(", and ");
    console.putText(aromaWord(character_.aroma));
  }

  // A question that scrolled the window moved everything up: put the screen back as it stood.
  void redraw(con::Console& console) const {
    drawListScreen(console, *this, layout_);
    writeStatusLine(console);
  }

  const IngredientList<FinishingHopEntry>& hops_;
  const IngredientList<HopEntry>& boilingHops_;
  float batchGallons_;
  const SaveSection<std::vector<RecipeHop>>& save_;
  ListLayout layout_;
  std::vector<HopAmount> amounts_;  // entries 0 to n; slot 0 stays empty
  HopCharacter character_;          // F and A as last computed
};

}  // namespace

std::vector<RecipeHop> runFinishingHops(con::Console& console, const IngredientTables& tables,
                                        float batchGallons, const SaveSection<std::vector<RecipeHop>>& save) {
  FinishingHops screen(tables, batchGallons, save);
  runListScreen(console, screen);
  return screen.made();
}

}  // namespace formulator
