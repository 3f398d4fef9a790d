// The recipe report: the lines of its three sections. Names come from data files a user wrote: their control
// bytes are written as their glyphs' nearest printable look, so neither a terminal showing the file nor the
// printer takes them as commands (a form feed would split the printout).
#include "formulator/recipe_report.h"

#include <iterator>

#include "console/core/cp437.h"
#include "console/core/number_format.h"
#include "formulator/verdicts.h"

namespace formulator {

namespace {

// Builds the printed report as a flat list of lines. reportLines asks for the grain, boiling and
// finishing sections in that order; each section function writes its heading and ingredient rows,
// then closes with the verdict computed from the same recipe. No state is kept between calls.
constexpr std::string_view kSeparator = " ";
// The paired backslashes with 14 spaces between them span a 16-character name field; a space and
// five places for the weight follow, so its last digit stands in column 22, under the S of LBS.
constexpr std::string_view kMaltTemplate = "\\              \\ ##.##";
constexpr std::string_view kHopTemplate = "\\              \\ ##.##    ##";
constexpr std::string_view kHopHeader = "VARIETY             OZS MINUTES";

// The title and column header are written even when no hop passes the test below.
void addHopLines(std::vector<std::string>& lines, std::string_view title,
                 const std::vector<RecipeHop>& hops) {
  lines.emplace_back(kSeparator);
  lines.emplace_back(kSeparator);
  lines.emplace_back(title);
  lines.emplace_back(kHopHeader);
  for (const RecipeHop& hop : hops) {
    // The negated test also skips NaN, which ounces <= 0 would let through.
    if (!(hop.ounces > 0)) continue;
    lines.push_back(
        formattedByTemplate(kHopTemplate, {con::cp437SafeText(hop.name), hop.ounces, int{hop.minutes}}));
  }
}

void append(std::vector<std::string>& lines, std::vector<std::string> more) {
  lines.insert(lines.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

// Each test guards the value() call in its section function, which throws on an empty optional.
std::vector<std::string> reportLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  if (recipe.malts) append(lines, grainSectionLines(recipe));
  if (recipe.boilingHops) append(lines, boilingSectionLines(recipe));
  if (recipe.finishingHops) append(lines, finishingSectionLines(recipe));
  return lines;
}

std::string reportText(const Recipe& recipe) {
  std::string text;
  for (const std::string& line : reportLines(recipe)) text += line + "\r\n";
  return text;
}

std::vector<std::string> grainSectionLines(const Recipe& recipe) {
  const RecipeDate& date = recipe.designedOn;
  std::vector<std::string> lines;
  lines.push_back("Homebrew recipe designed on " + con::dateText(date.year, date.month, date.day));
  lines.emplace_back(kSeparator);
  lines.push_back(con::cp437SafeText(recipe.beerName));
  // plainNumberText brings its own sign place in front and a space behind, so 5 gallons gives
  // "Recipe for  5  gallons of wort", with two spaces on each side.
  lines.push_back("Recipe for " + con::plainNumberText(recipe.batchGallons) + " gallons of wort");
  lines.emplace_back(kSeparator);
  lines.emplace_back("INGREDIENT         LBS");
  for (const RecipeMalt& malt : recipe.malts.value()) {
    if (!(malt.pounds > 0)) continue;
    lines.push_back(formattedByTemplate(kMaltTemplate, {con::cp437SafeText(malt.name), malt.pounds}));
  }
  // The verdict gets the whole recipe, so a malt left out of the rows above still reaches
  // grainTotals.
  append(lines, grainVerdictLines(recipe));
  return lines;
}

std::vector<std::string> boilingSectionLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  addHopLines(lines, "BOILING HOPS", recipe.boilingHops.value());
  append(lines, boilingVerdictLines(recipe));
  return lines;
}

std::vector<std::string> finishingSectionLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  addHopLines(lines, "FINISHING HOPS", recipe.finishingHops.value());
  lines.push_back(finishingVerdictLine(recipe));
  return lines;
}

}  // namespace formulator
