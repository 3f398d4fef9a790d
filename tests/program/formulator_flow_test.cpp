// The formulator's main flow: title screen, the volume and name questions, the passes and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/recipe_files.h"
#include "formulator/recipe_report.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::crlf;
using testsupport::DataFolder;

// Each table opens with the number of entries that follow. The wort volume line counts as a malt,
// so the 2 here must agree with the check on malts.count in recordingScreens.
void writeSmallTables(const DataFolder& folder) {
  folder.write("malt.dat", crlf({"2", "Pale 2-row,1.037,2", "WORT VOLUME,1.000,0"}));
  folder.write("hop.dat", crlf({"1", "Cascade,5.5"}));
  folder.write("finhop.dat", crlf({"1", "Saaz"}));
}

// What the recipe screens were handed, pass by pass.
struct Recorded {
  std::vector<std::pair<float, std::string>> grainBills;  // the volume offered, and the report's name line
  // Filled before the grain bill's answer is chosen, so its size gives the pass number and its
  // last entry is the volume paired with the name in grainBills.
  std::vector<float> grainBillsOffered;
  std::vector<float> boilingHops, finishingHops;
  int printOffers = 0;
  std::vector<float> grainBillSets;  // the volume each grain bill leaves behind, in order; none: unchanged
};

// A line of the report in the current folder, counted from 1, without its line end.
std::string reportLine(int number) {
  std::istringstream report(testsupport::readBytes(kReportFileName));
  std::string line;
  // Each turn overwrites the string, so for number 3 only the third line is left; number 0 reads
  // nothing and gives an empty string.
  for (int at = 0; at < number; ++at) std::getline(report, line);
  // getline stops at the line feed and leaves the CR of a CR LF behind, which would spoil every
  // comparison with a name. The empty check comes first because back() needs at least one
  // character.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// These screens return at once and read no keys, so a script holds only the answers to the title
// screen's questions. The lambdas keep `rec` by reference: it must outlive the run.
RecipeScreens recordingScreens(Recorded& rec) {
  return {
      [&rec](con::Console&, const IngredientTables& tables, float gallons) {
        EXPECT_EQ(tables.malts.count, 2);
        rec.grainBillsOffered.push_back(gallons);
        // The push above comes first, so size minus one is this pass counted from 0. With
        // grainBillSets {8, 5.5} the first pass leaves 8 and the second 5.5; a pass beyond the
        // list leaves the volume it was offered.
        const std::size_t pass = rec.grainBillsOffered.size() - 1;
        if (pass < rec.grainBillSets.size()) gallons = rec.grainBillSets[pass];
        return GrainBillMade{gallons, {}};
      },
      [&rec](con::Console&, const IngredientTables&, float gallons) {
        rec.boilingHops.push_back(gallons);
        return std::vector<RecipeHop>{};
      },
      [&rec](con::Console&, const IngredientTables&, float gallons) {
        rec.finishingHops.push_back(gallons);
        return std::vector<RecipeHop>{};
      },
      [&rec](con::Console&) { ++rec.printOffers; },
      // The files as the program writes them, without the key wait; the name reaches the report with the
      // grain section: its third line.
      [&rec](con::Console& console, RecipeLibrary& library, const Recipe& recipe) {
        // Saving has to come first, because reportLine reads back the report just written.
        saveRecipeFiles(console, library, recipe);
        // A recipe that already holds its boiling hops belongs to a later save of the same pass;
        // leaving here keeps grainBills at one entry per pass.
        if (recipe.boilingHops) return;
        // The volume recorded is the one offered, not the one the grain bill left: a pass offered
        // 5.5 that leaves 8 is still recorded as 5.5.
        rec.grainBills.emplace_back(rec.grainBillsOffered.back(), reportLine(3));
      },
  };
}

// Entry 0 is screen row 1, and the empty entries are rows that must be blank. The volume question
// follows on row 11.
const char* const kTitle[] = {
    "KAVROLIN",
    "Version 1.1",
    "Written by the Tunvale Homebrew Workshop",
    "Copyright (C) Tunvale Homebrew Workshop",
    "Free to use, copy, change and sell under the MIT License.",
    "",
    "This program helps you to formulate your homebrew recipes.",
    "Choose batch size and your ingredients then the program will",
    "estimate the starting specific gravity and the bitterness.",
    "",
};
// Both prompts end in a blank, which row text does not show when nothing follows it. Comparisons
// with a bare prompt therefore drop the last character, while a typed answer brings the blank
// back, as in the prompt followed by "0".
const std::string kVolumePrompt = "How many gallons of wort will you make (default = 5.5, 0 to quit)? ";
const std::string kNamePrompt = "Enter name of beer > ? ";

TEST(FormulatorFlow, TitleScreenAndItsTwoQuestions) {
  DataFolder folder;
  writeSmallTables(folder);
  Harness h(kModuleName, true);
  std::vector<con::Screen> atWaits;
  h.terminal.onWait([&](const con::Screen& s) { atWaits.push_back(s); });
  // The first Enter takes the offered volume, the second gives an empty name, and after that pass
  // the title comes back, where 0 ends the run.
  h.terminal.script({"Enter", "Enter", "0", "Enter"});
  Recorded rec;
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, recordingScreens(rec)); }),
            con::exit_status::kNormal);
  // Fatal on purpose: the lines below index the first two waits, the volume question and then the
  // name question.
  ASSERT_GE(atWaits.size(), 2u);
  for (int row = 1; row <= 10; ++row) EXPECT_EQ(con::testing::rowText(atWaits[0], row), kTitle[row - 1]);
  EXPECT_EQ(con::testing::rowText(atWaits[0], 11), kVolumePrompt.substr(0, kVolumePrompt.size() - 1));
  EXPECT_EQ(atWaits[0].row(), 11);
  // Columns count from 1, so after a prompt of n characters the cursor stands in column n + 1.
  EXPECT_EQ(atWaits[0].col(), static_cast<int>(kVolumePrompt.size()) + 1);
  EXPECT_EQ(con::testing::rowText(atWaits[1], 12), kNamePrompt.substr(0, kNamePrompt.size() - 1));
  // The colours of the whole run are yellow on black; the end leaves the last title screen standing.
  EXPECT_EQ(atWaits[0].at(1, 1).fg, 14);
  EXPECT_EQ(atWaits[0].at(1, 1).bg, 0);
  EXPECT_EQ(h.row(1), "KAVROLIN");
  EXPECT_EQ(h.row(11), kVolumePrompt + "0");
}

