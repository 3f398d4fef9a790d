// Writing the recipe's two files as one group, and printing the report from its file.
#include "formulator/recipe_files.h"

#include "console/core/file_group.h"
#include "console/core/printer.h"
#include "console/core/text_file.h"
#include "console/core/whole_file.h"
#include "formulator/beer_xml.h"
#include "formulator/recipe_library.h"
#include "formulator/recipe_report.h"

namespace formulator {

namespace {

// Where the files' failures are reported: the picker's last line label, one address per step.
constexpr int kLineLabel = 120;
constexpr std::uint16_t kReportSegment = 0x1A2F;
constexpr std::uint16_t kCreateOffset = 0x0C14;
constexpr std::uint16_t kBoilingOffset = 0x0D3A;
constexpr std::uint16_t kFinishingOffset = 0x0E06;
constexpr std::uint16_t kPrintOffset = 0x0F52;
constexpr std::uint16_t kLibraryOffset = 0x0B08;

constexpr con::ErrorSite reportSite(std::uint16_t offset) {
  return {kLineLabel, kReportSegment, offset};
}

std::uint16_t sectionOffset(const Recipe& recipe) {
  if (recipe.finishingHops) return kFinishingOffset;
  if (recipe.boilingHops) return kBoilingOffset;
  return kCreateOffset;
}

}  // namespace

// The parse of the library on the background thread; its result is read once the file is finished.
class RecipeLibrary::Reading final : public con::BackgroundFile::Work {
 public:
  void run(std::string&& bytes, const std::atomic<bool>& stop) override {
    read = readLibrary(std::move(bytes), [&stop] { return stop.load(); });
  }
  LibraryRead read;
};

RecipeLibrary RecipeLibrary::load(con::Console& console) {
  RecipeLibrary library;
  library.reading_ = std::make_shared<Reading>();
  library.file_ = con::BackgroundFile(console, kLibraryFileName, kLargestLibrary, library.reading_);
  return library;
}

void RecipeLibrary::settle(con::Console& console) {
  if (!reading_) return;
  const con::ErrorSiteScope site(console, reportSite(kLibraryOffset));
  const std::string name = kLibraryFileName;
  const con::BackgroundFile::Outcome outcome = file_.finish(console);
  const std::shared_ptr<Reading> reading = std::move(reading_);
  file_ = {};
  if (!outcome.found) return;
  constexpr const char* kUnreadable = "Recipe library cannot be read";
  if (outcome.tooLarge) {
    console.fatalError(kUnreadable, name + ": larger than " + kLargestLibraryText +
                                        ", the most the formulator reads; it is kept as it is");
  }
  if (!reading->read.fault.empty())
    console.fatalError(kUnreadable, name + ": " + reading->read.fault + "; it is kept as it is");
  recipes_ = std::move(reading->read.recipes);
}

void RecipeLibrary::keep(const Recipe& recipe) {
  if (!recipe.boilingHops || !holdsCurrent_) {
    recipes_.push_back(recipe);
    holdsCurrent_ = true;
  } else {
    recipes_.back() = recipe;
  }
}

void saveRecipeFiles(con::Console& console, RecipeLibrary& library, const Recipe& recipe) {
  console.step();  // "Writing recipe to print file" is on the terminal while the disk works
  library.settle(console);
  const con::ErrorSiteScope site(console, reportSite(sectionOffset(recipe)));
  library.keep(recipe);
  // The larger files first, so a disk that fills is met before the smaller ones are begun.
  con::replaceFiles(console, kRecipeLockFileName,
                    {{kLibraryFileName, libraryXml(library.recipes())},
                     {kBeerXmlFileName, beerXml(recipe)},
                     {kReportFileName, reportText(recipe)}});
}

void offerPrintout(con::Console& console) {
  console.locate(23, 1);
  const con::Prompted<std::string> answer = console.promptText("Do you want to print recipe to printer");
  if (!answer.value.starts_with('Y') && !answer.value.starts_with('y')) return;
  // The copy is the file itself, read back line by line as the printed form of the recipe: what reaches the
  // paper is always what recipe.prn holds, and a report that has gone missing or unreadable since it was
  // written ends the run with that file's error rather than printing something else.
  const con::ErrorSiteScope site(console, reportSite(kPrintOffset));
  console.setPrintoutFile("the report", kReportFileName);
  con::TextFile file(console);
  file.open(kReportFileName, con::FileMode::Input, con::TextFile::kDefaultBufferSize,
            con::TextFile::Reading::Exact);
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
