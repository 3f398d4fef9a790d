// The supplies and equipment sections: their menus and reading matter as data, and every page as the guide
// draws it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/runtime_error.h"
#include "console/core/screen.h"
#include "console/core/tune.h"
#include "console/testing/headless_terminal.h"
#include "guide/furniture.h"
#include "guide/guide.h"
#include "guide/page_model.h"
#include "guide_test_support.h"

namespace {

using guide::ContentPage;
using guide::GuideTopic;
using guide::LineKind;
using guide::PageLine;
using guide::SectionMenu;

// Expands "H R B14 - L" into "HRBBBBBBBBBBBBBB-L".
std::string expandRows(std::string_view compact) {
  std::string rows;
  std::size_t i = 0;
  while (i < compact.size()) {
    const char letter = compact[i++];
    if (letter == ' ') continue;
    int count = 0;
    while (i < compact.size() && compact[i] >= '0' && compact[i] <= '9')
      count = count * 10 + (compact[i++] - '0');
    rows.append(count == 0 ? 1 : count, letter);
  }
  return rows;
}

// What each page shows below its title (row 1) and title rule (row 2), one letter a row from row 3 down:
// H heading, R heading rule, B body text, L label with its description on the same row, - empty row (and so
// is every row past the letters); then the headings and labels it names, in order.
struct PageCase {
  std::string_view where;
  std::string_view rowsFrom3;
  std::vector<std::string_view> names;
};

const std::vector<std::vector<PageCase>> kSuppliesPages = {
    {{"malts 1", "- H R B14", {"Malts"}}, {"malts 2", "H R B14", {"Malt Extracts"}}},
    {{"hops 1", "H R B9 L B - L - L - L", {"Hops", "Bullion: ", "B.C. Bramling: ", "Cascade: ", "Chinook: "}},
     {"hops 2",
      "- L - L - L - L - L - L - L - L - L",
      {"Cluster: ", "Eroica: ", "Fuggles: ", "Hallertauer: ", "Hersbrucker: ", "Kent Golding: ",
       "Northern Brewer: ", "Nugget: ", "Perle: "}},
     {"hops 3", "- L - L - L - L - B6", {"Pride of Ringwood: ", "Saaz: ", "Tettnang: ", "Willamette: "}}},
    {{"yeast", "H R B4 - H R B4 - B3", {"Top-Fermenting", "Bottom-Fermenting"}}},
    {{"sugars 1", "H R B5 - H R B3 - H R B4", {"Corn", "Cane", "Milk"}},
     {"sugars 2", "H R B4 - H R B3 - B4", {"Honey", "Molasses"}}},
    {{"flavorings", "H R B2 - H R B2 - H R B2 - H R B3", {"Spruce", "Licorice", "Ginger", "Others"}}},
    {{"additives 1", "H R B3 - H R B3 - H R B2", {"Water Salts", "Yeast Food", "Gypsum"}},
     {"additives 2", "H R B2 - H R B2 - H R B3 - B3", {"Ascorbic Acid", "Heading Agent", "Maltodextrin"}}},
    {{"finings", "H R B3 - H R B2 - H R B2 - B3", {"Isinglass", "Irish Moss", "Gelatin Finings"}}},
};

const std::vector<std::vector<PageCase>> kEquipmentPages = {
    {{"sanitizers", "H R B7 - H R B4", {"Sanitizers", "Brushes"}}},
    {{"boilers", "H R B3 - H R B5 - B4", {"Boilers", "Fermenters"}}},
    {{"air locks", "H R B4 - H R B4 - H R B3", {"Air Locks", "Cappers", "Hoses"}},
     {"hydrometers", "H R B6", {"Hydrometers"}}},
    {{"bottles", "H R B4 - H R B3 - H R B4", {"Bottles", "Caps", "Labels"}}},
    {{"misc 1", "H R B4 - H R B3 - H R B2", {"Wort Chiller", "Boiling Bags", "pH Test Kits"}},
     {"misc 2",
      "H R B2 - H R B2 - H R B2 - H R B3",
      {"Bottle Fillers", "Funnels", "Grain Mill", "Jet Bottle/Carboy Washers"}}},
};

struct TopicCase {
  std::string_view entry;
  std::string_view title;
  int titleColumn;
  std::size_t ruleLength;
};

void expectMenu(const SectionMenu& menu, std::string_view banner, const std::vector<TopicCase>& expected) {
  EXPECT_EQ(menu.bannerTitle, banner);
  ASSERT_EQ(menu.entries.size(), expected.size());
  ASSERT_EQ(menu.topics.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(std::string(expected[i].entry));
    EXPECT_EQ(menu.entries[i], expected[i].entry);
    EXPECT_EQ(menu.topics[i].title, expected[i].title);
    EXPECT_EQ(menu.topics[i].titleColumn, expected[i].titleColumn);
    EXPECT_EQ(menu.topics[i].titleRule, std::string(expected[i].ruleLength, '-'));
    EXPECT_EQ(menu.topics[i].titleForeground, 7);
    for (const ContentPage& page : menu.topics[i].pages) {
      EXPECT_FALSE(page.banner.has_value());
      EXPECT_EQ(page.clearForeground, 7);
      EXPECT_EQ(page.clearBackground, 0);
    }
  }
}

TEST(GuideSectionsData, MenusNameTheirTopicsAsShown) {
  expectMenu(guide::kSuppliesMenu, "Reviewing the necessary supplies!",
             {
                 {"1) Malts and Malt Extracts", "Malts and Malt Extracts!", 30, 24},
                 {"2) Hops: pellets, plugs and leaves", "Hops: pellets, plugs and leaves", 25, 31},
                 {"3) Yeasts: Top and bottom fermenting", "Yeast: Top and Bottom Fermenting", 26, 32},
                 {"4) Sugars: corn, cane and milk", "Sugar: Corn, Cane and Milk", 26, 26},
                 {"5) Flavorings (ex: spruce, licorice, ginger)", "Flavorings (ex: spruce, licorice, ginger)",
                  20, 41},
                 {"6) Misc. Additives (ex: water salts, yeast food)",
                  "Misc. Additives (ex: Water Salts, Yeast Food)", 20, 45},
                 {"7) Finings (isinglass, Irish moss, etc.)", "Finings (Isinglass, Irish Moss)", 28, 32},
             });
  expectMenu(guide::kEquipmentMenu, "Reviewing the necessary equipment!",
             {
                 {"1) Sanitizers and Brushes", "Sanitizers and Brushes", 28, 22},
                 {"2) Boilers and Fermenters", "Boilers and Fermenters", 30, 22},
                 {"3) Airlocks, Cappers, Hoses and Hydrometers", "Air Locks, Cappers, Hoses and Hydrometers",
                  20, 41},
                 {"4) Bottles, Caps and Labels", "Bottles, Caps and Labels", 30, 24},
                 {"5) Misc. Equipment", "Misc. Equipment", 34, 15},
             });
}

struct Colours {
  int foreground;
  int background;
  bool endsLine;
};

Colours coloursOf(LineKind kind) {
  switch (kind) {
    case LineKind::Heading:
      return {15, 0, true};
    case LineKind::HeadingRule:
      return {14, 0, true};
    case LineKind::Label:
      return {15, 0, false};
    default:
      return {7, 0, true};
  }
}

// Every stored line: its kind's colours and line ending, printable characters only, at most 80 characters
// (a label and its description together too), no blank row with text, heading rules of dashes as long as
// their heading (one named exception).
TEST(GuideSectionsData, StoredLinesKeepTheirKindsRules) {
  for (const SectionMenu* menu : {&guide::kSuppliesMenu, &guide::kEquipmentMenu}) {
    for (const GuideTopic& topic : menu->topics) {
      for (std::size_t p = 0; p < topic.pages.size(); ++p) {
        const auto& lines = topic.pages[p].lines;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const PageLine& line = lines[i];
          const std::string where = std::string(topic.title) + " page " + std::to_string(p + 1) + ": \"" +
                                    std::string(line.text) + "\"";
          SCOPED_TRACE(where);
          const Colours want = coloursOf(line.kind);
          EXPECT_EQ(line.foreground, want.foreground);
          EXPECT_EQ(line.background, want.background);
          EXPECT_EQ(line.endsLine, want.endsLine);
          EXPECT_LE(line.text.size(), 80u);
          for (const char c : line.text) {
            EXPECT_TRUE(c >= 32 && c <= 126) << "character code " << int(c);
          }
          if (line.kind == LineKind::Blank) {
            EXPECT_TRUE(line.text.empty());
          }
          if (line.kind == LineKind::Body || line.kind == LineKind::Heading) {
            EXPECT_FALSE(line.text.empty());
          }
          if (line.kind == LineKind::Label) {
            ASSERT_LT(i + 1, lines.size());
            EXPECT_EQ(lines[i + 1].kind, LineKind::Body);
            EXPECT_LE(line.text.size() + lines[i + 1].text.size(), 80u);
          }
          if (line.kind == LineKind::HeadingRule) {
            ASSERT_GT(i, 0u);
            ASSERT_EQ(lines[i - 1].kind, LineKind::Heading);
            const std::size_t length = lines[i - 1].text == "Water Salts" ? 12 : lines[i - 1].text.size();
            EXPECT_EQ(line.text, std::string(length, '-'));
          }
        }
      }
    }
  }
}