TEST(FormulatorFlow, VolumeAnswersDecideThePasses) {
  struct Case {
    const char* what;
    std::vector<std::string> script;
    std::vector<std::pair<float, std::string>> grainBills;
    // Left out, it means that every grain bill keeps the volume it was offered.
    std::vector<float> grainBillSets = {};
    std::vector<float> hopScreens =
        {};  // the volume the hop screens see, when it differs from the grain bill's
  };
  // The cases pin how an answer becomes a volume: blanks inside a number are skipped (" 1 2" is
  // 12), reading stops at the first other character ("7.25 gallons" is 7.25), and a word alone
  // counts as 0. A volume of 0 ends the program and a negative one brings the title back, both at
  // the question and after a grain bill, but in the second case the hop screens still run first.
  const Case cases[] = {
      {"Enter keeps 5.5", {"Enter", "Pale Ale", "Enter", "0", "Enter"}, {{5.5f, "Pale Ale"}}},
      {"0 ends at once", {"0", "Enter"}, {}},
      {"a word ends at once", {"gallons", "Enter"}, {}},
      {"a number then a word", {"7.25 gallons", "Enter", "IPA", "Enter", "0", "Enter"}, {{7.25f, "IPA"}}},
      {"blanks inside the number", {" 1 2", "Enter", "Enter", "0", "Enter"}, {{12.0f, ""}}},
      {"a negative volume shows the title again", {"-2", "Enter", "0", "Enter"}, {}},
      {"blanks around the name go, a quoted comma stays",
       {"Enter", "  \"Pale, Ale\"  ", "Enter", "3", "Enter", "  Stout  ", "Enter", "0", "Enter"},
       {{5.5f, "Pale, Ale"}, {3.0f, "Stout"}}},
      {"the grain bill's volume reaches the hop screens, the next pass offers 5.5 again",
       {"Enter", "A", "Enter", "Enter", "B", "Enter", "0", "Enter"},
       {{5.5f, "A"}, {5.5f, "B"}},
       {8.0f, 5.5f},
       {8.0f, 5.5f}},
      {"a grain bill that leaves 0 ends the program", {"Enter", "A", "Enter"}, {{5.5f, "A"}}, {0.0f}, {0.0f}},
      {"a grain bill that leaves -1 starts another pass",
       {"Enter", "A", "Enter", "0", "Enter"},
       {{5.5f, "A"}},
       {-1.0f},
       {-1.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps a report written by one case from being read by the next.
    DataFolder folder;
    writeSmallTables(folder);
    Harness h(kModuleName, true);
    h.terminal.script(c.script);
    Recorded rec;
    rec.grainBillSets = c.grainBillSets;
    EXPECT_EQ(h.run([&](con::Console& con) { runFormulatorWith(con, recordingScreens(rec)); }),
              con::exit_status::kNormal)
        << h.text();
    // A run that ended too early would leave answers unread, so this checks the moment of the end
    // as well as the exit status.
    EXPECT_EQ(h.terminal.scriptLeft(), 0u) << h.text();
    EXPECT_EQ(rec.grainBills, c.grainBills);
    // Without a list of its own a case expects the offered volumes again: passes of 5.5 and 3 give
    // hop screens {5.5, 3}. A case without passes expects empty lists, so no hop screen may run.
    std::vector<float> hops = c.hopScreens;
    if (hops.empty()) {
      for (const auto& pass : c.grainBills) hops.push_back(pass.first);
    }
    EXPECT_EQ(rec.boilingHops, hops);
    EXPECT_EQ(rec.finishingHops, hops);
    // One offer per pass, even where the grain bill left 0 or -1.
    EXPECT_EQ(rec.printOffers, static_cast<int>(c.grainBills.size()));
  }
}

TEST(FormulatorFlow, VolumeBeyondTheFloatIsAnOverflowAndAskedAgain) {
  DataFolder folder;
  writeSmallTables(folder);
  Harness h(kModuleName, true);
  // 1E300 fits a double but is far above the largest float, about 3.4E38, so it is the conversion
  // to the volume's type that overflows.
  h.terminal.script({"1E300", "Enter", "4", "Enter", "X", "Enter", "0", "Enter"});
  Recorded rec;
  std::string afterOverflow;
  int waits = 0;
  h.terminal.onWait([&](const con::Screen&) {
    // Waits one and two come before "1E300" and before its Enter; the third is the repeated
    // question, before "4" is typed, so the text holds the message and the new prompt.
    if (++waits == 3) afterOverflow = h.text();
  });
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, recordingScreens(rec)); }),
            con::exit_status::kNormal);
  const auto typed = afterOverflow.find(kVolumePrompt + "1E300\n");
  ASSERT_NE(typed, std::string::npos) << afterOverflow;
  // Each search starts from the place the one before it found, which checks the order: answer,
  // message, question. The line feeds around the word demand a row of its own.
  const auto overflow = afterOverflow.find("\nOverflow\n", typed);
  EXPECT_NE(overflow, std::string::npos) << afterOverflow;
  EXPECT_NE(afterOverflow.find(kVolumePrompt.substr(0, kVolumePrompt.size() - 1), overflow),
            std::string::npos)
      << "the question is asked again:\n"
      << afterOverflow;
  EXPECT_EQ(rec.grainBills, (std::vector<std::pair<float, std::string>>{{4.0f, "X"}}));
}

