// Glyphs for a terminal without UTF-8: which locale means UTF-8, the nearest ASCII of every code page 437
// glyph, and the terminal's line-drawing set for frames, boxes and blocks.
#include "console/terminal/glyph_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "console/core/cp437.h"

namespace con::term {
namespace {

TEST(GlyphEncoding, TheFirstLocaleVariableSetDecides) {
  struct Case {
    const char *lcAll, *lcCtype, *lang;
    bool utf8;
  };
  const Case cases[] = {
      {"", "", "", false},  // none: the C locale
      {"", "", "C", false},
      {"", "", "POSIX", false},
      {"", "", "C.UTF-8", true},
      {"", "", "en_GB.utf8", true},
      {"", "", "de_DE.UTF-8@euro", true},
      {"", "", "en_US.ISO-8859-1", false},
      {"", "", "en_US", false},         // no codeset: that language's default, not UTF-8
      {"", "", "UTF-8", false},         // a language, not a codeset
      {"C", "", "en_US.UTF-8", false},  // LC_ALL wins
      {"", "C", "en_US.UTF-8", false},  // then LC_CTYPE
      {"", "en_US.UTF-8", "C", true},
      {"en_US.UTF-8", "C", "C", true},
      {"", "", "en_US.UTF-16", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll) + " / " + c.lcCtype + " / " + c.lang);
    EXPECT_EQ(localeIsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8);
  }
}

TEST(GlyphEncoding, EveryGlyphHasAPrintableNearestAscii) {
  for (int code = 0; code < 256; ++code) {
    const char ascii = nearestAscii(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7e) << code;
    if (code >= 0x20 && code < 0x7f) {
      EXPECT_EQ(ascii, code);
    }
  }
  // The blanks stay blanks; nothing else becomes one.
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == ' ' || code == 255;
    EXPECT_EQ(nearestAscii(static_cast<std::uint8_t>(code)) == ' ', blank) << code;
  }
}

TEST(GlyphEncoding, NearestAsciiKeepsWhatAGlyphSays) {
  struct Case {
    std::uint8_t code;
    char ascii;
  };
  const Case cases[] = {
      {0x82, 'e'}, {0x8e, 'A'}, {0x9a, 'U'}, {0xa4, 'n'}, {0xa5, 'N'}, {0x87, 'c'},  // accents dropped
      {0xa8, '?'}, {0xad, '!'}, {0xae, '<'}, {0xaf, '>'}, {0x9c, 'L'}, {0xe1, 'B'},  // punctuation, money
      {0xc4, '-'}, {0xcd, '='}, {0xb3, '|'}, {0xba, '|'}, {0xda, '+'}, {0xbc, '+'},  // lines, corners
      {0xc5, '+'}, {0xb0, '.'}, {0xb1, ':'}, {0xb2, '#'}, {0xdb, '#'}, {0xf8, 'o'},  // shades, degree
      {0xf1, '+'}, {0xf2, '>'}, {0xf3, '<'}, {0xfd, '2'}, {0xe6, 'u'}, {0xf6, '/'},  // signs
      {0x18, '^'}, {0x19, 'v'}, {0x1a, '>'}, {0x1b, '<'}, {0x10, '>'}, {0x11, '<'},  // arrows, pointers
  };
  for (const Case& c : cases) EXPECT_EQ(nearestAscii(c.code), c.ascii) << int(c.code);
  // Every line, corner and tee of the code page is one of - = | +.
  for (int code = 0xb3; code <= 0xda; ++code) {
    EXPECT_NE(std::string("-=|+").find(nearestAscii(static_cast<std::uint8_t>(code))), std::string::npos)
        << code;
  }
}

constexpr const char* kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// The bytes of a row of code page 437 codes, and the character set it ends in.
std::string written(const GlyphEncoding& glyphs, std::string_view codes, CharacterSet& set) {
  std::string out;
  for (const char code : codes) glyphs.append(out, glyphs.shown(static_cast<std::uint8_t>(code)), set);
  return out;
}

