// The recipe's files: the only writer of recipe.prn, recipe.xml and the library recipes.xml, and the printer
// copy read back from recipe.prn.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "console/facade/background_file.h"
#include "console/facade/console.h"
#include "formulator/recipe.h"

namespace formulator {

// The lock file beside the recipe's files that every writer of them takes for the renames.
inline constexpr const char* kRecipeLockFileName = ".recipe.lock";

// The recipes of the folder's library: those it held when the run began, then each recipe of this run.
class RecipeLibrary {
 public:
  // Begins reading the library of the current folder beside the program (no library: nothing begun, and the
  // library is empty); `settle` takes the result.
  static RecipeLibrary load(con::Console& console);

  // Waits for the library begun by load, once. A library that cannot be read (see readLibrary, or larger
  // than kLargestLibrary, or a failure opening or reading it) ends the run here, with a line for standard
  // error naming the file and what is wrong, so it is never overwritten. Called before a recipe is begun,
  // and in any case before anything is written.
  void settle(con::Console& console);

  const std::vector<Recipe>& recipes() const { return recipes_; }  // once settled

  // Under the folder's lock: when the file is not as this run last read or wrote it (its stamp changed:
  // another run wrote it), it is read again in place of what this run holds, and this run's recipe is found
  // in it by what this run last wrote; true then, and the section is to be kept again. A library that became
  // unreadable ends the run as at the start.
  bool refresh(con::Console& console);
  // Takes in the recipe as it now stands: one holding only its grain bill enters as the newest recipe; a
  // later section brings this run's recipe up to date where it stands (the newest, when it is not found).
  void keep(const Recipe& recipe);
  // After the files are renamed, still under the lock: the stamp of what this run wrote, and the recipe as
  // the library gives it back.
  void wrote(con::Console& console, const Recipe& recipe);

 private:
  class Reading;
  std::vector<Recipe> recipes_;
  std::optional<std::size_t> current_;   // where this run's recipe stands in recipes_
  std::optional<con::FileStamp> stamp_;  // the file as this run last read or wrote it; nothing: unknown
  std::optional<Recipe> lastWritten_;    // this run's recipe as last written, as read back
  std::shared_ptr<Reading> reading_;
  con::BackgroundFile file_;  // last: dropped first, so the reading is told to stop before anything goes
};

// Writes recipe.xml, recipe.prn and the library with the recipe as it stands, all or none (see
// con::replaceFiles), so the three always describe the same recipes: the heading and every section so far,
// whatever happened to the files in between. A failure ends the run at the site of the last section the
// recipe holds, naming the file.
void saveRecipeFiles(con::Console& console, RecipeLibrary& library, const Recipe& recipe);

// Asks on row 23 whether to print; an answer beginning with "Y" or "y" copies the report's lines to the
// printer, each with a line end, and then one form feed.
void offerPrintout(con::Console& console);

}  // namespace formulator
