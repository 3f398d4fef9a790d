// The picture of a screen: one rectangle per run of a background, the lines, corners and blocks as shapes,
// and the text as runs of one colour stretched to the cells they fill.
#include "tests/screenshots/screen_svg.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/core/cp437.h"

namespace screenshots {
namespace {

constexpr int kCellWidth = 9, kCellHeight = 16;

// The PC's sixteen text colours.
constexpr std::array<const char*, 16> kColours = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

// The arms of a line glyph: left, right, up, down, each 0 (none), 1 (single) or 2 (double).
struct Arms {
  int left, right, up, down;
};

// Codes 0xB3 to 0xDA.
constexpr std::array<Arms, 40> kLineArms = {{
    {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 0, 1, 1}, {1, 0, 2, 2}, {1, 0, 0, 2}, {2, 0, 0, 1}, {2, 0, 2, 2},
    {0, 0, 2, 2}, {2, 0, 0, 2}, {2, 0, 2, 0}, {1, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0},
    {1, 1, 1, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 1, 0, 0}, {1, 1, 1, 1}, {0, 2, 1, 1}, {0, 1, 2, 2},
    {0, 2, 2, 0}, {0, 2, 0, 2}, {2, 2, 2, 0}, {2, 2, 0, 2}, {0, 2, 2, 2}, {2, 2, 0, 0}, {2, 2, 2, 2},
    {2, 2, 1, 0}, {1, 1, 2, 0}, {2, 2, 0, 1}, {1, 1, 0, 2}, {0, 1, 2, 0}, {0, 2, 1, 0}, {0, 2, 0, 1},
    {0, 1, 0, 2}, {1, 1, 2, 2}, {2, 2, 1, 1}, {1, 0, 1, 0}, {0, 1, 0, 1},
}};

std::string number(double value) {
  std::string text = std::to_string(value);
  text.erase(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

std::string rect(double x, double y, double width, double height, const char* fill, const char* extra = "") {
  return "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(width) + "\" height=\"" +
         number(height) + "\" fill=\"" + fill + "\"" + extra + "/>";
}

// Where a single line runs through the middle, and a double one's two lines.
std::vector<double> offsets(int kind) {
  if (kind == 1) return {0};
  return {-2, 2};
}

// A line glyph's arms as thin rectangles: a single arm through the middle, a double one as two a little
// apart, each from the middle (less or more by the other direction's double gap) to the cell's edge.
std::string lineShapes(const Arms& arms, int x, int y, const char* colour) {
  const double cx = x + 4, cy = y + 7;  // the top left pixel of the middle
  std::string out;
  const int vertical = std::max(arms.up, arms.down), horizontal = std::max(arms.left, arms.right);
  const double reachH = vertical == 2 ? 2 : 0, reachV = horizontal == 2 ? 2 : 0;
  auto horizontalArm = [&](int kind, bool left) {
    if (kind == 0) return;
    for (const double dy : offsets(kind)) {
      const double from = left ? x : cx - reachH, to = left ? cx + 1 + reachH : x + kCellWidth;
      out += rect(from, cy + dy, to - from, 1, colour);
    }
  };
  auto verticalArm = [&](int kind, bool up) {
    if (kind == 0) return;
    for (const double dx : offsets(kind)) {
      const double from = up ? y : cy - reachV, to = up ? cy + 1 + reachV : y + kCellHeight;
      out += rect(cx + dx, from, 1, to - from, colour);
    }
  };
  horizontalArm(arms.left, true);
  horizontalArm(arms.right, false);
  verticalArm(arms.up, true);
  verticalArm(arms.down, false);
  return out;
}

// The shades, blocks and half blocks; "" for any other code.
std::string blockShapes(std::uint8_t code, int x, int y, const char* colour) {
  switch (code) {
    case 0xB0:
      return rect(x, y, kCellWidth, kCellHeight, colour, " fill-opacity=\"0.25\"");
    case 0xB1:
      return rect(x, y, kCellWidth, kCellHeight, colour, " fill-opacity=\"0.5\"");
    case 0xB2:
      return rect(x, y, kCellWidth, kCellHeight, colour, " fill-opacity=\"0.75\"");
    case 0xDB:
      return rect(x, y, kCellWidth, kCellHeight, colour);
    case 0xDC:
      return rect(x, y + kCellHeight / 2, kCellWidth, kCellHeight / 2, colour);
    case 0xDD:
      return rect(x, y, 5, kCellHeight, colour);
    case 0xDE:
      return rect(x + 5, y, 4, kCellHeight, colour);
    case 0xDF:
      return rect(x, y, kCellWidth, kCellHeight / 2, colour);
    default:
      return {};
  }
}

bool drawnAsShape(std::uint8_t code) {
  return code >= 0xB0 && code <= 0xDF;
}

bool withoutInk(std::uint8_t code) {
  return code == ' ' || code == 0 || code == 255;
}

void appendEscaped(std::string& out, std::uint8_t code) {
  switch (code) {
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '&':
      out += "&amp;";
      return;
    default:
      con::appendUtf8(out, con::cp437ToUnicode(code));
  }
}

}  // namespace

std::string screenSvg(const con::Screen& screen, const std::string& title) {
  using con::Screen;
  const int width = Screen::kCols * kCellWidth, height = Screen::kRows * kCellHeight;
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
                    " " + std::to_string(height) + "\">\n<title>" + title + "</title>\n";
  out += rect(0, 0, width, height, kColours[0]) + "\n";
  // Backgrounds, a run of one colour at a time.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols;) {
      const int bg = screen.at(row, col).bg & 7;
      int end = col;
      while (end <= Screen::kCols && (screen.at(row, end).bg & 7) == bg) ++end;
      if (bg != 0) {
        out += rect((col - 1) * kCellWidth, (row - 1) * kCellHeight, (end - col) * kCellWidth, kCellHeight,
                    kColours[bg]) +
               "\n";
      }
      col = end;
    }
  }
  // Lines and blocks.
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols; ++col) {
      const con::Cell& cell = screen.at(row, col);
      if (!drawnAsShape(cell.ch)) continue;
      const int x = (col - 1) * kCellWidth, y = (row - 1) * kCellHeight;
      const char* colour = kColours[cell.fg & 15];
      out += cell.ch >= 0xB3 && cell.ch <= 0xDA ? lineShapes(kLineArms[cell.ch - 0xB3], x, y, colour)
                                                : blockShapes(cell.ch, x, y, colour);
    }
    out += "\n";
  }
  // Text: runs of one colour without shapes or blanks at either end.
  out +=
      "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"14\" "
      "xml:space=\"preserve\">\n";
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int col = 1; col <= Screen::kCols;) {
      const con::Cell& first = screen.at(row, col);
      if (drawnAsShape(first.ch) || withoutInk(first.ch)) {
        ++col;
        continue;
      }
      int end = col, last = col;
      std::string text;
      while (end <= Screen::kCols) {
        const con::Cell& cell = screen.at(row, end);
        if (drawnAsShape(cell.ch) || (cell.fg & 15) != (first.fg & 15)) break;
        if (!withoutInk(cell.ch)) last = end;
        ++end;
      }
      for (int c = col; c <= last; ++c) appendEscaped(text, screen.at(row, c).ch);
      const int cells = last - col + 1;
      out += "<text x=\"" + std::to_string((col - 1) * kCellWidth) + "\" y=\"" +
             std::to_string((row - 1) * kCellHeight + 12) + "\" fill=\"" + kColours[first.fg & 15] +
             "\" textLength=\"" + std::to_string(cells * kCellWidth) +
             "\" lengthAdjust=\"spacingAndGlyphs\">" + text + "</text>\n";
      col = last + 1;
    }
  }
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace screenshots
