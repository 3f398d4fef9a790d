// Reading the terminfo description: the capabilities the frame writer and the session send.
#include "console/system/terminfo_strings.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Last, and only here: the terminfo headers define macros with common names.
#include <curses.h>
#include <term.h>

namespace con::term {
namespace {

// A capability without its delays ("$<5>", "$<2/>"): they pace real serial terminals, and a terminal
// emulator or a pseudo-terminal only receives them as runs of NUL bytes.
std::string padded(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "$<") == 0) {
      const std::size_t end = text.find('>', at);
      if (end != std::string::npos && text.find_first_not_of("0123456789.*/", at + 2) == end) {
        at = end;
        continue;
      }
    }
    out += text[at];
  }
  return out;
}

// A motion capability of the plain decimal form, text with `%i` first and `%p1%d`, `%p2%d` and `%%`:
// formatted here as tiparm formats it, for a small part of its cost (a frame writer formats many).
class DecimalForm {
 public:
  // Nothing where the capability has any other form.
  static std::optional<DecimalForm> of(const std::string& text, int parameters) {
    DecimalForm form;
    std::string literal;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] != '%') {
        literal += text[at];
      } else if (text.compare(at, 2, "%%") == 0) {
        literal += '%';
        ++at;
      } else if (text.compare(at, 2, "%i") == 0 && !form.increment_ && form.parts_.empty()) {
        form.increment_ = true;
        ++at;
      } else if (text.compare(at, 2, "%p") == 0 && at + 4 < text.size() && text[at + 2] >= '1' &&
                 text[at + 2] < '1' + parameters && text.compare(at + 3, 2, "%d") == 0) {
        form.parts_.push_back({std::move(literal), text[at + 2] - '1'});
        literal.clear();
        at += 4;
      } else {
        return std::nullopt;
      }
    }
    if (form.parts_.empty()) return std::nullopt;
    form.tail_ = std::move(literal);
    form.delays_ = text.find("$<") != std::string::npos;
    return form;
  }
  std::string operator()(int first, int second = 0) const {
    const int values[] = {first + (increment_ ? 1 : 0), second + (increment_ ? 1 : 0)};
    std::string out;
    for (const Part& part : parts_) {
      out += part.before;
      out += std::to_string(values[part.parameter]);
    }
    out += tail_;
    return delays_ ? padded(out) : out;
  }

 private:
  struct Part {
    std::string before;
    int parameter;  // 0 or 1
  };
  std::vector<Part> parts_;
  std::string tail_;
  bool increment_ = false;
  bool delays_ = false;  // the text holds a delay to leave out
};

std::function<std::string(int, int)> formatterOf2(const std::string& text) {
  if (std::optional<DecimalForm> form = DecimalForm::of(text, 2)) {
    return [form = std::move(*form)](int first, int second) { return form(first, second); };
  }
  return [text](int first, int second) { return padded(tiparm(text.c_str(), first, second)); };
}

std::function<std::string(int)> formatterOf1(const std::string& text) {
  if (std::optional<DecimalForm> form = DecimalForm::of(text, 1)) {
    return [form = std::move(*form)](int value) { return form(value); };
  }
  return [text](int value) { return padded(tiparm(text.c_str(), value)); };
}

// Whether the reset is the plain SGR reset, perhaps with the selection of the normal character set.
bool plainReset(std::string text) {
  for (const char* charset : {"\x1b(B", "\x0f"}) {
    for (std::size_t at = text.find(charset); at != std::string::npos; at = text.find(charset)) {
      text.erase(at, std::char_traits<char>::length(charset));
    }
  }
  return text == "\x1b[m" || text == "\x1b[0m";
}

// terminfo has no string that turns blink or bold off alone, only the reset, which takes the colours with
// it. A colour terminal whose attributes are the plain ECMA-48 SGR ones (ESC [ 1 m, 5 m, 7 m, a plain reset)
// takes the standard's off codes as well (22, 25, 27: xterm, tmux, screen, the Linux console do); for any
// other terminal the reset stays the only way.
void addAttributesOff(TerminalStrings& s) {
  if (!s.foreground || !plainReset(s.reset)) return;
  struct Attribute {
    const std::string& on;
    std::string& off;
    const char* plainOn;
    const char* plainOff;
  };
  for (const Attribute& a : {Attribute{s.bold, s.boldOff, "\x1b[1m", "\x1b[22m"},
                             Attribute{s.blink, s.blinkOff, "\x1b[5m", "\x1b[25m"},
                             Attribute{s.reverse, s.reverseOff, "\x1b[7m", "\x1b[27m"}}) {
    if (a.on == a.plainOn) a.off = a.plainOff;
  }
}

}  // namespace

