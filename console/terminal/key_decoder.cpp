// The key decoder: escape sequences of the xterm, tmux, screen, rxvt and linux console families, UTF-8
// characters mapped to code page 437, and the control bytes that stand for PC keys.
#include "console/terminal/key_decoder.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/core/cp437.h"
#include "console/core/keys.h"

namespace con::term {
namespace {

using keys::Modifier;
using keys::Scan;

// Modifier bits of the xterm convention: parameter = 1 + bits.
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

DecodedInput key(Key k) {
  return {DecodedInput::Kind::Key, k};
}
DecodedInput character(int code) {
  return key(keys::character(code));
}

// The PC's code for a key without a character with one modifier held, or the key's own code where the PC
// gives that modifier none.
DecodedInput withModifier(Scan base, Modifier modifier) {
  return key(keys::extended(keys::scanOf(keys::extended(base), modifier).value_or(base)));
}

// A cursor-pad key: Ctrl+Alt counts as Ctrl, so the word moves work with either; Shift leaves it as it is.
DecodedInput cursorKey(Scan base, int mods) {
  return withModifier(base, (mods & kCtrl) ? Modifier::Ctrl : (mods & kAlt) ? Modifier::Alt : Modifier::None);
}

// A function key: Alt wins over Ctrl, Ctrl over Shift.
DecodedInput functionKey(Scan base, int mods) {
  return withModifier(base, (mods & kAlt)     ? Modifier::Alt
                            : (mods & kCtrl)  ? Modifier::Ctrl
                            : (mods & kShift) ? Modifier::Shift
                                              : Modifier::None);
}

// The key a number or a final letter of a sequence stands for: a cursor-pad or function key, to which the
// sequence's modifiers are applied, or a key that stays as it is whatever they say.
struct SequenceKey {
  enum class Kind { Cursor, Function, Fixed } kind;
  Scan base{};  // Cursor and Function: the key with no modifier held
  Key fixed{};  // Fixed
  int mods =
      0;  // held whatever the sequence says (the linux console's and rxvt's Shift+F3 are keys of their own)
};
constexpr SequenceKey cursor(Scan base) {
  return {SequenceKey::Kind::Cursor, base};
}
constexpr SequenceKey function(Scan base) {
  return {SequenceKey::Kind::Function, base};
}
constexpr SequenceKey shifted(Scan base) {
  return {SequenceKey::Kind::Function, base, {}, kShift};
}
constexpr SequenceKey fixed(Key k) {
  return {SequenceKey::Kind::Fixed, {}, k};
}
constexpr SequenceKey fixedChar(char ch) {
  return fixed(keys::character(ch));
}

DecodedInput withModifiers(const SequenceKey& k, int mods) {
  switch (k.kind) {
    case SequenceKey::Kind::Cursor:
      return cursorKey(k.base, mods | k.mods);
    case SequenceKey::Kind::Function:
      return functionKey(k.base, mods | k.mods);
    case SequenceKey::Kind::Fixed:
      break;
  }
  return key(k.fixed);
}

template <typename Code, std::size_t N>
std::optional<DecodedInput> lookUp(const std::pair<Code, SequenceKey> (&table)[N], Code code, int mods) {
  for (const auto& [entry, k] : table) {
    if (entry == code) return withModifiers(k, mods);
  }
  return std::nullopt;
}

// The numbered keys "ESC [ n ~".
constexpr std::pair<int, SequenceKey> kNumbered[] = {
    // Home and End: 1 and 4 under tmux, screen and the linux console, 7 and 8 under rxvt.
    {1, cursor(keys::kHome)},
    {7, cursor(keys::kHome)},
    {4, cursor(keys::kEnd)},
    {8, cursor(keys::kEnd)},
    {2, cursor(keys::kInsert)},
    {3, cursor(keys::kDelete)},
    {5, cursor(keys::kPageUp)},
    {6, cursor(keys::kPageDown)},
    // F1-F5 of older xterms and rxvt.
    {11, function(keys::kF1)},
    {12, function(keys::kF2)},
    {13, function(keys::kF3)},
    {14, function(keys::kF4)},
    {15, function(keys::kF5)},
    // F6-F12; the gaps (16, 22) are historical.
    {17, function(keys::kF6)},
    {18, function(keys::kF7)},
    {19, function(keys::kF8)},
    {20, function(keys::kF9)},
    {21, function(keys::kF10)},
    {23, function(keys::kF11)},
    {24, function(keys::kF12)},
    // Shift+F3 to Shift+F10 of the linux console and rxvt, which send them as F13 to F20 (gaps at 27, 30).
    {25, shifted(keys::kF3)},
    {26, shifted(keys::kF4)},
    {28, shifted(keys::kF5)},
    {29, shifted(keys::kF6)},
    {31, shifted(keys::kF7)},
    {32, shifted(keys::kF8)},
    {33, shifted(keys::kF9)},
    {34, shifted(keys::kF10)},
};

// Bracketed paste marks, focus reports and the like carry no key.
std::optional<DecodedInput> numberedKey(int n, int mods) {
  return lookUp(kNumbered, n, mods);
}

// Keys named by a final letter, shared by "ESC [ letter" (normal cursor mode) and "ESC O letter"
// (application mode, which tmux and xterm use once the keypad is switched on).
constexpr std::pair<char, SequenceKey> kLetters[] = {
    {'A', cursor(keys::kUp)},
    {'B', cursor(keys::kDown)},
    {'C', cursor(keys::kRight)},
    {'D', cursor(keys::kLeft)},
    {'H', cursor(keys::kHome)},
    {'F', cursor(keys::kEnd)},
    // The keypad's 5 with Num Lock off: E from xterm and tmux, G from the linux console.
    {'E', cursor(keys::kCenter)},
    {'G', cursor(keys::kCenter)},
    // F1-F4 of the VT100 keypad's PF keys.
    {'P', function(keys::kF1)},
    {'Q', function(keys::kF2)},
    {'R', function(keys::kF3)},
    {'S', function(keys::kF4)},
};

std::optional<DecodedInput> letterKey(char final, int mods) {
  return lookUp(kLetters, final, mods);
}

// "ESC O x" beyond the letters above.
constexpr std::pair<char, SequenceKey> kApplicationKeys[] = {
    // rxvt's Ctrl+arrows, in lower case.
    {'a', fixed(keys::extended(keys::kCtrlUp))},
    {'b', fixed(keys::extended(keys::kCtrlDown))},
    {'c', fixed(keys::extended(keys::kCtrlRight))},
    {'d', fixed(keys::extended(keys::kCtrlLeft))},
    // The keypad in application mode: Enter, then 0-9 * + - . / , and =.
    {'M', fixed(keys::kEnter)},
    {'p', fixedChar('0')},
    {'q', fixedChar('1')},
    {'r', fixedChar('2')},
    {'s', fixedChar('3')},
    {'t', fixedChar('4')},
    {'u', fixedChar('5')},
    {'v', fixedChar('6')},
    {'w', fixedChar('7')},
    {'x', fixedChar('8')},
    {'y', fixedChar('9')},
    {'j', fixedChar('*')},
    {'k', fixedChar('+')},
    {'m', fixedChar('-')},
    {'n', fixedChar('.')},
    {'o', fixedChar('/')},
    {'l', fixedChar(',')},
    {'X', fixedChar('=')},
};

std::optional<DecodedInput> ss3Key(char final, int mods) {
  if (auto in = lookUp(kApplicationKeys, final, mods)) return in;
  return letterKey(final, mods);
}

// The linux console's F1-F5, "ESC [ [ A" to "ESC [ [ E".
constexpr std::pair<char, SequenceKey> kLinuxFunctionKeys[] = {
    {'A', function(keys::kF1)}, {'B', function(keys::kF2)}, {'C', function(keys::kF3)},
    {'D', function(keys::kF4)}, {'E', function(keys::kF5)},
};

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
struct EscapeParse {
  enum class Status { Complete, Incomplete, NotASequence } status;
  std::size_t length = 0;
  std::optional<DecodedInput> input;  // empty for a complete sequence that carries no key
  // Complete: how the bytes after `length` are read (a long sequence's rest is skipped, a string's read).
  KeyDecoder::Mode next = KeyDecoder::Mode::Keys;
};

EscapeParse incomplete() {
  return {EscapeParse::Status::Incomplete, 0, std::nullopt};
}
EscapeParse notASequence() {
  return {EscapeParse::Status::NotASequence, 0, std::nullopt};
}

// No key's sequence is longer; the rest of a longer one is skipped to its final byte, unstored.
constexpr std::size_t kLongestSequence = 32;

// The byte after ESC that opens a string: ESC ] is OSC; DCS, APC, PM and SOS are read the same way.
std::optional<KeyDecoder::Mode> stringOpenedBy(char c) {
  if (c == ']') return KeyDecoder::Mode::OscString;
  if (c == 'P' || c == '_' || c == '^' || c == 'X') return KeyDecoder::Mode::OtherString;
  return std::nullopt;
}

// `outerMods`: modifiers known from outside the sequence (an ESC in front of it means Alt).
EscapeParse parseCsi(std::string_view s, int outerMods) {
  if (s.size() < 3) return incomplete();
  if (s[2] == '[') {
    if (s.size() < 4) return incomplete();
    return {EscapeParse::Status::Complete, 4, lookUp(kLinuxFunctionKeys, s[3], outerMods)};
  }
  // A terminal's reports start with a private marker (< = > ?); no key's sequence does.
  const bool report = s[2] >= '<' && s[2] <= '?';
  for (std::size_t j = 2; j < s.size(); ++j) {
    const auto c = static_cast<unsigned char>(s[j]);
    if (j >= kLongestSequence) {
      return {EscapeParse::Status::Complete, j, std::nullopt, KeyDecoder::Mode::LongSequence};
    }
    if (c >= 0x30 && c <= 0x3F) continue;                          // parameter bytes
    if (c >= 0x20 && c <= 0x2F && (c != '$' || report)) continue;  // intermediate bytes
    const auto numbers = parameters(s.substr(2, j - 2));
    // rxvt marks modifiers with the final byte instead of a parameter: ^ Ctrl, $ Shift, @ Ctrl+Shift.
    if (!report && (c == '~' || c == '^' || c == '$' || c == '@')) {
      const int mods = c == '^'   ? kCtrl
                       : c == '$' ? kShift
                       : c == '@' ? (kCtrl | kShift)
                                  : modifiersOf(numbers[1]);
      return {EscapeParse::Status::Complete, j + 1, numberedKey(numbers[0], mods | outerMods)};
    }
    if (c >= 0x40 && c <= 0x7E) {
      std::optional<DecodedInput> in;
      if (report) {
        // a mouse report, a cursor position or mode report: no key
      } else if (c == 'Z') {
        in = key(keys::extended(keys::kShiftTab));
      } else if (c >= 'a' && c <= 'd') {
        in = letterKey(static_cast<char>(c - 'a' + 'A'), kShift | outerMods);  // rxvt's Shift+arrows
      } else {
        in = letterKey(static_cast<char>(c), modifiersOf(numbers[1]) | outerMods);
      }
      return {EscapeParse::Status::Complete, j + 1, in};
    }
    return notASequence();  // a control byte or another ESC cuts it short
  }
  return incomplete();
}

EscapeParse parseSs3(std::string_view s, int outerMods) {
  std::size_t j = 2;
  int mods = 0;
  // Some terminals put a modifier digit between "ESC O" and the letter.
  while (j < s.size() && s[j] >= '0' && s[j] <= '9' && j < 4) mods = modifiersOf(s[j++] - '0');
  if (j >= s.size()) return incomplete();
  const auto c = static_cast<unsigned char>(s[j]);
  if (c < 0x40 || c > 0x7E) return notASequence();
  return {EscapeParse::Status::Complete, j + 1, ss3Key(static_cast<char>(c), mods | outerMods)};
}

// Alt held with a character key: the terminal sends Esc and the character at once.
std::optional<DecodedInput> altChord(unsigned char c) {
  if (c == ' ') return character(' ');  // the PC gives Alt+Space as a plain space
  if (c == 127) c = '\b';               // Backspace, as most terminals send it
  if (c == '\n') c = '\r';              // Ctrl+J is Enter
  if (auto scan = keys::altScanOf(static_cast<char>(c))) return key(keys::extended(*scan));
  return std::nullopt;
}

// The bytes from an ESC on. With `altChords`, an ESC that the next byte follows at once is Alt held with that
// key: with a character key it gives the PC's Alt code, with a sequence (the linux console and rxvt prefix
// Alt+arrow that way) the sequence's key with Alt. Otherwise an ESC that starts no sequence is Esc.
EscapeParse parseEscape(std::string_view s, bool altChords, bool final) {
  if (s.size() < 2) return incomplete();
  if (auto string = stringOpenedBy(s[1])) {
    // With nothing after it in time, the opener was Alt held with that key.
    if (s.size() > 2) return {EscapeParse::Status::Complete, 2, std::nullopt, *string};
    if (!final) return incomplete();
    if (!altChords) return notASequence();
    return {EscapeParse::Status::Complete, 2, altChord(static_cast<unsigned char>(s[1]))};
  }
  if (s[1] == '[' || s[1] == 'O') {
    EscapeParse e = s[1] == '[' ? parseCsi(s, 0) : parseSs3(s, 0);
    // "ESC [" or "ESC O" with nothing after it in time is Alt+[ or Alt+O.
    if (altChords && final && e.status == EscapeParse::Status::Incomplete && s.size() == 2) {
      return {EscapeParse::Status::Complete, 2, altChord(static_cast<unsigned char>(s[1]))};
    }
    return e;
  }
  if (!altChords) return notASequence();
  if (s[1] == 0x1B) {
    if (s.size() < 3) return final ? notASequence() : incomplete();
    if (s[2] != '[' && s[2] != 'O') return notASequence();
    const EscapeParse inner = s[2] == '[' ? parseCsi(s.substr(1), kAlt) : parseSs3(s.substr(1), kAlt);
    if (inner.status == EscapeParse::Status::Complete)
      return {EscapeParse::Status::Complete, inner.length + 1, inner.input, inner.next};
    return inner.status == EscapeParse::Status::Incomplete && !final ? incomplete() : notASequence();
  }
  if (auto chord = altChord(static_cast<unsigned char>(s[1])))
    return {EscapeParse::Status::Complete, 2, chord};
  return notASequence();
}

struct Utf8Parse {
  enum class Status { Complete, Incomplete, Invalid } status;
  std::size_t length = 0;
  char32_t codePoint = 0;
};

Utf8Parse parseUtf8(std::string_view s) {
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
    return {Utf8Parse::Status::Invalid, 0, 0};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= s.size()) return {Utf8Parse::Status::Incomplete, 0, 0};
    const auto c = static_cast<unsigned char>(s[k]);
    if ((c & 0xC0) != 0x80) return {Utf8Parse::Status::Invalid, 0, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
    return {Utf8Parse::Status::Invalid, 0, 0};
  return {Utf8Parse::Status::Complete, length, cp};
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
  if (deadline() && now >= lastByte_ + kEscapeDelay) decode(out, true);
}

void KeyDecoder::finish(std::vector<DecodedInput>& out) {
  decode(out, true);
}

std::optional<Nanos> KeyDecoder::deadline() const {
  if (pending_.empty() && mode_ == Mode::Keys) return std::nullopt;
  return lastByte_ + kEscapeDelay;
}

std::optional<std::string> KeyDecoder::takeOscReply() {
  return std::exchange(oscReply_, std::nullopt);
}

void KeyDecoder::endString(bool whole) {
  if (whole && mode_ == Mode::OscString && !oscTooLong_) oscReply_ = oscText_;
  oscText_.clear();
  oscTooLong_ = false;
  mode_ = Mode::Keys;
}

// Inside a long sequence or a string: consumes its bytes from the start of `s` and says how many. The mode
// is back to Keys when it has ended; a byte that ends it without belonging to it is left to be a key.
std::size_t KeyDecoder::skip(std::string_view s, bool final) {
  std::size_t i = 0;
  for (; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (mode_ == Mode::LongSequence) {
      if (b >= 0x40 && b <= 0x7E) {
        mode_ = Mode::Keys;
        return i + 1;
      }
      if (b < 0x20 || b > 0x7E) {  // a control byte cuts it short and is read as itself
        mode_ = Mode::Keys;
        return i;
      }
      continue;
    }
    if (b == 0x07) {  // BEL
      endString(true);
      return i + 1;
    }
    if (b == 0x1B) {
      if (i + 1 == s.size()) {
        if (!final) return i;  // the ST may be on its way
        endString(false);
        return i + 1;
      }
      if (s[i + 1] == '\\') {
        endString(true);
        return i + 2;
      }
      endString(false);  // an ESC that starts something else
      return i;
    }
    if (b == 0x18 || b == 0x1A) {  // CAN and SUB cancel a string
      endString(false);
      return i + 1;
    }
    if (b == 0x03) {  // the break key is never swallowed
      endString(false);
      return i;
    }
    if (mode_ == Mode::OscString && !oscTooLong_) {
      if (oscText_.size() < kLongestReply) {
        oscText_.push_back(static_cast<char>(b));
      } else {
        oscTooLong_ = true;
        oscText_.clear();
      }
    }
  }
  return i;
}

// With `final`, nothing more will complete what is pending: an unfinished sequence is an Esc followed by
// ordinary characters, and an unfinished UTF-8 character is dropped.
void KeyDecoder::decode(std::vector<DecodedInput>& out, bool final) {
  std::size_t i = 0;
  const std::string_view s = pending_;
  while (i < s.size()) {
    if (mode_ != Mode::Keys) {
      const std::size_t taken = skip(s.substr(i), final);
      i += taken;
      if (mode_ != Mode::Keys) break;  // the rest of it has not arrived yet
      continue;
    }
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
      const EscapeParse e = parseEscape(s.substr(i), altChords_, final);
      if (e.status == EscapeParse::Status::Incomplete && !final) break;
      if (e.status == EscapeParse::Status::Complete) {
        if (e.input) out.push_back(*e.input);
        i += e.length;
        mode_ = e.next;
      } else {
        out.push_back(character(27));
        ++i;
      }
      continue;
    }
    if (b >= 0x80) {
      const Utf8Parse u = parseUtf8(s.substr(i));
      if (u.status == Utf8Parse::Status::Incomplete && !final) break;
      if (u.status == Utf8Parse::Status::Complete) {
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
        out.push_back(character(' '));  // Ctrl+Space, which the PC gives as a space
        break;
      default:
        out.push_back(character(b));  // printable ASCII, and Ctrl+letter as its control code
        break;
    }
  }
  if (final && mode_ != Mode::Keys) endString(false);  // nothing more of it will come in time
  pending_.erase(0, i);
}

}  // namespace con::term