int fullWidthLines(const ContentPage& page, bool twoInARow) {
  int count = 0, run = 0, best = 0;
  for (const PageLine& line : page.lines) {
    run = (line.kind == LineKind::Body && line.text.size() == 80) ? run + 1 : 0;
    count += run > 0;
    best = std::max(best, run);
  }
  return twoInARow ? (best >= 2) : count;
}

// Lines that end exactly in column 80 are real content on these pages; the drawn pages below show that they
// leave no empty row behind them.
TEST(GuideSectionsData, FullWidthLinesStandWhereTheyAreNeeded) {
  const auto& supplies = guide::kSuppliesMenu.topics;
  const auto& equipment = guide::kEquipmentMenu.topics;
  EXPECT_GE(fullWidthLines(supplies[0].pages[1], false), 1) << "malt extracts";
  EXPECT_GE(fullWidthLines(supplies[2].pages[0], false), 1) << "yeast";
  EXPECT_GE(fullWidthLines(supplies[3].pages[0], false) + fullWidthLines(supplies[3].pages[1], false), 1)
      << "sugars";
  EXPECT_GE(fullWidthLines(supplies[5].pages[0], false) + fullWidthLines(supplies[5].pages[1], false), 1)
      << "additives";
  EXPECT_EQ(fullWidthLines(equipment[2].pages[0], true), 1) << "air locks";
}

}  // namespace

