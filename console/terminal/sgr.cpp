// Style changes: the attributes that go off turned off alone where the terminal can, or everything reset
// and set again, whichever is shorter; adjacent plain renditions sent as one.
#include "console/terminal/sgr.h"

#include <utility>

namespace con::term {
namespace {

// Attribute and colour strings in order, adjacent select graphic renditions of the plain form
// ESC [ digits and semicolons m joined into one: their parameters in order, an empty list as 0. Strings of
// any other form are kept as they are. At most 16 parameters go in one, what the Linux console keeps.
class SgrText {
 public:
  void add(const std::string& part) {
    if (part.empty()) return;
    const int more = plainParameters(part);
    if (more == 0) {
      text_ += part;
      parameters_ = 0;
      return;
    }
    if (parameters_ > 0 && parameters_ + more <= kMostParameters) {
      if (text_.ends_with("\x1b[m")) text_.insert(text_.size() - 1, "0");
      text_.back() = ';';
      text_.append(part, 2);
      if (part.size() == 3) text_.insert(text_.size() - 1, "0");
      parameters_ += more;
      return;
    }
    text_ += part;
    parameters_ = more;
  }
  std::string& text() { return text_; }

 private:
  static constexpr int kMostParameters = 16;
  // How many parameters a plain rendition has; 0 for any other string.
  static int plainParameters(const std::string& text) {
    if (text.size() < 3 || text[0] != '\x1b' || text[1] != '[' || text.back() != 'm') return 0;
    int count = 1;
    for (std::size_t at = 2; at + 1 < text.size(); ++at) {
      if (text[at] == ';') {
        ++count;
      } else if (text[at] < '0' || text[at] > '9') {
        return 0;
      }
    }
    return count;
  }
  std::string text_;
  int parameters_ = 0;  // of the plain rendition the text ends with; 0: it ends otherwise
};

const std::string& madeOnFirstUse(std::vector<std::string>& made, const std::function<std::string(int)>& make,
                                  int number) {
  if (static_cast<std::size_t>(number) >= made.size()) made.resize(number + 1);
  if (made[number].empty()) made[number] = make(number);
  return made[number];
}

}  // namespace

Sgr::Sgr(const TerminalStrings& strings, ColourDepth depth)
    : depth_(depth),
      reset_(strings.reset),
      bold_(strings.bold),
      blink_(strings.blink),
      reverse_(strings.reverse),
      boldOff_(strings.boldOff),
      blinkOff_(strings.blinkOff),
      reverseOff_(strings.reverseOff),
      defaultBackground_(strings.defaultBackground),
      makeForeground_(strings.foreground),
      makeBackground_(strings.background) {}

namespace {

// A style in 21 bits; false for colours outside what they can hold.
bool packStyle(const CellStyle& style, std::uint64_t& into) {
  constexpr int kLeast = kColourUnknown, kMost = 511 + kColourUnknown;
  if (style.foreground < kLeast || style.foreground > kMost || style.background < kLeast ||
      style.background > kMost) {
    return false;
  }
  into = into << 9 | static_cast<std::uint64_t>(style.foreground - kLeast);
  into = into << 9 | static_cast<std::uint64_t>(style.background - kLeast);
  into = into << 3 | (style.bold ? 4u : 0u) | (style.blink ? 2u : 0u) | (style.reverse ? 1u : 0u);
  return true;
}

}  // namespace

const std::string& Sgr::change(PenStyle& pen, const CellStyle& wanted, bool inkUnseen) const {
  static const std::string kNone;
  if (keeps(pen, wanted, inkUnseen)) return kNone;
  std::uint64_t asked = (pen.known ? 2u : 0u) | (inkUnseen ? 1u : 0u);
  if (!packStyle(pen.style, asked) || !packStyle(wanted, asked)) {
    Made& spare = made_[0];
    spare.asked = ~std::uint64_t{0};
    spare.bytes = made(pen, wanted, inkUnseen);
    return spare.bytes;
  }
  Made& slot = made_[(asked * 0x9e3779b97f4a7c15u) >> 58];
  if (slot.asked != asked) {
    slot.bytes = made(pen, wanted, inkUnseen);
    slot.after = pen.style;
    slot.asked = asked;
  }
  pen.style = slot.after;
  pen.known = true;
  return slot.bytes;
}

std::string Sgr::made(PenStyle& pen, const CellStyle& wanted, bool inkUnseen) const {
  // Turning attributes off alone keeps the colours; the reset always works, but takes them with it. Where
  // nothing goes off, the reset cannot be shorter.
  const bool turnsOff = (pen.style.bold && !wanted.bold && !inkUnseen) ||
                        (pen.style.blink && !wanted.blink) || (pen.style.reverse && !wanted.reverse);
  CellStyle kept = pen.style;
  std::optional<std::string> out;
  if (pen.known) out = switchFrom(kept, wanted, inkUnseen, false);
  if (!out || turnsOff) {
    CellStyle afterReset = pen.style;
    if (std::optional<std::string> reset = switchFrom(afterReset, wanted, inkUnseen, true);
        !out || reset->size() < out->size()) {
      out = std::move(reset);
      kept = afterReset;
    }
  }
  pen.style = kept;
  pen.known = true;
  return std::move(*out);
}

// The attributes after a reset. Colours are left as not known: some terminals keep theirs through it.
CellStyle Sgr::afterReset() const {
  CellStyle style;
  if (depth_ != ColourDepth::Monochrome) style.foreground = style.background = kColourUnknown;
  return style;
}

// From `style` to `wanted` with the reset first, or with each attribute that goes off turned off alone
// (nothing when the terminal cannot). `style` becomes what the pen then has.
std::optional<std::string> Sgr::switchFrom(CellStyle& style, const CellStyle& wanted, bool inkUnseen,
                                           bool withReset) const {
  SgrText out;
  if (withReset) {
    out.add(reset_);
    style = afterReset();
  }
  CellStyle result = wanted;
  if (inkUnseen) {
    result.foreground = style.foreground;
    result.bold = style.bold;
  }
  if (style.bold && !result.bold) {
    if (boldOff_.empty()) return std::nullopt;
    out.add(boldOff_);
  }
  if (style.blink && !result.blink) {
    if (blinkOff_.empty()) return std::nullopt;
    out.add(blinkOff_);
  }
  if (style.reverse && !result.reverse) {
    if (reverseOff_.empty()) return std::nullopt;
    out.add(reverseOff_);
  }
  if (result.bold && !style.bold) out.add(bold_);
  if (result.blink && !style.blink) out.add(blink_);
  if (result.reverse && !style.reverse) out.add(reverse_);
  if (result.foreground >= 0 && result.foreground != style.foreground && makeForeground_) {
    out.add(foreground(result.foreground));
  }
  if (result.background >= 0 && result.background != style.background && makeBackground_) {
    out.add(background(result.background));
  } else if (result.background == -1 && style.background != -1 && makeBackground_) {
    if (defaultBackground_.empty()) return std::nullopt;
    out.add(defaultBackground_);
  }
  style = result;
  return std::move(out.text());
}

const std::string& Sgr::foreground(int colour) const {
  return madeOnFirstUse(foregrounds_, makeForeground_, colour);
}

const std::string& Sgr::background(int colour) const {
  return madeOnFirstUse(backgrounds_, makeBackground_, colour);
}

}  // namespace con::term
