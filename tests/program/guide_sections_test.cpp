// The supplies and equipment sections: their menus and reading matter, checked as data laid out on the
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "guide/page_model.h"

namespace {

using guide::ContentPage;
using guide::GuideTopic;
using guide::LineKind;
using guide::PageLine;
using guide::SectionMenu;

// One letter per row for what starts on it: T title, t title rule, H heading, R heading rule, B body,
// L label (its description follows on the same row), - blank row, . nothing.
char rowLetter(LineKind kind) {
  switch (kind) {
    case LineKind::Title:
      return 'T';
    case LineKind::TitleRule:
      return 't';
    case LineKind::Heading:
      return 'H';
    case LineKind::HeadingRule:
      return 'R';
    case LineKind::Body:
      return 'B';
    case LineKind::Label:
      return 'L';
    case LineKind::Blank:
      return '-';
  }
  return '?';
}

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

// A page laid out on the screen model by the page model's rules: title and rule at rows 1 and 2, then the
// lines in order, each at its explicit position or at the cursor.
struct Layout {
  con::Screen screen;
  std::string rows = std::string(24, '.');  // rows 1 to 24, one letter each
  int lowestRow = 0;
  std::vector<std::string> faults;  // a label's description that did not stay on the label's row
};

Layout layOut(const GuideTopic& topic, const ContentPage& page) {
  Layout out;
  con::Screen& s = out.screen;
  s.clear();
  s.moveCursor(1, topic.titleColumn);
  s.writeItem(topic.title);
  s.newline();
  s.moveCursor(2, topic.titleColumn);
  s.writeItem(topic.titleRule);
  s.newline();
  out.rows[0] = 'T';
  out.rows[1] = 't';
  out.lowestRow = 2;
  bool describesLabel = false;
  int labelRow = 0;
  for (const PageLine& line : page.lines) {
    if (line.at) s.moveCursor(line.at->row, line.at->column);
    const int startRow = s.row();
    s.writeItem(line.text);
    if (describesLabel && (startRow != labelRow || s.row() != labelRow)) {
      out.faults.push_back("a description left the row of its label: " + std::string(line.text));
    }
    if (!describesLabel && startRow <= 24) out.rows[startRow - 1] = rowLetter(line.kind);
    out.lowestRow = std::max(out.lowestRow, line.text.empty() ? startRow : s.row());
    if (line.endsLine) s.newline();
    describesLabel = line.kind == LineKind::Label;
    labelRow = startRow;
  }
  return out;
}

// What each page must show, from row 3 down, and the headings or labels it names, in order.
struct PageCase {
  std::string_view where;
  std::string_view rowsFrom3;
  std::vector<std::string_view> names;
};

const std::vector<std::vector<PageCase>> kSuppliesPages = {
    {{"malts 1", ". H R B14", {"Malts"}}, {"malts 2", "H R B14", {"Malt Extracts"}}},
    {{"hops 1", "H R B9 L B - L - L - L", {"Hops", "Bullion: ", "B.C. Bramling: ", "Cascade: ", "Chinook: "}},
     {"hops 2",
      "- L - L - L - L - L - L - L - L - L",
      {"Cluster: ", "Erocia: ", "Fuggles: ", "Hallertauer: ", "Hersbrucker: ", "Kent Golding: ",
       "Northern Brewer: ", "Nugget: ", "Perle: "}},
     {"hops 3", "- L - L - L - L - B6", {"Pride of Ringwood: ", "Saaz: ", "Tettnang: ", "Willamette: "}}},
    {{"yeast", "H R B4 - H R B4 - B3", {"Top Fermenting", "Bottom Fermenting"}}},
    {{"sugars 1", "H R B5 - H R B3 - H R B4", {"Corn", "Cain", "Milk"}},
     {"sugars 2", "H R B4 - H R B3 - B4", {"Honey", "Molasses"}}},
    {{"flavorings", "H R B2 - H R B2 - H R B2 - H R B3", {"Spruce", "Licorice", "Ginger", "Others"}}},
    {{"additives 1", "H R B3 - H R B3 - H R B2", {"Water Salts", "Yeast Food", "Gypsum"}},
     {"additives 2", "H R B2 - H R B2 - H R B3 - B3", {"Asorbic Acid", "Heading Agent", "Malto-Dextrin"}}},
    {{"finings", "H R B3 - H R B2 - H R B2 - B3", {"Isinglass", "Irish Moss", "Gelatin Finings"}}},
};

const std::vector<std::vector<PageCase>> kEquipmentPages = {
    {{"sanitizers", "H R B7 - H R B4", {"Sanitizers", "Brushes"}}},
    {{"boilers", "H R B3 - H R B5 - B4", {"Boilers", "Fermenters"}}},
    {{"air locks", "H R B4 - H R B4 - H R B3", {"Air Locks", "Cappers", "Hoses"}},
     {"hydrometers", "H R B6", {"Hydrometers"}}},
    {{"bottles", "H R B4 - H R B3 - H R B4", {"Bottles", "Caps", "Labels"}}},
    {{"misc 1", "H R B4 - H R B3 - H R B2", {"Wort Chiller", "Boiling Bags", "ph Test Kits"}},
     {"misc 2",
      "H R B2 - H R B2 - H R B2 - H R B3",
      {"Bottle Fillers", "Funnels", "Grain Mill", "Jet Bottle/Carboy Washers"}}},
};

std::vector<std::string_view> namesOn(const ContentPage& page) {
  std::vector<std::string_view> names;
  for (const PageLine& line : page.lines) {
    if (line.kind == LineKind::Heading || line.kind == LineKind::Label) names.push_back(line.text);
  }
  return names;
}

void expectPagesAsTabled(const SectionMenu& menu, const std::vector<std::vector<PageCase>>& expected) {
  ASSERT_EQ(menu.topics.size(), expected.size());
  for (std::size_t t = 0; t < expected.size(); ++t) {
    const GuideTopic& topic = menu.topics[t];
    ASSERT_EQ(topic.pages.size(), expected[t].size()) << topic.title;
    for (std::size_t p = 0; p < expected[t].size(); ++p) {
      const PageCase& want = expected[t][p];
      SCOPED_TRACE(std::string(want.where));
      const Layout layout = layOut(topic, topic.pages[p]);
      std::string rows = "Tt" + expandRows(want.rowsFrom3);
      rows.resize(24, '.');
      EXPECT_EQ(layout.rows, rows);
      EXPECT_LE(layout.lowestRow, 22);
      EXPECT_EQ(layout.screen.scrollCount(), 0u);
      EXPECT_TRUE(layout.faults.empty()) << layout.faults.front();
      EXPECT_EQ(namesOn(topic.pages[p]), want.names);
    }
  }
}

TEST(GuideSectionsData, PagesLayOutRowByRowAsTabled) {
  expectPagesAsTabled(guide::kSuppliesMenu, kSuppliesPages);
  expectPagesAsTabled(guide::kEquipmentMenu, kEquipmentPages);
}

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
                 {"4) Sugars: corn, cane and milk", "Sugar: Corn, Cain and Milk", 26, 26},
                 {"5) Flavorings (ex: spruce, licorice, ginger)", "Flavorings (ex: spruce, licorice, ginger)",
                  20, 41},
                 {"6) Misc. Additives (ex: water salts, yeast food)",
                  "Misc. Additives (ex: Water Salts, Yeast Food)", 20, 45},
                 {"7) Finings (isinglass, irish moss, etc.)", "Finings (Isinglass, Irish Moss)", 28, 32},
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

// Lines that end exactly in column 80 are real content on these pages; the row layout above shows that they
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
