// Paging through the recipe list: lines shown as stored, a line of a single "~" ends a page.
#include "guide/recipe_list.h"

#include <string>

#include "console/core/text_file.h"
#include "guide/furniture.h"

namespace guide {

namespace {

constexpr int kRecipeBufferSize = 79;
constexpr std::string_view kPageBreak = "~";

}  // namespace

bool recipePagePrompt(con::Console& console) {
  for (;;) {
    // Rewritten before every poll; columns 20 to 60 of row 23, the rest of the row keeps the page's text.
    console.setColor(colour::kWhite, colour::kBlack);
    console.locate(23, 20);
    console.putLine("Press any key to continue or 'Q' to quit:");
    const con::Key key = console.pollKey();
    if (key.none()) continue;
    if (key.is('Q') || key.is('q')) return true;
    console.clearScreen();
    console.setColor(colour::kGrey, colour::kBlack);
    return false;
  }
}

void viewRecipeList(con::Console& console) {
  console.setColor(colour::kGrey, colour::kBlack, colour::kBlack);
  console.clearScreen();
  con::TextFile list(console, kRecipeListName, con::FileMode::Input, kRecipeBufferSize);
  while (!list.atEnd()) {
    std::string line = list.readLine();
    std::erase(line, '\0');  // code 0 bytes are dropped; every other byte shows as its glyph
    if (line == kPageBreak) {
      if (recipePagePrompt(console)) {
        list.close();
        return;
      }
      continue;
    }
    console.putLine(line);
  }
  list.close();
  waitAnyKey(console);
}

}  // namespace guide
