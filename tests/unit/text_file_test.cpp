// Text files: the item and line readers as byte tables, the writers byte for byte, and the error mapping.
#include "console/core/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <variant>

#include "console/testing/headless_terminal.h"
#include "tests/support/data_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/printable.h"
#include "tests/support/temp_dir.h"

namespace con {
namespace {

namespace fs = std::filesystem;
using testing::Harness;

using testsupport::printable;

using testsupport::TempDir;

using testsupport::readBytes;
using testsupport::writeBytes;

// One read and what it must give; the kind of read follows the type of the expected value.
using Item = std::variant<std::string, std::int16_t, float>;

// Puts the type in front of the value, so that a whole 7 and a float 7 compare as different and a
// failure prints readably.
std::string show(const Item& item) {
  if (const auto* text = std::get_if<std::string>(&item)) return "text \"" + printable(*text) + "\"";
  if (const auto* whole = std::get_if<std::int16_t>(&item)) return "whole " + std::to_string(*whole);
  char buf[48];
  // Nine significant digits are enough to tell any two different floats apart.
  std::snprintf(buf, sizeof buf, "float %.9g", static_cast<double>(std::get<float>(item)));
  return buf;
}

// Only the type held in `want` matters here, since it picks the readItem overload. The failure
// cases rely on this: the value of their last item is a mere placeholder for the kind of read.
Item readLike(TextFile& file, const Item& want) {
  if (std::holds_alternative<std::string>(want)) {
    std::string text;
    file.readItem(text);
    return text;
  }
  if (std::holds_alternative<std::int16_t>(want)) {
    // No case expects -1, so a read that returned without storing anything would show.
    std::int16_t whole = -1;
    file.readItem(whole);
    return whole;
  }
  float quantity = -1;
  file.readItem(quantity);
  return quantity;
}

// A plain int would be a narrowing conversion to both number types of Item and could not choose
// one, so the tables wrap their whole numbers in this.
std::int16_t whole(int v) {
  return static_cast<std::int16_t>(v);
}

// Each case read exactly, and as a data file (which reads a file without any CR as one with CR LF line ends;
// `asData` when that gives other items).
TEST(TextFileItems, DelimiterRules) {
  // For example, "1\n2,3" read exactly gives 12 and 3, because the LF inside the number is passed
  // over. As a data file the same LF becomes a CR LF that ends the field, which gives 1, 2 and 3.
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Item> items;
    bool endAfter;                  // atEnd once the items are read
    std::vector<Item> asData = {};  // the items read as a data file, when not the same; then at the end
  };
  // Rows that look alike differ in one rule. In "12 7" the space ends the number field, while in
  // "ab cd" it belongs to the text. In "1,,2" the first number takes one comma with it, so the
  // second comma leaves an empty item for the text read that follows.
  const std::vector<Case> cases = {
      {"three items on a line, then the next line",
       "Pale Malt,1.04,3\r\nNext",
       {"Pale Malt", "1.04", "3", "Next"},
       true},
      {"number between spaces", "  12  ,7", {whole(12), whole(7)}, true},
      {"space ends a number field", "12 7\r\n", {whole(12), whole(7)}, true},
      {"letters give 0", "abc,5", {0.0f, 5.0f}, true},
      {"a number followed by letters reads the number", "12ab,3", {whole(12), whole(3)}, true},
      {"LF inside a number field ignored",
       "1\n2,3",
       {whole(12), whole(3)},
       true,
       {whole(1), whole(2), whole(3)}},
      {"LF inside a number field of a CR LF file", "1\n2,3\r\n", {whole(12), whole(3)}, true},
      {"whole numbers round halves to even",
       "2.5,3.5,-2.5,0.5",
       {whole(2), whole(4), whole(-2), whole(0)},
       true},
      {"whole number limits", "32767,-32768", {whole(32767), whole(-32768)}, true},
      {"exponent forms", "1E2,2.5d-1", {100.0f, 0.25f}, true},
      {"largest float", "3.4028235E38", {FLT_MAX}, true},
      {"count and quoted records across lines", "3\r\n\"A, B\",1.5\r\n", {whole(3), "A, B", 1.5f}, true},
      {"number field ends at CR", "5\r\n6", {whole(5), whole(6)}, true},
      {"a second comma is left for the next item", "1,,2", {whole(1), "", whole(2)}, true},
      {"name, float, float, next line", "Pale Malt,1.04,3\r\nNext", {"Pale Malt", 1.04f, 3.0f, "Next"}, true},
      {"leading spaces skipped, trailing spaces cut", "   Crystal  ,x", {"Crystal", "x"}, true},
      {"quotes keep commas and line ends", "\"a,b\r\nc\",next", {"a,b\r\nc", "next"}, true},
      {"spaces and CR LF after a closing quote", "\"q\"  \r\nz", {"q", "z"}, true},
      {"text after a closing quote stays", "\"q\"rest,z", {"q", "rest", "z"}, true},
      {"bare LF dropped from an unquoted text", "ab\ncd,e", {"abcd", "e"}, true, {"ab", "cd", "e"}},
      {"bare LF dropped in a CR LF file", "ab\ncd,e\r\n", {"abcd", "e"}, true},
      {"LF line ends alone",
       "Pale,1.04,3\nNext,2\n",
       {"Pale", 1.04f, 3.0f, whole(2)},
       true,
       {"Pale", 1.04f, 3.0f, "Next", whole(2)}},
      {"unquoted text runs to CR, inner spaces kept", "ab cd\r\nef", {"ab cd", "ef"}, true},
      {"empty item between commas", "a,,b", {"a", "", "b"}, true},
      {"CR without LF ends an item", "a\rb", {"a", "b"}, true},
      {"tabs are not skipped", "\tx,y", {"\tx", "y"}, true},
      {"end of data inside quotes ends the item", "\"abc", {"abc"}, true},
      {"Ctrl+Z ends the data",
       "a,b\x1A"
       "c,d",
       {"a", "b"},
       true},
      {"CP437 bytes as stored", "\xB0\xDB\x80,\x01", {"\xB0\xDB\x80", "\x01"}, true},
      {"a line with a trailing comma leaves an empty item", "x,\r\n", {"x", ""}, true},
      {"spaces before the end", "x   ", {"x"}, true},
      // The longest item, in each of the three ways an item is read.
      {"an unquoted text of the longest length",
       std::string(TextFile::kLongestText, 'u') + ",z",
       {std::string(TextFile::kLongestText, 'u'), "z"},
       true},
      {"a quoted text of the longest length",
       "\"" + std::string(TextFile::kLongestText, 'q') + "\",z",
       {std::string(TextFile::kLongestText, 'q'), "z"},
       true},
      {"a number field of the longest length",
       std::string(TextFile::kLongestText - 1, '0') + "7,8",
       {whole(7), whole(8)},
       true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const TextFile::Reading reading : {TextFile::Reading::Exact, TextFile::Reading::Data}) {
      // An empty asData list means that both ways of reading must give the same items.
      const bool asData = reading == TextFile::Reading::Data && !c.asData.empty();
      SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes.substr(0, 60)) +
                   (asData ? " as data" : ""));
      writeBytes(dir.file("items.dat"), c.bytes);
      Harness h("KAVROLIN");
      // Both lists grow in step inside the run, so a run that a failed read cut short would still
      // leave them equal. The status check below is what catches that.
      std::vector<std::string> got, want;
      bool endAfter = false;
      const int status = h.run([&](Console& con) {
        TextFile file(con);
        file.open(dir.file("items.dat"), FileMode::Input, TextFile::kDefaultBufferSize, reading);
        for (const Item& item : asData ? c.asData : c.items) {
          got.push_back(show(readLike(file, item)));
          want.push_back(show(item));
        }
        // Asked while the file is still open, because the answer belongs to the position just
        // after the last item.
        endAfter = file.atEnd();
        file.close();
      });
      // A status of -1 means that the function ran to its end without a fatal error. The screen
      // text is added because the error report stands there.
      EXPECT_EQ(status, -1) << h.text();
      EXPECT_EQ(got, want);
      // A separate data list always reads to the end of the file, whatever endAfter says of the
      // exact reading.
      EXPECT_EQ(endAfter, asData || c.endAfter);
    }
  }
}