TEST(GlyphEncoding, BoxesUseTheLineDrawingSetAndSwitchOnlyAtItsEdges) {
  const GlyphEncoding xterm = GlyphEncoding::withoutUtf8(kXtermAcsc, "\x1b(0", "\x1b(B", "", "\x1b(B\x1b[m");
  CharacterSet set = CharacterSet::Normal;
  // A double frame's top, a word, a shade: single lines from the set, the checkerboard, the rest ASCII.
  EXPECT_EQ(written(xterm, "\xC9\xCD\xCD\xBB Ab\xB1\x82", set),
            "\x1b(0lqqk\x1b(B Ab\x1b(0"
            "a\x1b(Be");
  EXPECT_EQ(set, CharacterSet::Normal);
  // xterm's set has no full block: it is ASCII.
  EXPECT_EQ(xterm.shown(0xdb), U'#');
  EXPECT_EQ(xterm.shown(0xc4), U'\u2500');
  EXPECT_EQ(xterm.start(), "\x1b(B");

  // The Linux console's: shifted in and out, made available first, with the full block.
  const GlyphEncoding linux =
      GlyphEncoding::withoutUtf8("++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e",
                                 "\x0f", "\x1b)0", "\x1b[m\x0f");
  EXPECT_EQ(linux.shown(0xdb), U'\u2588');
  EXPECT_EQ(linux.start(), "\x1b)0\x0f");
  set = CharacterSet::Normal;
  EXPECT_EQ(written(linux, "\xDB\xDB\xB3", set),
            "\x0e"
            "00x");
  EXPECT_EQ(set, CharacterSet::LineDrawing);
  EXPECT_EQ(linux.normal(set), "\x0f");

  // A terminal whose set draws its lines at other bytes.
  const GlyphEncoding other = GlyphEncoding::withoutUtf8("qQxX", "<on>", "<off>", "", "");
  set = CharacterSet::Normal;
  EXPECT_EQ(written(other, "\xC4\xB3\xC4\xDA", set), "<on>QXQ<off>+");
}

TEST(GlyphEncoding, WithoutALineDrawingSetEverythingIsAscii) {
  const GlyphEncoding cases[] = {
      GlyphEncoding::withoutUtf8("", "\x1b(0", "\x1b(B", "", ""),            // no acsc
      GlyphEncoding::withoutUtf8(kXtermAcsc, "", "", "", ""),                // no way to switch
      GlyphEncoding::withoutUtf8("q\xC4x\xB3", "\x1b(0", "\x1b(B", "", ""),  // bytes it cannot have
  };
  for (const GlyphEncoding& glyphs : cases) {
    EXPECT_EQ(glyphs.start(), "");
    for (int code = 0; code < 256; ++code) {
      CharacterSet set = CharacterSet::Normal;
      const char byte = static_cast<char>(code);
      EXPECT_EQ(written(glyphs, std::string_view(&byte, 1), set),
                std::string(1, nearestAscii(static_cast<std::uint8_t>(code))));
    }
  }
}

TEST(GlyphEncoding, TheSetIsFollowedThroughStyleChangesAndResets) {
  const GlyphEncoding xterm = GlyphEncoding::withoutUtf8(kXtermAcsc, "\x1b(0", "\x1b(B", "", "\x1b(B\x1b[m");
  EXPECT_EQ(xterm.setAfter("\x1b[1m", CharacterSet::LineDrawing), CharacterSet::LineDrawing);
  EXPECT_EQ(xterm.setAfter("\x1b(B\x1b[m\x1b[33m", CharacterSet::LineDrawing), CharacterSet::Normal);
  // A reset that does not say which set follows leaves it unknown: the next glyph switches explicitly.
  const GlyphEncoding silent =
      GlyphEncoding::withoutUtf8(kXtermAcsc, "\x1b[11m", "\x1b[10m", "", "\x1b[0;10m");
  EXPECT_EQ(silent.setAfter("\x1b[0;10m\x1b[1m", CharacterSet::Normal), CharacterSet::Unknown);
  CharacterSet set = CharacterSet::Unknown;
  EXPECT_EQ(written(silent, "a", set), "\x1b[10ma");
  set = CharacterSet::Unknown;
  EXPECT_EQ(written(silent, "\xC4", set), "\x1b[11mq");
  EXPECT_EQ(silent.passable(U'a', CharacterSet::Unknown), std::nullopt);
  // Passing over cells: only those in the set the terminal is in, as the bytes that draw them.
  EXPECT_EQ(xterm.passable(U'\u2500', CharacterSet::LineDrawing), U'q');
  EXPECT_EQ(xterm.passable(U'\u2500', CharacterSet::Normal), std::nullopt);
  EXPECT_EQ(xterm.passable(U'q', CharacterSet::LineDrawing), std::nullopt);
  EXPECT_EQ(xterm.passable(U'q', CharacterSet::Normal), U'q');
}

TEST(GlyphEncoding, Utf8WritesEveryGlyphAsItself) {
  const GlyphEncoding utf8;
  for (int code = 0; code < 256; ++code) {
    CharacterSet set = CharacterSet::Normal;
    std::string out, expected;
    utf8.append(out, utf8.shown(static_cast<std::uint8_t>(code)), set);
    appendUtf8(expected, cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(out, expected);
  }
  EXPECT_EQ(utf8.start(), "");
  EXPECT_EQ(utf8.setAfter("\x1b(B", CharacterSet::Normal), CharacterSet::Normal);
}

}  // namespace
}  // namespace con::term