TEST(FormulatorFlow, MissingFileEndsBeforeTheTitle) {
  DataFolder folder;
  writeSmallTables(folder);
  // The other two tables stay in place, so the run must fail on this one alone.
  std::filesystem::remove(folder.path() / "finhop.dat");
  Harness h(kModuleName, true);
  h.terminal.script({"x"});
  Recorded rec;
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, recordingScreens(rec)); }),
            con::exit_status::kFatal);
  EXPECT_EQ(h.row(1), "");
  EXPECT_EQ(h.row(2), "File not found in line 120 of module KAVROLIN at address 1C4E:0C10");
  // The line feed matters: the error report also names KAVROLIN, but there the name is followed by
  // the address, so only the title's own row would match.
  EXPECT_EQ(h.text().find("KAVROLIN\n"), std::string::npos) << "the title screen is never shown";
}

TEST(FormulatorFlow, BreakKeyAtTheVolumeQuestionEndsTheRun) {
  DataFolder folder;
  writeSmallTables(folder);
  Harness h(kModuleName, true);
  h.terminal.script({"C-c", "x"});
  Recorded rec;
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, recordingScreens(rec)); }),
            con::exit_status::kBreak);
  EXPECT_NE(h.text().find("*Break*"), std::string::npos) << h.text();
}

TEST(ShippedData, TheProgramStartsOnItAndEnds) {
  DataFolder folder;
  // The run works on copies, so the report it writes does not land among the shipped files.
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
  Harness h(kModuleName, true);
  h.terminal.script({"0", "Enter"});
  EXPECT_EQ(h.run(runFormulator), con::exit_status::kNormal) << h.text();
  EXPECT_EQ(h.row(1), "KAVROLIN");
  EXPECT_EQ(h.row(11), kVolumePrompt + "0");
}

// One whole recipe through the real screens on the shipped data (the print offer left out), then the end.
TEST(ShippedData, OneRecipeThroughTheScreens) {
  DataFolder folder;
  for (const char* name : {"malt.dat", "hop.dat", "finhop.dat"}) folder.copyFrom(DATA_DIR, name);
  Harness h(kModuleName, true);
  h.terminal.script({"Enter", "Test Ale", "Enter",       // title: 5.5 gallons and the name
                     "Enter", "6", "Enter", "Esc", "x",  // grain bill: 6 pounds of the first malt
                     "Esc", "x",                         // boiling hops
                     "Esc", "x",                         // finishing hops
                     "0", "Enter"});
  RecipeScreens screens = standardScreens();
  int offers = 0;
  // Only this screen is replaced; the others are the real ones and read their keys from the
  // script. The replacement reads none, which is why the script has no answer for it.
  screens.printOffer = [&](con::Console&) { ++offers; };
  EXPECT_EQ(h.run([&](con::Console& c) { runFormulatorWith(c, screens); }), con::exit_status::kNormal)
      << h.text();
  EXPECT_EQ(offers, 1);
  EXPECT_EQ(h.terminal.scriptLeft(), 0u);
  EXPECT_EQ(h.row(1), "KAVROLIN");
  const std::string report = folder.read("recipe.prn");
  // The line ends at both sides pin the name to a line of its own, directly above the volume, and
  // 5.5 stands between two blanks on each side.
  EXPECT_NE(report.find("\r\n \r\nTest Ale\r\nRecipe for  5.5  gallons of wort\r\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("FINISHING HOPS"), std::string::npos) << report;
}

}  // namespace
}  // namespace formulator