// Checks both which error comes and when: every item before the last must read without trouble,
// and the last must end the program.
TEST(TextFileItems, FailuresEndTheProgram) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<Item> items;  // the last one fails
    const char* message;
  };
  // Two edges are worth knowing. "32767.5" rounds to the even 32768, which no longer fits. "a,"
  // has nothing after its comma and so fails at the second item, whereas a comma followed by CR LF
  // still leaves an empty item.
  const std::vector<Case> cases = {
      {"empty file", "", {""}, "Input past end of file"},
      {"only spaces", "   ", {whole(0)}, "Input past end of file"},
      {"after the last item", "a,", {"a", ""}, "Input past end of file"},
      {"after the last line end", "a\r\n", {"a", 0.0f}, "Input past end of file"},
      {"starts with Ctrl+Z", std::string("\x1A") + "5", {whole(5)}, "Input past end of file"},
      {"whole number too big", "40000", {whole(0)}, "Overflow"},
      {"whole number too small", "-32769", {whole(0)}, "Overflow"},
      {"whole number rounding out of range", "32767.5", {whole(0)}, "Overflow"},
      {"gravity beyond the float", "1E39", {0.0f}, "Overflow"},
      {"negative beyond the float", "-1E39", {0.0f}, "Overflow"},
      {"beyond the double", "1E400", {0.0f}, "Overflow"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes));
    writeBytes(dir.file("items.dat"), c.bytes);
    Harness h("KAVROLIN");
    // The fatal report waits for a key before the program ends, and this is the key.
    h.terminal.script({"x"});
    // Counts the reads that came back. The failing one leaves the function before the increment,
    // so the count must be one less than the number of items.
    int reads = 0;
    const int status = h.run([&](Console& con) {
      // Supplies the line number and the address of the report. Without such a scope the report
      // names no line and gives the address 0000:0000.
      const ErrorSiteScope site(con, ErrorSite{120, 0x1A2B, 0x00C4});
      TextFile file(con, dir.file("items.dat"), FileMode::Input);
      for (const Item& item : c.items) {
        readLike(file, item);
        ++reads;
      }
    });
    EXPECT_EQ(status, exit_status::kFatal);
    EXPECT_EQ(reads, static_cast<int>(c.items.size()) - 1);
    EXPECT_NE(h.text().find(std::string(c.message) + " in line 120 of module KAVROLIN at address 1A2B:00C4"),
              std::string::npos)
        << h.text();
    // The file was not closed by the function itself, so an empty channel shows that the fatal
    // ending let go of it.
    EXPECT_EQ(h.channel(), nullptr);
  }
}

