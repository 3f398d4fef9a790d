// Glyphs for a terminal without UTF-8: the VT100 line-drawing set for frames, boxes and blocks, and the
// nearest ASCII character for everything else.
#include "console/terminal/glyph_encoding.h"

#include <algorithm>
#include <array>

#include "console/core/cp437.h"

namespace con::term {
namespace {

// The nearest ASCII of codes 0-31, 127 and 128-255: accents dropped, lines and corners as - = | +, shades
// as . : #, arrows and pointers as < > ^ v.
constexpr std::string_view kLowAscii = " oo*****#o#oodd*><|!PS-|^v><L-^v";
constexpr char kHouseAscii = '^';
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--//!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#_||\""
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
static_assert(kLowAscii.size() == 32 && kHighAscii.size() == 128);

// Codes 0xB0 to 0xDB (shades, lines, corners, the full block) by the VT100 line-drawing character that
// draws them: double and mixed lines as single ones, every shade as the checkerboard.
constexpr std::uint8_t kFirstDrawn = 0xB0;
constexpr std::string_view kDrawnBy =
    "aaaxuuukkuxkjjjk"
    "mvwtqnttmlvwtqnv"
    "vwwmmllnnjl0";

// What each VT100 line-drawing character looks like.
constexpr std::array<std::pair<char, char32_t>, 13> kLineDrawing = {{
    {'j', U'\u2518'},
    {'k', U'\u2510'},
    {'l', U'\u250c'},
    {'m', U'\u2514'},
    {'n', U'\u253c'},
    {'q', U'\u2500'},
    {'t', U'\u251c'},
    {'u', U'\u2524'},
    {'v', U'\u2534'},
    {'w', U'\u252c'},
    {'x', U'\u2502'},
    {'a', U'\u2592'},
    {'0', U'\u2588'},
}};

std::optional<char32_t> lineDrawingGlyph(char vt100) {
  for (const auto& [c, glyph] : kLineDrawing) {
    if (c == vt100) return glyph;
  }
  return std::nullopt;
}

// ASCII letters lowered.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool localeIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  std::string_view name = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, name.find('@'));
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  const std::string codeset = lowered(name.substr(dot + 1));
  return codeset == "utf-8" || codeset == "utf8";
}

char nearestAscii(std::uint8_t code) {
  if (code < 32) return kLowAscii[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return kHouseAscii;
  return kHighAscii[code - 128];
}

GlyphEncoding GlyphEncoding::withoutUtf8(std::string_view acsc, std::string smacs, std::string rmacs,
                                         std::string enacs, std::string reset) {
  GlyphEncoding encoding;
  encoding.utf8_ = false;
  if (smacs.empty() || rmacs.empty()) return encoding;
  for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
    const char byte = acsc[at + 1];
    const std::optional<char32_t> glyph = lineDrawingGlyph(acsc[at]);
    if (!glyph || byte < 0x20 || byte > 0x7e) continue;
    const bool known = std::any_of(encoding.drawn_.begin(), encoding.drawn_.end(),
                                   [&](const auto& d) { return d.first == *glyph; });
    if (!known) encoding.drawn_.emplace_back(*glyph, byte);
  }
  if (encoding.drawn_.empty()) return encoding;
  encoding.smacs_ = std::move(smacs);
  encoding.rmacs_ = std::move(rmacs);
  encoding.enacs_ = std::move(enacs);
  encoding.reset_ = std::move(reset);
  return encoding;
}

char32_t GlyphEncoding::shown(std::uint8_t code) const {
  if (utf8_) return cp437ToUnicode(code);
  if (code >= kFirstDrawn && code < kFirstDrawn + kDrawnBy.size()) {
    const char32_t glyph = *lineDrawingGlyph(kDrawnBy[code - kFirstDrawn]);
    for (const auto& [drawn, byte] : drawn_) {
      if (drawn == glyph) return glyph;
    }
  }
  return static_cast<unsigned char>(nearestAscii(code));
}

void GlyphEncoding::appendOther(std::string& out, char32_t glyph, CharacterSet& set) const {
  if (utf8_) {
    appendUtf8(out, glyph);
    return;
  }
  if (glyph < 0x80) {
    if (set != CharacterSet::Normal) out += rmacs_;
    set = CharacterSet::Normal;
    out += static_cast<char>(glyph);
    return;
  }
  for (const auto& [drawn, byte] : drawn_) {
    if (drawn != glyph) continue;
    if (set != CharacterSet::LineDrawing) out += smacs_;
    set = CharacterSet::LineDrawing;
    out += byte;
    return;
  }
  out += '?';  // not a glyph `shown` gives
}

std::optional<char32_t> GlyphEncoding::passableWithoutUtf8(char32_t glyph, CharacterSet set) const {
  if (glyph < 0x80) {
    if (set != CharacterSet::Normal) return std::nullopt;
    return glyph;
  }
  if (set != CharacterSet::LineDrawing) return std::nullopt;
  for (const auto& [drawn, byte] : drawn_) {
    if (drawn == glyph) return static_cast<char32_t>(static_cast<unsigned char>(byte));
  }
  return std::nullopt;
}

CharacterSet GlyphEncoding::setAfter(std::string_view bytes, CharacterSet set) const {
  if (rmacs_.empty() || bytes.empty()) return set;
  // The last switch in the bytes decides; a reset without one may have switched too.
  const std::size_t off = bytes.rfind(rmacs_), on = bytes.rfind(smacs_);
  if (off != std::string_view::npos && (on == std::string_view::npos || off > on))
    return CharacterSet::Normal;
  if (on != std::string_view::npos) return CharacterSet::LineDrawing;
  if (!reset_.empty() && bytes.find(reset_) != std::string_view::npos) return CharacterSet::Unknown;
  return set;
}

std::string GlyphEncoding::start() const {
  if (drawn_.empty()) return {};
  return enacs_ + rmacs_;
}

}  // namespace con::term
