// The library from the command line, without a terminal: --list, --report N and --xml N.
#pragma once

#include <string_view>
#include <vector>

#include "console/app/app.h"
#include "console/core/whole_file.h"
#include "formulator/recipe.h"

namespace formulator {

// The three options, each read from recipes.xml in the current folder.
con::FileCommands libraryCommands();

// The answer to `option` ("--list", "--report", "--xml") with recipe `number` over what reading the library
// found: a missing, unreadable or too large library, or a number out of range, is exit status 1 with a line
// saying so.
con::CommandAnswer answerLibraryCommand(std::string_view option, long number, const con::WholeFile& file);

// The table of --list: a heading, then one line per recipe (number, date, name, volume, starting gravity,
// home bittering units), the names in UTF-8.
std::string libraryTable(const std::vector<Recipe>& recipes);

}  // namespace formulator