// Each case read exactly and as a data file (`asData` when that gives other lines).
TEST(TextFileLines, LineRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    // Small buffers put the line ends at a refill. With three bytes, "ab\r\ncd" splits between the
    // CR and its LF, and the LF must still not count as part of the next line.
    int bufferSize = TextFile::kDefaultBufferSize;
    std::vector<std::string> asData = {};
  };
  // A bare LF is ordinary text when read exactly, so "a\nb\nc\n" is one line that includes its
  // last LF. As a data file it is three lines. An LF that ends the file does not add an empty line
  // after it.
  const std::vector<Case> cases = {
      {"commas and quotes kept", "a, \"b\" ,c\r\nnext\r\n", {"a, \"b\" ,c", "next"}},
      {"leading spaces kept", "  lead\r\n", {"  lead"}},
      {"bare LF stays in the line", "one\ntwo\r\n", {"one\ntwo"}},
      {"bare LF file", "a\nb\nc\n", {"a\nb\nc\n"}, TextFile::kDefaultBufferSize, {"a", "b", "c"}},
      {"LF alone with a one-byte buffer", "ab\n\ncd", {"ab\n\ncd"}, 1, {"ab", "", "cd"}},
      {"last line without CR LF", "first\r\nlast", {"first", "last"}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"CR alone ends a line", "a\rb", {"a", "b"}},
      {"Ctrl+Z ends the data",
       "ab\x1A"
       "cd\r\n",
       {"ab"}},
      {"Ctrl+Z right after a line end", "ab\r\n\x1A\r\nmore", {"ab"}},
      {"CP437 bytes as stored", "\xC9\xCD\xBB\x01\x07\r\n", {"\xC9\xCD\xBB\x01\x07"}},
      {"page-break line", "~\r\n~ \r\n", {"~", "~ "}},
      {"a line far longer than the buffer",
       std::string(2000, 'x') + "\r\ny",
       {std::string(2000, 'x'), "y"},
       79},
      {"CR LF split across buffer refills", "ab\r\ncd\r\n", {"ab", "cd"}, 3},
      {"one-byte buffer", "ab\r\n\"c\"\r\n", {"ab", "\"c\""}, 1},
      {"a line of the longest length",
       std::string(TextFile::kLongestText, 'x') + "\r\ny",
       {std::string(TextFile::kLongestText, 'x'), "y"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const TextFile::Reading reading : {TextFile::Reading::Exact, TextFile::Reading::Data}) {
      // As in the item test, a list of its own is used only where the data reading differs.
      const bool asData = reading == TextFile::Reading::Data && !c.asData.empty();
      SCOPED_TRACE(std::string(c.what) + ": " + printable(c.bytes.substr(0, 60)) +
                   (asData ? " as data" : ""));
      writeBytes(dir.file("recipe.lst"), c.bytes);
      Harness h("KELDRIM");
      std::vector<std::string> got;
      // The loop asks atEnd before each line, so these cases also check that it turns true right
      // after the last line and not one read later.
      const int status = h.run([&](Console& con) {
        TextFile file(con);
        file.open(dir.file("recipe.lst"), FileMode::Input, c.bufferSize, reading);
        while (!file.atEnd()) got.push_back(file.readLine());
        file.close();
      });
      EXPECT_EQ(status, -1) << h.text();
      EXPECT_EQ(got, asData ? c.asData : c.lines);
    }
  }
}

// How a data file's bytes are taken: line ends, UTF-8 and its mark, and code page 437 as it is.
TEST(DataText, LineEndsAndEncodings) {
  struct Case {
    const char* what;
    std::string bytes, read;
  };
  // The last case puts a CR and a byte that is not UTF-8 behind Ctrl+Z. If they counted, the CR
  // would keep the LF bare and the other byte would make the whole text code page 437.
  const Case cases[] = {
      {"CR LF as it is", "a,1\r\nb\r\n", "a,1\r\nb\r\n"},
      {"LF alone", "a,1\nb\n", "a,1\r\nb\r\n"},
      {"one CR anywhere keeps every bare LF", "a\nb\r\nc\n", "a\nb\r\nc\n"},
      {"no line end at all", "5", "5"},
      {"UTF-8 letters become code page 437", "Ch\xC3\xA2teau \xC3\x9C \xC2\xBD \xE2\x96\x91\r\n",
       "Ch\x83teau \x9A \xAB \xB0\r\n"},
      {"UTF-8 with LF alone", "Caf\xC3\xA9\n", "Caf\x82\r\n"},
      {"the byte order mark skipped",
       "\xEF\xBB\xBF"
       "2\r\nA,1\r\n",
       "2\r\nA,1\r\n"},
      {"the mark before UTF-8 letters", "\xEF\xBB\xBF\xC3\xA9\n", "\x82\r\n"},
      {"not UTF-8: code page 437 as it is", "\x82\xB0\xDB\r\n", "\x82\xB0\xDB\r\n"},
      {"one bad sequence makes it code page 437", "\xC3\xA9 \xC3\r\n", "\xC3\xA9 \xC3\r\n"},
      {"an overlong form is not UTF-8", "\xC0\xAF\r\n", "\xC0\xAF\r\n"},
      {"nothing after Ctrl+Z counts", "a\nb\x1A\r\xFF", "a\r\nb"},
  };
  for (const Case& c : cases) {
    const DataText text = dataText(c.bytes);
    // Both sides go through printable so that a failure shows control codes and high bytes in
    // readable form.
    EXPECT_EQ(printable(text.bytes), printable(c.read)) << c.what;
    EXPECT_EQ(text.line, 0u) << c.what;
  }
}

// Here the bytes are valid UTF-8 but hold a character with no place in the code page. Only the
// reported line and character are checked, not the converted bytes.
TEST(DataText, ACharacterCodePage437LacksIsNamedWithItsLine) {
  struct Case {
    std::string bytes;
    std::size_t line;
    char32_t character;
  };
  const Case cases[] = {
      {"2\r\nA,1\r\nK\xC5\x91r\xC3\xB6s,2\r\n", 3, 0x151},  // o with double acute
      {"\xE2\x82\xAC\n", 1, 0x20AC},                        // the euro sign
      {"a\n\xC2\x9B"
       "2J\n",
       2, 0x9B},                      // a C1 control
      {"\xE2\x99\xAA\n", 1, 0x266A},  // the note glyph of code 13 (CR), never a control
      {"\xF0\x9F\x8D\xBA\n", 1, 0x1F37A},
  };
  for (const Case& c : cases) {
    const DataText text = dataText(c.bytes);
    EXPECT_EQ(text.line, c.line) << printable(c.bytes);
    EXPECT_EQ(text.character, c.character) << printable(c.bytes);
  }
}

