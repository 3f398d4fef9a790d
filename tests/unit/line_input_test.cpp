// Prompted input: text-to-number reading, the conversion of a typed line, the line editor and the re-prompts.
#include "console/core/line_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/testing/headless_terminal.h"
#include "tests/support/printable.h"

namespace con {
namespace {

using testing::Harness;

// Checks prompted input from the bottom up. The first tests call the pure functions that read a
// number from text and turn a typed line into a text, a float or a 16-bit value. The later ones
// script keys on a headless terminal, run a lambda that asks the question, and then compare the
// answer with the screen rows, cursor, bells and scroll count. Where the state between keys
// matters, a wait callback is installed before the run and records it. The script has to be in
// place before the run, because the prompt takes its keys from there.
constexpr double kInf = std::numeric_limits<double>::infinity();

using testsupport::printable;

// The longest start of the text that forms a number counts, and what follows is dropped: "1.2.3"
// stops at the second point and gives 1.2. Text with no number at its start gives 0 instead of an
// error, so a caller that must reject "a5" needs more than this value. D marks an exponent just as
// E does.
TEST(TextToNumber, Syntax) {
  struct Case {
    const char* text;
    double want;
  };
  const Case cases[] = {
      {"5.5 word", 5.5},
      {"-.25", -0.25},
      {"1e2", 100},
      {"a5", 0},
      {"", 0},
      {"   ", 0},
      {"1 2", 12},  // blanks are ignored inside a number
      {" 1 . 5 ", 1.5},
      {"\t\n3", 3},
      {"1\r2", 12},  // a carriage return inside the number is a blank too
      {"\r5", 0},    // but not before it
      {"+7", 7},
      {"- 7", -7},
      {".5", 0.5},
      {"5.", 5},
      {"1D3", 1000},
      {"1d-2", 0.01},
      {"2.5E-1", 0.25},
      {"1e+3x", 1000},
      {"1e", 1},
      {"12abc", 12},
      {"1.2.3", 1.2},
      {"--5", 0},
      {"0.1", 0.1},  // the nearest double
      {"123456789012345678901234567890", 1.2345678901234568e29},
      {"9007199254740993", 9007199254740992.0},  // an exact tie between two doubles goes to the even one
      {"0.000000000000000000000000000000000000000000000000001", 1e-51},
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e-400", 0},
      {"1e99999999999999999999", kInf},
      {"&H1F", 31},
      {"&hff", 255},
      {"& H 1 0", 16},
      {"&O17", 15},
      {"&o8", 0},
      {"&", 0},
  };
  // The comparison is exact on purpose, since a result one step off the nearest double would be a
  // reading error. Values too large for a double become infinity, which compares equal to itself;
  // values too small become 0.
  for (const auto& c : cases) {
    EXPECT_EQ(textToNumber(c.text), c.want) << "text " << printable(c.text);
  }
}

// The count shows where reading stopped, which tells "12abc" (2) from a clean "12". Blanks inside
// the number count, those after it do not: in " 1 2 x" the count is 4, up to and including the 2.
// A sign or an exponent letter without digits is still consumed, so "-" gives 1 and "1e" gives 2.
TEST(TextToNumber, ConsumedCharacters) {
  struct Case {
    const char* text;
    std::size_t consumed;
  };
  const Case cases[] = {
      {"", 0}, {"abc", 0}, {"12abc", 2}, {" 1 2 x", 4}, {"1e5", 3}, {"1e", 2}, {"-", 1}, {"&H1FZ", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readNumber(c.text).consumed, c.consumed) << "text " << printable(c.text);
  }
}

// A half goes to the even neighbour: 2.5 to 2, but 3.5 to 4. The last two cases sit at the edges
// of a 16-bit number: 32767.5 goes up to 32768, which no longer fits, while -32768.5 goes to
// -32768, which does. The zero results compare equal whatever their sign.
TEST(RoundHalfEven, Halves) {
  const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4},         {-2.5, -2},        {-3.5, -4},
                                             {2.4, 2}, {2.6, 3},         {0.5, 0},          {-0.5, -0},
                                             {1.5, 2}, {32767.5, 32768}, {-32768.5, -32768}};
  for (const auto& [value, want] : cases) EXPECT_EQ(roundHalfEven(value), want) << "value " << value;
}

