// Fuzzes the line editor with arbitrary key sequences typed at a question near the bottom of the screen:
// the request ends cleanly, the cursor stays on the screen, and nothing below code 32 is typed into a cell.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/core/keys.h"
#include "console/testing/headless_terminal.h"

namespace {
con::Key keyFor(std::uint8_t a, std::uint8_t b) {
  static const int kScans[] = {con::keys::kUp,        con::keys::kDown,    con::keys::kLeft,
                               con::keys::kRight,     con::keys::kHome,    con::keys::kEnd,
                               con::keys::kInsert,    con::keys::kDelete,  con::keys::kCtrlLeft,
                               con::keys::kCtrlRight, con::keys::kCtrlEnd, con::keys::kF1};
  if (a < 40) return con::keys::extended(kScans[b % 12]);
  if (a < 60) return con::keys::character(b % 32 == 13 ? 8 : b % 32);  // control characters, Enter aside
  return con::keys::character(b == 13 ? 'x' : b);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  con::testing::Harness h("KAVROLIN", true);
  h.terminal.setRedirected(true);
  std::vector<con::Key> keys;
  for (std::size_t i = 2; i + 1 < size; i += 2) keys.push_back(keyFor(data[i], data[i + 1]));
  keys.push_back(con::keys::kEnter);
  for (int i = 0; i < 3; ++i) keys.push_back(con::keys::kEnter);  // answers for re-prompts
  h.terminal.typeAheadKeys(keys);  // all typed ahead: the editor only waits once they are used up
  const int row = 1 + data[0] % 25;
  const int col = 1 + data[1] % 80;
  std::string answer;
  float quantity = 0;
  try {
    h.run([&](con::Console& c) {
      c.locate(row, col);
      if (data[0] & 1) {
        quantity = c.promptQuantity("").value;
      } else {
        answer = c.promptText("How many ounces of a hop with a long name will you use for boiling").value;
      }
    });
  } catch (const con::testing::ScriptExhausted&) {
    // More re-prompts than answers: a clean stop.
  }
  const con::Screen& s = h.screen();
  if (s.row() < 1 || s.row() > 25 || s.col() < 1 || s.col() > 81) std::abort();
  // The screen held only blanks and the prompt's text: a typed control character never lands in a cell.
  for (int r = 1; r <= con::Screen::kRows; ++r) {
    for (int c = 1; c <= con::Screen::kCols; ++c) {
      if (s.at(r, c).ch < 32) std::abort();
    }
  }
  return 0;
}