TEST(DataText, TheReportNamesTheFileTheLineAndTheCharacter) {
  // By its bare name, as the programs open it, so the report stays within its row whatever the folder.
  const testsupport::DataFolder folder;
  // The third line holds the character that cannot be converted. The file has LF ends alone, so
  // its lines are counted by LF.
  folder.write("malt.dat", "2\nPale,1.036,3\nK\xC5\x91r\xC3\xB6s,1.030,2\n");
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  const int status = h.run([&](Console& con) {
    // The report then carries two line numbers: 3 is the line in the data file, and 120 is the
    // program line set here.
    const ErrorSiteScope site(con, ErrorSite{120, 0x1A2B, 0x00C4});
    // Opening is enough to end the run. The function reads nothing, so the whole file must have
    // been checked by the constructor.
    TextFile file(con, "malt.dat", FileMode::Input);
  });
  EXPECT_EQ(status, exit_status::kFatal);
  // The report runs on into the next row where it is longer than one.
  std::string report = h.text();
  // The message may break at any column where a row is full, so the row ends are removed before it
  // is searched for.
  std::erase(report, '\n');
  EXPECT_NE(report.find("Character not in code page 437 in malt.dat (line 3, U+0151) in line 120 of module "
                        "KAVROLIN at address 1A2B:00C4"),
            std::string::npos)
      << h.text();
  // The error line can show the character itself in UTF-8, while the report on the screen gives
  // only its code point.
  EXPECT_EQ(h.errorLine, std::string("malt.dat") + ": line 3: '\xC5\x91' (U+0151) has no code page 437 form");
  EXPECT_EQ(h.channel(), nullptr);
}

// The first readLine takes the only line and the second one ends the run, so the two atEnd answers
// are taken around the first.
TEST(TextFileLines, ReadingPastTheLastLineIsInputPastEnd) {
  TempDir dir;
  writeBytes(dir.file("recipe.lst"), "only\r\n");
  Harness h("KELDRIM");
  h.terminal.script({"x"});
  // Each starts as the opposite of what is expected, so an answer that was never stored fails the
  // test.
  bool endBefore = true, endAfter = false;
  const int status = h.run([&](Console& con) {
    TextFile file(con, dir.file("recipe.lst"), FileMode::Input, 79);
    endBefore = file.atEnd();
    file.readLine();
    endAfter = file.atEnd();
    file.readLine();
  });
  EXPECT_FALSE(endBefore);
  EXPECT_TRUE(endAfter);
  EXPECT_EQ(status, exit_status::kFatal);
  // No error site is set, hence no line number and a zero address. The seven-letter module name is
  // followed by two spaces, where the eight-letter KAVROLIN has one.
  EXPECT_NE(h.text().find("Input past end of file in module KELDRIM  at address 0000:0000"),
            std::string::npos)
      << h.text();
}

TEST(TextFileWriting, BytesAreExact) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  // Output mode must discard what the file held, which the exact comparison at the end would
  // reveal.
  writeBytes(path, "old contents that must go\r\n");
  Harness h("KAVROLIN");
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Output);
    file.putText("Recipe for ");
    // A number is written with a place for its sign in front and a space behind: 5.5 becomes " 5.5
    // " and -0.25 becomes "-.25 ". Together with the spaces of the texts around it, this gives the
    // double spaces in the expected line.
    file.putNumber(5.5f);
    file.putLine(" gallons of wort");
    file.putLine(" ");
    file.putLine();
    file.putNumber(5.25f);
    file.putNumber(-0.25f);
    file.putLine(std::string(300, 'w'));  // no line width in a file
    // putText adds no line end, so the text appended later must follow the form feed directly.
    file.putText("\xB0\xDB\x0C");
    file.close();
    // Append goes on exactly where the closed file stopped and adds no CR LF of its own.
    TextFile more(con, path, FileMode::Append);
    more.putLine("appended");
    more.close();
  });
  EXPECT_EQ(status, -1) << h.text();
  const std::string want = "Recipe for  5.5  gallons of wort\r\n \r\n\r\n 5.25 -.25 " +
                           std::string(300, 'w') +
                           "\r\n\xB0\xDB\x0C"
                           "appended\r\n";
  EXPECT_EQ(printable(readBytes(path)), printable(want));
}

TEST(TextFileWriting, TemplatesWriteTheirText) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  Harness h("KAVROLIN");
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Output);
    // The two backslashes and the 14 spaces between them make a field 16 wide. "Pale Malt" is
    // filled up with 7 spaces, then come the template's own space and " 6.00", which is 5 wide.
    file.putUsing("\\              \\ ##.##", {std::string("Pale Malt"), 6.0f}, true);
    // There are two fields but one value. The output goes on through the space after the first
    // field and stops before the second. With false no line end follows, so the next text
    // continues on the same row.
    file.putUsing("##.## ##", {4.5f}, false);
    // 38.25 lies exactly halfway and is written as 38.3, so a template rounds such a half up here
    // and not to the even digit.
    file.putUsing("Total home bittering units = ###.#", {38.25f}, true);
    file.close();
  });
  EXPECT_EQ(status, -1) << h.text();
  EXPECT_EQ(printable(readBytes(path)),
            printable("Pale Malt         6.00\r\n 4.50 Total home bittering units =  38.3\r\n"));
}

TEST(TextFileWriting, AppendCreatesAMissingFile) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  Harness h("KAVROLIN");
  h.run([&](Console& con) {
    // A file that is not there is no error in this mode, whereas opening it for input would report
    // "File not found".
    TextFile file(con, path, FileMode::Append);
    file.putLine("x");
  });  // closed by its destructor
  EXPECT_EQ(readBytes(path), "x\r\n");
}

// While a TextFile is open the console knows it as its channel. This is how an error that has
// nothing to do with the file can still close it.
TEST(TextFileChannel, TheOpenFileIsTheConsolesChannelAndEndingsCloseIt) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  // Compared with null after the run and not followed, because the file it was taken from no
  // longer exists by then.
  const OpenChannel* during = nullptr;
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Output);
    during = RunnerAccess::channel(con);
    file.putLine("first section");
    con.setColor(32);  // any fatal error
  });
  EXPECT_NE(during, nullptr);
  EXPECT_EQ(status, exit_status::kFatal);
  EXPECT_EQ(h.channel(), nullptr);
  // The line was written before the error and close was not called by the function, so finding it
  // on disk shows that the ending wrote out what was pending.
  EXPECT_EQ(readBytes(path), "first section\r\n");
}

// The names in a folder, to see that no temporary file is left behind.
std::vector<std::string> namesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  // A directory iterator gives the names in no fixed order, so they are sorted to compare equal
  // with a list.
  std::sort(names.begin(), names.end());
  return names;
}

