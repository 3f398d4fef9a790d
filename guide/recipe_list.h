// The recipe list viewer: "recipe.lst" shown page by page, pages broken by lines of a single "~".
#pragma once

#include "console/facade/console.h"

namespace guide {

inline constexpr const char* kRecipeListName = "recipe.lst";

// Shows the file from its first line; returns at its end (after a key wait) or when the user quits.
void viewRecipeList(con::Console& console);

// The prompt between pages; true when the user asked to quit. Otherwise the screen is cleared for the next
// page, grey on black.
bool recipePagePrompt(con::Console& console);

}  // namespace guide