// Blanks around an item are trimmed, blanks inside quotes are kept. A comma outside quotes, or
// anything but blanks after the closing quote, makes the line a Redo. A quote opens a quoted item
// only at the start of the item; later in the text it is an ordinary character.
TEST(LineConversion, TextItems) {
  struct Case {
    const char* line;
    LineFit fit;
    const char* want;  // the stored text, when stored
  };
  const Case cases[] = {
      {"  Pale Ale  ", LineFit::Stored, "Pale Ale"},
      {"Pale, Ale", LineFit::Redo, ""},
      {"\"Pale, Ale\"", LineFit::Stored, "Pale, Ale"},
      {"", LineFit::Stored, ""},
      {"   ", LineFit::Stored, ""},
      {"  \"  spaced  \"  ", LineFit::Stored, "  spaced  "},
      {"\"open to the end  ", LineFit::Stored, "open to the end  "},
      {"\"a\" b", LineFit::Redo, ""},
      {",", LineFit::Redo, ""},
      {"5.5", LineFit::Stored, "5.5"},
      {"it's \"quoted\" inside", LineFit::Stored, "it's \"quoted\" inside"},
  };
  for (const auto& c : cases) {
    // The start value shows whether a refused line wrote to its output, which has to stay as it
    // was.
    std::string text = "untouched";
    EXPECT_EQ(convertText(c.line, text), c.fit) << "line " << printable(c.line);
    EXPECT_EQ(text, c.fit == LineFit::Stored ? c.want : "untouched") << "line " << printable(c.line);
  }
}

// A blank line is a valid 0, but a line with leftover characters is refused even when it starts
// with a number. The range is that of a float: 1e39 lies above its largest value, about 3.4e38,
// and is an Overflow, while 1e-50 is below its smallest step and is stored as 0.
TEST(LineConversion, QuantityItems) {
  struct Case {
    const char* line;
    LineFit fit;
    float want;
  };
  const Case cases[] = {
      {"1.5", LineFit::Stored, 1.5f},       {" 1 . 5 ", LineFit::Stored, 1.5f},
      {"", LineFit::Stored, 0.0f},          {"   ", LineFit::Stored, 0.0f},
      {"-0", LineFit::Stored, 0.0f},        {"abc", LineFit::Redo, 0},
      {"12abc", LineFit::Redo, 0},          {"1,5", LineFit::Redo, 0},
      {"1.5 2", LineFit::Stored, 1.52f},  // the blank is ignored: one number
      {"3.4e38", LineFit::Stored, 3.4e38f}, {"1e39", LineFit::Overflow, 0},
      {"-1e39", LineFit::Overflow, 0},      {"1e400", LineFit::Overflow, 0},
      {"1e-50", LineFit::Stored, 0.0f},     {"0.1", LineFit::Stored, 0.1f},
  };
  for (const auto& c : cases) {
    // No case expects -99, so finding it afterwards proves that a refused line stored nothing.
    float quantity = -99.0f;
    EXPECT_EQ(convertQuantity(c.line, quantity), c.fit) << "line " << printable(c.line);
    if (c.fit == LineFit::Stored) {
      EXPECT_EQ(quantity, c.want) << "line " << printable(c.line);
      // "-0" must be stored as positive zero. The comparison above cannot see the difference,
      // because -0.0 == 0.0, so the sign bit is tested as well.
      EXPECT_FALSE(std::signbit(quantity) && quantity == 0) << "line " << printable(c.line);
    } else {
      EXPECT_EQ(quantity, -99.0f) << "line " << printable(c.line);
    }
  }
}

