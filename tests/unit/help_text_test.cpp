// Help text kept within the terminal's width: long lines broken at spaces, their continuations indented as
// they are, short lines as written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "console/app/app.h"

namespace con {
namespace {

// Each case compares the whole output, so line ends and indents count as much as the places of the
// breaks.
TEST(HelpText, LongLinesBreakAtSpacesWithinTheWidth) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* wrapped;
  };
  // The width is inclusive: at 7, "one two" stays on one line, while at 9 "three four" needs 10
  // columns and breaks. A word longer than the width is left whole on its own line, and text
  // without a final line end gains one.
  const Case cases[] = {
      {"short line\n\n  -h  two\n", 20, "short line\n\n  -h  two\n"},
      {"one two three four\n", 9, "one two\nthree\nfour\n"},
      {"one two three four\n", 7, "one two\nthree\nfour\n"},
      {"  indented words that run on\n", 14, "  indented\n  words that\n  run on\n"},
      {"a verylongwordindeed b\n", 6, "a\nverylongwordindeed\nb\n"},
      {"verylongwordindeed\n", 6, "verylongwordindeed\n"},
      {"no final line end but long\n", 12, "no final\nline end but\nlong\n"},
      {"ends here", 80, "ends here\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapLines(c.text, c.width), c.wrapped) << c.text;
}

TEST(HelpText, EveryProgramsHelpFitsAndKeepsItsWords) {
  // The second and third texts start with punctuation and have no full stop because helpText sets
  // them inside its own sentences and closes them. The path has no spaces to break at, so its 69
  // characters must fit kHelpWidth.
  const ProgramHelp help = {
      "A long description of what the program does, which files it reads and where the installed samples "
      "are: /usr/share/a-rather-long-folder-name-for-the-samples/of-this-program.\n",
      ", 130 after the break key (Ctrl+C)",
      "; PRINTER (or LPDEST), the print queue for the printer copy instead of the default; CUPS_SERVER, the "
      "print server",
  };
  const std::string text = helpText("prog", help);
  std::istringstream lines(text);
  std::string words;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), kHelpWidth) << line;
    EXPECT_FALSE(line.ends_with(' ')) << line;
    // Joining the lines with one space lets a phrase match across a break, but only where the
    // continuation has no indent, which would add more spaces.
    words += line + " ";
  }
  for (const char* phrase : {"/usr/share/a-rather-long-folder-name-for-the-samples/of-this-program.",
                             "2 for an argument it does not take, 130 after the break key (Ctrl+C).",
                             "CUPS_SERVER, the print server.", "See prog(1)."}) {
    EXPECT_NE(words.find(phrase), std::string::npos) << phrase << "\n" << text;
  }
}

}  // namespace
}  // namespace con