// In Replace mode the new text grows somewhere other than under the final name, and close puts it
// in place. The checks look at the name during the writing and again after it.
TEST(TextFileReplacing, TheNameHoldsTheOldVersionUntilCloseThenAllOfTheNew) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  writeBytes(path, "old report\r\n");
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so
  // permissions that were not carried over would show.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Harness h("KAVROLIN");
  std::string whileWriting;
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Replace);
    file.putLine("new heading");
    file.putLine("new section");
    // Read by name while the writer is still open. It must see the complete old report, not an
    // empty or half-written file.
    whileWriting = readBytes(path);
    file.close();
  });
  EXPECT_EQ(status, -1) << h.text();
  EXPECT_EQ(whileWriting, "old report\r\n");
  EXPECT_EQ(readBytes(path), "new heading\r\nnew section\r\n");
  // One name in the folder means that the file used for the new version did not stay behind.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"recipe.prn"});
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
      << "the replaced file's permissions are kept";
}

TEST(TextFileReplacing, AnEndingBeforeCloseLeavesTheOldVersion) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  writeBytes(path, "old report\r\n");
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Replace);
    // In Output mode the same ending keeps the lines written so far. Here it must drop them,
    // because only an explicit close puts the new version in place.
    file.putLine("half of a new report");
    con.setColor(32);  // any fatal error
  });
  EXPECT_EQ(status, exit_status::kFatal);
  EXPECT_EQ(readBytes(path), "old report\r\n");
  // The abandoned new version must be removed as well, not just left unused.
  EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"recipe.prn"});
}

TEST(TextFileReplacing, ASymbolicLinkIsReplacedNotFollowed) {
  TempDir dir;
  const std::string path = dir.file("recipe.prn");
  writeBytes(dir.file("elsewhere.txt"), "keep me\r\n");
  // The target is relative and so is looked up from the link's own folder, which is where the
  // other file lies.
  fs::create_symlink("elsewhere.txt", path);
  Harness h("KAVROLIN");
  EXPECT_EQ(h.run([&](Console& con) {
    TextFile file(con, path, FileMode::Replace);
    file.putLine("report");
    file.close();
  }),
            -1)
      << h.text();
  // symlink_status looks at the name itself. Plain status would follow a link that was still there
  // and call its target a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
  EXPECT_EQ(readBytes(path), "report\r\n");
  // Reading the report by its name would succeed through a link too, so the target must be checked
  // separately for being unchanged.
  EXPECT_EQ(readBytes(dir.file("elsewhere.txt")), "keep me\r\n");
}