// Rounding to even comes before the range check, and that decides the edge cases: "-32768.5"
// becomes -32768 and is stored, "32767.5" becomes 32768 and overflows. Overflow and Redo are
// separate results because the prompt prints an extra message for the first.
TEST(LineConversion, WholeNumberItems) {
  struct Case {
    const char* line;
    LineFit fit;
    std::int16_t want;
  };
  const Case cases[] = {
      {"2.5", LineFit::Stored, 2},
      {"3.5", LineFit::Stored, 4},
      {"-2.5", LineFit::Stored, -2},
      {"60", LineFit::Stored, 60},
      {"", LineFit::Stored, 0},
      {"32767", LineFit::Stored, 32767},
      {"-32768", LineFit::Stored, -32768},
      {"-32768.5", LineFit::Stored, -32768},
      {"32767.5", LineFit::Overflow, 0},
      {"40000", LineFit::Overflow, 0},
      {"-32769", LineFit::Overflow, 0},
      {"1e10", LineFit::Overflow, 0},
      {"1e400", LineFit::Overflow, 0},
      {"x", LineFit::Redo, 0},
      {"15 min", LineFit::Redo, 0},
      {"&H10", LineFit::Stored, 16},
  };
  for (const auto& c : cases) {
    std::int16_t whole = 777;
    EXPECT_EQ(convertWhole(c.line, whole), c.fit) << "line " << printable(c.line);
    EXPECT_EQ(whole, c.fit == LineFit::Stored ? c.want : 777) << "line " << printable(c.line);
  }
}

// --- The line editor on the headless terminal ---

struct EditCase {
  // An entry is either the name of a key, such as "C-Left", or plain text to type. A text of
  // several characters goes in as one entry, with no key wait seen between its characters.
  std::vector<std::string> keys;
  std::string want;
  // Most cases expect silence, so the count is written out just where it matters.
  int bells = 0;
};

// Joins the script entries with blanks for failure messages, passing them through printable
// because some hold control codes.
std::string describe(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : " ") + printable(k);
  return "{" + out + "}";
}

// Typing overwrites until Ins switches insert on. In the BSpace case the cursor stands on c in
// "abc"; BSpace removes b, and X and Y then go in before c, giving "aXYc". Tab stops are counted
// from the start of the answer, not from the screen edge: after "ab" it writes 6 blanks. In
// "abcdefghij" with the cursor at offset 1 it writes 7 blanks up to offset 8, so X then replaces i
// and j remains.
TEST(LineEditor, EditingKeys) {
  const EditCase cases[] = {
      {{"abc", "Enter"}, "abc"},
      {{"abc", "Left", "Left", "X", "Enter"}, "aXc"},  // overwrite at the start
      {{"abc", "Left", "Left", "Ins", "X", "Enter"}, "aXbc"},
      {{"abc", "Left", "Ins", "Ins", "X", "Enter"}, "abX"},  // Insert switches back
      {{"abc", "Ins", "Left", "X", "Enter"}, "abX"},         // a move switches insert off
      {{"ab", "Ins", "Home", "X", "Enter"}, "Xb"},
      {{"abc", "Left", "Ins", "BSpace", "X", "Y", "Enter"}, "aXYc"},  // deleting keeps insert on
      {{"abc", "BSpace", "Enter"}, "ab"},
      {{"abc", "Home", "BSpace", "Enter"}, "abc"},
      {{"abc", "Home", "Del", "Enter"}, "bc"},
      {{"abc", "Del", "Enter"}, "abc"},
      {{"abc", "Right", "Right", "d", "Enter"}, "abcd"},
      {{"abc", "Home", "Right", "End", "d", "Enter"}, "abcd"},
      {{"one two three", "C-Left", "X", "Enter"}, "one two Xhree"},
      {{"one two three", "C-Left", "C-Left", "C-Left", "C-Left", "X", "Enter"}, "Xne two three"},
      {{"one two three", "Home", "C-Right", "X", "Enter"}, "one Xwo three"},
      {{"one  two", "Home", "C-Right", "C-Right", "X", "Enter"}, "one  twoX"},
      {{"12.5 lb", "Home", "C-Right", "X", "Enter"}, "12.X lb"},  // the point ends a word
      {{"abcdef", "Home", "Right", "Right", "C-End", "Enter"}, "ab"},
      {{"abcdef", "Home", "Ins", "C-End", "X", "Enter"}, "X"},
      {{"ab", "Tab", "c", "Enter"}, "ab      c"},  // to the next multiple of 8
      {{"abcdefgh", "Tab", "x", "Enter"}, "abcdefgh        x"},
      {{"abcdefghij", "Home", "Right", "Tab", "X", "Enter"}, "a       Xj"},  // Tab overwrites like typing
      {{"abcdefghij", "Home", "Right", "Ins", "Tab", "Enter"}, "a       bcdefghij"},
      {{"12", "Esc", "34", "Enter"}, "34"},
      {{"12", "Esc", "Enter"}, ""},
      {{"abc", "Up", "Down", "d", "Enter"}, "abcd", 2},
      {{"abc", "F1", "F10", "PgUp", "PgDn", "d", "Enter"}, "abcd", 0},
      {{"a", "\x01", "\x7f", "Enter"}, "a\x7f"},  // control codes are not text; 127 is a glyph
  };
  for (const auto& c : cases) {
    // A new harness for each case keeps the bell count and the screen rows free of what an earlier
    // case left.
    Harness h("KAVROLIN");
    h.terminal.script(c.keys);
    std::string answer = "untouched";
    h.run([&](Console& con) { answer = con.promptText("").value; });
    const std::string display = "? " + c.want;
    EXPECT_EQ(answer, c.want) << describe(c.keys);
    EXPECT_EQ(testing::rowBytes(h.screen(), 1).substr(0, display.size()), display) << describe(c.keys);
    // The rest of the 80 columns must be blank, so characters deleted from the answer must also be
    // gone from the screen. When "abcdef" is cut to "ab", "? ab" takes 4 cells and the other 76
    // have to be spaces.
    EXPECT_EQ(testing::rowBytes(h.screen(), 1).substr(display.size()), std::string(80 - display.size(), ' '))
        << describe(c.keys);
    // Up and Down ring the bell once each, while the function and page keys are ignored in
    // silence; the answer alone would not show that difference.
    EXPECT_EQ(h.terminal.bells(), c.bells) << describe(c.keys);
    EXPECT_EQ(h.screen().row(), 2) << describe(c.keys);
    EXPECT_EQ(h.screen().col(), 1) << describe(c.keys);
  }
}

