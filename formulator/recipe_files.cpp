// Writing the recipe's two files as one group, and printing the report from its file.
#include "formulator/recipe_files.h"

#include <algorithm>
#include <bit>
#include <cstdint>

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

namespace {

constexpr const char* kUnreadable = "Recipe library cannot be read";

// Ends the run for a library that is too large or cannot be taken back, naming it, as at the start.
void refuseUnreadable(con::Console& console, bool tooLarge, const std::string& fault) {
  const std::string name = kLibraryFileName;
  if (tooLarge) {
    console.fatalError(kUnreadable, name + ": larger than " + kLargestLibraryText +
                                        ", the most the formulator reads; it is kept as it is");
  }
  if (!fault.empty()) console.fatalError(kUnreadable, name + ": " + fault + "; it is kept as it is");
}

bool sameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool sameHops(const std::optional<std::vector<RecipeHop>>& a,
              const std::optional<std::vector<RecipeHop>>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return std::equal(a->begin(), a->end(), b->begin(), b->end(), [](const RecipeHop& x, const RecipeHop& y) {
    return x.name == y.name && sameBits(x.bitterness, y.bitterness) && sameBits(x.ounces, y.ounces) &&
           x.minutes == y.minutes;
  });
}

// Equal as the library holds them: every float to the bit, so even a NaN finds itself.
bool sameRecipe(const Recipe& a, const Recipe& b) {
  const auto sameMalt = [](const RecipeMalt& x, const RecipeMalt& y) {
    return x.name == y.name && sameBits(x.gravity, y.gravity) && sameBits(x.color, y.color) &&
           sameBits(x.pounds, y.pounds);
  };
  return sameBits(a.batchGallons, b.batchGallons) && a.beerName == b.beerName &&
         a.designedOn.year == b.designedOn.year && a.designedOn.month == b.designedOn.month &&
         a.designedOn.day == b.designedOn.day && a.malts.has_value() == b.malts.has_value() &&
         (!a.malts ||
          std::equal(a.malts->begin(), a.malts->end(), b.malts->begin(), b.malts->end(), sameMalt)) &&
         sameHops(a.boilingHops, b.boilingHops) && sameHops(a.finishingHops, b.finishingHops);
}

}  // namespace

RecipeLibrary RecipeLibrary::load(con::Console& console) {
  RecipeLibrary library;
  // Taken before the file is opened: a library replaced in between only makes the stamp older than what was
  // read, and the next section reads it again.
  library.stamp_ = con::fileStamp(console, kLibraryFileName);
  library.reading_ = std::make_shared<Reading>();
  library.file_ = con::BackgroundFile(console, kLibraryFileName, kLargestLibrary, library.reading_);
  return library;
}

void RecipeLibrary::settle(con::Console& console) {
  if (!reading_) return;
  const con::ErrorSiteScope site(console, reportSite(kLibraryOffset));
  const con::BackgroundFile::Outcome outcome = file_.finish(console);
  const std::shared_ptr<Reading> reading = std::move(reading_);
  file_ = {};
  if (!outcome.found) return;
  refuseUnreadable(console, outcome.tooLarge, reading->read.fault);
  recipes_ = std::move(reading->read.recipes);
}

bool RecipeLibrary::refresh(con::Console& console) {
  const std::optional<con::FileStamp> now = con::fileStamp(console, kLibraryFileName);
  if (now && stamp_ && *now == *stamp_) return false;
  const con::ErrorSiteScope site(console, reportSite(kLibraryOffset));
  con::WholeFile file = con::readWholeFile(console, kLibraryFileName, kLargestLibrary);
  std::vector<Recipe> recipes;
  if (file.found) {
    refuseUnreadable(console, file.tooLarge, {});
    LibraryRead read = readLibrary(std::move(file.bytes));
    refuseUnreadable(console, false, read.fault);
    recipes = std::move(read.recipes);
  }
  // Back to before this section was kept, then the section kept in what the file holds now.
  recipes_ = std::move(recipes);
  current_.reset();
  if (lastWritten_) {
    // This run's recipe is where another run's write left it, found by what this run wrote; if that is
    // gone too, the recipe's next version comes at the end.
    for (std::size_t i = recipes_.size(); i-- > 0;) {
      if (sameRecipe(recipes_[i], *lastWritten_)) {
        current_ = i;
        break;
      }
    }
  }
  return true;
}

void RecipeLibrary::keep(const Recipe& recipe) {
  if (!recipe.boilingHops || !current_) {
    recipes_.push_back(recipe);
    current_ = recipes_.size() - 1;
  } else {
    recipes_[*current_] = recipe;
  }
}

void RecipeLibrary::wrote(con::Console& console, const Recipe& recipe) {
  stamp_ = con::fileStamp(console, kLibraryFileName);
  // As the library gives it back: entries that add nothing are not in the record.
  LibraryRead back = readLibrary(libraryXml({recipe}));
  if (back.recipes.empty()) {
    lastWritten_ = recipe;
  } else {
    lastWritten_ = std::move(back.recipes.front());
  }
}

void saveRecipeFiles(con::Console& console, RecipeLibrary& library, const Recipe& recipe) {
  console.step();  // "Writing recipe to print file" is on the terminal while the disk works
  library.settle(console);
  const con::ErrorSiteScope site(console, reportSite(sectionOffset(recipe)));
  // Every new version is staged first, with the library as this run knows it; then, under the folder's lock,
  // a library another run wrote meanwhile is read again, this section kept in it and staged anew, so that
  // run's recipe is kept. The lock is held through the renames.
  library.keep(recipe);
  // The larger files first, so a disk that fills is met before the smaller ones are begun.
  con::StagedGroup group(console, {{kLibraryFileName, libraryXml(library.recipes())},
                                   {kBeerXmlFileName, beerXml(recipe)},
                                   {kReportFileName, reportText(recipe)}});
  const std::unique_ptr<con::FileLock> held = con::lockGroup(console, kRecipeLockFileName);
  if (library.refresh(console)) {
    library.keep(recipe);
    group.restage({kLibraryFileName, libraryXml(library.recipes())});
  }
  group.commit(*held);
  library.wrote(console, recipe);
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