// ---- The same pages drawn by the guide itself on the headless terminal ----

namespace drawn {

using guide::testing::cellsAt;
using guide::testing::expectBlank;
using guide::testing::expectCells;

// Tells the guide's tunes apart by their schedules and logs them between the key waits: W a key wait,
// a the accept tune, r the reject tune, o any other tune.
class TuneLog final : public con::SoundSink {
 public:
  explicit TuneLog(std::string& events) : events_(events) {
    con::TuneState state;
    accept_ = *con::parseTune(guide::kAcceptTune, state);
    state = {};
    reject_ = *con::parseTune(guide::kRejectTune, state);
  }
  void play(std::span<const con::TonePart> parts) override {
    const std::vector<con::TonePart> tune(parts.begin(), parts.end());
    events_ += tune == accept_ ? 'a' : tune == reject_ ? 'r' : 'o';
  }
  void drain() override {}

 private:
  std::string& events_;
  std::vector<con::TonePart> accept_, reject_;
};

// The whole guide on scripted keys, keeping the screen at every key wait.
struct GuideVisit {
  std::string events;
  TuneLog tunes{events};
  con::testing::HeadlessTerminal terminal;
  con::VirtualClock clock;
  con::Console console{con::Devices{terminal, clock, con::systemFileSystem(), &tunes},
                       con::ProgramInfo{guide::kModuleName, false}};
  std::vector<con::Screen> waits;