// The cursor as the user sees it at each key wait, with its shape.
struct Seen {
  int row, col;
  bool visible, insert;
  // Lets whole vectors of snapshots be compared in one expectation.
  bool operator==(const Seen&) const = default;
};
// Gives the test library a readable form for failures. It must stay in the same namespace as Seen
// to be found.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "(" << s.row << "," << s.col << (s.visible ? " shown" : " hidden")
            << (s.insert ? " insert)" : ")");
}

// The line starts at column 12, because the question mark and its blank take columns 10 and 11.
// With "abXc" typed its end is therefore column 16. Insert shows in the cursor shape and is gone
// again after Home, since a move switches it off.
TEST(LineEditor, CursorFollowsTheKeysAndShowsInsert) {
  Harness h("KAVROLIN");
  std::vector<Seen> seen;
  // The callback runs before a script entry is taken, so the first snapshot shows the untouched
  // prompt and the last one the state just before Enter.
  h.terminal.onWait([&](const Screen& s) {
    seen.push_back({s.row(), s.visibleCol(), s.cursorVisible(), s.insertCursor()});
  });
  h.terminal.script({"abc", "Left", "Ins", "X", "Home", "End", "C-Left", "Enter"});
  std::string answer;
  h.run([&](Console& c) {
    // The cursor is hidden here so that the test can tell showing it during the prompt from
    // restoring it afterwards.
    c.locate(5, 10, 0);  // hidden before the question
    answer = c.promptText("").value;
  });
  const std::vector<Seen> want = {
      {5, 12, true, false},  // after "? "
      {5, 15, true, false},  // after abc
      {5, 14, true, false},  // Left
      {5, 14, true, true},   // Insert
      {5, 15, true, true},   // X inserted
      {5, 12, true, false},  // Home
      {5, 16, true, false},  // End
      {5, 12, true, false},  // Ctrl+Left: "abXc" is one word
  };
  EXPECT_EQ(seen, want);
  EXPECT_EQ(answer, "abXc");
  EXPECT_FALSE(h.screen().cursorVisible());  // back to what locate set
  EXPECT_FALSE(h.screen().insertCursor());
}

