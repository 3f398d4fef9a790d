// Number texts: the plain form, field templates, the date text, and their screen forms on the console.
#include "console/core/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <regex>

#include "console/testing/headless_terminal.h"

namespace con {
namespace {

using testing::Harness;

// Checks how numbers become text: the plain form, field templates, the date, and then the same
// output placed on a headless screen. Template cases with a good result go through expectUsing,
// which wants the exact text and no error. Failing templates have their own table, because the
// text produced before the error matters too. The values are floats or ints by the way they are
// written, and that choice selects the rules under test.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Lists the values for failure messages, marking ints and quoting texts so that 5, 5.0f and "5"
// can be told apart.
std::string describe(const std::vector<UsingValue>& values) {
  std::string out;
  for (const auto& v : values) {
    if (!out.empty()) out += ", ";
    if (const auto* f = std::get_if<float>(&v)) {
      char buf[64];
      // Nine significant digits are enough to identify any float, so 1.0005f shows as 1.00049996
      // and the reason for its rounding is visible.
      std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
      out += buf;
    } else if (const auto* i = std::get_if<int>(&v)) {
      out += "int " + std::to_string(*i);
    } else {
      out += "\"" + std::get<std::string>(v) + "\"";
    }
  }
  return "[" + out + "]";
}

// A blank or a minus comes first and a blank last, with no zero before the point. At most seven
// significant digits are shown. Small values stay fixed while seven decimals can hold them: 1e-7
// is " .0000001 ", but 1.5e-7 would need eight and goes to E notation, as does 0.01234567.
TEST(PlainNumberText, FloatForms) {
  struct Case {
    float value;
    const char* want;
  };
  const Case cases[] = {
      {5.5f, " 5.5 "},
      {5.25f, " 5.25 "},
      {-0.25f, "-.25 "},
      {100.0f, " 100 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},  // negative zero prints as zero
      {0.1f, " .1 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1.0005f, " 1.0005 "},      // the float is just below, but 7 digits round it back
      {1234567.0f, " 1234567 "},  // seven integer digits: fixed
      {1234568.5f, " 1234569 "},  // an exact half at the 8th digit goes away from zero
      {-1234568.5f, "-1234569 "},
      {12345678.0f, " 1.234568E+07 "},  // eight integer digits: E notation
      {10000000.0f, " 1E+07 "},
      {16777216.0f, " 1.677722E+07 "},
      {9999999.0f, " 9999999 "},
      {99999999.0f, " 1E+08 "},  // the float is 10^8 exactly
      {1e-7f, " .0000001 "},     // one ten-millionth: fixed
      {1e-8f, " 1E-08 "},        // one hundred-millionth: E notation
      {1.5e-7f, " 1.5E-07 "},
      {0.1234567f, " .1234567 "},
      {0.01234567f, " 1.234567E-02 "},
      {-1.5e-10f, "-1.5E-10 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
      {std::numeric_limits<float>::min(), " 1.175494E-38 "},
      {kInf, " INF "},
      {-kInf, "-INF "},
      {std::nanf(""), " NAN "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plainNumberText(c.value), c.want) << "value " << c.value;
  }
}

// Ints keep all their digits, where a float of the same size would be cut to seven. The smallest
// int is included because its positive counterpart does not fit in an int, so simply negating it
// would fail.
TEST(PlainNumberText, IntegerForms) {
  struct Case {
    int value;
    const char* want;
  };
  const Case cases[] = {
      {0, " 0 "},
      {5, " 5 "},
      {-5, "-5 "},
      {60, " 60 "},
      {32767, " 32767 "},
      {-32768, "-32768 "},
      {1000000, " 1000000 "},
      {12345678, " 12345678 "},  // a whole number's digits are exact, never E
      {std::numeric_limits<int>::min(), "-2147483648 "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plainNumberText(c.value), c.want) << "value " << c.value;
  }
}

struct UsingCase {
  const char* fieldTemplate;
  // The literal's type counts: 5 is passed as an int and 5.0f as a float, and both have to fill a
  // numeric field alike.
  std::vector<UsingValue> values;
  std::string want;
};

void expectUsing(const std::vector<UsingCase>& cases) {
  for (const auto& c : cases) {
    const UsingText got = formatUsing(c.fieldTemplate, c.values);
    EXPECT_EQ(got.text, c.want) << "template \"" << c.fieldTemplate << "\" with " << describe(c.values);
    // The text alone is not enough, since a failed format can also return the part built before
    // the error.
    EXPECT_EQ(got.error, std::nullopt)
        << "template \"" << c.fieldTemplate << "\" with " << describe(c.values);
  }
}

// A minus sign takes up one of the digit positions. In "#.##" it uses the only one before the
// point, so -0.5 prints as "-.50", while 0.5 leaves room for the zero and prints as "0.50".
TEST(FormatUsing, NumericFields) {
  expectUsing({
      {"##.##", {4.5f}, " 4.50"},
      {"##.##", {0.5f}, " 0.50"},
      {"##.##", {14.5f}, "14.50"},
      {"##.##", {-4.5f}, "-4.50"},
      {"##.##", {-0.5f}, "-0.50"},
      {"##.##", {0.0f}, " 0.00"},
      {"##.##", {-0.0f}, " 0.00"},    // negative zero has no sign
      {"##.##", {-0.001f}, "-0.00"},  // a negative that rounds to zero keeps its sign
      {"#.##", {-0.001f}, "-.00"},
      {"#.##", {-0.5f}, "-.50"},  // no free position for the zero
      {"#.##", {0.5f}, "0.50"},
      {"#.###", {1.0484f}, "1.048"},
      {"#.###", {1.04f}, "1.040"},
      {"#.###", {0.999f}, "0.999"},
      {"#.###", {1.036f}, "1.036"},
      {"###.#", {4.25f}, "  4.3"},
      {"###.#", {38.25f}, " 38.3"},
      {"##", {5.0f}, " 5"},
      {"##", {60.0f}, "60"},
      {"##", {0.4f}, " 0"},
      {"##", {0.5f}, " 1"},
      {"##", {-0.4f}, "-0"},
      {"#", {0.0f}, "0"},
      {"##", {5}, " 5"},
      {"##", {-5}, "-5"},
      {"##", {0}, " 0"},
      {"##.#", {3}, " 3.0"},
  });
}

// Rounding works on the value the float really holds, not on the decimal written in the source.
// 0.35f is slightly below 0.35 and gives 0.3, while 4.25 is held exactly and its half goes up to
// 4.3. With a minus sign, -4.3 needs two positions before the point where "#.#" has one, hence the
// percent sign.
TEST(FormatUsing, RoundingOnTheExactValue) {
  expectUsing({
      {"#.#", {4.25f}, "4.3"},  // 4.25 is exact: the half goes away from zero
      {"#.#", {-4.25f}, "%-4.3"},
      {"#.##", {0.125f}, "0.13"},  // exact half
      {"#.##", {-0.125f}, "-.13"},
      {"#.###", {1.0005f}, "1.000"},  // the float is just below the half
      {"#.##", {2.675f}, "2.67"},     // likewise
      {"#.##", {1.005f}, "1.00"},     // likewise (1.00499999...)
      {"#.#", {0.35f}, "0.3"},        // 0.349999994...
      {"#.#", {0.45f}, "0.4"},        // 0.449999988...
      {"##", {2.5f}, " 3"},
      {"##", {-2.5f}, "-3"},
      {"##.##", {9.995f}, " 9.99"},  // 9.99499989...
      {"##.##", {9.996f}, "10.00"},
      {"##.##", {1e-10f}, " 0.00"},
      {"##.##", {0.005f}, " 0.00"},  // 0.00499999988...
      {"##.##", {0.375f}, " 0.38"},  // exact half
      {"##.##", {-0.375f}, "-0.38"},
  });
}

// A number that is too wide is printed in full behind a percent sign. The excess is counted after
// rounding and includes the sign: -123456 needs 7 positions, 5 more than "##" has, so it changes
// to E notation with two digits, "-1.2E+05". 99999.5 in "#" first rounds to 100000, which is also
// five over.
TEST(FormatUsing, TooWideForTheField) {
  expectUsing({
      {"##.##", {123.4f}, "%123.40"},
      {"#.###", {10.0f}, "%10.000"},
      {"#.##", {9.996f}, "%10.00"},  // rounding adds a digit
      {"##", {99.5f}, "%100"},
      {"##", {-10.0f}, "%-10"},        // the sign needs a position too
      {"##", {123456.0f}, "%123456"},  // four over: still fixed
      {"##", {-12345}, "%-12345"},
      {"##", {1234567.0f}, "%1.2E+06"},  // five over: E notation with the field's digit count
      {"##", {-123456}, "%-1.2E+05"},
      {"##.##", {1234567.0f}, "%1.235E+06"},
      {"##.##", {99999999.0f}, "%1.000E+08"},
      {"#", {99999.5f}, "%1E+05"},
      {"##.##", {std::numeric_limits<float>::max()}, "%3.403E+38"},
      {"##.##", {kInf}, "%INF"},
      {"##.##", {-kInf}, "%-INF"},
      {"#.###", {std::nanf("")}, "%NAN"},
  });
}

// A text field is as wide as its two backslashes and the blanks between them. Longer text is cut
// and shorter text is padded on the right. With 12 blanks the field holds 14 characters, so the
// 23-character name ends at "Munich Light M".
TEST(FormatUsing, TextFieldsAndLiterals) {
  const std::string name23 = "Munich Light Malt Extra";  // 23 characters
  expectUsing({
      {"\\  \\", {std::string("abcdef")}, "abcd"},
      {"\\  \\", {std::string("ab")}, "ab  "},
      {"\\  \\", {std::string("")}, "    "},
      {"\\\\", {std::string("xyz")}, "xy"},
      {"a\\b ##", {1}, "a\\b  1"},  // a backslash without its partner is a literal
      {"x.##", {0.5f}, "x. 1"},     // a point must follow digit positions to belong to the field
      {"##.", {5.0f}, " 5."},
      {"   \\            \\ #.### ###.# ##.##",
       {name23, 1.036f, 3.0f, 0.0f},
       "   Munich Light M 1.036   3.0  0.00"},
      {"\\              \\ ##.##    ##", {std::string("Cascade"), 1.5f, 15}, "Cascade           1.50    15"},
      {"   \\               \\ ##.## ##",
       {std::string("Hallertau"), 1.0f, 60},
       "   Hallertau          1.00 60"},
      {"Total home bittering units = ###.#", {38.25f}, "Total home bittering units =  38.3"},
      {"Starting gravity will be #.###", {1.0484f}, "Starting gravity will be 1.048"},
  });
}

// With too few values, output stops at the first field left without one, after the literal text
// before it. With too many, the template starts again from its beginning and nothing is put
// between the rounds, as in "Value:  1 unitsValue:  2 units".
TEST(FormatUsing, ValuesAgainstFields) {
  expectUsing({
      {"##.## ##", {4.5f}, " 4.50 "},  // the second field and all after it are dropped
      {"##.## ##", {4.5f, 60}, " 4.50 60"},
      {"##.## ##", {1.5f, 2, 3.25f}, " 1.50  2 3.25 "},  // the template is reused
      {"Value: ## units", {1, 2}, "Value:  1 unitsValue:  2 units"},
      {"A ## B ## C", {1}, "A  1 B "},
      {"A ## B ## C", {1, 2}, "A  1 B  2 C"},
      {"A ## B ## C", {1, 2, 3}, "A  1 B  2 CA  3 B "},
      {"##", {}, ""},
  });
}

// A field that is too wide is refused before any text is made, even when a good field stands ahead
// of it. A type mismatch comes up when its field is reached, so " 1 " from the earlier field is
// kept.
TEST(FormatUsing, Errors) {
  struct Case {
    const char* fieldTemplate;
    std::vector<UsingValue> values;
    ErrorNumber error;
    std::string textBefore;
  };
  const Case cases[] = {
      {"no fields here", {1.0f}, ErrorNumber::kIllegalFunctionCall, ""},
      {"", {1.0f}, ErrorNumber::kIllegalFunctionCall, ""},
      {"#########################", {1.0f}, ErrorNumber::kIllegalFunctionCall, ""},  // 25 positions
      {"############.############", {1.0f}, ErrorNumber::kIllegalFunctionCall, ""},  // 25 with the point
      {"############.#############", {1.0f}, ErrorNumber::kIllegalFunctionCall, ""},
      {"ok ## then #########################", {1}, ErrorNumber::kIllegalFunctionCall, ""},
      {"##", {std::string("text")}, ErrorNumber::kTypeMismatch, ""},
      {"\\  \\", {1.0f}, ErrorNumber::kTypeMismatch, ""},
      {"\\  \\", {1}, ErrorNumber::kTypeMismatch, ""},
      {"## \\  \\", {1, 2}, ErrorNumber::kTypeMismatch, " 1 "},
  };
  for (const auto& c : cases) {
    const UsingText got = formatUsing(c.fieldTemplate, c.values);
    EXPECT_EQ(got.error, c.error) << "template \"" << c.fieldTemplate << "\" with " << describe(c.values);
    EXPECT_EQ(got.text, c.textBefore) << "template \"" << c.fieldTemplate << "\" with " << describe(c.values);
  }
  // 24 positions, the point included, is the widest field.
  EXPECT_EQ(formatUsing("########################", {1.0f}).text, std::string(23, ' ') + "1");
  // Eleven positions, the point and twelve decimals make 24. The 1 takes the last position before
  // the point, which leaves ten blanks.
  EXPECT_EQ(formatUsing("###########.############", {1.0f}).text,
            std::string(10, ' ') + "1." + std::string(12, '0'));
}

// Month and day are padded to two digits and the year to four, so the text is always ten
// characters in these cases.
TEST(DateText, MonthDayYear) {
  struct Case {
    int year, month, day;
    const char* want;
  };
  const Case cases[] = {
      {2026, 5, 3, "05-03-2026"},
      {1999, 12, 31, "12-31-1999"},
      {800, 1, 1, "01-01-0800"},
  };
  for (const auto& c : cases) EXPECT_EQ(dateText(c.year, c.month, c.day), c.want);
}

// --- The screen forms on the console ---

TEST(ConsoleNumbers, PutNumberFollowsTheFitRule) {
  struct Case {
    int column;
    float value;
    int wantRow, wantStartColumn;
  };
  const Case cases[] = {
      {76, 5.5f, 10, 76},  // " 5.5 " needs 5 cells: 5 left
      {77, 5.5f, 11, 1},   // 4 left: starts on the next row
      {1, 5.5f, 10, 1},
  };
  for (const auto& c : cases) {
    Harness h("KAVROLIN");
    h.run([&](Console& con) {
      con.locate(10, c.column);
      con.putNumber(c.value);
    });
    // The number begins with a blank for its sign, so the first 5 is one cell after the start and
    // the second is three cells after it.
    EXPECT_EQ(h.screen().at(c.wantRow, c.wantStartColumn + 1).ch, '5') << "column " << c.column;
    EXPECT_EQ(h.screen().at(c.wantRow, c.wantStartColumn + 3).ch, '5') << "column " << c.column;
  }
}

TEST(ConsoleNumbers, PutUsingWrapsInPlaceAndEndsTheLine) {
  Harness h("KAVROLIN");
  h.run([](Console& c) {
    c.locate(10, 77);
    // The five characters start at column 77, so four fit and the final 0 lands on row 11. Unlike
    // putNumber, this call does not move the text as a whole.
    c.putUsing("##.##", {4.5f}, false);  // not moved: wraps at column 80
    c.locate(12, 1);
    c.putUsing("##.## ##", {4.5f}, true);
  });
  EXPECT_EQ(h.row(10).substr(76), " 4.5");
  EXPECT_EQ(h.row(11), "0");
  EXPECT_EQ(h.row(12), " 4.50");
  EXPECT_EQ(h.screen().row(), 13);
  EXPECT_EQ(h.screen().col(), 1);
}

TEST(ConsoleNumbers, PutUsingTypeMismatchIsFatal) {
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  EXPECT_EQ(h.run([](Console& c) { c.putUsing("Name \\  \\", {1.5f}, true); }), exit_status::kFatal);
  // The literal text before the bad field is already on the screen, and the message begins on a
  // row of its own.
  EXPECT_NE(h.text().find("Name\nType mismatch in module KAVROLIN"), std::string::npos) << h.text();
}

TEST(ConsoleNumbers, TodayText) {
  Harness h("KAVROLIN");
  h.console.setTodayForTesting(2026, 5, 3);
  EXPECT_EQ(h.console.todayText(), "05-03-2026");

  // This console has no date set, so it has to take today's from the system.
  Harness real("KAVROLIN");
  const std::string today = real.console.todayText();
  // Ends the test on a malformed text, because taking the year out of it below could throw.
  ASSERT_TRUE(std::regex_match(today, std::regex("[01][0-9]-[0-3][0-9]-[0-9]{4}"))) << today;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The year begins after the six characters of month, day and dashes; tm_year counts from 1900.
  EXPECT_EQ(std::stoi(today.substr(6)), local.tm_year + 1900) << today;  // (unless run across midnight)
}

}  // namespace
}  // namespace con
