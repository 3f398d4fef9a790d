// How glyphs reach the terminal: as UTF-8 where the locale says the terminal takes it, else as ASCII bytes,
// with frames, boxes and blocks from the terminal's own line-drawing set where its description has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace con::term {

// The character set the terminal draws its next glyph from.
enum class CharacterSet { Normal, LineDrawing, Unknown };

// Whether the character type locale the C library would choose names UTF-8: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty decides; none set is the "C" locale.
bool localeIsUtf8(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

// The nearest printable ASCII character to a code page 437 glyph (itself from 32 to 126).
char nearestAscii(std::uint8_t code);

class GlyphEncoding {
 public:
  GlyphEncoding() = default;  // UTF-8: every glyph as itself

  // Without UTF-8. `acsc` pairs each line-drawing character of the VT100 set with the byte the terminal
  // draws it for after `smacs` (until `rmacs`); `enacs`, where given, makes that set available. A glyph the
  // set lacks, and every one when it is missing, is drawn as its nearest ASCII. `reset` is the terminal's
  // attribute reset, after which the set is the normal one where it holds `rmacs` and is not known where
  // it does not.
  static GlyphEncoding withoutUtf8(std::string_view acsc, std::string smacs, std::string rmacs,
                                   std::string enacs, std::string reset);

  bool utf8() const { return utf8_; }
  // The glyph the terminal shows for a code page 437 code: its Unicode form in UTF-8; else printable ASCII,
  // or the Unicode form of a line-drawing glyph of the terminal's set.
  char32_t shown(std::uint8_t code) const;
  // Appends the bytes of a glyph `shown` gave, switching `set` to the one the glyph is in first.
  void append(std::string& out, char32_t glyph, CharacterSet& set) const {
    if (utf8_ && glyph < 0x80) {
      out += static_cast<char>(glyph);  // most glyphs: a byte of ASCII
      return;
    }
    appendOther(out, glyph, set);
  }
  // What to write to pass over a cell showing `glyph` in `set` without a switch: the glyph as `append`
  // writes it, or nothing when it is in another set.
  std::optional<char32_t> passable(char32_t glyph, CharacterSet set) const {
    if (utf8_) return glyph;
    return passableWithoutUtf8(glyph, set);
  }
  // The set after `bytes` (a style change, a reset) were written in `set`.
  CharacterSet setAfter(std::string_view bytes, CharacterSet set) const;
  // What makes the line-drawing set available and selects the normal one; "" without a line-drawing set.
  std::string start() const;
  // Back to the normal set unless the terminal is known to be in it.
  std::string normal(CharacterSet set) const { return set == CharacterSet::Normal ? std::string() : rmacs_; }

 private:
  std::optional<char32_t> passableWithoutUtf8(char32_t glyph, CharacterSet set) const;
  void appendOther(std::string& out, char32_t glyph, CharacterSet& set) const;

  bool utf8_ = true;
  std::string smacs_, rmacs_, enacs_, reset_;
  std::vector<std::pair<char32_t, char>> drawn_;  // a line-drawing glyph and the byte it is drawn for
};

}  // namespace con::term
