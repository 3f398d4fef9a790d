// Listing the library and giving back one recipe's report or BeerXML document.
#include "formulator/library_commands.h"

#include <algorithm>

#include "console/core/cp437.h"
#include "console/core/number_format.h"
#include "formulator/beer_xml.h"
#include "formulator/recipe_library.h"
#include "formulator/recipe_report.h"
#include "formulator/verdicts.h"

namespace formulator {

namespace {

// The width of a name as a terminal shows it: one column per code page 437 character.
std::string padded(const std::string& cp437, std::size_t width) {
  // The padding is counted on the code page 437 bytes, before the conversion, because UTF-8 can
  // take several bytes for one character. "Kölsch" has 6 bytes here and 7 in UTF-8, and at width 8
  // it gets 2 spaces. The comparison keeps the unsigned subtraction from wrapping when the name is
  // wider than the column.
  return con::cp437ToUtf8(cp437) + std::string(width > cp437.size() ? width - cp437.size() : 0, ' ');
}

con::CommandAnswer failed(std::string error) {
  return {con::exit_status::kFatal, {}, std::move(error), false};
}

}  // namespace

// Goes over the recipes twice, first for the widest name and then for the lines, since each line
// needs the final width. An empty library gives the heading line alone.
std::string libraryTable(const std::vector<Recipe>& recipes) {
  constexpr std::string_view kNameHeading = "Name";
  std::size_t nameWidth = kNameHeading.size();
  for (const Recipe& recipe : recipes) nameWidth = std::max(nameWidth, recipe.beerName.size());
  std::string table =
      "  No  Designed    " + padded(std::string(kNameHeading), nameWidth) + "  Gallons  Gravity    HBU\n";
  int number = 0;
  for (const Recipe& recipe : recipes) {
    const RecipeDate& date = recipe.designedOn;
    // The number is the recipe's place in the vector, counted from 1, and the same number picks it
    // in answerLibraryCommand, so the table must not be sorted or filtered on its own.
    std::string line = formattedByTemplate("####", {++number}) + "  " +
                       con::dateText(date.year, date.month, date.day) + "  " +
                       padded(recipe.beerName, nameWidth) + "  " +
                       formattedByTemplate("####.##", {recipe.batchGallons});
    // A recipe may lack its grain bill or its boiling hops, and a dash then stands in for the
    // figure. Each dash is padded to the width of the field it replaces, 9 characters here and 7
    // for the bittering units, so a change to a template needs the same change to its dash.
    line += recipe.malts
                ? "    " + formattedByTemplate(
                               "#.###", {grainTotals(*recipe.malts, recipe.batchGallons).startingGravity()})
                : std::string("        -");
    line += recipe.boilingHops ? "  " + formattedByTemplate("###.#", {bitteringUnits(*recipe.boilingHops)})
                               : std::string("      -");
    table += line + "\n";
  }
  return table;
}

// The state of the file is tested before its bytes are parsed, so each kind of failure keeps its
// own message.
con::CommandAnswer answerLibraryCommand(std::string_view option, long number, const con::WholeFile& file) {
  const std::string name = kLibraryFileName;
  if (!file.found)
    return failed(name + ": no recipe library in this folder (a recipe designed here starts it)");
  if (file.failure) return failed(name + ": " + file.failure->why);
  if (file.tooLarge)
    return failed(name + ": larger than " + kLargestLibraryText + ", the most the formulator reads");
  const LibraryRead read = readLibrary(file.bytes);
  if (!read.fault.empty()) return failed(name + ": " + read.fault);
  // The list is answered before the range test, because `number` means nothing for it and an empty
  // library is still a valid list.
  if (option == "--list") return {con::exit_status::kNormal, libraryTable(read.recipes), {}, false};
  const long count = static_cast<long>(read.recipes.size());
  // With an empty library `count` is 0, so no number passes and the message says "none". Past this
  // test, `number - 1` is a valid index.
  if (number < 1 || number > count) {
    return failed("there is no recipe " + std::to_string(number) + " in " + name + " (it holds " +
                  (count == 0   ? std::string("none")
                   : count == 1 ? std::string("recipe 1")
                                : "recipes 1 to " + std::to_string(count)) +
                  ")");
  }
  const Recipe& recipe = read.recipes[static_cast<std::size_t>(number - 1)];
  if (option == "--report") return {con::exit_status::kNormal, reportText(recipe), {}, true};
  return {con::exit_status::kNormal, beerXml(recipe), {}, false};
}

// The flag beside each option tells whether a recipe number follows it. answerLibraryCommand
// treats whatever is neither --list nor --report as --xml, so an option added here needs its own
// branch there.
con::FileCommands libraryCommands() {
  return {kLibraryFileName,
          kLargestLibrary,
          {{"--list", false}, {"--report", true}, {"--xml", true}},
          answerLibraryCommand};
}

}  // namespace formulator
