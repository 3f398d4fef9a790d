// Whole recipes through the formulator on the headless terminal: the screens at each step, "recipe.prn" byte
// for byte, a second recipe replacing it, the print offer's answers and what the printer receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/testing/headless_terminal.h"
#include "formulator/beer_xml.h"
#include "formulator/formulator.h"
#include "formulator/recipe_files.h"
#include "formulator/recipe_report.h"
#include "formulator/screens.h"
#include "support/data_folder.h"
#include "support/pale_ale_recipe.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::crlf;
using testsupport::DataFolder;
namespace pale_ale = testsupport::pale_ale;

void writeFixtureTables(const DataFolder& folder) {
  folder.write("malt.dat", crlf({"4", "Light Extract,1.036,2.5", "Twenty Characters Ab,1.030,40",
                                 "Chocolate Malt,1.028,350", "Wort volume,0,0"}));
  folder.write("hop.dat", crlf({"2", "Hallertau,5.0", "Cascade,6.5"}));
  folder.write("finhop.dat", crlf({"2", "Saaz", "Fuggle"}));
}

// One run of the whole program; at every wait it notes the screen and, while the print offer is asked, the
// report as it stands when the question is asked.
struct ProgramRun {
  ProgramRun() {
    writeFixtureTables(folder);
    harness.console.setTodayForTesting(2026, 5, 3);
    harness.terminal.onWait([this](const con::Screen& screen) {
      snapshots.push_back(screen);
      if (betweenSections && con::testing::rowText(screen, 23) == "press any key to continue") {
        betweenSections(sectionsWritten++);
      }
      if (con::testing::rowText(screen, 23) ==
          "Do you want to print recipe to printer?") {  // nothing typed yet
        reportsAtPrintOffer.push_back(folder.read(kReportFileName));
      }
    });
  }
  int run(const std::vector<std::string>& script) {
    harness.terminal.script(script);
    return harness.run([](con::Console& console) { runFormulator(console); });
  }
  // The first snapshot whose row 1 reads `heading`, from `from` on.
  std::size_t find(const std::string& heading, std::size_t from = 0) const {
    for (std::size_t i = from; i < snapshots.size(); ++i) {
      if (con::testing::rowText(snapshots[i], 1) == heading) return i;
    }
    ADD_FAILURE() << "no screen with the heading " << heading;
    return snapshots.size() - 1;
  }
  std::string row(std::size_t snapshot, int row) const {
    return con::testing::rowText(snapshots.at(snapshot), row);
  }

  DataFolder folder;
  Harness harness{kModuleName, true};
  std::vector<con::Screen> snapshots;
  std::vector<std::string> reportsAtPrintOffer;
  std::function<void(int sections)> betweenSections;  // called after each section is written
  int sectionsWritten = 0;
};

const std::string kGrainHeading = "The following ingredients are available for homebrewing:";
const std::string kBoilingHeading = "The following hop varieties are available for boiling:";
const std::string kFinishingHeading = "The following hop varieties are available for homebrewing:";

const std::string kFiveAndAHalfGallonReport =
    crlf({"Homebrew recipe designed on 05-03-2026"}) + testsupport::pale_ale::reportAfterHeading();

TEST(RecipeRun, OneMaltInFiveAndAHalfGallonsPrinted) {
  ProgramRun run;
  const std::string beer(pale_ale::kBeer), pounds(pale_ale::kPounds);
  const int status = run.run({"Enter", beer, "Enter",                // title: 5.5 kept, the name
                              "Enter", pounds, "Enter", "Esc", "x",  // grain bill: the first malt
                              "Esc", "x",                            // boiling hops: none
                              "Esc", "x",                            // finishing hops: none
                              "y", "Enter",                          // print
                              "0", "Enter"});                        // the next title: quit
  EXPECT_EQ(status, 0);

  const std::size_t grain = run.find(kGrainHeading);
  EXPECT_EQ(run.row(grain, 7), "Total number of pounds = " + std::string(5, ' ') + " 0.00");
  EXPECT_EQ(run.row(grain + 1, 23), "How many pounds of " + std::string(pale_ale::kMalt) + " will you use?");
  EXPECT_EQ(run.row(grain + 3, 9), pale_ale::kGravityRow);
  EXPECT_EQ(run.row(grain + 3, 10), pale_ale::kColorRow);
  EXPECT_EQ(run.row(grain + 4, 23), "press any key to continue");
  const std::size_t boiling = run.find(kBoilingHeading, grain);
  EXPECT_EQ(run.row(boiling, 21), pale_ale::kBitternessRow);
  EXPECT_EQ(run.row(boiling, 22), pale_ale::kBitternessVerdict);
  const std::size_t finishing = run.find(kFinishingHeading, boiling);
  EXPECT_EQ(run.row(finishing, 2), "    FINISHING HOPS");
  EXPECT_EQ(run.row(finishing, 21), pale_ale::kAromaVerdict);
  // The print question replaces "press any key to continue" on row 23.
  EXPECT_EQ(run.row(finishing + 2, 23), "Do you want to print recipe to printer?");

  EXPECT_EQ(run.folder.read(kReportFileName), kFiveAndAHalfGallonReport);
  ASSERT_EQ(run.harness.printer.jobs.size(), 1u);
  EXPECT_EQ(run.harness.printer.jobs[0], kFiveAndAHalfGallonReport + "\f");
}