bool flagCapability(const char* name) {
  return tigetflag(name) > 0;
}

bool loadDescription(int fd) {
  if (cur_term != nullptr) return true;  // the check before the session already read it
  int status = 0;
  return setupterm(nullptr, fd, &status) == OK;
}

void unloadDescription() {
  if (cur_term != nullptr) del_curterm(cur_term);
  cur_term = nullptr;
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string paddedCapability(const char* name) {
  return padded(capability(name));
}

int numberCapability(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

ColourDepth describedDepth() {
  const bool colours = !capability("setaf").empty() && !capability("setab").empty();
  return depthFor(colours, numberCapability("colors"));
}

MarginStrings describedMargins() {
  MarginStrings margins{paddedCapability("rmam"), paddedCapability("smam")};
  if (!margins.off.empty() && !margins.on.empty()) return margins;
  if (capability("cup").rfind("\x1b[", 0) == 0) return {"\x1b[?7l", "\x1b[?7h"};
  return {};
}

std::optional<TerminalStrings> describedStrings(ColourDepth depth, bool lineFeedMovesDownOnly, bool utf8) {
  const std::string cup = capability("cup");
  TerminalStrings s;
  s.clear = paddedCapability("clear");
  if (cup.empty() || s.clear.empty()) return std::nullopt;
  s.clearRowEnd = paddedCapability("el");
  s.erasesInBackground = flagCapability("bce");
  s.cursorTo = formatterOf2(cup);
  // A decimal form is shortest with one digit a number.
  if (DecimalForm::of(cup, 2)) s.cursorToShortest = s.cursorTo(0, 0).size();
  if (const std::string vpa = capability("vpa"); !vpa.empty()) {
    s.rowTo = formatterOf1(vpa);
  }
  if (const std::string hpa = capability("hpa"); !hpa.empty()) {
    s.columnTo = formatterOf1(hpa);
    if (DecimalForm::of(hpa, 1)) s.columnToShortest = s.columnTo(0).size();
  }
  s.carriageReturn = paddedCapability("cr");
  s.down = paddedCapability("cud1");
  if (s.down == "\n" && !lineFeedMovesDownOnly) s.down.clear();
  s.up = paddedCapability("cuu1");
  if (const std::string ri = paddedCapability("ri");
      !ri.empty() && (s.up.empty() || ri.size() < s.up.size())) {
    s.up = ri;
  }
  s.left = paddedCapability("cub1");
  s.movesInAttributes = flagCapability("msgr");

  s.reset = paddedCapability("sgr0");
  if (!s.reset.empty()) {
    // Without a reset an attribute, once on, could never be turned off: then none is used.
    s.bold = paddedCapability("bold");
    s.blink = paddedCapability("blink");
    s.reverse = paddedCapability("rev");
  }
  if (depth != ColourDepth::Monochrome) {
    const std::string setaf = capability("setaf"), setab = capability("setab");
    s.foreground = [setaf](int colour) { return padded(tiparm(setaf.c_str(), colour)); };
    s.background = [setab](int colour) { return padded(tiparm(setab.c_str(), colour)); };
  }
  addAttributesOff(s);
  s.defaultColours = paddedCapability("op");
  // ECMA-48's own default background, where the description's colours are its plain ones.
  if (s.defaultColours == "\x1b[39;49m") s.defaultBackground = "\x1b[49m";

  s.cornerScrolls = flagCapability("am") && !flagCapability("xenl");
  s.marginsOff = paddedCapability("rmam");
  s.marginsOn = paddedCapability("smam");
  if (s.marginsOff.empty() || s.marginsOn.empty()) s.marginsOff.clear();

  s.cursorHidden = paddedCapability("civis");
  s.cursorNormal = paddedCapability("cnorm");
  s.cursorVeryVisible = paddedCapability("cvvis");
  if (const std::string shape = capability("Ss"); !shape.empty()) {
    s.cursorShape = [shape](int which) { return padded(tiparm(shape.c_str(), which)); };
  }
  if (!utf8) {
    s.glyphs = GlyphEncoding::withoutUtf8(capability("acsc"), paddedCapability("smacs"),
                                          paddedCapability("rmacs"), paddedCapability("enacs"), s.reset);
  }
  return s;
}

}  // namespace con::term
