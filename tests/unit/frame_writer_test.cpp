// The frame writer's bytes played on the strict emulated terminal: the terminal ends up showing the model
// exactly, after many random changes, and small changes cost the bytes they must and no more.
#include "console/terminal/frame_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "console/core/cp437.h"
#include "tests/support/printable.h"
#include "tests/support/strict_terminal.h"

namespace con::term {
namespace {

std::string csi(const std::string& body) {
  return "\x1b[" + body;
}

// The strings of a 256-colour terminal with automatic margins that wait at the last column.
TerminalStrings xtermStrings(bool colours) {
  TerminalStrings s;
  s.cursorTo = [](int row, int col) {
    return csi(std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
  };
  s.rowTo = [](int row) { return csi(std::to_string(row + 1) + "d"); };
  s.columnTo = [](int col) { return csi(std::to_string(col + 1) + "G"); };
  s.left = "\b";
  s.carriageReturn = "\r";
  s.down = "\n";  // output processing is off: a line feed only moves down
  s.up = "\x1bM";
  if (colours) {
    s.foreground = [](int colour) { return csi("38;5;" + std::to_string(colour) + "m"); };
    s.background = [](int colour) { return csi("48;5;" + std::to_string(colour) + "m"); };
  }
  s.defaultColours = csi("39;49m");
  s.reset = csi("m") + "\x0f";
  s.bold = csi("1m");
  s.blink = csi("5m");
  s.reverse = csi("7m");
  s.clear = csi("H") + csi("2J");
  s.cursorHidden = csi("?25l");
  s.cursorNormal = csi("?25h");
  s.cursorVeryVisible = csi("?12;25h");
  s.cursorShape = [](int shape) { return csi(std::to_string(shape) + " q"); };
  return s;
}

// What a terminal whose attributes are the plain ECMA-48 ones adds: each attribute off alone, and the
// clear to the end of a row, in the pen's background where the terminal has `bce`.
TerminalStrings withPlainExtras(TerminalStrings s, bool backgroundErase) {
  s.boldOff = csi("22m");
  s.blinkOff = csi("25m");
  s.reverseOff = csi("27m");
  s.clearRowEnd = csi("K");
  s.erasesInBackground = backgroundErase;
  return s;
}

using testsupport::StrictTerminal;

StrictTerminal terminalOf(int lines, int cols, bool waitsAtLastColumn, bool backgroundErase = true) {
  return StrictTerminal({lines, cols, waitsAtLastColumn, backgroundErase});
}

StrictTerminal::Style emulated(const CellStyle& style) {
  return {style.foreground, style.background, style.bold, style.blink, style.reverse};
}

// Whether a cell looks as wanted: a blank (a space or a no-break space) not reversed shows only its
// background and blink, whatever its foreground and bold; the cell under a cursor that shows is exact.
bool looksAsWanted(const StrictTerminal::Cell& shown, const StrictTerminal::Cell& wanted, bool exact) {
  if (shown == wanted) return true;
  const bool blank = wanted.glyph == " " || wanted.glyph == "\u00a0";
  return !exact && blank && shown.glyph == wanted.glyph && !shown.style.reverse && !wanted.style.reverse &&
         shown.style.background == wanted.style.background && shown.style.blink == wanted.style.blink;
}

// Where the terminal and the model part, or "" when the terminal shows what the model does (each glyph as
// `glyphs` shows it). With `blackIsOwn`, PC black is drawn as the terminal's own background.
std::string difference(const StrictTerminal& terminal, const Screen& model, ColourDepth depth,
                       const GlyphEncoding& glyphs = {}, bool blackIsOwn = false) {
  if (terminal.confused()) return "the terminal could not follow: " + terminal.confusion;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const Cell& cell = model.at(row, col);
      std::string glyph;
      appendUtf8(glyph, glyphs.shown(cell.ch));
      StrictTerminal::Cell wanted{glyph, emulated(styleOf(cell, depth))};
      if (blackIsOwn && cell.bg == 0) wanted.style.background = -1;
      const bool underCursor = model.cursorVisible() && row == model.row() && col == model.visibleCol();
      if (!looksAsWanted(terminal.at(row - 1, col - 1), wanted, underCursor)) {
        return "cell " + std::to_string(row) + "," + std::to_string(col) + " differs";
      }
    }
  }
  if (terminal.cursorVisible != model.cursorVisible()) return "cursor visibility differs";
  if (model.cursorVisible() &&
      (terminal.row() != model.row() - 1 || terminal.col() != model.visibleCol() - 1))
    return "cursor misplaced";
  if (terminal.cursorShape != (model.cursorVisible() && model.insertCursor() ? 5 : 0))
    return "cursor shape differs";
  return {};
}

// How glyphs reach the terminal: UTF-8, or without it an xterm's line-drawing set (designated as the first
// set, no full block), the Linux console's (shifted in and out) or none.
enum class Glyphs { Utf8, XtermLines, ConsoleLines, Ascii };

GlyphEncoding encodingOf(Glyphs glyphs, const TerminalStrings& strings) {
  const char* xtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  switch (glyphs) {
    case Glyphs::Utf8:
      return {};
    case Glyphs::XtermLines:
      return GlyphEncoding::withoutUtf8(xtermAcsc, "\x1b(0", "\x1b(B", "", strings.reset);
    case Glyphs::ConsoleLines:
      return GlyphEncoding::withoutUtf8("00aajjkkllmmnnqqttuuvvwwxx", "\x0e", "\x0f", "\x1b)0",
                                        strings.reset);
    case Glyphs::Ascii:
      return GlyphEncoding::withoutUtf8("", "", "", "", strings.reset);
  }
  return {};
}

TEST(FrameWriter, RandomChangesLeaveTheTerminalShowingTheModel) {
  struct Case {
    const char* name;
    ColourDepth depth;
    int lines, cols;
    bool waitsAtLastColumn;
    bool fewStrings;   // only absolute moves
    bool plainExtras;  // attributes off alone, the row-end clear
    bool backgroundErase;
    Glyphs glyphs;
    bool blackIsOwn = false;  // the terminal said its own background is black
  };
  const Case cases[] = {
      {"256 colours, 80 x 25", ColourDepth::Colours256, 25, 80, true, false, false, false, Glyphs::Utf8},
      {"256 colours, larger terminal", ColourDepth::Colours256, 30, 100, true, false, false, false,
       Glyphs::Utf8},
      {"monochrome, 80 x 25", ColourDepth::Monochrome, 25, 80, true, false, false, false, Glyphs::Utf8},
      {"corner scrolls unless margins are off", ColourDepth::Colours256, 25, 80, false, false, false, false,
       Glyphs::Utf8},
      {"only the absolute move", ColourDepth::Colours256, 25, 80, true, true, false, false, Glyphs::Utf8},
      {"256 colours, plain SGR, row ends cleared", ColourDepth::Colours256, 25, 80, true, false, true, true,
       Glyphs::Utf8},
      {"256 colours, plain SGR, larger terminal", ColourDepth::Colours256, 30, 100, true, false, true, true,
       Glyphs::Utf8},
      {"8 colours, plain SGR, no background erase", ColourDepth::Colours8, 25, 80, true, false, true, false,
       Glyphs::Utf8},
      {"monochrome, plain SGR, no background erase", ColourDepth::Monochrome, 25, 80, true, false, true,
       false, Glyphs::Utf8},
      {"plain SGR, corner scrolls", ColourDepth::Colours256, 25, 80, false, false, true, true, Glyphs::Utf8},
      {"no UTF-8, xterm's line drawing", ColourDepth::Colours256, 25, 80, true, false, true, true,
       Glyphs::XtermLines},
      {"no UTF-8, the console's line drawing", ColourDepth::Colours8, 25, 80, true, false, true, false,
       Glyphs::ConsoleLines},
      {"no UTF-8, line drawing, only the reset", ColourDepth::Colours256, 25, 80, true, false, false, false,
       Glyphs::ConsoleLines},
      {"no UTF-8, no line drawing", ColourDepth::Colours256, 25, 80, false, false, false, false,
       Glyphs::Ascii},
      {"plain SGR, no background erase, black the terminal's own", ColourDepth::Colours256, 25, 80, true,
       false, true, false, Glyphs::Utf8, true},
      {"8 colours, background erase, black the terminal's own", ColourDepth::Colours8, 25, 80, true, false,
       true, true, Glyphs::Utf8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalStrings strings = xtermStrings(c.depth != ColourDepth::Monochrome);
    if (!c.waitsAtLastColumn) {
      strings.cornerScrolls = true;
      strings.marginsOff = csi("?7l");
      strings.marginsOn = csi("?7h");
    }
    if (c.fewStrings) {
      strings.rowTo = strings.columnTo = nullptr;
      strings.carriageReturn = strings.down = strings.up = strings.left = "";
    }
    if (c.plainExtras) strings = withPlainExtras(std::move(strings), c.backgroundErase);
    strings.glyphs = encodingOf(c.glyphs, strings);
    if (c.blackIsOwn) {
      strings.defaultBackground = csi("49m");
      strings.defaultBackgroundBlack = true;
    }
    const GlyphEncoding glyphs = strings.glyphs;
    // Formatting a motion from the terminal's description is slow: each one is made once, however often
    // it is used.
    std::map<std::string, int> made;
    auto counted = [&made](const char* name, auto make) {
      return [&made, name, make](auto... at) {
        std::string key = name;
        ((key += " " + std::to_string(at)), ...);
        ++made[key];
        return make(at...);
      };
    };
    strings.cursorTo = counted("cursorTo", strings.cursorTo);
    if (strings.rowTo) strings.rowTo = counted("rowTo", strings.rowTo);
    if (strings.columnTo) strings.columnTo = counted("columnTo", strings.columnTo);
    FrameWriter writer(std::move(strings), c.depth);
    writer.setSize(c.lines, c.cols);
    StrictTerminal terminal = terminalOf(c.lines, c.cols, c.waitsAtLastColumn, c.backgroundErase);
    std::mt19937 random(20261220);
    auto pick = [&](int below) { return static_cast<int>(random() % below); };

    Screen model;
    terminal.play(writer.update(model));
    ASSERT_EQ(difference(terminal, model, c.depth, glyphs, c.blackIsOwn), "");
    for (int round = 0; round < 300; ++round) {
      const int changes = round % 10 == 0 ? 400 : 1 + pick(6);
      for (int k = 0; k < changes; ++k) {
        // Now and then the corners and the last column, where the cursor waits to wrap.
        const int row = round % 7 == 0 ? (k % 2 ? 1 : Screen::kRows) : 1 + pick(Screen::kRows);
        const int col = round % 5 == 0 ? Screen::kCols : 1 + pick(Screen::kCols);
        Cell& cell = model.at(row, col);
        // Blanks often: two of them look the same whatever their foreground.
        const std::uint8_t blanks[] = {0, ' ', 255};
        cell.ch = pick(3) == 0 ? blanks[pick(3)] : static_cast<std::uint8_t>(pick(256));
        cell.fg = static_cast<std::uint8_t>(pick(16));
        cell.bg = static_cast<std::uint8_t>(pick(8));
        cell.blink = pick(3) == 0;
      }
      if (round % 4 == 1) {
        // The end of a row emptied, as a page of text turned: spaces of one background, any foreground.
        const int row = 1 + pick(Screen::kRows), bg = pick(8);
        for (int col = 1 + pick(Screen::kCols); col <= Screen::kCols; ++col) {
          model.at(row, col) =
              Cell{' ', static_cast<std::uint8_t>(pick(16)), static_cast<std::uint8_t>(bg), pick(40) == 0};
        }
      }
      model.moveCursor(1 + pick(Screen::kRows), 1 + pick(Screen::kCols));
      model.setCursorVisible(pick(3) != 0);
      model.setInsertCursor(pick(4) == 0);
      terminal.play(writer.update(model));
      ASSERT_EQ(difference(terminal, model, c.depth, glyphs, c.blackIsOwn), "") << "round " << round;
    }
    EXPECT_EQ(terminal.highBytes == 0, c.glyphs != Glyphs::Utf8);
    EXPECT_EQ(terminal.scrolls, 0);
    EXPECT_GT(made.size(), 100u);
    for (const auto& [motion, times] : made) EXPECT_EQ(times, 1) << motion;
    // Someone else wrote meanwhile: the writer starts from nothing it assumed.
    terminal.play(writer.release() + csi("1;1H") + csi("5m") + "junk");
    EXPECT_TRUE(terminal.cursorVisible);
    EXPECT_EQ(terminal.cursorShape, 0);
    EXPECT_EQ(terminal.rowText(0).substr(0, 4), "junk") << "the normal character set back";
    model.at(3, 3).ch = 'Q';
    terminal.play(writer.update(model));
    EXPECT_EQ(difference(terminal, model, c.depth, glyphs, c.blackIsOwn), "");
    // A suspend, then a resize: what the writer holds is drawn again whole, with no model given.
    terminal.play(writer.release() + csi("2J") + "junk");
    terminal.play(writer.redraw());
    EXPECT_EQ(difference(terminal, model, c.depth, glyphs, c.blackIsOwn), "") << "after a suspend";
    const int lines = c.lines + 3, cols = c.cols + 7;
    writer.setSize(lines, cols);
    StrictTerminal resized = terminalOf(lines, cols, c.waitsAtLastColumn, c.backgroundErase);
    resized.play(writer.redraw());
    EXPECT_EQ(difference(resized, model, c.depth, glyphs, c.blackIsOwn), "") << "after a resize";
    model.at(5, 5).ch = 'R';
    resized.play(writer.update(model));
    EXPECT_EQ(difference(resized, model, c.depth, glyphs, c.blackIsOwn), "") << "an update after it";
  }
}

// A list with a marker, as the ingredient screens show it, the cursor hidden.
Screen pickerScreen(int markerRow) {
  Screen screen;
  screen.setForeground(14);
  for (int row = 3; row <= 20; ++row) {
    screen.moveCursor(row, 3);
    screen.writeText("Pale malt " + std::to_string(row));
  }
  Cell& marker = screen.at(markerRow, 1);
  marker.ch = 'X';
  marker.fg = 14;
  marker.bg = 6;
  marker.blink = true;
  screen.moveCursor(24, 1);
  screen.setCursorVisible(false);
  return screen;
}

TEST(FrameWriter, AMarkerMoveCostsOneAttributeSwitchAndNoCursorParking) {
  // Down and up the list: the marker cell and the one it left, each in its own style, two glyphs and two or
  // three bytes of motion. Starting plain, the switch is blink and the brown background (4 + 11 bytes, one
  // rendition of 15 where they are plain SGR). Starting in the marker's style, blink must go off: only the
  // reset does that with terminfo's strings, taking the colours with it (4 + 11 + 10 bytes); blink off alone
  // and the black background take one rendition of 13 bytes.
  struct Case {
    const char* name;
    bool plainExtras;
    std::size_t fewest, median, most;
  };
  const Case cases[] = {
      {"terminfo's strings", false, 21, 28, 32},
      {"plain SGR: blink off alone, renditions joined", true, 19, 20, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalStrings strings = xtermStrings(true);
    if (c.plainExtras) strings = withPlainExtras(std::move(strings), true);
    FrameWriter writer(std::move(strings), ColourDepth::Colours256);
    StrictTerminal terminal = terminalOf(25, 80, true);
    Screen model = pickerScreen(5);
    terminal.play(writer.update(model));
    EXPECT_EQ(writer.update(model), "") << "an unchanged screen costs nothing";
    std::vector<std::size_t> sizes;
    for (int step = 0; step < 20; ++step) {
      const int row = 5 + (step % 10 < 5 ? step % 5 + 1 : 5 - step % 5 - 1);
      model = pickerScreen(row);
      const std::string bytes = writer.update(model);
      terminal.play(bytes);
      ASSERT_EQ(difference(terminal, model, ColourDepth::Colours256), "") << "step " << step;
      sizes.push_back(bytes.size());
      EXPECT_LE(bytes.size(), c.most) << "step " << step << ": " << testsupport::printable(bytes);
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_LE(sizes.front(), c.fewest) << "a move from the plain style";
    EXPECT_LE((sizes[9] + sizes[10]) / 2, c.median) << "the median";
    model.moveCursor(10, 10);
    EXPECT_EQ(writer.update(model), "") << "a hidden cursor is never moved";
  }
}

TEST(FrameWriter, MotionTakesTheCheapestWay) {
  // Each case: a line of text in one style, then one change; the bytes expected for that change.
  struct Case {
    const char* name;
    int row, col;  // where the pen ends after the first frame's cursor (1-based)
    int changeRow, changeCol;
    const char* expected;
  };
  const Case cases[] = {
      {"the next cell: no motion", 5, 10, 5, 10, "Z"},
      {"one unchanged cell between: written through", 5, 10, 5, 11, "aZ"},
      {"a long way along the row: the column", 5, 10, 5, 40, "\x1b[40GZ"},
      {"one left: backspace", 5, 10, 5, 9, "\bZ"},
      {"the start of the row: carriage return", 5, 30, 5, 1, "\rZ"},
      {"one row down: line feed", 5, 10, 6, 10, "\nZ"},
      {"one row up: reverse index", 5, 10, 4, 10, "\x1bMZ"},
      {"far away: both", 5, 10, 20, 60, "\x1b[20;60HZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameWriter writer(xtermStrings(true), ColourDepth::Colours256);
    Screen model;
    for (int row = 1; row <= Screen::kRows; ++row) {
      model.moveCursor(row, 1);
      model.writeText(std::string(Screen::kCols - 1, 'a'));
    }
    model.moveCursor(c.row, c.col);
    writer.update(model);
    model.at(c.changeRow, c.changeCol).ch = 'Z';
    model.moveCursor(c.changeRow, c.changeCol + 1);
    EXPECT_EQ(writer.update(model), c.expected);
  }
}

TEST(FrameWriter, TheCursorShowsItsModeAndIsHiddenBeforeAnyCellMoves) {
  FrameWriter writer(xtermStrings(true), ColourDepth::Colours256);
  Screen model;
  writer.update(model);
  model.setInsertCursor(true);
  EXPECT_EQ(writer.update(model), csi("5 q")) << "insert mode: another shape";
  model.setCursorVisible(false);
  model.at(1, 1).ch = 'A';
  EXPECT_EQ(writer.update(model).rfind(csi("?25l"), 0), 0u) << "hidden first";
  TerminalStrings noShapes = xtermStrings(true);
  noShapes.cursorShape = nullptr;
  FrameWriter plain(std::move(noShapes), ColourDepth::Colours256);
  Screen inserting;
  plain.update(inserting);
  inserting.setInsertCursor(true);
  EXPECT_EQ(plain.update(inserting), csi("?12;25h")) << "no shapes: the very visible cursor";

  TerminalStrings cannotHide = xtermStrings(true);
  cannotHide.cursorHidden = "";
  FrameWriter shownAnyway(std::move(cannotHide), ColourDepth::Colours256);
  Screen hidden;
  hidden.setCursorVisible(false);
  hidden.moveCursor(10, 10);
  shownAnyway.update(hidden);
  hidden.moveCursor(12, 10);
  EXPECT_EQ(shownAnyway.update(hidden), "\n\n") << "a cursor that cannot be hidden still goes to its place";
}

TEST(FrameWriter, AFullFrameOfOneColourSetsItOnce) {
  FrameWriter writer(xtermStrings(true), ColourDepth::Colours256);
  Screen model;
  model.setForeground(14);
  model.setBackground(1);
  model.clear();
  const std::string bytes = writer.update(model);
  std::size_t colours = 0;
  for (std::size_t at = bytes.find("38;5;"); at != std::string::npos; at = bytes.find("38;5;", at + 1))
    ++colours;
  EXPECT_LE(colours, 2u) << "rows 1 to 24 and the untouched row 25";
  EXPECT_LT(bytes.size(), 2000u + 25 * 10) << "the cells and a move a row";
}

// The bytes of one update after another, the cursor hidden: `first` drawn, then `second`.
std::string secondUpdate(FrameWriter& writer, Screen first, Screen second) {
  first.setCursorVisible(false);
  second.setCursorVisible(false);
  writer.update(Screen{});
  writer.update(first);
  return writer.update(second);
}

TEST(FrameWriter, AttributeSwitchesTakeTheShortestStrings) {
  // A cell drawn in one style, then the cell after it in another: the bytes of the switch and its glyph.
  struct Case {
    const char* name;
    ColourDepth depth;
    bool plainExtras;
    Cell from, to;
    const char* expected;
  };
  const Cell marker{'A', 14, 6, true};  // yellow on brown, blinking
  const Cell plain{'B', 14, 0, false};
  const Cell bright{'A', 14, 0, false}, dim{'B', 6, 0, false};
  const Cell brightOnBlue{'A', 15, 1, false}, brightB{'B', 15, 0, false};
  const Cell everything{'A', 15, 1, true}, nothing{'B', 7, 0, false};
  const Case cases[] = {
      {"blink off: the reset takes the colours with it", ColourDepth::Colours256, false, marker, plain,
       "\x1b[m\x0f\x1b[38;5;227;48;5;16mB"},
      {"blink off alone, the background joined to it", ColourDepth::Colours256, true, marker, plain,
       "\x1b[25;48;5;16mB"},
      {"blink on and the background in one rendition", ColourDepth::Colours256, false, plain, marker,
       "\x1b[5;48;5;130mA"},
      {"only the foreground", ColourDepth::Colours256, true, dim, bright, "\x1b[38;5;227mA"},
      {"bold off alone where bold is brightness", ColourDepth::Colours8, true, bright, dim, "\x1b[22mB"},
      {"bold off by the reset where it must be", ColourDepth::Colours8, false, bright, dim,
       "\x1b[m\x0f\x1b[38;5;3;48;5;0mB"},
      {"reverse off alone, bold kept, on a monochrome terminal", ColourDepth::Monochrome, true, brightOnBlue,
       brightB, "\x1b[27mB"},
      {"three attributes off: the reset is shorter", ColourDepth::Monochrome, true, everything, nothing,
       "\x1b[m\x0f"
       "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalStrings strings = xtermStrings(c.depth != ColourDepth::Monochrome);
    if (c.plainExtras) strings = withPlainExtras(std::move(strings), true);
    FrameWriter writer(std::move(strings), c.depth);
    Screen first;
    first.at(5, 10) = c.from;
    Screen second = first;
    second.at(5, 11) = c.to;
    EXPECT_EQ(testsupport::printable(secondUpdate(writer, first, second)),
              testsupport::printable(c.expected));
  }
}

TEST(FrameWriter, ABlankIsDrawnAgainOnlyWhenWhatShowsOfItChanges) {
  // A space shows only its background: a change of its foreground alone (or of bold, where bold is
  // brightness) is nothing to draw, unless the cursor is on it, which some terminals paint in the cell's
  // foreground.
  struct Case {
    const char* name;
    ColourDepth depth;
    Cell from, to;
    bool cursorOnIt;
    bool drawn;
  };
  const Case cases[] = {
      {"a space, another foreground", ColourDepth::Colours256, {' ', 7, 0}, {' ', 14, 0}, false, false},
      {"code 0, another foreground", ColourDepth::Colours256, {0, 7, 0}, {0, 14, 0}, false, false},
      {"the no-break space, another foreground",
       ColourDepth::Colours256,
       {255, 7, 0},
       {255, 2, 0},
       false,
       false},
      {"bright and dim on 8 colours", ColourDepth::Colours8, {' ', 7, 0}, {' ', 15, 0}, false, false},
      {"another background", ColourDepth::Colours256, {' ', 7, 0}, {' ', 7, 1}, false, true},
      {"blinking", ColourDepth::Colours256, {' ', 7, 0}, {' ', 7, 0, true}, false, true},
      {"reversed on a monochrome terminal, brighter",
       ColourDepth::Monochrome,
       {' ', 7, 1},
       {' ', 15, 1},
       false,
       true},
      {"a space becomes a no-break space", ColourDepth::Colours256, {' ', 7, 0}, {255, 7, 0}, false, true},
      {"a letter, another foreground", ColourDepth::Colours256, {'a', 7, 0}, {'a', 14, 0}, false, true},
      {"a space under the cursor, another foreground",
       ColourDepth::Colours256,
       {' ', 7, 0},
       {' ', 14, 0},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameWriter writer(xtermStrings(c.depth != ColourDepth::Monochrome), c.depth);
    Screen first;
    first.at(5, 10) = c.from;
    first.at(5, 30) = Cell{'z', 12, 3};  // the pen ends elsewhere, in another style
    first.moveCursor(5, 10);
    first.setCursorVisible(c.cursorOnIt);
    Screen second = first;
    second.at(5, 10) = c.to;
    writer.update(first);
    const std::string bytes = writer.update(second);
    EXPECT_EQ(!bytes.empty(), c.drawn) << testsupport::printable(bytes);
  }
  // A blank drawn where the pen has another foreground keeps it; under the cursor it takes its own.
  FrameWriter writer(xtermStrings(true), ColourDepth::Colours256);
  Screen first;
  first.at(5, 10) = Cell{'a', 14, 0};
  first.at(5, 11) = Cell{'b', 14, 0};
  first.moveCursor(5, 20);
  Screen second = first;
  second.at(5, 10) = Cell{' ', 7, 0};
  second.at(5, 11) = Cell{' ', 7, 0};
  EXPECT_EQ(testsupport::printable(secondUpdate(writer, first, second)), "<08><08>  ")
      << "two steps back, the pen's yellow kept";
  second.moveCursor(5, 11);
  second.setCursorVisible(true);
  EXPECT_EQ(testsupport::printable(writer.update(second)), "<08><1B>[38;5;248m <08><1B>[?25h")
      << "the cell under the cursor in its grey, then the cursor shown";
}

TEST(FrameWriter, ARowEndOfBlanksIsClearedWhereTheClearGivesItsLook) {
  // "Some text" at the start of row 5 goes, leaving only "So" (written through on the way): the rest of
  // the row is cleared where the clear gives the blanks their background, and written as spaces where not.
  struct Case {
    const char* name;
    ColourDepth depth;
    bool backgroundErase;
    int cols;
    Cell blank;
    int blinkingAt;  // a column of the row end whose blank blinks, or 0
    const char* expected;
  };
  const Cell black{' ', 7, 0}, blue{' ', 7, 1};
  const Case cases[] = {
      {"background erase", ColourDepth::Colours256, true, 80, black, 0, "<CR>So<1B>[K"},
      {"background erase, another background", ColourDepth::Colours256, true, 80, blue, 0,
       "<CR>So<1B>[48;5;19m<1B>[K"},
      {"no background erase, a coloured background", ColourDepth::Colours256, false, 80, black, 0,
       "<CR>So       "},
      {"no background erase, monochrome", ColourDepth::Monochrome, false, 80, black, 0, "<CR>So<1B>[K"},
      {"a wider terminal: its own cells stay", ColourDepth::Colours256, true, 100, black, 0, "<CR>So       "},
      {"a blinking blank at the end", ColourDepth::Colours256, true, 80, black, 80,
       "<CR>So       <1B>[80G<1B>[5m "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameWriter writer(withPlainExtras(xtermStrings(c.depth != ColourDepth::Monochrome), c.backgroundErase),
                       c.depth);
    writer.setSize(Screen::kRows, c.cols);
    Screen first;
    first.moveCursor(5, 1);
    first.writeText("Some text");
    Screen second;
    for (int col = 3; col <= Screen::kCols; ++col) second.at(5, col) = c.blank;
    if (c.blinkingAt > 0) second.at(5, c.blinkingAt).blink = true;
    second.at(5, 1).ch = 'S';
    second.at(5, 2).ch = 'o';
    EXPECT_EQ(testsupport::printable(secondUpdate(writer, first, second)), c.expected);
  }
}

// Without UTF-8 a letter and the line drawn by the same byte in the other set look different: the writer
// never passes over a cell in the set it is not in, and every glyph is one ASCII byte.
TEST(FrameWriter, WithoutUtf8CellsArePassedOnlyInTheirOwnSet) {
  for (const Glyphs kind : {Glyphs::XtermLines, Glyphs::ConsoleLines}) {
    TerminalStrings strings = withPlainExtras(xtermStrings(true), true);
    strings.glyphs = encodingOf(kind, strings);
    const GlyphEncoding glyphs = strings.glyphs;
    FrameWriter writer(std::move(strings), ColourDepth::Colours256);
    StrictTerminal terminal = terminalOf(25, 80, true);
    Screen model;
    model.setCursorVisible(false);
    // A line with a letter in it, and a word with a line in it.
    const char first[] = {'\xC4', 'x', '\xC4', ' ', ' ', 'q', '\xC4', 'q'};
    for (int col = 0; col < 8; ++col) model.at(5, 10 + col).ch = static_cast<std::uint8_t>(first[col]);
    terminal.play(writer.update(model));
    ASSERT_EQ(difference(terminal, model, ColourDepth::Colours256, glyphs), "");
    const char second[] = {'\xC5', 'x', '\xC5', ' ', ' ', 'j', '\xC4', 'j'};
    for (int col = 0; col < 8; ++col) model.at(5, 10 + col).ch = static_cast<std::uint8_t>(second[col]);
    terminal.play(writer.update(model));
    EXPECT_EQ(difference(terminal, model, ColourDepth::Colours256, glyphs), "");
    EXPECT_EQ(terminal.highBytes, 0u);
  }
}

TEST(FrameWriter, WhereTheTerminalsOwnBackgroundIsBlackClearsPaintPcBlack) {
  // A terminal without `bce` that said its own background is black: the cleared screen and `el` give PC
  // black blanks their look, so a frame of text on black writes the text alone; a coloured background still
  // goes back to black by the terminal's own background alone.
  TerminalStrings strings = withPlainExtras(xtermStrings(true), false);
  strings.defaultBackground = csi("49m");
  strings.defaultBackgroundBlack = true;
  FrameWriter writer(strings, ColourDepth::Colours256);
  StrictTerminal terminal = terminalOf(Screen::kRows, Screen::kCols, true, false);
  Screen model;
  model.moveCursor(3, 5);
  model.writeText("Pale malt");
  model.setCursorVisible(false);
  const std::string first = writer.update(model);
  terminal.play(first);
  EXPECT_EQ(difference(terminal, model, ColourDepth::Colours256, {}, true), "");
  EXPECT_EQ(testsupport::printable(first),
            "<1B>[?25l<1B>[39;49m<1B>[m<0F><1B>[H<1B>[2J<1B>[3;5H<1B>[38;5;248mPale malt");
  for (int col = 1; col <= Screen::kCols; ++col) model.at(7, col).bg = 1;
  terminal.play(writer.update(model));
  for (int col = 1; col <= Screen::kCols; ++col) model.at(7, col).bg = 0;
  model.at(7, 1).ch = 'X';
  const std::string back = writer.update(model);
  terminal.play(back);
  EXPECT_EQ(difference(terminal, model, ColourDepth::Colours256, {}, true), "");
  EXPECT_EQ(testsupport::printable(back), "<1B>[7;1H<1B>[49mX<1B>[K");
  // Without the answer nothing changes: every black blank is written.
  FrameWriter unasked(withPlainExtras(xtermStrings(true), false), ColourDepth::Colours256);
  EXPECT_GT(unasked.update(model).size(), 1500u);
}

}  // namespace
}  // namespace con::term
