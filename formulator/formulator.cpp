// The formulator's main flow: colours, the ingredient tables, then title screen and recipe screens per pass.
#include "formulator/formulator.h"

#include <cfloat>
#include <cmath>

#include "formulator/screens.h"

namespace formulator {

namespace {

constexpr const char* kTitleLines[] = {
    "KAVROLIN",
    "Version 1.1",
    "Written by the Tunvale Homebrew Workshop",
    "Copyright (C) Tunvale Homebrew Workshop",
    "Free for home brewers to copy and share, but not to sell.",
    "",
    "This program helps you to formulate your homebrew recipes.",
    "Choose batch size and your ingredients then the program will",
    "estimate the starting specific gravity and the bitterness.",
    "",
};

constexpr const char* kVolumeQuestion = "How many gallons of wort will you make (default = 5.5, 0 to quit)";
constexpr const char* kNameQuestion = "Enter name of beer > ";

// A volume the float cannot hold is refused like a quantity overflow, so the user is asked again.
bool fitsVolume(const std::string& answer) {
  return std::fabs(con::Console::textToNumber(answer)) <= FLT_MAX;
}

}  // namespace

RecipeScreens standardScreens() {
  return {runGrainBill, runBoilingHops, runFinishingHops, offerPrintout};
}

void showTitleAndAskVolume(con::Console& console, float& batchGallons, std::string& beerName) {
  batchGallons = kDefaultBatchGallons;
  console.clearScreen();
  for (const char* line : kTitleLines) console.putLine(line);
  std::string answer;
  console.promptInput(kVolumeQuestion, answer, fitsVolume);
  if (!answer.empty()) batchGallons = static_cast<float>(con::Console::textToNumber(answer));
  if (batchGallons > 0) console.promptInput(kNameQuestion, beerName);
}

void runFormulator(con::Console& console) {
  runFormulatorWith(console, standardScreens());
}

void runFormulatorWith(con::Console& console, const RecipeScreens& screens) {
  console.setColor(14, 0);
  const IngredientTables tables = loadIngredientTables(console);
  float batchGallons = kDefaultBatchGallons;
  std::string beerName;
  do {
    showTitleAndAskVolume(console, batchGallons, beerName);
    if (batchGallons > 0) {
      screens.grainBill(console, tables, batchGallons, beerName);
      screens.boilingHops(console, tables, batchGallons);
      screens.finishingHops(console, tables, batchGallons);
      screens.printOffer(console);
    }
  } while (batchGallons != 0);
  console.endProgram();
}

}  // namespace formulator
