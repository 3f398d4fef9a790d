// Paging through the recipe list.
#include "guide/recipe_list.h"

#include "guide/furniture.h"

namespace guide {

bool recipePagePrompt(con::Console& console) {
  for (;;) {
    console.setColor(colour::kWhite, colour::kBlack);
    console.locate(23, 20);
    console.putLine("Press any key to continue or 'Q' to quit:");
    const std::string key = console.pollKey();
    if (key.empty()) continue;
    if (key == "Q" || key == "q") return true;
    console.clearScreen();
    console.setColor(colour::kGrey, colour::kBlack);
    return false;
  }
}

void viewRecipeList(con::Console& console) {
  console.setColor(colour::kGrey, colour::kBlack, colour::kBlack);
  console.clearScreen();
  console.putLine("The recipe list is not available yet.");
  waitAnyKey(console);
}

}  // namespace guide
