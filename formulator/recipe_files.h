// The recipe's files: the only writer of recipe.prn and recipe.xml, and the printer copy read back from
// recipe.prn.
#pragma once

#include "console/facade/console.h"
#include "formulator/recipe.h"

namespace formulator {

// The lock file beside the recipe's files that every writer of them takes for the renames.
inline constexpr const char* kRecipeLockFileName = ".recipe.lock";

// Writes recipe.xml and recipe.prn for the recipe as it stands, both or neither (see con::replaceFiles), so
// the two always describe one recipe: the heading and every section so far, whatever happened to the files in
// between. A failure ends the run at the site of the last section the recipe holds, naming the file.
void saveRecipeFiles(con::Console& console, const Recipe& recipe);

// Asks on row 23 whether to print; an answer beginning with "Y" or "y" copies the report's lines to the
// printer, each with a line end, and then one form feed.
void offerPrintout(con::Console& console);

}  // namespace formulator