TEST(TextFileChannel, WrongDirectionIsBadFileMode) {
  TempDir dir;
  writeBytes(dir.file("a.dat"), "x\r\n");
  struct Case {
    const char* what;
    FileMode mode;
    std::function<void(TextFile&)> use;
  };
  // The cases share one file and run in this order. The second empties it by opening it for
  // output, which does no harm because the third needs no contents.
  const Case cases[] = {
      {"write to an input file", FileMode::Input, [](TextFile& f) { f.putLine("x"); }},
      {"read from an output file", FileMode::Output, [](TextFile& f) { f.readLine(); }},
      {"end test on an append file", FileMode::Append, [](TextFile& f) { f.atEnd(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h("KAVROLIN");
    h.terminal.script({"x"});
    EXPECT_EQ(h.run([&](Console& con) {
      // The opening succeeds in each mode, so the error must come from the use that follows.
      TextFile file(con, dir.file("a.dat"), c.mode);
      c.use(file);
    }),
              exit_status::kFatal);
    // No error site is set, so "in module" follows the message directly, with no line number
    // between them.
    EXPECT_NE(h.text().find("Bad file mode in module"), std::string::npos) << h.text();
  }
}

// --- Operating-system errors ---

TEST(TextFileErrors, ErrnoMapping) {
  struct Case {
    int osError;
    FileStep step;
    ErrorNumber number;
  };
  // The step matters as much as the error number. ENOENT is "not found" only for input, since for
  // output it is the folder that is absent. EIO is a media error when reading but a device error
  // when writing or closing. EROFS is kept apart from EACCES.
  const Case cases[] = {
      {ENOENT, FileStep::OpenInput, ErrorNumber::kFileNotFound},
      {ENOENT, FileStep::OpenOutput, ErrorNumber::kPathFileAccess},
      {EISDIR, FileStep::OpenInput, ErrorNumber::kPathFileAccess},
      {EISDIR, FileStep::OpenOutput, ErrorNumber::kPathFileAccess},
      {EACCES, FileStep::OpenInput, ErrorNumber::kPathFileAccess},
      {EACCES, FileStep::OpenOutput, ErrorNumber::kPathFileAccess},
      {EPERM, FileStep::OpenOutput, ErrorNumber::kPathFileAccess},
      {EROFS, FileStep::OpenOutput, ErrorNumber::kPermissionDenied},
      {ENOSPC, FileStep::OpenOutput, ErrorNumber::kDiskFull},
      {ENOSPC, FileStep::Write, ErrorNumber::kDiskFull},
      {EDQUOT, FileStep::Write, ErrorNumber::kDiskFull},
      {EFBIG, FileStep::Write, ErrorNumber::kDiskFull},
      {ENOSPC, FileStep::Close, ErrorNumber::kDiskFull},
      {EIO, FileStep::Read, ErrorNumber::kDiskMediaError},
      {EIO, FileStep::Write, ErrorNumber::kDeviceIoError},
      {EIO, FileStep::Close, ErrorNumber::kDeviceIoError},
      {ENOMEDIUM, FileStep::OpenInput, ErrorNumber::kDiskNotReady},
      {ENXIO, FileStep::Read, ErrorNumber::kDiskNotReady},
      {EMFILE, FileStep::OpenInput, ErrorNumber::kPathFileAccess},
      {EINVAL, FileStep::Write, ErrorNumber::kDeviceIoError},
  };
  for (const Case& c : cases) {
    // The mapping is a plain function of the two values, so errors that are hard to cause with
    // real files can be checked here.
    EXPECT_EQ(fileErrorNumber(c.osError, c.step), c.number)
        << "errno " << c.osError << " (" << std::strerror(c.osError) << ") at step "
        << static_cast<int>(c.step);
  }
}

// Opens a file on a console and reports the error message that ended the run ("" when none did).
std::string messageOfOpening(const std::string& path, FileMode mode, std::string_view write = {}) {
  Harness h("KELDRIM");
  h.terminal.script({"x"});
  const int status = h.run([&](Console& con) {
    TextFile file(con, path, mode);
    if (!write.empty()) file.putText(write);
    // Closing belongs to what is tested: a failure that comes only when the file is finished must
    // be reported too.
    file.close();
  });
  if (status == -1) return "";
  const std::string text = h.text();
  const std::size_t at = text.find(" in module KELDRIM  at address ");
  // Gives back the whole screen, so a run that ended in some other way fails the comparison with
  // its text in view.
  if (at == std::string::npos) return "no report: " + text;
  // The message is what stands between the start of its row and " in module". If there is no line
  // break before it, the row is the first one and the text is taken from position 0.
  const std::size_t start = text.rfind('\n', at);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     at - (start == std::string::npos ? 0 : start + 1));
}

// These errors come from the real system calls, so they check that the number each one sets leads
// to the right message. The folder "gone" is not created at any point.
TEST(TextFileErrors, RealFiles) {
  TempDir dir;
  fs::create_directory(dir.path() / "folder");
  struct Case {
    const char* what;
    std::string path;
    FileMode mode;
    const char* message;
  };
  const Case cases[] = {
      {"missing input", dir.file("hop.dat"), FileMode::Input, "File not found"},
      {"directory as input", dir.file("folder"), FileMode::Input, "Path/File access error"},
      {"directory as output", dir.file("folder"), FileMode::Output, "Path/File access error"},
      {"directory for append", dir.file("folder"), FileMode::Append, "Path/File access error"},
      {"output in a missing folder", dir.file("gone/recipe.prn"), FileMode::Output, "Path/File access error"},
      {"directory replaced", dir.file("folder"), FileMode::Replace, "Path/File access error"},
      {"replacing in a missing folder", dir.file("gone/recipe.prn"), FileMode::Replace,
       "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(messageOfOpening(c.path, c.mode), c.message);
  }
}

// Permissions do not bind the superuser, so under root the checks run in a child that has become "nobody".
void checkPermissionErrors(const TempDir& dir) {
  // Written first, because after the next step its owner could not open it for writing either.
  writeBytes(dir.file("locked.dat"), "x");
  fs::permissions(dir.file("locked.dat"), fs::perms::none);
  fs::create_directory(dir.path() / "readonly");
  // Read and execute let the folder be entered and listed, but no new name can be made in it.
  fs::permissions(dir.path() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
  // All six openings run while this array is built. The locked file must refuse to be replaced
  // even though its folder accepts new files, so the folder's permissions alone do not decide it.
  const std::pair<std::string, std::string> checks[] = {
      {messageOfOpening(dir.file("locked.dat"), FileMode::Input), "Path/File access error"},
      {messageOfOpening(dir.file("locked.dat"), FileMode::Output), "Path/File access error"},
      {messageOfOpening(dir.file("locked.dat"), FileMode::Append), "Path/File access error"},
      {messageOfOpening(dir.file("readonly/recipe.prn"), FileMode::Output), "Path/File access error"},
      {messageOfOpening(dir.file("locked.dat"), FileMode::Replace), "Path/File access error"},
      {messageOfOpening(dir.file("readonly/recipe.prn"), FileMode::Replace), "Path/File access error"},
  };
  int wrong = 0;
  for (const auto& [got, want] : checks) {
    if (got != want) std::fprintf(stderr, "got \"%s\", want \"%s\"\n", got.c_str(), want.c_str()), ++wrong;
  }
  // Exit ends the child without unwinding the stack, so the TempDir of the calling function is not
  // destroyed here. A mismatch gives 1, which the caller can tell from the 2 of a failed change of
  // user.
  std::exit(wrong == 0 ? 0 : 1);
}

TEST(TextFileErrors, UnreadableAndUnwritableFiles) {
  TempDir dir;
  // The child may run as another user than the one who made the folder, and it must be able to
  // create files in it.
  fs::permissions(dir.path(), fs::perms::all);
  // The statement runs in a child process, so neither the change of user nor the exit touches the
  // other tests. The group is changed first, since a process that has given up root can no longer
  // change it.
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(2);
        checkPermissionErrors(dir);
      },
      ::testing::ExitedWithCode(0), "");
}

// A small tmpfs in a mount namespace of this test process alone, so nothing is left mounted.
bool mountPrivateTmpfs(const fs::path& where, const char* options) {
  // Static, so the namespace is split off once and the outcome remembered for later calls. Making
  // the mounts private is needed as well: in a shared tree, new mounts would spread back to the
  // namespace this one was copied from.
  static bool privateNamespace =
      ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  if (!privateNamespace) return false;
  // Looks for the letters "ro" anywhere in the options: "ro" sets the read-only flag and
  // "size=16k" does not.
  const bool readOnly = std::string_view(options).find("ro") != std::string_view::npos;
  return ::mount("tmpfs", where.c_str(), "tmpfs", readOnly ? MS_RDONLY : 0, options) == 0;
}

TEST(TextFileErrors, FullAndReadOnlyFileSystems) {
  TempDir dir;
  // A mount point must exist beforehand.
  fs::create_directory(dir.path() / "small");
  fs::create_directory(dir.path() / "ro");
  // Mounting needs rights that many machines and containers do not give, so the test is skipped
  // there instead of failing.
  if (!mountPrivateTmpfs(dir.path() / "small", "size=16k") || !mountPrivateTmpfs(dir.path() / "ro", "ro")) {
    GTEST_SKIP() << "this machine does not allow mounting a small file system here";
  }
  EXPECT_EQ(messageOfOpening(dir.file("ro/recipe.prn"), FileMode::Output), "Permission denied");
  EXPECT_EQ(messageOfOpening(dir.file("ro/recipe.prn"), FileMode::Append), "Permission denied");
  // 64 KiB cannot fit into 16 KiB. The part that did fit stays under the name, and the replacement
  // below starts from there.
  EXPECT_EQ(messageOfOpening(dir.file("small/recipe.prn"), FileMode::Output, std::string(64 * 1024, 'r')),
            "Disk full");
  EXPECT_EQ(messageOfOpening(dir.file("ro/recipe.prn"), FileMode::Replace), "Permission denied");
  // The failed new version must give back its space and its name, leaving the earlier file as the
  // only entry.
  EXPECT_EQ(messageOfOpening(dir.file("small/recipe.prn"), FileMode::Replace, std::string(64 * 1024, 'r')),
            "Disk full");
  EXPECT_EQ(namesIn(dir.path() / "small"), std::vector<std::string>{"recipe.prn"})
      << "only the output file's part, the new version's is removed";
  ::umount2((dir.path() / "small").c_str(), MNT_DETACH);
  ::umount2((dir.path() / "ro").c_str(), MNT_DETACH);
}

// A file system over the real one whose writes, reads and closes misbehave on request.
class FaultyFiles final : public FileSystem {
 public:
  // The limits start at the largest size, which stands for no limit, and the errors at 0, which
  // stands for none. A test therefore sets only the fault it wants.
  std::size_t maxChunk = SIZE_MAX;  // bytes a single write takes (short writes)
  std::size_t capacity = SIZE_MAX;  // bytes the disk takes in all
  bool zeroWhenFull = false;        // a full disk answers 0 instead of ENOSPC
  int readError = 0;
  int closeError = 0;

  // A real failure to open is passed on as it is. A successful opening is wrapped in a Handle that
  // refers back to this object, so the object must outlive every file opened through it.
  OpenResult open(const std::string& name, FileMode mode) override {
    OpenResult real = systemFileSystem().open(name, mode);
    if (!real.handle) return real;
    return {std::make_unique<Handle>(*this, std::move(real.handle))};
  }
  bool isDirectory(const std::string& name) override { return systemFileSystem().isDirectory(name); }
  // Staging and locking go straight to the real file system. The faults act on the handles that
  // open gives out.
  StageResult stage(const std::string& name) override { return systemFileSystem().stage(name); }
  LockResult lock(const std::string& name) override { return systemFileSystem().lock(name); }

 private:
  class Handle final : public FileHandle {
   public:
    // Takes over the real handle but only refers to the owner, so the faults are looked up at each
    // call and the remaining capacity is shared by all its handles.
    Handle(FaultyFiles& owner, std::unique_ptr<FileHandle> real) : owner_(owner), real_(std::move(real)) {}
    Transfer read(char* buffer, std::size_t size) override {
      if (owner_.readError) return {0, fileFailure(owner_.readError, FileStep::Read)};
      return real_->read(buffer, size);
    }
    Transfer write(std::string_view bytes) override {
      // A full disk is checked before anything is written, and answers in one of two ways: an
      // error, or a count of 0 with no error. The second would make a careless writer loop for
      // ever or lose bytes.
      if (owner_.capacity == 0) {
        if (owner_.zeroWhenFull) return {0};
        return {0, fileFailure(ENOSPC, FileStep::Write)};
      }
      // The smallest of the three wins. With chunks of 4 and 3 bytes of capacity left, a request
      // for 10 writes 3, and the caller has to come back for the rest.
      const std::size_t n = std::min({bytes.size(), owner_.maxChunk, owner_.capacity});
      const Transfer done = real_->write(bytes.substr(0, n));
      // The unlimited value is not counted down. Otherwise the capacity falls by what the real
      // file took, which may be less than was asked.
      if (owner_.capacity != SIZE_MAX) owner_.capacity -= done.bytes;
      return done;
    }
    std::optional<device::Failure> close() override {
      // The real file is closed first in any case, so its descriptor is released even when a
      // failure is then reported in its place.
      std::optional<device::Failure> real = real_->close();
      if (owner_.closeError) return fileFailure(owner_.closeError, FileStep::Close);
      return real;
    }

   private:
    FaultyFiles& owner_;
    std::unique_ptr<FileHandle> real_;
  };
};

// Each case writes the same three lines and checks two things: the message, and exactly which
// bytes reached the file. With room for 5 bytes, for example, "Homeb" is kept and the run ends
// with "Disk full".
TEST(TextFileErrors, ShortWritesAreCompletedAndAFullDiskNeverPassesSilently) {
  struct Case {
    const char* what;
    std::size_t maxChunk, capacity;
    bool zeroWhenFull;
    int closeError;
    const char* message;  // "" when the run ends normally
    std::string kept;     // what the file holds afterwards
  };
  const std::string lines = "Homebrew recipe\r\n \r\nPale Ale\r\n";
  const Case cases[] = {
      {"writes taken three bytes at a time", 3, SIZE_MAX, false, 0, "", lines},
      {"disk full in the middle of a line", 4, 20, false, 0, "Disk full", lines.substr(0, 20)},
      {"disk that answers 0 when full", SIZE_MAX, 5, true, 0, "Disk full", lines.substr(0, 5)},
      {"late failure reported on close", SIZE_MAX, SIZE_MAX, false, EIO, "Device I/O error", lines},
      {"quota exceeded on close", SIZE_MAX, SIZE_MAX, false, EDQUOT, "Disk full", lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Made anew for each case because writing uses up its capacity, and declared before the
    // harness and the file so that it outlives both.
    FaultyFiles files;
    files.maxChunk = c.maxChunk;
    files.capacity = c.capacity;
    files.zeroWhenFull = c.zeroWhenFull;
    files.closeError = c.closeError;
    Harness h("KAVROLIN");
    h.terminal.script({"x"});
    const int status = h.run([&](Console& con) {
      TextFile file(con, files);
      file.open(dir.file("recipe.prn"), FileMode::Output);
      file.putLine("Homebrew recipe");
      file.putLine(" ");
      file.putLine("Pale Ale");
      // Called explicitly because the two late failures appear only here. All bytes are on disk by
      // then, and the run must still end with an error.
      file.close();
    });
    if (*c.message == '\0') {
      EXPECT_EQ(status, -1) << h.text();
    } else {
      EXPECT_EQ(status, exit_status::kFatal);
      EXPECT_NE(h.text().find(std::string(c.message) + " in module KAVROLIN at address"), std::string::npos)
          << h.text();
    }
    // Checked after failures too: what was taken before the disk was full stays in the file, in
    // order and without gaps.
    EXPECT_EQ(printable(readBytes(dir.file("recipe.prn"))), printable(c.kept));
  }
}

TEST(TextFileErrors, ReadFailureAndInputCloseNeverFail) {
  TempDir dir;
  writeBytes(dir.file("malt.dat"), "1\r\n");
  FaultyFiles files;
  files.closeError = EIO;  // ignored for a file that was only read
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  // The first run must end normally despite the close error, since a failed close cannot lose
  // anything from a file that was only read.
  EXPECT_EQ(h.run([&](Console& con) {
    TextFile file(con, dir.file("malt.dat"), FileMode::Input, TextFile::kDefaultBufferSize, files);
    file.close();
  }),
            -1);
  files.readError = EIO;
  // The harness is used again. Its scripted key is still there, as the first run ended without a
  // report and so did not wait for one.
  EXPECT_EQ(h.run([&](Console& con) {
    TextFile file(con, dir.file("malt.dat"), FileMode::Input, TextFile::kDefaultBufferSize, files);
    file.readLine();
  }),
            exit_status::kFatal);
  EXPECT_NE(h.text().find("Disk-media error in module KAVROLIN at address"), std::string::npos) << h.text();
}

TEST(TextFileErrors, ReportKeepsTheColoursAlreadyOnScreen) {
  // A start-up "File not found" after the formulator set 14 on 0 takes the colours of the cells it covers.
  TempDir dir;
  Harness h("KAVROLIN");
  h.terminal.script({"x"});
  const int status = h.run([&](Console& con) {
    // Changes the colours for later writes only. The report must not take them up, since the cells
    // it covers have not been written in them.
    con.setColor(14, 0);
    const ErrorSiteScope site(con, ErrorSite{120, 0x0ABC, 0x0123});
    TextFile file(con, dir.file("hop.dat"), FileMode::Input);
  });
  EXPECT_EQ(status, exit_status::kFatal);
  // The address is written with its leading zeros, four digits on each side of the colon.
  EXPECT_EQ(h.row(2), "File not found in line 120 of module KAVROLIN at address 0ABC:0123");
  EXPECT_EQ(h.row(4), "Hit any key to return to system");
  // The report is 66 characters long, so these 60 columns all lie within it. ASSERT stops at the
  // first wrong column instead of listing each one.
  for (int col = 1; col <= 60; ++col) {
    ASSERT_EQ(h.screen().at(2, col).fg, 7) << "column " << col;
  }
}

// A number field that is no number reads as the number it begins with (0 for none), and leaves one line for
// the end of the run naming the file, the line and the text.
TEST(TextFileItems, AFieldThatIsNoNumberIsToldAtTheEnd) {
  struct Case {
    std::string bytes;
    std::vector<float> values;
    std::vector<std::string> remarks;  // after "items.dat: "
  };
  // "&H1F" is read as hexadecimal, 1 * 16 + 15 = 31, but "&B101" is not taken as a number. In "1
  // .036" the space ends the first field, so .036 becomes an item of its own. The last case is not
  // valid UTF-8 and is read as code page 437, and its remark shows those letters in UTF-8.
  const std::vector<Case> cases = {
      {"1,1.036,\r\n", {1, 1.036f, 0}, {}},  // an empty field is 0 without a word
      {"  7  ,-2.5E1,&H1F\r\n", {7, -25, 31}, {}},
      {"1\r\nnan,3\r\n", {1, 0, 3}, {"line 2: 'nan' is not a number, read as 0"}},
      {"inf,&B101\r\n",
       {0, 0},
       {"line 1: 'inf' is not a number, read as 0", "line 1: '&B101' is not a number, read as 0"}},
      {"1.5x\n2\n", {1.5f, 2}, {"line 1: '1.5x' is not a number, read as 1.5"}},
      {"1 .036,3\r\n",
       {1, .036f, 3},
       {"line 1: '1' is followed by more than spaces before the next comma; the rest is read as the next "
        "item"}},
      {"\x82t\xE9,nan\r\n",
       {0, 0},
       {"line 1: '\xC3\xA9t\xCE\x98' is not a number, read as 0",
        "line 1: 'nan' is not a number, read as 0"}},
  };
  const testsupport::DataFolder folder;  // the current folder while it lives
  for (const Case& c : cases) {
    SCOPED_TRACE(printable(c.bytes));
    // Opened below by its bare name, which is also how the remarks name it.
    folder.write("items.dat", c.bytes);
    Harness h("KAVROLIN");
    std::vector<float> got;
    const int status = h.run([&](Console& con) {
      for (int pass = 0; pass < 2; ++pass) {  // a file read twice tells each field once
        got.clear();
        // Declared inside the loop so that the first pass has closed the file before the second
        // opens it.
        TextFile file(con, "items.dat", FileMode::Input);
        for (std::size_t i = 0; i < c.values.size(); ++i) {
          float value = -1;
          file.readItem(value);
          got.push_back(value);
        }
      }
    });
    // A field that is no number does not end the program. It only leaves a remark.
    EXPECT_EQ(status, -1) << h.text();
    EXPECT_EQ(got, c.values);
    std::vector<std::string> want;
    for (const std::string& remark : c.remarks) want.push_back("items.dat: " + remark);
    // The whole list is compared, so a remark repeated by the second pass, or one in the wrong
    // order, would fail.
    EXPECT_EQ(h.remarks(), want);
  }
}

}  // namespace
}  // namespace con
