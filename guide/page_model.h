// The guide's reading matter as data: pages of lines by kind, topics of pages, section menus of topics.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console/facade/colours.h"

namespace guide {

// The guide's colours are the console's PC colour names.
namespace colour = con::colour;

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
  return {LineKind::Heading, text, at, colour::kWhite, colour::kBlack, true};
}
constexpr PageLine headingRule(std::string_view text) {
  return {LineKind::HeadingRule, text, std::nullopt, colour::kYellow, colour::kBlack, true};
}
constexpr PageLine body(std::string_view text, std::optional<Position> at = std::nullopt) {
  return {LineKind::Body, text, at, colour::kGrey, colour::kBlack, true};
}
constexpr PageLine label(std::string_view text, std::optional<Position> at = std::nullopt) {
  return {LineKind::Label, text, at, colour::kWhite, colour::kBlack, false};
}
constexpr PageLine blank() {
  return {LineKind::Blank, "", std::nullopt, colour::kGrey, colour::kBlack, true};
}

// One screen of reading matter.
struct ContentPage {
  std::span<const PageLine> lines;
  std::optional<std::string_view> banner = std::nullopt;  // drawn with the banner box at row 2, column 24
  int clearForeground = colour::kGrey;                    // colours set just before the clear
  int clearBackground = colour::kBlack;
  std::optional<int> clearBorder = std::nullopt;  // set with the clear colours when given
};

struct GuideTopic {
  // Drawn at row 1 of every page, its rule at row 2, both at titleColumn; an empty title draws neither.
  std::string_view title;
  int titleColumn;
  std::string_view titleRule;
  std::span<const ContentPage> pages;   // one to three
  int titleForeground = colour::kGrey;  // white on the beer-styles pages
};

struct SectionMenu {
  std::string_view bannerTitle;               // row 2, column 24, light blue on black
  std::span<const std::string_view> entries;  // rows 8 down, column 1, grey on black
  std::span<const GuideTopic> topics;         // one per entry, in entry order
};

// The constant reading matter.
extern const SectionMenu kSuppliesMenu;
extern const SectionMenu kEquipmentMenu;
extern const GuideTopic kBeerStylesTopic;
extern const GuideTopic kSourcesTopic;

}  // namespace guide
