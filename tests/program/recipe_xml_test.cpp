// recipe.xml beside recipe.prn through whole formulator runs: after every section it holds what the report
// holds, a second recipe replaces the first, and a failure to write it ends the run as the report's would.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/core/number_format.h"
#include "console/testing/headless_terminal.h"
#include "formulator/beer_xml.h"
#include "formulator/formulator.h"
#include "formulator/recipe_report.h"
#include "support/data_folder.h"

namespace formulator {
namespace {

using con::testing::Harness;
using testsupport::crlf;
using testsupport::DataFolder;

// Both files, as they stood at one "press any key to continue".
struct Saved {
  std::string report;
  std::string xml;
};

struct XmlRun {
  XmlRun() {
    folder.write("malt.dat", crlf({"4", "Light Extract,1.036,2.5", "Twenty Characters Ab,1.030,40",
                                   "Chocolate Malt,1.028,350", "Wort volume,0,0"}));
    folder.write("hop.dat", crlf({"2", "Hallertau,5.0", "Cascade,6.5"}));
    folder.write("finhop.dat", crlf({"2", "Cascade", "Saaz"}));
    harness.console.setTodayForTesting(2026, 5, 3);
    harness.terminal.onWait([this](const con::Screen& screen) {
      if (con::testing::rowText(screen, 23) == "press any key to continue")
        saved.push_back({folder.read(kReportFileName), folder.read(kBeerXmlFileName)});
    });
  }
  int run(const std::vector<std::string>& script) {
    harness.terminal.script(script);
    return harness.run(runFormulator);
  }
  DataFolder folder;
  Harness harness{kModuleName, true};
  std::vector<Saved> saved;
};

// Ingredient lines as the report prints them: the name in its 16-character field, then the amounts.
using Listed = std::vector<std::string>;

// The report's ingredient lines of one kind: every line after that kind's column header, up to the first
// line of the section's closing figures.
Listed reportIngredients(const std::string& report, const std::string& header) {
  Listed lines;
  std::istringstream in(report);
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool closing = line.rfind("Starting gravity", 0) == 0 || line.rfind("Total home", 0) == 0 ||
                         line.rfind("The beer will have", 0) == 0;
    if (line == header) {
      inside = true;
    } else if (closing) {
      inside = false;
    } else if (inside) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The units BeerXML counts in, the test's own figures: a constant of the program's that is wrong shows.
constexpr double kKilogramsInAPound = 0.45359237;
constexpr double kKilogramsInAnOunce = 0.028349523125;

// The document's fermentables and hops printed through the report's templates, amounts back in its units.
Listed documentMalts(const pugi::xml_node& recipe) {
  Listed lines;
  for (pugi::xml_node malt : recipe.child("FERMENTABLES").children("FERMENTABLE")) {
    const auto pounds = static_cast<float>(malt.child("AMOUNT").text().as_double() / kKilogramsInAPound);
    lines.push_back(con::formatUsing("\\              \\ ##.##", {malt.child_value("NAME"), pounds}).text);
  }
  return lines;
}

Listed documentHops(const pugi::xml_node& recipe) {
  Listed lines;
  for (pugi::xml_node hop : recipe.child("HOPS").children("HOP")) {
    const auto ounces = static_cast<float>(hop.child("AMOUNT").text().as_double() / kKilogramsInAnOunce);
    lines.push_back(con::formatUsing("\\              \\ ##.##    ##",
                                     {hop.child_value("NAME"), ounces, hop.child("TIME").text().as_int()})
                        .text);
  }
  return lines;
}

// Parses the document and checks that it lists exactly the report's ingredients, in the report's order.
pugi::xml_node expectAgreement(pugi::xml_document& document, const Saved& saved) {
  EXPECT_TRUE(document.load_string(saved.xml.c_str())) << saved.xml;
  const pugi::xml_node recipe = document.child("RECIPES").child("RECIPE");
  EXPECT_EQ(documentMalts(recipe), reportIngredients(saved.report, "INGREDIENT         LBS")) << saved.xml;
  EXPECT_EQ(documentHops(recipe), reportIngredients(saved.report, "VARIETY             OZS MINUTES"))
      << saved.xml;
  return recipe;
}

TEST(RecipeXml, FollowsTheReportSectionBySection) {
  XmlRun run;
  EXPECT_EQ(run.run({"5", "Enter", "Amber & <Co>", "Enter",
                     // Grain bill: 6 lb of the first malt, 1.5 lb of the second, -0.25 lb of the third.
                     "Enter", "6", "Enter", "Down", "Enter", "1.5", "Enter", "Down", "Enter", "-0.25",
                     "Enter", "Esc", "x",
                     // Boiling hops: 1 oz of Hallertau for 60 minutes, a quarter of Cascade by "+".
                     "Enter", "1", "Enter", "60", "Enter", "Down", "+", "Esc", "x",
                     // Finishing hops: half an ounce of Cascade 5 minutes before the end, Saaz at the end.
                     "Enter", "0.5", "Enter", "5", "Enter", "Down", "Enter", "1", "Enter", "0", "Enter",
                     "Esc", "x", "n", "Enter", "0", "Enter"}),
            con::exit_status::kNormal)
      << run.harness.text();
  ASSERT_EQ(run.saved.size(), 3u);
  std::vector<pugi::xml_document> documents(3);
  std::vector<pugi::xml_node> recipes;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("after section " + std::to_string(i + 1));
    recipes.push_back(expectAgreement(documents[i], run.saved[i]));
    EXPECT_STREQ(recipes[i].child_value("NAME"), "Amber & <Co>");
    EXPECT_STREQ(recipes[i].child_value("EST_OG"), "1.051");
  }
  EXPECT_EQ(documentMalts(recipes[0]).size(), 2u);
  EXPECT_EQ(documentHops(recipes[0]).size(), 0u);
  EXPECT_EQ(documentHops(recipes[1]).size(), 2u);
  EXPECT_EQ(documentHops(recipes[2]),
            (Listed{"Hallertau         1.00    60", "Cascade           0.25    60",
                    "Cascade           0.50     5", "Saaz              1.00     0"}));
  // The amounts themselves, in kilograms to the document's eight places.
  std::vector<double> kilograms;
  for (const char* list : {"FERMENTABLES", "HOPS"}) {
    for (pugi::xml_node entry : recipes[2].child(list).children())
      kilograms.push_back(entry.child("AMOUNT").text().as_double());
  }
  const std::vector<double> want = {6 * kKilogramsInAPound,    1.5 * kKilogramsInAPound,
                                    1 * kKilogramsInAnOunce,   0.25 * kKilogramsInAnOunce,
                                    0.5 * kKilogramsInAnOunce, 1 * kKilogramsInAnOunce};
  ASSERT_EQ(kilograms.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(kilograms[i], want[i], 0.6e-8) << "amount " << i;
  // The finishing Cascade takes its alpha from hop.dat; Saaz has none there.
  const pugi::xml_node finishingCascade = recipes[2].child("HOPS").find_child(
      [](pugi::xml_node hop) { return std::string(hop.child_value("TIME")) == "5"; });
  EXPECT_STREQ(finishingCascade.child_value("ALPHA"), "6.5");
  EXPECT_STREQ(finishingCascade.child_value("USE"), "Boil");
  const std::string notes = recipes[2].child_value("NOTES");
  for (const char* line :
       {"Original gravity at full extract: 1.051.", "weighted by boil minutes over 60): 6.6,",
        "The beer will be mildly bitter.", "Left out: Chocolate Malt at -0.25 lb."}) {
    EXPECT_NE(notes.find(line), std::string::npos) << line << "\n" << notes;
  }
}

TEST(RecipeXml, ASecondRecipeReplacesTheFirst) {
  XmlRun run;
  EXPECT_EQ(run.run({"Enter", "First", "Enter",  "Enter", "6",     "Enter", "Esc",  "x",     "Enter", "1",
                     "Enter", "60",    "Enter",  "Esc",   "x",     "Esc",   "x",    "n",     "Enter",  //
                     "4",     "Enter", "Second", "Enter", "Down",  "Enter", "2",    "Enter", "Esc",   "x",
                     "Esc",   "x",     "Esc",    "x",     "Enter", "0",     "Enter"}),
            con::exit_status::kNormal)
      << run.harness.text();
  ASSERT_EQ(run.saved.size(), 6u);
  // From the second grain bill on, nothing of the first recipe is left.
  for (std::size_t i = 3; i < 6; ++i) {
    SCOPED_TRACE("second recipe, section " + std::to_string(i - 2));
    pugi::xml_document document;
    const pugi::xml_node recipe = expectAgreement(document, run.saved[i]);
    EXPECT_STREQ(recipe.child_value("NAME"), "Second");
    EXPECT_EQ(documentMalts(recipe), Listed{"Twenty Character  2.00"});
    EXPECT_TRUE(documentHops(recipe).empty());
  }
  EXPECT_EQ(run.folder.read(kBeerXmlFileName), run.saved.back().xml);
}

// recipe.xml that cannot be written ends the run at the section's step, with the report's error text and
// the line on standard error naming the file.
TEST(RecipeXml, AFailureToWriteItEndsTheRun) {
  XmlRun run;
  std::filesystem::create_directory(run.folder.path() / kBeerXmlFileName);
  EXPECT_EQ(run.run({"Enter", "Pale Ale", "Enter", "Esc", "x", "x"}), con::exit_status::kFatal);
  EXPECT_NE(
      run.harness.text().find("Path/File access error in line 120 of module KAVROLIN at address 1A2F:0C14"),
      std::string::npos)
      << run.harness.text();
  EXPECT_NE(run.harness.errorLine.find(kBeerXmlFileName), std::string::npos) << run.harness.errorLine;
}

}  // namespace
}  // namespace formulator