// The answer holds at most 255 characters. A Tab near the limit writes the blanks that fit and
// rings once for the rest: at offset 250 the next stop is 256, so five of six blanks go in. At
// offset 247 the stop is 248, so one blank and the b fit without a bell.
TEST(LineEditor, FullLineRefusesMoreWithTheBell) {
  const std::string full(255, 'a');
  struct Case {
    std::vector<std::string> keys;
    std::string want;
    int bells;
  };
  const Case cases[] = {
      {{full, "b", "Enter"}, full, 1},
      {{full, "Home", "b", "Enter"}, "b" + full.substr(1), 0},  // overwriting does not lengthen it
      {{full, "Home", "Ins", "b", "Enter"}, full, 1},
      {{full.substr(1), "Tab", "Enter"}, full.substr(1) + " ", 1},  // one space fits, the rest is refused
      {{full.substr(0, 247), "Tab", "b", "Enter"}, full.substr(0, 247) + " b", 0},
      {{full.substr(0, 250), "Tab", "Enter"}, full.substr(0, 250) + std::string(5, ' '), 1},
  };
  for (const auto& c : cases) {
    Harness h("KAVROLIN");
    h.terminal.script(c.keys);
    std::string answer;
    h.run([&](Console& con) { answer = con.promptText("").value; });
    // The table gives the edited line, blanks included, so that the Tab cases can be read; the
    // same trimming is applied here before comparing with the answer.
    std::string want = c.want;
    while (!want.empty() && want.back() == ' ') want.pop_back();  // a text answer loses trailing blanks
    EXPECT_EQ(answer, want) << describe(c.keys);
    EXPECT_EQ(h.terminal.bells(), c.bells) << describe(c.keys);
  }
  // The 255 characters after "? " fill rows 1 to 3 and 17 cells of row 4.
  Harness h("KAVROLIN");
  h.terminal.script({full, "Enter"});
  std::string answer;
  h.run([&](Console& con) { answer = con.promptText("").value; });
  EXPECT_EQ(h.row(1), "? " + full.substr(0, 78));
  EXPECT_EQ(h.row(2), full.substr(0, 80));
  EXPECT_EQ(h.row(3), full.substr(0, 80));
  EXPECT_EQ(h.row(4), full.substr(0, 17));
  EXPECT_EQ(h.screen().row(), 5);
}

// Once the window scrolls, the start of the line stands one row higher, and later cursor moves
// have to use the new row. The keys turn 1234567890 into 9234567890, take off the last three
// digits and add an 8, leaving 92345678.
TEST(LineEditor, LineRunningPastTheLastRowFollowsTheScroll) {
  // The question fills row 24 to column 70; "? " ends at 72, so the 9th character wraps and scrolls.
  Harness h("KAVROLIN");
  std::vector<Seen> seen;
  std::vector<std::string> rows23, rows24;
  // Cursor and both rows are recorded at the same wait, so index 1 in each vector is the state
  // after the ten digits.
  h.terminal.onWait([&](const Screen& s) {
    seen.push_back({s.row(), s.visibleCol(), s.cursorVisible(), s.insertCursor()});
    rows23.push_back(testing::rowText(s, 23));
    rows24.push_back(testing::rowText(s, 24));
  });
  h.terminal.script({"1234567890", "Home", "9", "End", "BSpace", "BSpace", "BSpace", "8", "Enter"});
  float pounds = 0;
  PromptOutcome outcome;
  const std::string question(70, 'Q');
  h.run([&](Console& c) {
    c.putText("top row");
    c.locate(24, 1);
    c.putText(question);
    const auto asked = c.promptQuantity("");
    pounds = asked.value;
    outcome.scrolled = asked.scrolled;
  });
  // Both sides are floats, which at this size step by 8, so this does not prove the last digit.
  // The row texts below do.
  EXPECT_EQ(pounds, 92345678.0f);
  EXPECT_TRUE(outcome.scrolled);
  const std::vector<Seen> wantSeen = {
      {24, 73, true, false},  // after "? "
      {24, 3, true, false},   // ten characters: the line started on row 24 and now starts on row 23
      {23, 73, true, false},  // Home: the line's start, where it stands now
      {23, 74, true, false},  // 9 replaced the first character
      {24, 3, true, false},   // End
      {24, 2, true, false},   // BSpace
      {24, 1, true, false},   // BSpace
      {23, 80, true, false},  // BSpace: the cursor on the last cell of row 23
      {24, 1, true, false},   // 8 typed at the end
  };
  EXPECT_EQ(seen, wantSeen);
  EXPECT_EQ(rows23.back(), question + "? 92345678");
  EXPECT_EQ(rows24.back(), "");  // the erased cells were blanked
  EXPECT_EQ(rows23[1], question + "? 12345678");
  EXPECT_EQ(rows24[1], "90");
  // After Enter the window scrolled once more.
  EXPECT_EQ(h.row(22), question + "? 92345678");
  EXPECT_EQ(h.row(23), "");
  // One scroll came from the ninth digit, the other from the newline after Enter; the erasing and
  // retyping in between caused none.
  EXPECT_EQ(h.screen().scrollCount(), 2u);
  EXPECT_EQ(h.screen().row(), 24);
}

