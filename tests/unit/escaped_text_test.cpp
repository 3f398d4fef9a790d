// Outside text on a line of standard error: nothing that could drive a terminal passes, every character does.
#include "console/core/escaped_text.h"

#include <gtest/gtest.h>

namespace con {
namespace {

// Escaping works byte by byte, with two capital hex digits for each: the control C2 9B becomes
// \xC2\x9B, while C2 A0, just past the C1 range, passes unchanged. A backslash in the input is not
// doubled.
TEST(EscapedText, ControlsAreShownAsHexAndCharactersPass) {
  struct Case {
    const char* what;
    std::string text, shown;
  };
  // Some literals are split because a hex escape takes in all the hex digits after it, so \x9b
  // would swallow the 31 of "31m". The NUL row gives its length, 8, since construction from a
  // plain literal would stop at the NUL.
  const Case cases[] = {
      {"plain text", "queue 'lab' ~ ok\\", "queue 'lab' ~ ok\\"},
      {"a window title", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"clear screen and form feed", "\x1b[2J\f", "\\x1B[2J\\x0C"},
      {"NUL, tab, line end and DEL", std::string("a\0b\tc\r\n\x7f", 8), "a\\x00b\\x09c\\x0D\\x0A\\x7F"},
      {"a C1 control as UTF-8",
       "\xc2\x9b"
       "31m",
       "\\xC2\\x9B31m"},
      {"the first and last C1 as UTF-8", "\xc2\x80\xc2\x9f", "\\xC2\\x80\\xC2\\x9F"},
      {"a raw C1 byte",
       "\x9b"
       "2J",
       "\\x9B2J"},
      {"letters beyond ASCII", "Ch\xc3\xa2teau \xe2\x82\xac \xf0\x9f\x8d\xba",
       "Ch\xc3\xa2teau \xe2\x82\xac \xf0\x9f\x8d\xba"},
      {"the no-break space after the C1 range", "\xc2\xa0", "\xc2\xa0"},
      {"a byte that begins nothing", "\xff\xfe", "\\xFF\\xFE"},
      {"a character cut off", "a\xe2\x82", "a\\xE2\\x82"},
      {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"an overlong C1 control", "\xe0\x82\x9b", "\\xE0\\x82\\x9B"},
      {"a surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeForTerminal(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace con
