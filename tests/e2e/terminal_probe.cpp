// A small program on the real terminal for end-to-end tests and measurements: shows every glyph and colour,
// names each key it receives, and changes the screen on command.
//   Ctrl+O  change one cell          Ctrl+F  change every cell        Ctrl+E  fatal error 53
//   Ctrl+N  change nothing           Ctrl+Q  end normally
//   Ctrl+T  throw an exception nobody catches
// Any other key: its name is added to the key log on rows 20-24.
// With the argument "break" the interrupt key ends the program, as in the formulator.
#include <cstring>
#include <stdexcept>
#include <string>

#include "console/app/app.h"
#include "console/core/keys.h"
#include "console/facade/runner.h"

namespace {

void drawGlyphsAndColours(con::Console& console, bool inverted) {
  console.setColor(7, 0);
  console.clearScreen();
  // Rows 1-8: the 256 codes, 32 to a row, light grey on black (or black on light grey).
  for (int code = 0; code < 256; ++code) {
    console.locate(1 + code / 32, 1 + code % 32);
    console.setColor(inverted ? 0 : 7, inverted ? 7 : 0);
    con::RunnerAccess::screen(console).putChar(static_cast<std::uint8_t>(code));
  }
  // Rows 10-17: every foreground on every background, a letter per cell; rows 10-13 blink from column 17.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      console.locate(10 + bg, 1 + fg);
      console.setColor(fg, bg);
      console.putText("X");
      console.locate(10 + bg, 17 + fg);
      console.setColor(bg < 4 ? fg + 16 : fg, bg);
      console.putText("B");
    }
  }
  console.setColor(15, 1);
  console.locate(25, 1);
  console.putText("probe ready");
  console.setColor(7, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool breakEnds = argc > 1 && std::strcmp(argv[1], "break") == 0;
  return con::runApp(con::ProgramInfo{"PROBE", breakEnds}, [](con::Console& console) {
    drawGlyphsAndColours(console, false);
    std::string log;
    bool inverted = false;
    int changes = 0;
    for (;;) {
      // Rewritten before every poll, as the programs do with their prompts: costs nothing when unchanged.
      console.setColor(14, 0);
      console.locate(19, 1);
      console.putText("keys:");
      console.setColor(7, 0);
      const con::Key key = console.pollKey();
      if (key.none()) continue;
      if (key == con::keys::character(17)) console.endProgram();
      if (key == con::keys::character(5)) console.fatalError(con::ErrorNumber::kFileNotFound);
      if (key == con::keys::character(14)) continue;
      if (key == con::keys::character(20)) throw std::runtime_error("an escaped failure");
      if (key == con::keys::character(15)) {
        console.locate(18, 80);
        con::RunnerAccess::screen(console).putChar(static_cast<std::uint8_t>('0' + (++changes % 10)));
        continue;
      }
      if (key == con::keys::character(6)) {
        inverted = !inverted;
        drawGlyphsAndColours(console, inverted);
        continue;
      }
      log += con::keys::keyName(key) + " ";
      if (log.size() > 5 * 80) log.erase(0, log.size() - 5 * 80);
      console.locate(20, 1);
      for (int row = 20; row <= 24; ++row) {
        console.locate(row, 1);
        const std::size_t at = static_cast<std::size_t>(row - 20) * 80;
        std::string piece = at < log.size() ? log.substr(at, 80) : std::string();
        piece.resize(80, ' ');
        con::RunnerAccess::screen(console).writeText(piece);
      }
      console.locate(19, 7);
    }
  });
}
