// Alt held with a letter, a digit or an arrow is a key without a character: the guide's menus reject it once,
// the formulator's list screens and its questions ignore it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/core/keys.h"
#include "console/terminal/key_decoder.h"
#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "formulator/recipe_report.h"
#include "guide_test_support.h"
#include "support/data_folder.h"

namespace {

using testsupport::crlf;

// What a terminal's bytes, arriving together, give the program: each decoded key as a script item.
std::vector<std::string> typed(std::string_view bytes) {
  con::term::KeyDecoder decoder(con::term::KeyDecoder::Source::Terminal);
  std::vector<con::term::DecodedInput> decoded;
  decoder.feed(bytes, con::Nanos{0}, decoded);
  decoder.finish(decoded);
  std::vector<std::string> items;
  for (const auto& in : decoded) {
    const std::string name = con::keys::keyName(in.key);
    items.push_back(con::keys::keyByName(name) == in.key ? name : in.key.text());
  }
  return items;
}

// Script items, where an item starting with ESC stands for the bytes a terminal sends.
std::vector<std::string> script(const std::vector<std::string>& items) {
  std::vector<std::string> out;
  for (const auto& item : items) {
    if (item.starts_with('\x1b')) {
      const auto keys = typed(item);
      out.insert(out.end(), keys.begin(), keys.end());
    } else {
      out.push_back(item);
    }
  }
  return out;
}

TEST(AltChords, GuideMenusRejectThemOnce) {
  struct Case {
    std::vector<std::string> keys;  // after the title screen's key; then 6 leaves
    std::vector<std::string> tunes;
  };
  const Case cases[] = {
      {script({"\x1b"
               "1"}),
       {"title", "menu", "reject", "accept"}},
      {script({"\x1b"
               "6"}),
       {"title", "menu", "reject", "accept"}},
      {script({"\x1bx", "\x1b[1;3A"}), {"title", "menu", "reject", "reject", "accept"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys));
    guide::testing::GuideRun run;
    std::vector<std::string> keys = {"x"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    keys.push_back("6");
    run.terminal.script(keys);
    ASSERT_EQ(con::testing::runProgram(run.console, guide::runGuide), con::exit_status::kNormal);
    EXPECT_EQ(run.tunes(), c.tunes);
    // The menu waited after each chord, unchanged: no section was opened.
    ASSERT_EQ(run.waits.size(), keys.size());
    for (std::size_t i = 2; i < run.waits.size(); ++i) EXPECT_EQ(run.waits[i], run.waits[1]) << "wait " << i;
  }
}

TEST(AltChords, FormulatorQuestionsAndListScreensIgnoreThem) {
  struct Case {
    const char* what;
    std::vector<std::string> title;      // the volume and name questions
    std::vector<std::string> grainBill;  // before Esc
    std::string reportLine;              // a line the report must hold
  };
  const Case cases[] = {
      {"at the volume question",
       {"6", "\x1bx", "\x1b[1;3A", ".5", "Enter", "Ale", "Enter"},
       {},
       "Recipe for  6.5  gallons of wort"},
      {"at the name question", {"Enter", "Pale", "\x1bx", "\x1b\x1b[D", " Ale", "Enter"}, {}, "Pale Ale"},
      {"at a pounds question",
       {"Enter", "Ale", "Enter"},
       {"Enter", "2", "\x1bx",
        "\x1b"
        "1",
        "Enter"},
       "Light Extract     2.00"},
      {"on the grain bill",
       {"Enter", "Ale", "Enter"},
       {"\x1bx", "\x1b[1;3B",
        "\x1b"
        "1",
        "+"},
       "Light Extract     0.25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::DataFolder folder;
    folder.write("malt.dat", crlf({"2", "Light Extract,1.036,2.5", "Wort volume,0,0"}));
    folder.write("hop.dat", crlf({"1", "Hallertau,5.0"}));
    folder.write("finhop.dat", crlf({"1", "Saaz"}));
    con::testing::Harness harness{formulator::kModuleName, true};
    std::vector<std::string> keys = script(c.title);
    const std::vector<std::string> grainBill = script(c.grainBill);
    keys.insert(keys.end(), grainBill.begin(), grainBill.end());
    keys.insert(keys.end(), {"Esc", "x", "Esc", "x", "Esc", "x", "n", "Enter", "0", "Enter"});
    harness.terminal.script(keys);
    EXPECT_EQ(harness.run([](con::Console& console) { formulator::runFormulator(console); }), 0);
    EXPECT_EQ(harness.terminal.scriptLeft(), 0u);
    const std::string report = folder.read(formulator::kReportFileName);
    EXPECT_NE(report.find("\r\n" + c.reportLine + "\r\n"), std::string::npos) << report;
  }
}

}  // namespace
