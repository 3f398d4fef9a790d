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

// Columns count from 1. In the row template the ounces begin at column 27, hence the left amount
// column; the right half starts at 41, 40 columns further, so its amounts begin at 67.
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

class BoilingHops final : public HopListScreen<HopEntry> {
 public:
  BoilingHops(const IngredientTables& tables, float batchGallons)
      : HopListScreen(tables.hops, kBoilingHopsShape), batchGallons_(batchGallons) {}

  const ListScreenShape& shape() const override { return kBoilingHopsShape; }

  std::vector<con::UsingValue> rowValues(int entry) const override {
    const HopAmount& amount = amountOf(entry);
    // The values follow the order of the row template's fields: name, units, ounces, minutes.
    return {hop(entry).name, hop(entry).bitterness, amount.ounces, int{amount.minutes}};
  }

  void showStatus(con::Console& console, const ListLayout&) override {
    // Must precede the writing, which reads the stored sum for both the figures and the word.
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
    // Minutes of 0 would add nothing to the bittering units, so a step up from below 30 sets a
    // full hour: 20 becomes 60, while 30 and 45 stay.
    if (amount.minutes < kShortBoilMinutes) amount.minutes = kFullBoilMinutes;
  }

 private:
  // Judged on the units in 5 gallons, not the per-gallon figure shown: 11 units in 5.5 gallons
  // show as 2 per gallon, but count as 10, "mild-medium".
  std::string_view word() const { return bitternessWord(units_, batchGallons_); }

  // Each template gets one value, so each number is followed by the template's single blank.
  void writeStatusLines(con::Console& console) const override {
    writeRowText(console, kUnitsRow, "The beer has ");
    console.putUsing("##.## ##", {units_}, false);
    console.putText(" bittering units, or ");
    // A volume of 0 shows 0 here instead of dividing by it.
    console.putUsing("##.## ##", {unitsPerGallon(units_, batchGallons_)}, false);
    console.putText(" per gallon in ");
    console.putUsing("##.## ##", {batchGallons_}, false);
    console.putText(" gals of wort");
    writeRowText(console, kWordRow, "The beer will be ");
    console.putText(word());
    console.putText(" bitter");
  }

  float batchGallons_;
  float units_ = 0;  // B as last computed
};

}  // namespace

std::vector<RecipeHop> runBoilingHops(con::Console& console, const IngredientTables& tables,
                                      float batchGallons) {
  BoilingHops screen(tables, batchGallons);
  runListScreen(console, screen);
  // Read after the screen has run, so the recipe gets the amounts as the user left them.
  return screen.made();
}

}  // namespace formulator