// Row 25 lies outside the scrolling window. The prompt takes columns 75 and 76, so four digits fit
// on row 25 and the other six wrap to row 24. The scrolls move the wrapped part up and leave row
// 25 where it is.
TEST(LineEditor, LineStartingOnRowTwentyFiveWrapsIntoTheWindow) {
  Harness h("KAVROLIN");
  h.terminal.script({"1234567890", "Home", "5", "Home", "Enter"});
  float value = 0;
  h.run([&](Console& c) {
    c.locate(25, 75);
    value = c.promptQuantity("").value;
  });
  EXPECT_EQ(value, 5234567890.0f);
  EXPECT_EQ(h.row(25).substr(74), "? 5234");
  EXPECT_EQ(h.row(23), "567890");           // wrapped onto row 24, then moved up by the newline after Enter
  EXPECT_EQ(h.screen().scrollCount(), 2u);  // redrawing the line never scrolls again
}

// --- Whole requests: the prompt, the re-prompts and the screen they leave ---

TEST(PromptInput, PromptAndRePromptScreens) {
  struct Case {
    const char* what;
    // Takes the whole request as a function, so that text, quantity and whole number prompts can
    // share one table.
    std::function<void(Console&)> request;
    std::vector<std::string> keys;
    std::vector<std::string> rows;  // rows 1.. as shown at the end
    int endRow;
  };
  // The lambdas below hold references to these three, so they must outlive the table. They keep
  // the last accepted answers for the checks after the loop.
  std::string text;
  float quantity = 0;
  std::int16_t whole = 0;
  const Case cases[] = {
      {"name prompt",
       [&](Console& c) { text = c.promptText("Enter name of beer > ").value; },
       {"Pale Ale", "Enter"},
       {"Enter name of beer > ? Pale Ale"},
       2},
      {"text with a comma",
       [&](Console& c) { text = c.promptText("Enter name of beer > ").value; },
       {"Pale, Ale", "Enter", "\"Pale, Ale\"", "Enter"},
       {"Enter name of beer > ? Pale, Ale", "", "Redo from start", "Enter name of beer > ? \"Pale, Ale\""},
       5},
      {"quantity letters",
       [&](Console& c) { quantity = c.promptQuantity("").value; },
       {"abc", "Enter", "1.5", "Enter"},
       {"? abc", "", "Redo from start", "? 1.5"},
       5},
      {"whole number overflow",
       [&](Console& c) { whole = c.promptWhole("").value; },
       {"40000", "Enter", "7", "Enter"},
       {"? 40000", "", "Overflow", "Redo from start", "? 7"},
       6},
      {"refused by the caller",
       [&](Console& c) {
         // The caller's own test runs on the converted text. 1e39 is not below 1e38, so the line
         // is refused, and the refusal is shown as an Overflow. The empty second line reads as 0
         // and passes.
         text = c.promptText("Gallons", [](const std::string& s) { return textToNumber(s) < 1e38; }).value;
       },
       {"1e39", "Enter", "", "Enter"},
       {"Gallons? 1e39", "", "Overflow", "Redo from start", "Gallons?"},
       6},
  };
  for (const auto& c : cases) {
    Harness h("KAVROLIN");
    h.terminal.script(c.keys);
    h.run(c.request);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(h.row(static_cast<int>(i) + 1), c.rows[i]) << c.what << ", row " << i + 1;
    }
    // The row after the expected ones must be empty, which catches an extra message or a prompt
    // printed once too often.
    EXPECT_EQ(h.row(static_cast<int>(c.rows.size()) + 1), "") << c.what;
    EXPECT_EQ(h.screen().row(), c.endRow) << c.what;
    EXPECT_EQ(h.screen().col(), 1) << c.what;
  }
  // Three cases write the text; the last of them accepted an empty line, so nothing of the beer
  // names may remain.
  EXPECT_EQ(text, "");
  EXPECT_EQ(quantity, 1.5f);
  EXPECT_EQ(whole, 7);
}

