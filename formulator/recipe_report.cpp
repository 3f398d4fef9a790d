// The recipe report: the lines of its three sections, writing them to "recipe.prn", and the printer copy.
#include "formulator/recipe_report.h"

#include "console/core/number_format.h"
#include "console/core/printer.h"
#include "console/core/text_file.h"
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
[[maybe_unused]] constexpr std::uint16_t kPrintOffset = 0x0F52;

std::string using1(std::string_view fieldTemplate, const std::vector<con::UsingValue>& values) {
  return con::formatUsing(fieldTemplate, values).text;
}

void addHopLines(std::vector<std::string>& lines, std::string_view title, std::span<const ReportHop> hops) {
  lines.emplace_back(kSeparator);
  lines.emplace_back(kSeparator);
  lines.emplace_back(title);
  lines.emplace_back(kHopHeader);
  for (const ReportHop& hop : hops) {
    if (!(hop.ounces > 0)) continue;
    lines.push_back(using1(kHopTemplate, {std::string(hop.name), hop.ounces, int{hop.minutes}}));
  }
}

enum class Mode { kCreate, kAppend };

// Reports a failure of the steps in its scope at its own site, and puts the previous site back afterwards.
class ReportSite {
 public:
  ReportSite(con::Console& console, std::uint16_t offset)
      : console_(console), previous_(console.errorSite()) {
    console.setErrorSite({kLineLabel, kReportSegment, offset});
  }
  ~ReportSite() { console_.setErrorSite(previous_); }
  ReportSite(const ReportSite&) = delete;
  ReportSite& operator=(const ReportSite&) = delete;

 private:
  con::Console& console_;
  con::ErrorSite previous_;
};

void writeLines(con::Console& console, Mode mode, std::uint16_t offset,
                const std::vector<std::string>& lines) {
  const ReportSite site(console, offset);
  con::TextFile file(console);
  file.open(kReportFileName, mode == Mode::kCreate ? con::FileMode::Output : con::FileMode::Append);
  for (const std::string& line : lines) file.putLine(line);
  file.close();
}

}  // namespace

std::vector<std::string> grainSectionLines(std::string_view today, std::string_view beerName,
                                           float batchGallons, std::span<const ReportMalt> malts,
                                           float startingGravity, float color) {
  std::vector<std::string> lines;
  lines.push_back("Homebrew recipe designed on " + std::string(today));
  lines.emplace_back(kSeparator);
  lines.emplace_back(beerName);
  lines.push_back("Recipe for " + con::plainNumberText(batchGallons) + " gallons of wort");
  lines.emplace_back(kSeparator);
  lines.emplace_back("INGREDIENT         LBS");
  for (const ReportMalt& malt : malts) {
    if (!(malt.pounds > 0)) continue;
    lines.push_back(using1(kMaltTemplate, {std::string(malt.name), malt.pounds}));
  }
  lines.push_back(using1("Starting gravity will be #.###", {startingGravity}));
  lines.push_back(using1("Color in degrees Lovibond will be ##.#", {color}));
  return lines;
}

std::vector<std::string> boilingSectionLines(std::span<const ReportHop> hops, float units, float batchGallons,
                                             std::string_view bitternessWord) {
  std::vector<std::string> lines;
  addHopLines(lines, "BOILING HOPS", hops);
  lines.push_back(using1("Total home bittering units = ###.#", {units}));
  lines.push_back(using1("or HBU's in 5 gallons = ###.#", {unitsInFiveGallons(units, batchGallons)}));
  lines.push_back("The beer will be " + std::string(bitternessWord) + " bitter");
  return lines;
}

std::vector<std::string> finishingSectionLines(std::span<const ReportHop> hops, std::string_view flavor,
                                               std::string_view aroma) {
  std::vector<std::string> lines;
  addHopLines(lines, "FINISHING HOPS", hops);
  lines.push_back("The beer will have " + std::string(flavor) + ", and " + std::string(aroma));
  return lines;
}

void writeGrainSection(con::Console& console, std::string_view beerName, float batchGallons,
                       std::span<const ReportMalt> malts, float startingGravity, float color) {
  writeLines(console, Mode::kCreate, kCreateOffset,
             grainSectionLines(console.todayText(), beerName, batchGallons, malts, startingGravity, color));
}

void appendBoilingSection(con::Console& console, std::span<const ReportHop> hops, float units,
                          float batchGallons, std::string_view bitternessWord) {
  writeLines(console, Mode::kAppend, kBoilingOffset,
             boilingSectionLines(hops, units, batchGallons, bitternessWord));
}

void appendFinishingSection(con::Console& console, std::span<const ReportHop> hops, std::string_view flavor,
                            std::string_view aroma) {
  writeLines(console, Mode::kAppend, kFinishingOffset, finishingSectionLines(hops, flavor, aroma));
}

void offerPrintout(con::Console& console) {
  console.locate(23, 1);
  std::string answer;
  console.promptInput("Do you want to print recipe to printer", answer);
  if (answer.empty() || (answer[0] != 'Y' && answer[0] != 'y')) return;
  const ReportSite site(console, kPrintOffset);
  con::TextFile file(console);
  file.open(kReportFileName, con::FileMode::Input);
  // The printer opens with its first line, as on any first use.
  while (!file.atEnd()) console.printer().putLine(file.readLine());
  console.printer().putText("\f");
  file.close();
}

}  // namespace formulator
