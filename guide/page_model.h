// The guide's reading matter as data: pages of lines by kind, topics of pages, section menus of topics.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace guide {

enum class LineKind { Title, TitleRule, Heading, HeadingRule, Body, Label, Blank };

struct Position {
  int row;
  int column;
};

// One item drawn on a page, in drawing order.
struct PageLine {
  LineKind kind;
  std::string_view text;       // at most 80 characters, possibly empty
  std::optional<Position> at;  // explicit position; otherwise the item continues at the cursor
  int foreground;
  int background;
  bool endsLine;  // the cursor goes to column 1 of the next row after the text
};

// The kinds with their colours and line endings.
constexpr PageLine heading(std::string_view text, std::optional<Position> at = std::nullopt) {
  return {LineKind::Heading, text, at, 15, 0, true};
}
constexpr PageLine headingRule(std::string_view text) {
  return {LineKind::HeadingRule, text, std::nullopt, 14, 0, true};
}
constexpr PageLine body(std::string_view text, std::optional<Position> at = std::nullopt) {
  return {LineKind::Body, text, at, 7, 0, true};
}
constexpr PageLine label(std::string_view text, std::optional<Position> at = std::nullopt) {
  return {LineKind::Label, text, at, 15, 0, false};
}
constexpr PageLine blank() {
  return {LineKind::Blank, "", std::nullopt, 7, 0, true};
}

// One screen of reading matter.
struct ContentPage {
  std::span<const PageLine> lines;
  std::optional<std::string_view> banner = std::nullopt;  // drawn with the banner box at row 2, column 24
  int clearForeground = 7;                                // colours set just before the clear
  int clearBackground = 0;
  std::optional<int> clearBorder = std::nullopt;  // set with the clear colours when given
};

struct GuideTopic {
  // Drawn at row 1 of every page, its rule at row 2, both at titleColumn; an empty title draws neither.
  std::string_view title;
  int titleColumn;
  std::string_view titleRule;
  std::span<const ContentPage> pages;  // one to three
  int titleForeground = 7;             // 15 on the beer-styles pages
};

struct SectionMenu {
  std::string_view bannerTitle;               // row 2, column 24, 9 on 0
  std::span<const std::string_view> entries;  // rows 8 down, column 1, 7 on 0
  std::span<const GuideTopic> topics;         // one per entry, in entry order
};

// The constant reading matter.
extern const SectionMenu kSuppliesMenu;
extern const SectionMenu kEquipmentMenu;
extern const GuideTopic kBeerStylesTopic;
extern const GuideTopic kSourcesTopic;

}  // namespace guide