  explicit GuideVisit(const std::vector<std::string>& keys) {
    terminal.onWait([this](const con::Screen& shown) {
      waits.push_back(shown);
      events += 'W';
    });
    terminal.script(keys);
    status = con::testing::runProgram(console, guide::runGuide);
  }
  int status = -1;
};

// Title screen, main-menu key, section key, then one key per page and the main menu's exit.
std::vector<std::string> keysFor(std::string_view sectionKey, std::size_t topic, std::size_t pages) {
  std::vector<std::string> keys = {"x", std::string(sectionKey), std::to_string(topic + 1)};
  for (std::size_t p = 0; p < pages; ++p) keys.push_back(p % 2 ? "Up" : "k");
  keys.push_back("6");
  return keys;
}

bool blankRow(const con::Screen& screen, int row) {
  for (int col = 1; col <= con::Screen::kCols; ++col) {
    if (screen.at(row, col).ch != ' ') return false;
  }
  return true;
}

// Every row of one drawn page against its tabled kind: titles, headings, rules and labels by text and
// colour, body rows by the stored text in order, blank rows empty, the prompt alone on row 23.
void expectDrawnPage(const con::Screen& shown, const GuideTopic& topic, const ContentPage& page,
                     const PageCase& want) {
  std::string rows = "Tt" + expandRows(want.rowsFrom3);
  rows.resize(24, '-');
  std::vector<std::string_view> bodies;  // body texts in order, the descriptions of labels apart
  std::vector<std::string_view> descriptions;
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    if (page.lines[i].kind != LineKind::Body) continue;
    const bool describes = i > 0 && page.lines[i - 1].kind == LineKind::Label;
    (describes ? descriptions : bodies).push_back(page.lines[i].text);
  }
  std::size_t nextName = 0, nextBody = 0, nextDescription = 0;
  std::string_view lastHeading;
  int fullRows = 0;
  for (int row = 1; row <= 22; ++row) {
    SCOPED_TRACE("row " + std::to_string(row) + ": " + con::testing::rowText(shown, row));
    const std::string text = con::testing::rowText(shown, row);
    std::string notBlack;
    for (int col = 1; col <= con::Screen::kCols; ++col) {
      if (shown.at(row, col).bg != 0) notBlack += " " + std::to_string(col);
    }
    EXPECT_EQ(notBlack, "") << "columns off the black background";
    fullRows += shown.at(row, 80).ch != ' ';
    switch (rows[row - 1]) {
      case 'T':
        expectCells(shown, 1, topic.titleColumn, topic.title, 7, 0);
        EXPECT_EQ(text, std::string(topic.titleColumn - 1, ' ') + std::string(topic.title));
        break;
      case 't':
        expectCells(shown, 2, topic.titleColumn, topic.titleRule, 7, 0);
        EXPECT_EQ(text, std::string(topic.titleColumn - 1, ' ') + std::string(topic.titleRule));
        break;
      case 'H':
        ASSERT_LT(nextName, want.names.size());
        lastHeading = want.names[nextName++];
        expectCells(shown, row, 1, lastHeading, 15, 0);
        EXPECT_EQ(text, lastHeading);
        break;
      case 'R': {
        const std::string rule(lastHeading == "Water Salts" ? 12 : lastHeading.size(), '-');
        expectCells(shown, row, 1, rule, 14, 0);
        EXPECT_EQ(text, rule);
        break;
      }
      case 'B':
        ASSERT_LT(nextBody, bodies.size());
        EXPECT_EQ(text, bodies[nextBody]);
        expectCells(shown, row, 1, bodies[nextBody++], 7, 0);
        break;
      case 'L': {
        ASSERT_LT(nextName, want.names.size());
        ASSERT_LT(nextDescription, descriptions.size());
        const std::string_view label = want.names[nextName++];
        const std::string_view description = descriptions[nextDescription++];
        expectCells(shown, row, 1, label, 15, 0);
        expectCells(shown, row, static_cast<int>(label.size()) + 1, description, 7, 0);
        EXPECT_EQ(text, std::string(label) + std::string(description));
        break;
      }
      default:
        EXPECT_TRUE(blankRow(shown, row)) << "row " << row << " should be empty";
    }
  }
  // Every stored text was found on its row; the first hop's second line counts as a body row.
  EXPECT_EQ(nextBody, bodies.size());
  EXPECT_EQ(nextDescription, descriptions.size());
  EXPECT_EQ(nextName, want.names.size());
  int storedFull = 0;  // lines of 80 characters, a label and its description counted together
  for (std::size_t i = 0; i < page.lines.size(); ++i) {
    const bool describes = i > 0 && page.lines[i - 1].kind == LineKind::Label;
    const std::size_t width = page.lines[i].text.size() + (describes ? page.lines[i - 1].text.size() : 0);
    storedFull += page.lines[i].kind == LineKind::Body && width == 80;
  }
  EXPECT_EQ(fullRows, storedFull) << "each line of 80 characters fills its own row";
  expectBlank(shown, 23, 1, 25);
  expectCells(shown, 23, 26, "Press any old key to continue:", 15, 0);
  expectBlank(shown, 23, 56, 80);
  expectBlank(shown, 24);
  EXPECT_EQ(shown.scrollCount(), 0u);
  EXPECT_EQ(shown.border(), 0);
}

