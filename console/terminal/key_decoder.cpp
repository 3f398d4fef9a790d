// The key decoder: escape sequences of the xterm, tmux, screen, rxvt and linux console families, UTF-8
// characters mapped to code page 437, and the control bytes that stand for PC keys.
#include "console/terminal/key_decoder.h"

#include <array>
#include <cstdint>

#include "console/core/cp437.h"
#include "console/core/keys.h"

namespace con::term {
namespace {

using keys::Scan;

// A cursor-pad key and the PC scan codes it gives with Ctrl and with Alt held. Shift leaves it as it is.
struct CursorKey {
  int plain;
  int withCtrl;
  int withAlt;
};
constexpr CursorKey kUp{keys::kUp, 141, 152}, kDown{keys::kDown, 145, 160},
    kRight{keys::kRight, keys::kRight + 39, 157}, kLeft{keys::kLeft, keys::kCtrlLeft, 155},
    kHome{keys::kHome, 119, 151}, kEnd{keys::kEnd, keys::kCtrlEnd, 159}, kPageUp{keys::kPageUp, 132, 153},
    kPageDown{keys::kPageDown, 118, 161}, kInsert{keys::kInsert, 146, 162}, kDelete{keys::kDelete, 147, 163};
static_assert(kRight.withCtrl == keys::kCtrlRight);

// Modifier bits of the xterm convention: parameter = 1 + bits.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

DecodedInput key(int scan) {
  return {DecodedInput::Kind::Key, keys::extended(scan)};
}
DecodedInput character(int code) {
  return {DecodedInput::Kind::Key, keys::character(code)};
}

// Ctrl+Alt counts as Ctrl, so the word moves work with either.
std::optional<DecodedInput> cursorKey(CursorKey k, int mods) {
  return key((mods & kCtrl) ? k.withCtrl : (mods & kAlt) ? k.withAlt : k.plain);
}

// F1..F12 with the PC's scan codes for Shift, Ctrl and Alt (Alt wins over Ctrl, Ctrl over Shift).
std::optional<DecodedInput> functionKey(int n, int mods) {
  if (n < 1 || n > 12) return std::nullopt;
  if (n <= 10) {
    const int base = (mods & kAlt) ? 104 : (mods & kCtrl) ? 94 : (mods & kShift) ? 84 : keys::kF1;
    return key(base + n - 1);
  }
  const int base = (mods & kAlt) ? 139 : (mods & kCtrl) ? 137 : (mods & kShift) ? 135 : 133;
  return key(base + n - 11);
}

// The numbered keys "ESC [ n ~". 1/4 are Home/End under tmux, screen and the linux console, 7/8 under rxvt;
// 11-15 are F1-F5 of older xterms and rxvt; the gaps (16, 22) are historical.
std::optional<DecodedInput> numberedKey(int n, int mods) {
  switch (n) {
    case 1:
    case 7:
      return cursorKey(kHome, mods);
    case 2:
      return cursorKey(kInsert, mods);
    case 3:
      return cursorKey(kDelete, mods);
    case 4:
    case 8:
      return cursorKey(kEnd, mods);
    case 5:
      return cursorKey(kPageUp, mods);
    case 6:
      return cursorKey(kPageDown, mods);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return functionKey(n - 10, mods);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return functionKey(n - 11, mods);
    case 23:
    case 24:
      return functionKey(n - 12, mods);
    default:
      return std::nullopt;  // bracketed paste marks, focus reports and the like carry no key
  }
}

// Keys named by a final letter, shared by "ESC [ letter" (normal cursor mode) and "ESC O letter"
// (application mode, which tmux and xterm use once the keypad is switched on).
std::optional<DecodedInput> letterKey(char final, int mods) {
  switch (final) {
    case 'A':
      return cursorKey(kUp, mods);
    case 'B':
      return cursorKey(kDown, mods);
    case 'C':
      return cursorKey(kRight, mods);
    case 'D':
      return cursorKey(kLeft, mods);
    case 'H':
      return cursorKey(kHome, mods);
    case 'F':
      return cursorKey(kEnd, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return functionKey(final - 'P' + 1, mods);
    default:
      return std::nullopt;
  }
}

// "ESC O x": the letters above, rxvt's Ctrl+arrows (lower case) and the keypad in application mode.
std::optional<DecodedInput> ss3Key(char final, int mods) {
  switch (final) {
    case 'a':
      return cursorKey(kUp, kCtrl);
    case 'b':
      return cursorKey(kDown, kCtrl);
    case 'c':
      return cursorKey(kRight, kCtrl);
    case 'd':
      return cursorKey(kLeft, kCtrl);
    case 'M':
      return character(13);  // keypad Enter
    default:
      break;
  }
  static constexpr std::string_view kKeypad = "pqrstuvwxyjkmnol";  // 0-9 * + - . / ,
  static constexpr std::string_view kKeypadChars = "0123456789*+-./,";
  if (auto at = kKeypad.find(final); at != std::string_view::npos) return character(kKeypadChars[at]);
  if (final == 'X') return character('=');
  return letterKey(final, mods);
}

// Parameters "a;b" of a control sequence; missing ones are 0.
std::array<int, 2> parameters(std::string_view text) {
  std::array<int, 2> p{0, 0};
  std::size_t slot = 0;
  for (char c : text) {
    if (c == ';') {
      if (++slot == p.size()) break;
    } else if (c >= '0' && c <= '9') {
      p[slot] = p[slot] * 10 + (c - '0');
      if (p[slot] > 9999) p[slot] = 9999;
    }
  }
  return p;
}

int modifiersOf(int parameter) {
  return parameter > 1 ? parameter - 1 : 0;
}

// The outcome of looking at the bytes from an ESC on.
struct Escape {
  enum class Status { Complete, Incomplete, NotASequence } status;
  std::size_t length = 0;
  std::optional<DecodedInput> input;  // empty for a complete sequence that carries no key
};

Escape incomplete() {
  return {Escape::Status::Incomplete, 0, std::nullopt};
}
Escape notASequence() {
  return {Escape::Status::NotASequence, 0, std::nullopt};
}

constexpr std::size_t kLongestSequence = 32;

// `extra`: modifiers known from outside the sequence (an ESC in front of it means Alt).
Escape parseCsi(std::string_view s, int extra) {
  if (s.size() < 3) return incomplete();
  // The linux console sends F1-F5 as "ESC [ [ A" to "ESC [ [ E".
  if (s[2] == '[') {
    if (s.size() < 4) return incomplete();
    std::optional<DecodedInput> in;
    if (s[3] >= 'A' && s[3] <= 'E') in = functionKey(s[3] - 'A' + 1, extra);
    return {Escape::Status::Complete, 4, in};
  }
  for (std::size_t j = 2; j < s.size(); ++j) {
    const auto c = static_cast<unsigned char>(s[j]);
    if (j >= kLongestSequence) return notASequence();
    if (c >= 0x30 && c <= 0x3F) continue;  // parameter bytes
    const std::string_view params = s.substr(2, j - 2);
    const auto p = parameters(params);
    // rxvt marks modifiers with the final byte instead of a parameter: ^ Ctrl, $ Shift, @ Ctrl+Shift.
    if (c == '~' || c == '^' || c == '$' || c == '@') {
      const int mods = c == '^' ? kCtrl : c == '$' ? kShift : c == '@' ? (kCtrl | kShift) : modifiersOf(p[1]);
      return {Escape::Status::Complete, j + 1, numberedKey(p[0], mods | extra)};
    }
    if (c >= 0x40 && c <= 0x7E) {
      std::optional<DecodedInput> in;
      if (c == 'Z') {
        in = key(15);  // Shift+Tab
      } else if (c >= 'a' && c <= 'd') {
        in = letterKey(static_cast<char>(c - 'a' + 'A'), kShift | extra);  // rxvt's Shift+arrows
      } else {
        in = letterKey(static_cast<char>(c), modifiersOf(p[1]) | extra);
      }
      return {Escape::Status::Complete, j + 1, in};
    }
    return notASequence();  // a control byte or another ESC cuts it short
  }
  return incomplete();
}

Escape parseSs3(std::string_view s, int extra) {
  std::size_t j = 2;
  int mods = 0;
  // Some terminals put a modifier digit between "ESC O" and the letter.
  while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j < 4) mods = modifiersOf(s[j++] - '0');
  if (j >= s.size()) return incomplete();
  const auto c = static_cast<unsigned char>(s[j]);
  if (c < 0x40 || c > 0x7E) return notASequence();
  return {Escape::Status::Complete, j + 1, ss3Key(static_cast<char>(c), mods | extra)};
}

// Alt held with a character key: the terminal sends Esc and the character at once.
std::optional<DecodedInput> altChord(unsigned char c) {
  if (c == ' ') return character(' ');  // the PC gives Alt+Space as a plain space
  if (c == 127) c = '\b';               // Backspace, as most terminals send it
  if (c == '\n') c = '\r';              // Ctrl+J is Enter
  if (auto scan = keys::altScanOf(static_cast<char>(c))) return key(*scan);
  return std::nullopt;
}

// The bytes from an ESC on. With `altChords`, an ESC that the next byte follows at once is Alt held with that
// key: with a character key it gives the PC's Alt code, with a sequence (the linux console and rxvt prefix
// Alt+arrow that way) the sequence's key with Alt. Otherwise an ESC that starts no sequence is Esc.
Escape parseEscape(std::string_view s, bool altChords, bool final) {
  if (s.size() < 2) return incomplete();
  if (s[1] == '[' || s[1] == 'O') {
    Escape e = s[1] == '[' ? parseCsi(s, 0) : parseSs3(s, 0);
    // "ESC [" or "ESC O" with nothing after it in time is Alt+[ or Alt+O.
    if (altChords && final && e.status == Escape::Status::Incomplete && s.size() == 2) {
      return {Escape::Status::Complete, 2, altChord(static_cast<unsigned char>(s[1]))};
    }
    return e;
  }
  if (!altChords) return notASequence();
  if (s[1] == 0x1B) {
    if (s.size() < 3) return final ? notASequence() : incomplete();
    if (s[2] != '[' && s[2] != 'O') return notASequence();
    const Escape inner = s[2] == '[' ? parseCsi(s.substr(1), kAlt) : parseSs3(s.substr(1), kAlt);
    if (inner.status == Escape::Status::Complete)
      return {Escape::Status::Complete, inner.length + 1, inner.input};
    return inner.status == Escape::Status::Incomplete && !final ? incomplete() : notASequence();
  }
  if (auto chord = altChord(static_cast<unsigned char>(s[1]))) return {Escape::Status::Complete, 2, chord};
  return notASequence();
}

struct Utf8 {
  enum class Status { Complete, Incomplete, Invalid } status;
  std::size_t length = 0;
  char32_t codePoint = 0;
};

Utf8 parseUtf8(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t cp = 0, least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07, least = 0x10000;
  } else {
    return {Utf8::Status::Invalid, 0, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= s.size()) return {Utf8::Status::Incomplete, 0, 0};
    const auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return {Utf8::Status::Invalid, 0, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {Utf8::Status::Invalid, 0, 0};
  return {Utf8::Status::Complete, length, cp};
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Nanos now, std::vector<DecodedInput>& out) {
  if (bytes.empty()) return;
  expire(now, out);  // what was pending before these bytes arrived may already be settled
  pending_.append(bytes);
  lastByte_ = now;
  decode(out, false);
}

void KeyDecoder::expire(Nanos now, std::vector<DecodedInput>& out) {
  if (!pending_.empty() && now >= lastByte_ + kEscapeDelay) decode(out, true);
}

void KeyDecoder::finish(std::vector<DecodedInput>& out) {
  decode(out, true);
}

std::optional<Nanos> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByte_ + kEscapeDelay;
}

// With `final`, nothing more will complete what is pending: an unfinished sequence is an Esc followed by
// ordinary characters, and an unfinished UTF-8 character is dropped.
void KeyDecoder::decode(std::vector<DecodedInput>& out, bool final) {
  std::size_t i = 0;
  const std::string_view s = pending_;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b != 13) {
      const bool lineFeedEndsLine = b == 10 && afterCarriageReturn_;
      afterCarriageReturn_ = false;
      if (lineFeedEndsLine) {
        ++i;
        continue;
      }
    }
    if (b == 0x1B) {
      const Escape e = parseEscape(s.substr(i), altChords_, final);
      if (e.status == Escape::Status::Incomplete && !final) break;
      if (e.status == Escape::Status::Complete) {
        if (e.input) out.push_back(*e.input);
        i += e.length;
      } else {
        out.push_back(character(27));
        ++i;
      }
      continue;
    }
    if (b >= 0x80) {
      const Utf8 u = parseUtf8(s.substr(i));
      if (u.status == Utf8::Status::Incomplete && !final) break;
      if (u.status == Utf8::Status::Complete) {
        // A character code page 437 cannot show is no key; the user hears that it was not taken.
        if (auto code = unicodeToCp437(u.codePoint)) {
          out.push_back(character(*code));
        } else {
          out.push_back({DecodedInput::Kind::Unshowable, {}});
        }
        i += u.length;
      } else {
        ++i;
      }
      continue;
    }
    ++i;
    switch (b) {
      case 3:
        out.push_back({DecodedInput::Kind::Interrupt, {}});
        break;
      case 26:
        out.push_back({DecodedInput::Kind::Suspend, {}});
        break;
      case 13:
        afterCarriageReturn_ = true;
        out.push_back(character(13));
        break;
      case 10:
        out.push_back(character(13));  // a bare line feed (Ctrl+J, or a script's line end) is Enter
        break;
      case 8:
      case 127:
        out.push_back(character(8));  // terminals send either for Backspace
        break;
      case 0:
        break;  // Ctrl+Space: no PC character
      default:
        out.push_back(character(b));  // printable ASCII, and Ctrl+letter as its control code
        break;
    }
  }
  pending_.erase(0, i);
}

}  // namespace con::term
