// Showing topics page by page and running the section menus, all driven by the page model's tables.
#include "guide/pages.h"

#include <cstddef>

#include "guide/furniture.h"

namespace guide {

namespace {

constexpr int kMenuFirstEntryRow = 8;

void drawBannerHeading(con::Console& console, std::string_view heading) {
  console.setColor(kBannerHeadingForeground, colour::kBlack);
  console.locate(kBannerHeadingRow, kBannerHeadingColumn);
  console.putLine(heading);
}

}  // namespace

void drawPageLine(con::Console& console, const PageLine& line) {
  if (line.at) console.locate(line.at->row, line.at->column);
  if (line.kind == LineKind::Blank) {
    console.putLine();  // nothing drawn; the cursor moves down one row
    return;
  }
  console.setColor(line.foreground, line.background);
  if (line.endsLine) {
    console.putLine(line.text);
  } else {
    console.putText(line.text);
  }
}

void drawPage(con::Console& console, const GuideTopic& topic, const ContentPage& page) {
  if (page.clearBorder) {
    console.setColor(page.clearForeground, page.clearBackground, *page.clearBorder);
  } else {
    console.setColor(page.clearForeground, page.clearBackground);
  }
  console.clearScreen();
  if (page.banner) {
    drawBannerBox(console);
    drawBannerHeading(console, *page.banner);
  }
  if (!topic.title.empty()) {
    drawPageLine(console, {LineKind::Title, topic.title, Position{1, topic.titleColumn},
                           topic.titleForeground, colour::kBlack, true});
    drawPageLine(console, {LineKind::TitleRule, topic.titleRule, Position{2, topic.titleColumn},
                           topic.titleForeground, colour::kBlack, true});
  }
  for (const PageLine& line : page.lines) drawPageLine(console, line);
}

void showTopic(con::Console& console, const GuideTopic& topic) {
  for (const ContentPage& page : topic.pages) {
    drawPage(console, topic, page);
    waitAnyKey(console);
  }
}

void runSectionMenu(con::Console& console, const SectionMenu& menu) {
  console.setColor(colour::kBlack, colour::kBlack, colour::kBlack);
  console.clearScreen();
  drawBannerBox(console);
  drawBannerHeading(console, menu.bannerTitle);
  console.setColor(colour::kGrey, colour::kBlack);
  console.locate(kMenuFirstEntryRow, 1);
  for (std::string_view entry : menu.entries) console.putLine(entry);
  const int choice = readMenuKey(console, static_cast<int>(menu.entries.size()), true);
  const auto index = static_cast<std::size_t>(choice - 1);
  // A menu with more entries than topics is a fault in the tables; show nothing rather than read past them.
  if (index < menu.topics.size()) showTopic(console, menu.topics[index]);
}

}  // namespace guide