void expectSectionDrawn(std::string_view sectionKey, const SectionMenu& menu,
                        const std::vector<std::vector<PageCase>>& expected) {
  ASSERT_EQ(menu.topics.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) {
    const GuideTopic& topic = menu.topics[t];
    const std::size_t pages = expected[t].size();
    ASSERT_EQ(topic.pages.size(), pages) << topic.title;
    GuideVisit visit(keysFor(sectionKey, t, pages));
    SCOPED_TRACE(std::string(topic.title));
    EXPECT_EQ(visit.status, con::exit_status::kNormal);
    // Title, main menu, section menu, one wait per page, the main menu again, the exit.
    EXPECT_EQ(visit.events, "oWoWaWa" + std::string(pages, 'W') + "oWa");
    ASSERT_EQ(visit.waits.size(), 4 + pages);
    for (std::size_t p = 0; p < pages; ++p) {
      SCOPED_TRACE(std::string(expected[t][p].where));
      expectDrawnPage(visit.waits[3 + p], topic, topic.pages[p], expected[t][p]);
    }
    EXPECT_EQ(con::testing::screenText(visit.waits.back()), con::testing::screenText(visit.waits[1]))
        << "the main menu follows the last page";
  }
}

TEST(GuideSectionsDrawn, EveryPageOfBothSectionsRowByRow) {
  expectSectionDrawn("1", guide::kSuppliesMenu, kSuppliesPages);
  expectSectionDrawn("2", guide::kEquipmentMenu, kEquipmentPages);
}

struct MenuKeysCase {
  std::string_view name;
  std::vector<std::string> keys;
  std::string events;     // the tunes and waits the keys must produce
  std::size_t menuWaits;  // waits at the section menu: the first, then one after each rejected key
  std::string_view firstPageTitle;
};

// Only the digits up to the entry count open a topic; every other key plays the reject tune and leaves the
// menu as it was. A digit typed while the accept tune still plays is taken by the next menu at once.
TEST(GuideSectionsDrawn, SectionMenusAcceptOnlyTheirDigits) {
  const MenuKeysCase cases[] = {
      {"supplies",
       {"x", "1", "0", "8", "9", "a", "Space", "Enter", "Esc", "Up", "F1", "7", "k", "6"},
       "oWoWaW" + std::string("rWrWrWrWrWrWrWrWrW") + "aW" + "oWa",
       10,
       "Finings (Isinglass, Irish Moss)"},
      {"equipment",
       {"x", "2", "6", "7", "8", "9", "0", "q", "Down", "5", "k", "k", "6"},
       "oWoWaW" + std::string("rWrWrWrWrWrWrW") + "aWW" + "oWa",
       8,
       "Misc. Equipment"},
      {"supplies, typed ahead",
       {"x", "12", "k", "k", "k", "6"},
       "oWoWaaWWWoWa",
       0,
       "Hops: pellets, plugs and leaves"},
  };
  for (const MenuKeysCase& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    GuideVisit visit(c.keys);
    EXPECT_EQ(visit.status, con::exit_status::kNormal);
    EXPECT_EQ(visit.events, c.events);
    const std::size_t firstPage = 2 + c.menuWaits;
    ASSERT_GT(visit.waits.size(), firstPage);
    if (c.menuWaits > 0) {
      const con::Screen& menu = visit.waits[2];
      const SectionMenu& section = c.keys[1] == "1" ? guide::kSuppliesMenu : guide::kEquipmentMenu;
      expectCells(menu, 2, 24, section.bannerTitle, 9, 0);
      for (std::size_t i = 0; i < section.entries.size(); ++i) {
        expectCells(menu, 8 + static_cast<int>(i), 1, section.entries[i], 7, 0);
      }
      expectBlank(menu, 8 + static_cast<int>(section.entries.size()));
      expectCells(menu, 17, 1, "Choose one:", 15, 0);
      for (std::size_t i = 1; i < c.menuWaits; ++i) {
        EXPECT_TRUE(visit.waits[2 + i] == menu) << "the menu changed after rejected key " << c.keys[1 + i];
      }
    }
    EXPECT_NE(con::testing::rowText(visit.waits[firstPage], 1).find(c.firstPageTitle), std::string::npos);
  }
}

}  // namespace drawn
