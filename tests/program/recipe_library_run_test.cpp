// The library in the running formulator: recipes designed one after another, in one run and the next, are
// all kept, each giving back the recipe.prn it had; a recipe ended by the break key is kept as far as it
// went; a library that cannot be read is named and left as it was, with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/system/system_files.h"
#include "console/system/system_workers.h"
#include "console/testing/headless_terminal.h"
#include "console/testing/memory_reader.h"
#include "formulator/beer_xml.h"
#include "formulator/formulator.h"
#include "formulator/recipe_files.h"
#include "formulator/recipe_library.h"
#include "formulator/recipe_report.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::DataFolder;

void copyTables(const DataFolder& folder) {
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
}

// The keys of one recipe from the volume question: `pounds` of the first malt, an ounce of the first hop for
// `minutes`, nothing to finish.
void addRecipeKeys(std::vector<std::string>& keys, const std::string& gallons, const std::string& name,
                   const std::string& pounds, const std::string& minutes) {
  keys.insert(keys.end(),
              {gallons, "Enter", name, "Enter", "Enter", pounds, "Enter", "Esc", "x",  // grain bill
               "Enter", "1", "Enter", minutes, "Enter", "Esc", "x",                    // boiling hops
               "Esc", "x"});                                                           // finishing
}

// Runs the formulator on the keys; the print offer, which comes after the last section is written, records
// recipe.prn as the pass left it.
int runOn(Harness& h, const DataFolder& folder, const std::vector<std::string>& keys,
          std::vector<std::string>& reports) {
  h.terminal.script(keys);
  RecipeScreens screens = standardScreens();
  screens.printOffer = [&](con::Console&) { reports.push_back(folder.read(kReportFileName)); };
  return h.run([&](con::Console& c) { runFormulatorWith(c, screens); });
}

std::vector<Recipe> libraryIn(const DataFolder& folder) {
  const LibraryRead read = readLibrary(folder.read(kLibraryFileName));
  EXPECT_EQ(read.fault, "");
  return read.recipes;
}

TEST(RecipeLibraryRun, RecipesDesignedOneAfterAnotherAreAllKeptWithTheirReports) {
  DataFolder folder;
  copyTables(folder);
  std::vector<std::string> reports;
  {
    Harness h(kModuleName, true);
    std::vector<std::string> keys;
    addRecipeKeys(keys, "5", "Hopvale Pale Ale", "6", "60");
    keys.insert(keys.end(), {"0", "Enter"});
    EXPECT_EQ(runOn(h, folder, keys, reports), con::exit_status::kNormal) << h.text();
  }
  {
    // The next evening: two more in one run, the library read at its start.
    Harness h(kModuleName, true);
    std::vector<std::string> keys;
    addRecipeKeys(keys, "3.25", "Oat Stout", "9", "45");
    addRecipeKeys(keys, "10", "Mild", "2", "5");
    keys.insert(keys.end(), {"0", "Enter"});
    EXPECT_EQ(runOn(h, folder, keys, reports), con::exit_status::kNormal) << h.text();
  }
  ASSERT_EQ(reports.size(), 3u);
  const std::vector<Recipe> kept = libraryIn(folder);
  ASSERT_EQ(kept.size(), 3u);
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(reportText(kept[i]), reports[i]) << "recipe " << i + 1;
  EXPECT_EQ(kept[0].beerName, "Hopvale Pale Ale");
  EXPECT_EQ(kept[1].beerName, "Oat Stout");
  EXPECT_EQ(kept[2].beerName, "Mild");
  EXPECT_EQ(folder.read(kReportFileName), reports[2]) << "recipe.prn is the newest recipe's";
}

TEST(RecipeLibraryRun, ARecipeEndedByTheBreakKeyIsKeptAsFarAsItWent) {
  DataFolder folder;
  copyTables(folder);
  Harness h(kModuleName, true);
  h.terminal.script({"5", "Enter", "Broken Ale", "Enter", "Enter", "4", "Enter", "Esc", "x", "C-c", "x"});
  RecipeScreens screens = standardScreens();
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, screens); }), con::exit_status::kBreak)
      << h.text();
  const std::vector<Recipe> kept = libraryIn(folder);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].beerName, "Broken Ale");
  EXPECT_FALSE(kept[0].boilingHops.has_value());
  EXPECT_EQ(reportText(kept[0]), folder.read(kReportFileName));
}

