// Every screen of the guide, the shipped recipe list included, read through once: each stays in its rows
// above the key prompt, and none shows a misspelling or a wrong form the guide once carried.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "guide/page_model.h"
#include "guide_test_support.h"
#include "support/data_folder.h"

namespace guide {
namespace {

using testing::GuideRun;
using testsupport::DataFolder;

// Whole words, matched case by case, and word groups: what the pages once said wrongly, and the British
// forms of a guide written in US English.
const char* const kWrongForms[] = {
    "Asorbic", "Erocia",        "Cain",           "Malto-Dextrin",    "ph",
    "irish",   "light colored", "top fermenting", "bottom fermented", "60 minute",
    "colour",  "flavour",       "odour",          "sanitise",         "sanitiser",
    "litre",   "recieve",       "seperate",       "occured",          "untill",
    "alot",    "fermentor",
};

// Words the US English dictionary lacks that the guide rightly uses: brewing terms, hop varieties, and the
// names of the guide, its author and its suppliers.
const char* const kGuideWords[] = {
    "ascorbic",   "bittering", "cappers",     "catalogue",   "cidery",       "fermentable", "fermenter",
    "fermenters", "finings",   "hoppy",       "IBU",         "maltodextrin", "meads",       "pilsner",
    "pilsners",   "roasty",    "unfermented", "wert",        "Bramling",     "Eroica",      "Fuggle",
    "Fuggles",    "Goldings",  "Hallertau",   "Hallertauer", "Hersbrucker",  "Perle",       "Ringwood",
    "Saaz",       "Tettnang",  "Tunvale",     "Quillon",     "Varnett",      "Tennick",     "Brackmoor",
    "Ferrow",     "Wickline",  "Wexlow",      "Brisdale",    "Dunmarch",     "diacetyl",    "fusel",
};

// The words of `text` that neither aspell's US English dictionary nor the guide's own words hold, one a line;
// whatever the shell says when aspell cannot run comes back too, so a missing speller fails loudly.
std::string misspelledWords(const DataFolder& folder, const std::string& text) {
  std::string words = "personal_ws-1.1 en 0 utf-8\n";
  for (const char* word : kGuideWords) words += std::string(word) + "\n";
  folder.write("guide.pws", words);
  folder.write("guide.txt", text);
  const std::string dir = folder.path().string();
  const std::string command = "aspell --home-dir=" + dir +
                              " --personal=guide.pws --lang=en_US --encoding=utf-8 list < " + dir +
                              "/guide.txt 2>&1";
  std::string found;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) found += buffer;
    if (pclose(pipe) != 0) found += "(aspell failed)\n";
  }
  return found;
}

// The keys that read every page once: each topic of both sections, the recipe list, the two topics of the
// main menu, then the farewell.
std::vector<std::string> keysForEveryPage(std::size_t recipePages) {
  std::vector<std::string> keys = {"x"};
  const auto section = [&](const std::string& key, const SectionMenu& menu) {
    for (std::size_t t = 0; t < menu.topics.size(); ++t) {
      keys.insert(keys.end(), {key, std::to_string(t + 1)});
      keys.insert(keys.end(), menu.topics[t].pages.size(), "k");
    }
  };
  section("1", kSuppliesMenu);
  section("2", kEquipmentMenu);
  keys.push_back("3");
  keys.insert(keys.end(), recipePages, "k");
  keys.push_back("4");
  keys.insert(keys.end(), kBeerStylesTopic.pages.size(), "k");
  keys.push_back("5");
  keys.insert(keys.end(), kSourcesTopic.pages.size(), "k");
  keys.push_back("6");
  return keys;
}

TEST(GuideWording, EveryScreenStaysInItsRowsAndSpellsRight) {
  DataFolder folder;
  folder.copyFrom(DATA_DIR, "recipe.lst");
  const std::string list = folder.read("recipe.lst");
  std::size_t recipePages = 1;
  for (std::size_t at = list.find("\r\n~\r\n"); at != std::string::npos; at = list.find("\r\n~\r\n", at + 1))
    ++recipePages;

  GuideRun run;
  const std::vector<std::string> keys = keysForEveryPage(recipePages);
  run.terminal.script(keys);
  EXPECT_EQ(con::testing::runProgram(run.console, runGuide), con::exit_status::kNormal);
  EXPECT_EQ(run.terminal.scriptLeft(), 0u) << "every key was taken";
  ASSERT_EQ(run.waits.size(), keys.size());

  std::vector<std::regex> wrong;
  for (const char* form : kWrongForms)
    wrong.emplace_back(std::string(R"((^|[^A-Za-z-]))") + form + "($|[^A-Za-z-])");
  std::string everything;
  for (std::size_t w = 0; w < run.waits.size(); ++w) {
    const con::Screen& shown = run.waits[w];
    SCOPED_TRACE("screen " + std::to_string(w + 1) + ", after key \"" + keys[w > 0 ? w - 1 : 0] + "\":\n" +
                 con::testing::screenText(shown));
    EXPECT_EQ(shown.scrollCount(), 0u);
    EXPECT_EQ(con::testing::rowText(shown, 24), "");
    // The screen's words as one run of text, so a group split over two rows is still found.
    std::string text;
    for (int row = 1; row <= 23; ++row) text += con::testing::rowText(shown, row) + " ";
    text = std::regex_replace(text, std::regex(" +"), " ");
    everything += text + "\n";
    for (std::size_t i = 0; i < wrong.size(); ++i) {
      EXPECT_FALSE(std::regex_search(text, wrong[i])) << "\"" << kWrongForms[i] << "\" on screen";
    }
  }
  EXPECT_EQ(misspelledWords(folder, everything), "");
}

}  // namespace
}  // namespace guide
