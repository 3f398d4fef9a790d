// The recipe report: the lines of its three sections, writing them to "recipe.prn", and the printer copy.
#include "formulator/recipe_report.h"

#include <iterator>

#include "console/core/number_format.h"
#include "console/core/printer.h"
#include "console/core/text_file.h"
#include "formulator/beer_xml.h"
#include "formulator/brewing.h"

namespace formulator {

namespace {

constexpr std::string_view kSeparator = " ";
constexpr std::string_view kMaltTemplate = "\\              \\ ##.##";
constexpr std::string_view kHopTemplate = "\\              \\ ##.##    ##";
constexpr std::string_view kHopHeader = "VARIETY             OZS MINUTES";

// Where the report's failures are reported: the picker's last line label, one address per step.
constexpr int kLineLabel = 120;
constexpr std::uint16_t kReportSegment = 0x1A2F;
constexpr std::uint16_t kCreateOffset = 0x0C14;
constexpr std::uint16_t kBoilingOffset = 0x0D3A;
constexpr std::uint16_t kFinishingOffset = 0x0E06;
constexpr std::uint16_t kPrintOffset = 0x0F52;

std::string using1(std::string_view fieldTemplate, const std::vector<con::UsingValue>& values) {
  return con::formatUsing(fieldTemplate, values).text;
}

void addHopLines(std::vector<std::string>& lines, std::string_view title,
                 const std::vector<RecipeHop>& hops) {
  lines.emplace_back(kSeparator);
  lines.emplace_back(kSeparator);
  lines.emplace_back(title);
  lines.emplace_back(kHopHeader);
  for (const RecipeHop& hop : hops) {
    if (!(hop.ounces > 0)) continue;
    lines.push_back(using1(kHopTemplate, {hop.name, hop.ounces, int{hop.minutes}}));
  }
}

constexpr con::ErrorSite reportSite(std::uint16_t offset) {
  return {kLineLabel, kReportSegment, offset};
}

// recipe.xml beside the report: the whole document for the recipe as far as the report goes, so the two
// agree after every section. A failure ends the run at the report's site, as one of recipe.prn would.
void writeBeerXml(con::Console& console, const Recipe& recipe) {
  con::TextFile file(console);
  file.open(kBeerXmlFileName, con::FileMode::Replace);
  file.putText(beerXml(recipe));
  file.close();
}

}  // namespace

std::vector<std::string> reportLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  const auto add = [&lines](std::vector<std::string> section) {
    lines.insert(lines.end(), std::make_move_iterator(section.begin()),
                 std::make_move_iterator(section.end()));
  };
  if (recipe.malts) add(grainSectionLines(recipe));
  if (recipe.boilingHops) add(boilingSectionLines(recipe));
  if (recipe.finishingHops) add(finishingSectionLines(recipe));
  return lines;
}

namespace {

// The whole report as the recipe stands, as a new version renamed over recipe.prn: so the file never holds
// part of a section or a mix of two reports, even when it was deleted or replaced since the last step or a
// second formulator writes in the same folder (the last to write wins).
void writeReport(con::Console& console, std::uint16_t offset, const Recipe& recipe) {
  console.step();  // "Writing recipe to print file" is on the terminal while the disk works
  const con::ErrorSiteScope site(console, reportSite(offset));
  // The larger file first: a disk that fills then leaves both files as the last section left them.
  writeBeerXml(console, recipe);
  con::TextFile file(console);
  file.open(kReportFileName, con::FileMode::Replace);
  for (const std::string& line : reportLines(recipe)) file.putLine(line);
  file.close();
}

}  // namespace

std::vector<std::string> grainSectionLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  lines.push_back("Homebrew recipe designed on " + recipe.designedOn);
  lines.emplace_back(kSeparator);
  lines.push_back(recipe.beerName);
  lines.push_back("Recipe for " + con::plainNumberText(recipe.batchGallons) + " gallons of wort");
  lines.emplace_back(kSeparator);
  lines.emplace_back("INGREDIENT         LBS");
  for (const RecipeMalt& malt : recipe.malts.value()) {
    if (!(malt.pounds > 0)) continue;
    lines.push_back(using1(kMaltTemplate, {malt.name, malt.pounds}));
  }
  const std::vector<std::string> verdict = grainVerdictLines(recipe);
  lines.insert(lines.end(), verdict.begin(), verdict.end());
  return lines;
}

std::vector<std::string> grainVerdictLines(const Recipe& recipe) {
  const GrainTotals totals = grainTotals(recipe.malts.value(), recipe.batchGallons);
  return {using1("Starting gravity will be #.###", {totals.startingGravity()}),
          using1("Color in degrees Lovibond will be ##.#", {totals.color})};
}

std::vector<std::string> boilingSectionLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  addHopLines(lines, "BOILING HOPS", recipe.boilingHops.value());
  const std::vector<std::string> verdict = boilingVerdictLines(recipe);
  lines.insert(lines.end(), verdict.begin(), verdict.end());
  return lines;
}

std::vector<std::string> boilingVerdictLines(const Recipe& recipe) {
  const float units = bitteringUnits(recipe.boilingHops.value());
  return {using1("Total home bittering units = ###.#", {units}),
          using1("or HBU's in 5 gallons = ###.#", {unitsInFiveGallons(units, recipe.batchGallons)}),
          "The beer will be " + std::string(bitternessWord(units, recipe.batchGallons)) + " bitter"};
}

std::vector<std::string> finishingSectionLines(const Recipe& recipe) {
  std::vector<std::string> lines;
  addHopLines(lines, "FINISHING HOPS", recipe.finishingHops.value());
  lines.push_back(finishingVerdictLine(recipe));
  return lines;
}

std::string finishingVerdictLine(const Recipe& recipe) {
  const HopCharacter character = hopCharacter(recipe.finishingHops.value(), recipe.batchGallons);
  return "The beer will have " + std::string(flavorWord(character.flavor)) + ", and " +
         std::string(aromaWord(character.aroma));
}

void saveGrainBill(con::Console& console, Recipe& recipe, const GrainBillMade& made) {
  recipe.batchGallons = made.batchGallons;
  recipe.malts = made.malts;
  recipe.designedOn = console.todayText();
  recipe.boilingHops.reset();
  recipe.finishingHops.reset();
  writeReport(console, kCreateOffset, recipe);
}

void saveBoilingHops(con::Console& console, Recipe& recipe, const std::vector<RecipeHop>& made) {
  recipe.boilingHops = made;
  writeReport(console, kBoilingOffset, recipe);
}

void saveFinishingHops(con::Console& console, Recipe& recipe, const std::vector<RecipeHop>& made) {
  recipe.finishingHops = made;
  writeReport(console, kFinishingOffset, recipe);
}

void offerPrintout(con::Console& console) {
  console.locate(23, 1);
  std::string answer;
  console.promptInput("Do you want to print recipe to printer", answer);
  if (answer.empty() || (answer[0] != 'Y' && answer[0] != 'y')) return;
  // The copy is the file itself, read back line by line as the printed form of the recipe: what reaches the
  // paper is always what recipe.prn holds, and a report that has gone missing or unreadable since it was
  // written ends the run with that file's error rather than printing something else.
  const con::ErrorSiteScope site(console, reportSite(kPrintOffset));
  con::TextFile file(console);
  file.open(kReportFileName, con::FileMode::Input);
  // The printer opens with its first line, as on any first use.
  while (!file.atEnd()) {
    console.step();
    console.printer().putLine(file.readLine());
  }
  console.step();
  console.printer().putText("\f");
  file.close();
  console.step();  // a break during the job's watch ends the run here, the job cancelled
}

}  // namespace formulator