// The title's two answers: the library is wanted once a recipe is to be designed. The x stands for the key
// that ends the fatal report.
const std::vector<std::string> kTitleAnswers = {"5", "Enter", "Lost Ale", "Enter", "x"};

TEST(RecipeLibraryRun, ALibraryItCannotReadIsNamedAndKeptWithNothingWritten) {
  struct Case {
    const char* what;
    std::string library;
    std::string errorLine;
  };
  const std::string tooLarge = "larger";  // made below: a file one byte past the bound
  const Case cases[] = {
      {"not well-formed", "<RECIPES><RECIPE>",
       "recipes.xml: not well-formed XML (Start-end tags mismatch at byte 16); it is kept as it is"},
      {"another program's document", "<RECIPES><RECIPE><NAME>Bt: Pale</NAME></RECIPE></RECIPES>",
       "recipes.xml: recipe 1 cannot be taken back: it has no KAVROLIN_RECIPE record (it was not written by "
       "this program); it is kept as it is"},
      {"too large", tooLarge,
       "recipes.xml: larger than 64 MiB, the most the formulator reads; it is kept as it is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataFolder folder;
    copyTables(folder);
    folder.write(kReportFileName, "the last report\r\n");
    folder.write(kLibraryFileName, c.library);
    if (c.library == tooLarge)
      std::filesystem::resize_file(folder.path() / kLibraryFileName, kLargestLibrary + 1);
    const auto size = std::filesystem::file_size(folder.path() / kLibraryFileName);
    Harness h(kModuleName, true);
    h.terminal.script(kTitleAnswers);
    EXPECT_EQ(h.run(runFormulator), con::exit_status::kFatal) << h.text();
    EXPECT_EQ(h.errorLine, c.errorLine);
    EXPECT_NE(h.text().find("Enter name of beer > ? Lost Ale"), std::string::npos) << h.text();
    EXPECT_NE(h.text().find("Recipe library cannot be read in line 120 of module KAVROLIN"),
              std::string::npos)
        << h.text();
    EXPECT_EQ(std::filesystem::file_size(folder.path() / kLibraryFileName), size);
    if (c.library != tooLarge) {
      EXPECT_EQ(folder.read(kLibraryFileName), c.library);
    }
    EXPECT_EQ(folder.read(kReportFileName), "the last report\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / kBeerXmlFileName));
  }
}

// A library there that cannot be opened (a folder of that name) is not a missing one: the run ends with the
// file's error, naming it, and no recipe is begun.
TEST(RecipeLibraryRun, ALibraryThatCannotBeOpenedEndsTheRunNamingIt) {
  DataFolder folder;
  copyTables(folder);
  std::filesystem::create_directory(folder.path() / kLibraryFileName);
  Harness h(kModuleName, true);
  h.terminal.script(kTitleAnswers);
  EXPECT_EQ(h.run(runFormulator), con::exit_status::kFatal) << h.text();
  EXPECT_EQ(h.errorLine.substr(0, 13), "recipes.xml: ") << h.errorLine;
  EXPECT_NE(h.text().find("Path/File access error in line 120 of module KAVROLIN"), std::string::npos)
      << h.text();
  EXPECT_FALSE(std::filesystem::exists(folder.path() / kReportFileName));
}

// A quit at the first question never needs the library: a malformed one is not even reported.
TEST(RecipeLibraryRun, QuittingAtTheFirstQuestionNeedsNoLibrary) {
  DataFolder folder;
  copyTables(folder);
  folder.write(kLibraryFileName, "<RECIPES><RECIPE>");
  Harness h(kModuleName, true);
  h.terminal.script({"0", "Enter"});
  EXPECT_EQ(h.run(runFormulator), con::exit_status::kNormal) << h.text();
  EXPECT_EQ(h.errorLine, "");
  EXPECT_EQ(folder.read(kLibraryFileName), "<RECIPES><RECIPE>");
}

// The folder's files, with the library behind a gate: its reads wait until the test opens the gate, and give
// a few bytes each, so the library takes many reads.
class GatedLibrary final : public con::FileSystem {
 public:
  explicit GatedLibrary(std::string bytes) : bytes_(std::move(bytes)) {}
  void openGate() {
    const std::lock_guard lock(mutex_);
    gateOpen_ = true;
    changed_.notify_all();
  }
  int reads() const { return reads_.load(); }
  bool handleGone() const { return handleGone_.load(); }

  con::OpenResult open(const std::string& name, con::FileMode mode) override {
    if (name != kLibraryFileName) return con::systemFileSystem().open(name, mode);
    return {std::make_unique<Handle>(*this)};
  }
  bool isDirectory(const std::string& name) override { return con::systemFileSystem().isDirectory(name); }
  con::StageResult stage(const std::string& name) override { return con::systemFileSystem().stage(name); }
  con::LockResult lock(const std::string& name) override { return con::systemFileSystem().lock(name); }

 private:
  class Handle final : public con::FileHandle {
   public:
    explicit Handle(GatedLibrary& files) : files_(files) {}
    ~Handle() override { files_.handleGone_ = true; }
    con::Transfer read(char* buffer, std::size_t size) override {
      std::unique_lock lock(files_.mutex_);
      // A program that read the library before asking would wait here: the gate gives way after a while so
      // that such a program fails the test instead of hanging it.
      files_.changed_.wait_for(lock, std::chrono::seconds(5), [&] { return files_.gateOpen_; });
      ++files_.reads_;
      const std::size_t n = std::min({size, std::size_t{16}, files_.bytes_.size() - at_});
      std::memcpy(buffer, files_.bytes_.data() + at_, n);
      at_ += n;
      return {n};
    }
    con::Transfer write(std::string_view) override {
      return {0, con::fileFailure(EBADF, con::FileStep::Write)};
    }
    std::optional<con::device::Failure> close() override { return std::nullopt; }

   private:
    GatedLibrary& files_;
    std::size_t at_ = 0;
  };

  std::string bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool gateOpen_ = false;
  std::atomic<int> reads_{0};
  std::atomic<bool> handleGone_{false};
};

struct GatedRun {
  explicit GatedRun(std::string library) : files(std::move(library)) {}
  GatedLibrary files;
  con::testing::HeadlessTerminal terminal;
  con::VirtualClock clock;
  con::Console console{con::Devices{terminal, clock, files, nullptr, nullptr, &con::systemWorkers()},
                       con::ProgramInfo{kModuleName, true}};
  int run() { return con::testing::runProgram(console, runFormulator, nullptr); }
};

// The title is drawn and its question asked while the library's read has not begun; the library read once the
// gate opens is the one the new recipe joins.
TEST(RecipeLibraryRun, TheTitleAsksItsQuestionWhileTheLibraryIsStillBeingRead) {
  DataFolder folder;
  copyTables(folder);
  Recipe old{5, "Old Bitter", {2026, 1, 2}, std::vector<RecipeMalt>{{"Pale", 1.037f, 2, 8}}, {}, {}};
  GatedRun r(libraryXml({old}));
  std::vector<std::string> keys;
  addRecipeKeys(keys, "5", "New Porter", "7", "60");
  keys.insert(keys.end(), {"Enter", "0", "Enter"});  // not printed, then quit
  r.terminal.script(keys);
  bool askedBeforeRead = false;
  bool first = true;
  r.terminal.onWait([&](const con::Screen& shown) {
    if (!first) return;
    first = false;
    askedBeforeRead = r.files.reads() == 0 &&
                      con::testing::screenText(shown).find("How many gallons of wort") != std::string::npos;
    r.files.openGate();
  });
  EXPECT_EQ(r.run(), con::exit_status::kNormal);
  EXPECT_TRUE(askedBeforeRead);
  EXPECT_GT(r.files.reads(), 10) << "the library was read in many small reads";
  const std::vector<Recipe> kept = libraryIn(folder);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].beerName, "Old Bitter");
  EXPECT_EQ(kept[1].beerName, "New Porter");
}