// Whatever happens to recipe.prn between the screens, each section step leaves it whole: the heading and
// every section so far, never the hop sections alone or mixed with another report.
TEST(RecipeRun, TheReportIsWholeWhateverHappensToItBetweenSections) {
  struct Case {
    const char* what;
    std::function<void(const DataFolder&)> meddle;
  };
  const Case cases[] = {
      {"deleted", [](const DataFolder& f) { std::filesystem::remove(f.path() / kReportFileName); }},
      {"replaced by another report",
       [](const DataFolder& f) {
         f.write(kReportFileName, crlf({"Homebrew recipe of another run", "Stout"}));
       }},
      {"made a symbolic link",
       [](const DataFolder& f) {
         f.write("elsewhere.txt", "keep\r\n");
         std::filesystem::remove(f.path() / kReportFileName);
         std::filesystem::create_symlink("elsewhere.txt", f.path() / kReportFileName);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run;
    std::vector<std::string> seen;
    run.betweenSections = [&](int section) {
      seen.push_back(run.folder.read(kReportFileName));
      if (section < 2) c.meddle(run.folder);
    };
    const std::string beer(pale_ale::kBeer), pounds(pale_ale::kPounds);
    EXPECT_EQ(run.run({"Enter", beer, "Enter", "Enter", pounds, "Enter", "Esc", "x", "Esc", "x", "Esc", "x",
                       "n", "Enter", "0", "Enter"}),
              0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(kFiveAndAHalfGallonReport.starts_with(seen[0])) << seen[0];
    EXPECT_TRUE(seen[1].starts_with(seen[0]) && seen[1].ends_with("very mildly bitter\r\n")) << seen[1];
    EXPECT_EQ(seen[2], kFiveAndAHalfGallonReport);
    EXPECT_EQ(run.folder.read(kReportFileName), kFiveAndAHalfGallonReport);
    if (std::filesystem::exists(run.folder.path() / "elsewhere.txt")) {
      EXPECT_EQ(run.folder.read("elsewhere.txt"), "keep\r\n") << "a link is replaced, never written through";
    }
  }
}

TEST(RecipeRun, SecondRecipeReplacesTheFirst) {
  ProgramRun run;
  const int status = run.run({
      "5",
      "Enter",
      "Amber Test",
      "Enter",
      // Grain bill: 6 lb, a mistyped then 1.5 lb of the 20-character malt, -0.25 lb of the third.
      "Enter",
      "6",
      "Enter",
      "Down",
      "Enter",
      "abc",
      "Enter",
      "1.5",
      "Enter",
      "Down",
      "Enter",
      "-0.25",
      "Enter",
      "Esc",
      "x",
      // Boiling hops: 1 oz for 60 minutes after a mistyped answer; a quarter of the second by "+".
      "Enter",
      "abc",
      "Enter",
      "1",
      "Enter",
      "60",
      "Enter",
      "Down",
      "+",
      "Esc",
      "x",
      // Finishing hops: half an ounce 5 minutes before the end.
      "Enter",
      "0.5",
      "Enter",
      "5",
      "Enter",
      "Esc",
      "x",
      "n",
      "Enter",
      // The second recipe: Esc first on every screen, not printed.
      "4",
      "Enter",
      "Second",
      "Enter",
      "Esc",
      "x",
      "Esc",
      "x",
      "Esc",
      "x",
      "Enter",
      "0",
      "Enter",
  });
  EXPECT_EQ(status, 0);
  ASSERT_EQ(run.reportsAtPrintOffer.size(), 2u);
  EXPECT_EQ(run.reportsAtPrintOffer[0], crlf({"Homebrew recipe designed on 05-03-2026",
                                              " ",
                                              "Amber Test",
                                              "Recipe for  5  gallons of wort",
                                              " ",
                                              "INGREDIENT         LBS",
                                              "Light Extract     6.00",
                                              "Twenty Character  1.50",
                                              "Starting gravity will be 1.051",
                                              "Color in degrees Lovibond will be -2.5",
                                              " ",
                                              " ",
                                              "BOILING HOPS",
                                              "VARIETY             OZS MINUTES",
                                              "Hallertau         1.00    60",
                                              "Cascade           0.25    60",
                                              "Total home bittering units =   6.6",
                                              "or HBU's in 5 gallons =   6.6",
                                              "The beer will be mildly bitter",
                                              " ",
                                              " ",
                                              "FINISHING HOPS",
                                              "VARIETY             OZS MINUTES",
                                              "Saaz              0.50     5",
                                              "The beer will have mild hop flavor, and strong hop aroma"}));
  const std::string second = testsupport::reportWithoutHops(
      {"Homebrew recipe designed on 05-03-2026", " ", "Second", "Recipe for  4  gallons of wort", " ",
       "INGREDIENT         LBS", "Starting gravity will be 1.000", "Color in degrees Lovibond will be  0.0"});
  EXPECT_EQ(run.reportsAtPrintOffer[1], second);
  EXPECT_EQ(run.folder.read(kReportFileName), second);
  EXPECT_TRUE(run.harness.printer.jobs.empty());
  EXPECT_EQ(run.harness.printer.opens, 0);
}

TEST(PrintOffer, AnswersThatPrintAndAnswersThatDoNot) {
  struct Case {
    std::vector<std::string> typed;
    bool prints;
  };
  const std::vector<Case> cases = {
      {{"y", "Enter"}, true},        {{"Y", "Enter"}, true},      {{"yes", "Enter"}, true},
      {{"  y", "Enter"}, true},      {{"Yellow", "Enter"}, true}, {{"n", "Enter"}, false},
      {{"N", "Enter"}, false},       {{"Enter"}, false},          {{"   ", "Enter"}, false},
      {{"maybe y", "Enter"}, false}, {{"\"y\"", "Enter"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.front());
    DataFolder folder;
    const std::string report = crlf({"Homebrew recipe designed on 05-03-2026", " ", "", "last line"});
    folder.write(kReportFileName, report);
    Harness harness(kModuleName, true);
    harness.terminal.script(c.typed);
    EXPECT_EQ(harness.run(offerPrintout), -1);
    EXPECT_EQ(con::testing::rowText(harness.screen(), 23).substr(0, 39),
              "Do you want to print recipe to printer?");
    if (c.prints) {
      ASSERT_EQ(harness.printer.jobs.size(), 1u);
      // Every line with its line end (the empty third line too), then one form feed and nothing after it.
      EXPECT_EQ(harness.printer.jobs[0], report + "\f");
    } else {
      EXPECT_TRUE(harness.printer.jobs.empty());
      EXPECT_EQ(harness.printer.opens, 0);
    }
  }
}

TEST(PrintOffer, PrinterFailureEndsWithTheReportAtLine120) {
  struct Case {
    std::optional<con::ErrorNumber> openError, submitError;
    std::string message;
  };
  const std::vector<Case> cases = {
      {con::ErrorNumber::kDeviceUnavailable,
       {},
       "Device unavailable in line 120 of module KAVROLIN at address "},
      {{}, con::ErrorNumber::kOutOfPaper, "Out of paper in line 120 of module KAVROLIN at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    DataFolder folder;
    folder.write(kReportFileName, crlf({"a line"}));
    Harness harness(kModuleName, true);
    harness.printer.openError = c.openError;
    harness.printer.submitError = c.submitError;
    harness.terminal.script({"y", "Enter", "x"});
    EXPECT_EQ(harness.run(offerPrintout), con::exit_status::kFatal);
    EXPECT_NE(harness.text().find(c.message), std::string::npos) << harness.text();
    EXPECT_TRUE(harness.printer.jobs.empty());
    // Failing on the first use and on the page alike, the line says where the report still is.
    const std::string kept = "; the report is kept in recipe.prn: print it later with lp -o raw recipe.prn";
    EXPECT_TRUE(harness.errorLine.starts_with("printer: ")) << harness.errorLine;
    EXPECT_TRUE(harness.errorLine.ends_with(kept)) << harness.errorLine;
    EXPECT_TRUE(folder.read(kReportFileName) == crlf({"a line"}));
  }
}

TEST(RecipeRun, ReportThatCannotBeCreatedEndsWithTheReport) {
  DataFolder folder;
  std::filesystem::create_directory(folder.path() / kReportFileName);
  IngredientTables tables;
  tables.malts.entries = {{}, {"Light Extract", 1.036f, 2.5f}, {"Wort volume", 0, 0}};
  tables.malts.count = 2;
  Harness harness(kModuleName, true);
  harness.terminal.script({"Esc", "x"});
  folder.write(kBeerXmlFileName, "the last recipe");
  Recipe recipe{5.5f, "Pale Ale", {}, {}, {}, {}};
  EXPECT_EQ(harness.run([&](con::Console& console) {
    recipe.malts = runGrainBill(console, tables, recipe.batchGallons).malts;
    RecipeLibrary library;
    saveSection(console, library, recipe);
  }),
            con::exit_status::kFatal);
  EXPECT_NE(harness.text().find("Path/File access error in line 120 of module KAVROLIN at address "),
            std::string::npos)
      << harness.text();
  EXPECT_EQ(harness.errorLine.substr(0, 11), "recipe.prn:") << harness.errorLine;
  EXPECT_EQ(folder.read(kBeerXmlFileName), "the last recipe") << "recipe.xml is not replaced alone";
}

// "Writing recipe to print file" reaches the terminal before each section is written, and stays while it is.
TEST(RecipeRun, TheWritingMessageIsShownBeforeEachSection) {
  ProgramRun run;
  std::vector<std::string>
      reportWhenShown;  // recipe.prn as it stood when each message first reached the terminal
  bool shown = false;
  run.harness.terminal.onPresent([&](const con::Screen& frame) {
    const bool writing = con::testing::rowText(frame, 23) == "Writing recipe to print file";
    if (writing && !shown) reportWhenShown.push_back(run.folder.read(kReportFileName));
    shown = writing;
  });
  ASSERT_EQ(
      run.run({"Enter", "Pale Ale", "Enter", "Esc", "x", "Esc", "x", "Esc", "x", "n", "Enter", "0", "Enter"}),
      0);
  const std::string report = run.folder.read(kReportFileName);
  const std::size_t boiling = report.find(" \r\n \r\nBOILING HOPS");
  const std::size_t finishing = report.find(" \r\n \r\nFINISHING HOPS");
  ASSERT_NE(finishing, std::string::npos) << report;
  const struct {
    const char* screen;
    std::string before;
  } cases[] = {
      {"grain bill", ""},
      {"boiling hops", report.substr(0, boiling)},
      {"finishing hops", report.substr(0, finishing)},
  };
  ASSERT_EQ(reportWhenShown.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(reportWhenShown[i], cases[i].before) << cases[i].screen;
  }
}

// Ctrl+C while the report is copied to the printer ends the run at the next line: the page being collected
// never reaches the printer.
TEST(RecipeRun, TheBreakKeyStopsThePrinterCopy) {
  // A step comes before each of the report's lines and before the form feed; Ctrl+C typed during step k is
  // seen at step k + 1, the last case at the form feed's.
  const auto lines = static_cast<std::size_t>(
      std::count(kFiveAndAHalfGallonReport.begin(), kFiveAndAHalfGallonReport.end(), '\n'));
  for (const std::size_t typedAtStep : {std::size_t{0}, std::size_t{1}, std::size_t{7}, lines - 1}) {
    SCOPED_TRACE("Ctrl+C typed during step " + std::to_string(typedAtStep) + " of the copy");
    ProgramRun run;
    std::optional<std::size_t> framesSinceAnswer;
    run.harness.terminal.onPresent([&](const con::Screen& frame) {
      if (!framesSinceAnswer &&
          con::testing::rowText(frame, 23) == "Do you want to print recipe to printer? y" &&
          frame.row() == 24) {
        framesSinceAnswer = 0;  // the answer is in: the copy begins
      }
      if (framesSinceAnswer && (*framesSinceAnswer)++ == typedAtStep) run.harness.terminal.typeAhead({"C-c"});
    });
    const std::string beer(pale_ale::kBeer), pounds(pale_ale::kPounds);
    const int status = run.run({"Enter", beer, "Enter", "Enter", pounds, "Enter", "Esc", "x", "Esc", "x",
                                "Esc", "x", "y", "Enter", "x"});
    EXPECT_EQ(status, con::exit_status::kBreak);
    EXPECT_NE(run.harness.text().find("*Break*"), std::string::npos) << run.harness.text();
    EXPECT_EQ(run.harness.printer.jobs, std::vector<std::string>{});
    EXPECT_EQ(run.harness.terminal.scriptLeft(), 0u);
  }
}

}  // namespace
}  // namespace formulator
