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

class FinishingHops final : public HopListScreen<FinishingHopEntry> {
 public:
  FinishingHops(const IngredientTables& tables, float batchGallons)
      : HopListScreen(tables.finishingHops, kFinishingHopsShape), batchGallons_(batchGallons) {
    for (int entry = 1; entry <= count(); ++entry) {
      bitterness_.push_back(bitternessOf(tables.hops, hop(entry).name));
    }
  }

  const ListScreenShape& shape() const override { return kFinishingHopsShape; }

  std::vector<con::UsingValue> rowValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    return {hop(entry).name, amount.ounces, int{amount.minutes}};
  }

  void showStatus(con::Console& console, const ListLayout&) override {
    character_ = hopCharacter(made(), batchGallons_);
    writeStatusLines(console);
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

  // Each hop with the bittering units of the boiling hop of the same name, where hop.dat has one.
  std::vector<RecipeHop> made() const override {
    std::vector<RecipeHop> hops = HopListScreen::made();
    for (std::size_t i = 0; i < hops.size(); ++i) hops[i].bitterness = bitterness_.at(i);
    return hops;
  }

 private:
  void writeStatusLines(con::Console& console) const override {
    writeRowText(console, kCharacterRow, "The beer will have ");
    console.putText(flavorWord(character_.flavor));
    console.putText(", and ");
    console.putText(aromaWord(character_.aroma));
  }

  std::vector<float> bitterness_;  // of hops 1 to n, from the boiling hop of the same name
  float batchGallons_;
  HopCharacter character_;  // F and A as last computed
};

}  // namespace

std::vector<RecipeHop> runFinishingHops(con::Console& console, const IngredientTables& tables,
                                        float batchGallons) {
  FinishingHops screen(tables, batchGallons);
  runListScreen(console, screen);
  return screen.made();
}

}  // namespace formulator