// A number that does not fit on the row moves to the next one whole, but a prompt is split at
// column 80. From column 70 there is room for "Enter name" and its blank, and the rest goes on at
// column 1 of the next row.
TEST(PromptInput, PromptWrapsWithoutTheFitRule) {
  Harness h("KAVROLIN");
  h.terminal.script({"Stout", "Enter"});
  std::string name;
  h.run([&](Console& c) {
    c.locate(3, 70);
    name = c.promptText("Enter name of beer > ").value;
  });
  EXPECT_EQ(h.row(3).substr(69), "Enter name");
  EXPECT_EQ(h.row(4), "of beer > ? Stout");
  EXPECT_EQ(name, "Stout");
}

TEST(PromptInput, RejectedLinesLeaveTheVariableAlone) {
  Harness h("KAVROLIN");
  float pounds = 5.5f;
  std::vector<float> during;
  // Looks at the caller's variable at each of the seven waits, among them those after the refused
  // "x" and "1e39".
  h.terminal.onWait([&](const Screen&) { during.push_back(pounds); });
  h.terminal.script({"x", "Enter", "1e39", "Enter", "12", "Esc", "Enter"});
  h.run([&](Console& c) { pounds = c.promptQuantity("").value; });
  EXPECT_EQ(during, (std::vector<float>{5.5f, 5.5f, 5.5f, 5.5f, 5.5f, 5.5f, 5.5f}));
  EXPECT_EQ(pounds, 0.0f);  // Escape left an empty line: 0
}

// The flag tells the caller that its question is no longer on the row where it was written. From
// row 23 a good answer just moves the cursor to row 24. With a refused answer that first newline
// is free too, and the three after it each scroll.
TEST(PromptInput, QuestionRowScrolls) {
  struct Case {
    int row;
    std::vector<std::string> keys;
    bool scrolled;
    std::uint64_t scrolls;
  };
  const Case cases[] = {
      {23, {"2", "Enter"}, false, 0},
      {24, {"2", "Enter"}, true, 1},
      {23, {"x", "Enter", "2", "Enter"}, true, 3},  // Enter, the blank row, "Redo from start", Enter
  };
  for (const auto& c : cases) {
    Harness h("KAVROLIN");
    h.terminal.script(c.keys);
    float pounds = 0;
    PromptOutcome outcome;
    h.run([&](Console& con) {
      con.locate(c.row, 1);
      con.putText("How many pounds");
      const auto asked = con.promptQuantity("");
      pounds = asked.value;
      outcome.scrolled = asked.scrolled;
    });
    EXPECT_EQ(outcome.scrolled, c.scrolled) << "row " << c.row << " " << describe(c.keys);
    EXPECT_EQ(h.screen().scrollCount(), c.scrolls) << "row " << c.row << " " << describe(c.keys);
    EXPECT_EQ(pounds, 2.0f);
  }
}

// The interrupt ends the run in the middle of the prompt. The digits typed so far stay on the
// screen with *Break* right behind them, and since no value comes back, the caller's variable
// keeps its 1.
TEST(PromptInput, InterruptKeyEndsTheFormulator) {
  Harness h("KAVROLIN", true);
  h.terminal.script({"12", "C-c", "x"});
  float pounds = 1.0f;
  EXPECT_EQ(h.run([&](Console& c) { pounds = c.promptQuantity("").value; }), exit_status::kBreak);
  EXPECT_NE(h.text().find("? 12*Break*"), std::string::npos) << h.text();
  EXPECT_NE(h.text().find("Hit any key to return to system"), std::string::npos) << h.text();
  EXPECT_EQ(pounds, 1.0f);
}

}  // namespace
}  // namespace con