// Quitting at the first question does not wait for the library: the run ends with the read under way, and
// once it has ended the file is let go and never read again, though the gate then opens.
TEST(RecipeLibraryRun, QuittingAtTheFirstQuestionLetsTheLibraryGoUnread) {
  DataFolder folder;
  copyTables(folder);
  std::vector<Recipe> many(50, Recipe{5, "Stock Ale", {2026, 1, 2}, std::vector<RecipeMalt>{}, {}, {}});
  GatedRun r(libraryXml(many));
  r.terminal.script({"0", "Enter"});
  // The worker may be inside its first read, waiting at the gate: the gate opens a little later, as a slow
  // disk would answer, and the ending waits for that one read alone.
  std::thread disk([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    r.files.openGate();
  });
  EXPECT_EQ(r.run(), con::exit_status::kNormal);
  disk.join();
  EXPECT_TRUE(r.files.handleGone()) << "the library's file is let go by the end of the run";
  const int reads = r.files.reads();
  EXPECT_LE(reads, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(r.files.reads(), reads) << "no read after the run ended";
}

// A folder in memory: every version of a file a new stamp, so another writer's change is seen.
class MemoryFiles final : public con::FileSystem {
 public:
  std::map<std::string, std::string> files;
  int locks = 0;  // held now

  void put(const std::string& name, std::string bytes) {
    files[name] = std::move(bytes);
    versions_[name] = ++lastVersion_;
  }
  con::OpenResult open(const std::string& name, con::FileMode mode) override {
    const auto found = files.find(name);
    if (mode != con::FileMode::Input || found == files.end())
      return {nullptr, con::fileFailure(ENOENT, con::FileStep::OpenInput)};
    return {std::make_unique<con::testing::MemoryReader>(found->second)};
  }
  bool isDirectory(const std::string&) override { return false; }
  con::StageResult stage(const std::string& name) override { return {std::make_unique<Staged>(*this, name)}; }
  con::LockResult lock(const std::string&) override { return {std::make_unique<Lock>(*this)}; }
  std::optional<con::FileStamp> stamp(const std::string& name) override {
    const auto found = files.find(name);
    if (found == files.end()) return con::FileStamp{};
    return con::FileStamp{true, 1, static_cast<std::uint64_t>(versions_[name]), found->second.size(), 0};
  }

 private:
  class Staged final : public con::StagedFile {
   public:
    Staged(MemoryFiles& folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    con::Transfer write(std::string_view bytes) override {
      bytes_.append(bytes);
      return {bytes.size()};
    }
    std::optional<con::device::Failure> finish() override { return std::nullopt; }
    std::optional<con::device::Failure> commit() override {
      EXPECT_EQ(folder_.locks, 1) << name_ << " renamed without the lock";
      folder_.put(name_, bytes_);
      return std::nullopt;
    }

   private:
    MemoryFiles& folder_;
    std::string name_;
    std::string bytes_;
  };
  struct Lock final : con::FileLock {
    explicit Lock(MemoryFiles& folder) : folder_(folder) { ++folder_.locks; }
    ~Lock() override { --folder_.locks; }
    MemoryFiles& folder_;
  };
  std::map<std::string, int> versions_;
  int lastVersion_ = 0;
};

Recipe sectionOf(const std::string& name, int sections) {
  Recipe r{
      5,  name, {2026, 3, 4}, std::vector<RecipeMalt>{{"Pale", 1.037f, 2, 8}, {"Crystal", 1.034f, 40, 0}},
      {}, {}};
  if (sections >= 2) r.boilingHops = std::vector<RecipeHop>{{"Cascade", 5.5f, 1, 60}};
  if (sections >= 3) r.finishingHops = std::vector<RecipeHop>{{"Saaz", 3.5f, 0.5f, 5}};
  return r;
}

std::vector<std::string> namesIn(const std::string& library) {
  const LibraryRead read = readLibrary(library);
  EXPECT_EQ(read.fault, "");
  std::vector<std::string> names;
  for (const Recipe& r : read.recipes)
    names.push_back(r.beerName + (r.finishingHops ? " 3" : r.boilingHops ? " 2" : " 1"));
  return names;
}

// Another run writes the library between this run's sections: what it wrote is read again under the lock,
// this run's recipe replaces its own previous version where it stands (appended when the other run dropped
// it), the other's is kept, oldest first; a library that became unreadable ends the run with nothing written.
TEST(RecipeLibraryRace, AnotherWriterBetweenSectionsIsKept) {
  struct Case {
    const char* what;
    std::vector<Recipe> othersWrite;  // the library the other run leaves after this run's grain section
    std::vector<std::string> names;   // the library after this run's second section
  };
  const Recipe old = sectionOf("Old Bitter", 3);
  const Case cases[] = {
      {"the other run kept this run's grain bill",
       {old, sectionOf("Mine", 1), sectionOf("Theirs", 2)},
       {"Old Bitter 3", "Mine 2", "Theirs 2"}},
      {"the other run had not seen it",
       {old, sectionOf("Theirs", 1)},
       {"Old Bitter 3", "Theirs 1", "Mine 2"}},
      {"nobody wrote", {}, {"Old Bitter 3", "Mine 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFiles files;
    files.put(kLibraryFileName, libraryXml({old}));
    con::testing::HeadlessTerminal terminal;
    terminal.setRedirected(true);
    con::VirtualClock clock;
    con::Console console{con::Devices{terminal, clock, files, nullptr, nullptr, &con::systemWorkers()},
                         con::ProgramInfo{kModuleName, true}};
    const int status = con::testing::runProgram(console, [&](con::Console& con) {
      RecipeLibrary library = RecipeLibrary::load(con);
      library.settle(con);
      saveRecipeFiles(con, library, sectionOf("Mine", 1));
      EXPECT_EQ(namesIn(files.files[kLibraryFileName]), (std::vector<std::string>{"Old Bitter 3", "Mine 1"}));
      if (!c.othersWrite.empty()) files.put(kLibraryFileName, libraryXml(c.othersWrite));
      saveRecipeFiles(con, library, sectionOf("Mine", 2));
    });
    EXPECT_EQ(status, -1);
    EXPECT_EQ(namesIn(files.files[kLibraryFileName]), c.names);
    EXPECT_EQ(files.files[kReportFileName], reportText(sectionOf("Mine", 2)));
    EXPECT_EQ(files.locks, 0);
  }
}

TEST(RecipeLibraryRace, ALibraryThatBecameUnreadableEndsTheRunWithNothingWritten) {
  MemoryFiles files;
  con::testing::HeadlessTerminal terminal;
  terminal.setRedirected(true);
  terminal.script({"x"});
  con::VirtualClock clock;
  con::Console console{con::Devices{terminal, clock, files, nullptr, nullptr, &con::systemWorkers()},
                       con::ProgramInfo{kModuleName, true}};
  std::string errorLine;
  std::string report;
  const int status = con::testing::runProgram(
      console,
      [&](con::Console& con) {
        RecipeLibrary library = RecipeLibrary::load(con);
        library.settle(con);
        saveRecipeFiles(con, library, sectionOf("Mine", 1));
        report = files.files[kReportFileName];
        files.put(kLibraryFileName, "<RECIPES><RECIPE>");
        saveRecipeFiles(con, library, sectionOf("Mine", 2));
      },
      &errorLine);
  EXPECT_EQ(status, con::exit_status::kFatal);
  EXPECT_EQ(errorLine,
            "recipes.xml: not well-formed XML (Start-end tags mismatch at byte 16); it is kept as it is");
  EXPECT_EQ(files.files[kLibraryFileName], "<RECIPES><RECIPE>");
  EXPECT_EQ(files.files[kReportFileName], report);
  EXPECT_EQ(files.locks, 0);
}

}  // namespace
}  // namespace formulator
