// The key decoder: byte sequences of the supported terminals, type-ahead, UTF-8 and the Esc timeout.
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <chrono>

#include "console/core/keys.h"

namespace con::term {
namespace {

using std::chrono::milliseconds;

std::string describe(const std::vector<DecodedInput>& inputs) {
  std::string text;
  for (const auto& in : inputs) {
    if (!text.empty()) text += ' ';
    switch (in.kind) {
      case DecodedInput::Kind::Interrupt:
        text += "Break";
        break;
      case DecodedInput::Kind::Suspend:
        text += "Suspend";
        break;
      case DecodedInput::Kind::Unshowable:
        text += "Unshowable";
        break;
      case DecodedInput::Kind::Key:
        text += keys::keyName(in.key);
        break;
    }
  }
  return text;
}

// Everything the bytes mean once the input has ended (a trailing Esc is settled).
std::string decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed(bytes, Nanos{0}, out);
  decoder.finish(out);
  return describe(out);
}

struct Case {
  std::string bytes;
  const char* keys;
};

void expectDecoded(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(decodeAll(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, CursorKeysOfEveryTerminal) {
  expectDecoded({
      // normal cursor mode (xterm, tmux, screen, linux) and application mode
      {"\x1b[A", "Up"},
      {"\x1b[B", "Down"},
      {"\x1b[C", "Right"},
      {"\x1b[D", "Left"},
      {"\x1bOA", "Up"},
      {"\x1bOB", "Down"},
      {"\x1bOC", "Right"},
      {"\x1bOD", "Left"},
      // the keypad's 5 with Num Lock off: xterm and tmux, application mode, the linux console; with Ctrl
      {"\x1b[E", "KP5"},
      {"\x1bOE", "KP5"},
      {"\x1b[G", "KP5"},
      {"\x1b[1;5E", "#0+143"},
      {"\x1b[1;3E", "KP5"},  // the PC has no Alt code for it
      // Home and End: xterm (CSI and SS3), tmux/screen/linux (1~ 4~), rxvt (7~ 8~)
      {"\x1b[H", "Home"},
      {"\x1b[F", "End"},
      {"\x1bOH", "Home"},
      {"\x1bOF", "End"},
      {"\x1b[1~", "Home"},
      {"\x1b[4~", "End"},
      {"\x1b[7~", "Home"},
      {"\x1b[8~", "End"},
      {"\x1b[2~", "Ins"},
      {"\x1b[3~", "Del"},
      {"\x1b[5~", "PgUp"},
      {"\x1b[6~", "PgDn"},
  });
}

TEST(KeyDecoder, FunctionKeysOfEveryTerminal) {
  expectDecoded({
      {"\x1bOP", "F1"},
      {"\x1bOQ", "F2"},
      {"\x1bOR", "F3"},
      {"\x1bOS", "F4"},
      {"\x1b[15~", "F5"},
      {"\x1b[17~", "F6"},
      {"\x1b[18~", "F7"},
      {"\x1b[19~", "F8"},
      {"\x1b[20~", "F9"},
      {"\x1b[21~", "F10"},
      // the linux console's F1-F5
      {"\x1b[[A", "F1"},
      {"\x1b[[B", "F2"},
      {"\x1b[[C", "F3"},
      {"\x1b[[D", "F4"},
      {"\x1b[[E", "F5"},
      // older xterms and rxvt
      {"\x1b[11~", "F1"},
      {"\x1b[12~", "F2"},
      {"\x1b[13~", "F3"},
      {"\x1b[14~", "F4"},
      // F11/F12 and modified function keys get the PC's own codes, which are not F1-F10
      {"\x1b[23~", "#0+133"},
      {"\x1b[24~", "#0+134"},
      {"\x1b[1;2P", "#0+84"},
      {"\x1b[15;5~", "#0+98"},
      // Shift+F3 to Shift+F10 of the linux console and rxvt, sent as F13 to F20
      {"\x1b[25~", "#0+86"},
      {"\x1b[26~", "#0+87"},
      {"\x1b[28~", "#0+88"},
      {"\x1b[29~", "#0+89"},
      {"\x1b[31~", "#0+90"},
      {"\x1b[32~", "#0+91"},
      {"\x1b[33~", "#0+92"},
      {"\x1b[34~", "#0+93"},
      {"\x1b[27~x", "'x'"},  // the gaps are no keys
      {"\x1b[30~x", "'x'"},
      {"\x1b[25^", "#0+96"},  // rxvt's Ctrl+Shift+F3: Ctrl wins
  });
}

TEST(KeyDecoder, CtrlKeysForWordMovesAndDeleteToEnd) {
  expectDecoded({
      // xterm and tmux
      {"\x1b[1;5D", "C-Left"},
      {"\x1b[1;5C", "C-Right"},
      {"\x1b[1;5F", "C-End"},
      // tmux and screen number End 4
      {"\x1b[4;5~", "C-End"},
      // rxvt
      {"\x1bOd", "C-Left"},
      {"\x1bOc", "C-Right"},
      {"\x1b[8^", "C-End"},
      // Shift leaves a cursor key as it is
      {"\x1b[1;2D", "Left"},
      {"\x1b[1;2F", "End"},
      {"\x1b[c", "Right"},
      // Ctrl+Alt still counts as Ctrl
      {"\x1b[1;7D", "C-Left"},
  });
}

TEST(KeyDecoder, CharacterKeys) {
  expectDecoded({
      {"x", "'x'"},
      {"\r", "Enter"},
      {"\x1bOM", "Enter"},  // keypad Enter in application mode
      {"\x7f", "BSpace"},   // most terminals send DEL for Backspace
      {"\b", "BSpace"},     // Ctrl+H, and terminals set up the other way
      {"\t", "Tab"},
      {"\x01", "#1"},  // Ctrl+A gives its control code, as on the PC
      {"\x03", "Break"},
      {"\x1a", "Suspend"},
      {std::string("\0", 1), "Space"},  // Ctrl+Space, which the PC gives as a space
      {"\x1b[Z", "#0+15"},              // Shift+Tab
      // The rest of the keypad in application mode: its digits and signs.
      {"\x1bOp", "'0'"},
      {"\x1bOq", "'1'"},
      {"\x1bOr", "'2'"},
      {"\x1bOs", "'3'"},
      {"\x1bOt", "'4'"},
      {"\x1bOu", "'5'"},
      {"\x1bOv", "'6'"},
      {"\x1bOw", "'7'"},
      {"\x1bOx", "'8'"},
      {"\x1bOy", "'9'"},
      {"\x1bOj", "'*'"},
      {"\x1bOk", "'+'"},
      {"\x1bOm", "'-'"},
      {"\x1bOn", "'.'"},
      {"\x1bOo", "'/'"},
      {"\x1bOl", "','"},
      {"\x1bOX", "'='"},
  });
}

TEST(KeyDecoder, LineEndsOfRedirectedInputAreOneEnterEach) {
  expectDecoded({
      {"a\rb", "'a' Enter 'b'"},
      {"a\nb", "'a' Enter 'b'"},
      {"a\r\nb", "'a' Enter 'b'"},
      {"\r\n\r\n", "Enter Enter"},
      {"\n\n", "Enter Enter"},
      {"\r\r\n", "Enter Enter"},
  });
}

TEST(KeyDecoder, TypeAheadKeepsEveryKeyInOrder) {
  expectDecoded({
      {"ab\x1b[Ac\r", "'a' 'b' Up 'c' Enter"},
      {"\x1b[A\x1b[B\x1b[1;5D\x1bOP", "Up Down C-Left F1"},
      {"12\x03"
       "34",
       "'1' '2' Break '3' '4'"},
      {"\x1b\x1b", "Esc Esc"},
      {"\x1b[Ax\x1a"
       "y",
       "Up 'x' Suspend 'y'"},
  });
}

TEST(KeyDecoder, UnknownOrBrokenSequencesNeverLeakAsText) {
  expectDecoded({
      {"\x1b[99~x", "'x'"},                 // a numbered key nobody has
      {"\x1b[Ix", "'x'"},                   // focus report
      {"\x1b[200~hi\x1b[201~", "'h' 'i'"},  // bracketed paste marks
      {"\x1b[<0;3;4Mx", "'x'"},             // a mouse report
      // an ESC or control byte cuts a sequence short: Esc, then what was typed
      {"\x1b[1\x1b[A", "Esc '[' '1' Up"},
      // a terminal's reports carry no key, whatever their final byte
      {"\x1b[?1;2cx", "'x'"},
      {"\x1b[?2004;2$yx", "'x'"},
      {"\x1b[>41;354;0cx", "'x'"},
  });
}

std::string repeated(std::string_view part, std::size_t times) {
  std::string text;
  for (std::size_t k = 0; k < times; ++k) text += part;
  return text;
}

// Replies and strings a terminal sends while an answer is typed are consumed whole: none of their text is
// a key, and what was typed around them stays in order.
TEST(KeyDecoder, TerminalStringsAndLongSequencesAreConsumedWhole) {
  expectDecoded({
      // OSC, ended by BEL or by ST
      {"Pale\x1b]11;rgb:0000/0000/0000\x07"
       "Ale",
       "'P' 'a' 'l' 'e' 'A' 'l' 'e'"},
      {"a\x1b]11;rgb:ffff/ffff/ffff\x1b\\b", "'a' 'b'"},
      {"\x1b]0;a title with \x01 and \x7f inside\x07x", "'x'"},
      // DCS, APC, PM and SOS
      {"\x1bP1$r0;1m\x1b\\x", "'x'"},
      {"\x1bP>|xterm(390)\x1b\\x", "'x'"},
      {"\x1b_Gi=31;OK\x1b\\x", "'x'"},
      {"\x1b^private\x1b\\x", "'x'"},
      {"\x1bXstart of string\x1b\\x", "'x'"},
      // control sequences of any length
      {"\x1b[" + repeated("99;", 17) + "99~Ale", "'A' 'l' 'e'"},
      {"\x1b[" + repeated("1;", 5000) + "1mx", "'x'"},
      {"\x1b\x1b[" + repeated("9;", 40) + "Ax", "'x'"},
      // a string that stops short is dropped: cancelled, cut by an ESC that starts a key, or by the end
      {"\x1b]0;abc\x18x", "'x'"},
      {"\x1bPabc\x1ax", "'x'"},
      {"\x1b]0;abc\x1b[Ax", "Up 'x'"},
      {"\x1b]11;rgb:00", ""},
      {"\x1bP" + repeated("abcdefgh", 100000), ""},
      // the break key inside one still breaks
      {"\x1b]0;abc\x03x", "Break 'x'"},
      // an opener with nothing after it in time is Alt held with that key
      {"\x1b]", "M-]"},
      {"\x1bP", "M-p"},
      {"\x1b_", "M--"},
      {"\x1bX", "M-x"},
  });
}

TEST(KeyDecoder, StringsEndAtSilenceAndJoinAcrossReads) {
  struct Timed {
    std::vector<std::pair<std::string, milliseconds>> parts;  // bytes, and when they arrive
    const char* keys;
  };
  const Timed cases[] = {
      // the rest of a reply within the delay: still one string
      {{{"\x1b]11;rgb:00", milliseconds(0)}, {"00/0000/0000\x07x", milliseconds(10)}}, "'x'"},
      {{{"\x1bPabc\x1b", milliseconds(0)}, {"\\x", milliseconds(10)}}, "'x'"},
      {{{"\x1b[" + repeated("5;", 30), milliseconds(0)}, {repeated("5;", 30) + "~x", milliseconds(10)}},
       "'x'"},
      // nothing for longer than the delay: the string is over, what follows is typed
      {{{"\x1b]11;rgb:00", milliseconds(0)}, {"xy\x07z", milliseconds(100)}}, "'x' 'y' #7 'z'"},
      {{{"\x1b[" + repeated("5;", 30), milliseconds(0)}, {"1x", milliseconds(100)}}, "'1' 'x'"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    for (const auto& [bytes, at] : c.parts) decoder.feed(bytes, at, out);
    decoder.finish(out);
    EXPECT_EQ(describe(out), c.keys) << "first part: " << testing::PrintToString(c.parts.front().first);
  }
}

// The owner that asked the terminal for its background gets the reply's text once; nothing else does.
TEST(KeyDecoder, OscReplyIsHandedToItsOwner) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  EXPECT_FALSE(decoder.takeOscReply());
  decoder.feed("a\x1b]11;rgb:1a1a/2b2b/3c3c\x1b\\b", Nanos{0}, out);
  EXPECT_EQ(decoder.takeOscReply(), "11;rgb:1a1a/2b2b/3c3c");
  EXPECT_FALSE(decoder.takeOscReply());
  EXPECT_EQ(describe(out), "'a' 'b'");

  // the newest whole one; strings of the other kinds, cut-short ones and overlong ones are not replies
  decoder.feed("\x1b]10;rgb:0/0/0\x07\x1b]11;rgb:f/f/f\x07", Nanos{0}, out);
  EXPECT_EQ(decoder.takeOscReply(), "11;rgb:f/f/f");
  for (const std::string& bytes : {std::string("\x1bP11;rgb:f/f/f\x1b\\"), std::string("\x1b]11;rgb:f\x18"),
                                   "\x1b]" + std::string(KeyDecoder::kLongestReply + 1, 'x') + "\x07"}) {
    decoder.feed(bytes, Nanos{0}, out);
    EXPECT_FALSE(decoder.takeOscReply()) << testing::PrintToString(bytes);
  }
  decoder.feed("\x1b]" + std::string(KeyDecoder::kLongestReply, 'x') + "\x07", Nanos{0}, out);
  EXPECT_EQ(decoder.takeOscReply(), std::string(KeyDecoder::kLongestReply, 'x'));

  // a reply cut off by silence is none, and the next one is read whole
  decoder.feed("\x1b]11;rgb:0", Nanos{0}, out);
  decoder.expire(milliseconds(100), out);
  decoder.feed("0/0/0\x07\x1b]11;rgb:1/1/1\x07", milliseconds(100), out);
  EXPECT_EQ(decoder.takeOscReply(), "11;rgb:1/1/1");
  EXPECT_EQ(describe(out), "'a' 'b' '0' '/' '0' '/' '0' #7");
}

TEST(KeyDecoder, Utf8CharactersMapToCodePage437) {
  expectDecoded({
      {"\xc3\xa9", "#130"},                 // é
      {"\xc3\x87\xc3\xbc", "#128 #129"},    // Ç ü
      {"\xe2\x96\x91", "#176"},             // ░
      {"\xc2\xa0", "#255"},                 // no-break space
      {"\xe2\x82\xac", "Unshowable"},       // € has no code page 437 form: no key, the bell
      {"\xf0\x9f\x8d\xba", "Unshowable"},   // a beer mug
      {"\xe9\xba\xa6!", "Unshowable '!'"},  // CJK, then what follows
      {"\xc3", ""},                         // cut short by the end of input
      {"\xc3x", "'x'"},                     // broken: the stray byte is dropped
      {"\xff\xfe"
       "a",
       "'a'"},
      {"\xc0\xa0", ""},      // overlong form of a space
      {"\xed\xa0\x80", ""},  // a surrogate
  });
}

TEST(KeyDecoder, LoneEscIsSettledAfterTheDelay) {
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b", Nanos{0}, out);
  EXPECT_TRUE(out.empty());
  ASSERT_TRUE(decoder.deadline());
  EXPECT_LE(*decoder.deadline(), milliseconds(50));
  decoder.expire(*decoder.deadline() - Nanos{1}, out);
  EXPECT_TRUE(out.empty());
  decoder.expire(*decoder.deadline(), out);
  EXPECT_EQ(describe(out), "Esc");
  EXPECT_FALSE(decoder.deadline());
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsJoinedWithinTheDelay) {
  struct Split {
    std::vector<std::string> parts;
    milliseconds gap;
    const char* keys;
  };
  const Split splits[] = {
      {{"\x1b", "[A"}, milliseconds(5), "Up"},
      {{"\x1b[", "1;5", "D"}, milliseconds(5), "C-Left"},
      {{"\xc3", "\xa9"}, milliseconds(5), "#130"},
      // the rest arrives too late: a lone Esc, then ordinary keys
      {{"\x1b", "[A"}, milliseconds(100), "Esc '[' 'A'"},
      {{"\x1bO", "P"}, milliseconds(100), "M-o 'P'"},  // what came at once was Alt+O
  };
  for (const auto& split : splits) {
    KeyDecoder decoder;
    std::vector<DecodedInput> out;
    Nanos now{0};
    for (const auto& part : split.parts) {
      decoder.feed(part, now, out);
      now += split.gap;
    }
    decoder.finish(out);
    EXPECT_EQ(describe(out), split.keys) << "parts: " << testing::PrintToString(split.parts);
  }
}

// At a terminal, Esc and a key arriving together are that key with Alt held: keys without a character, with
// the PC's Alt scan codes. Esc followed by a key after the delay stays Esc.
TEST(KeyDecoder, AltChordsAtATerminal) {
  expectDecoded({
      {"\x1bx", "M-x"},
      {"\x1bX", "M-x"},  // Alt+Shift+x is the same key
      {"\x1b"
       "1",
       "M-1"},
      {"\x1b"
       "0",
       "M-0"},
      {"\x1b!", "M-1"},
      {"\x1b-", "M--"},
      {"\x1b[", "M-["},  // nothing follows in time: not the start of a sequence
      {"\x1bO", "M-o"},
      {"\x1b\r", "#0+28"},    // Alt+Enter
      {"\x1b\x7f", "#0+14"},  // Alt+Backspace
      {"\x1b\t", "#0+165"},   // Alt+Tab
      {"\x1b ", "Space"},     // the PC gives Alt+Space as a space
      {"\x1b[1;3A", "M-Up"},  // xterm and tmux
      {"\x1b[1;3D", "M-Left"},
      {"\x1b[1;3C", "M-Right"},
      {"\x1b[1;3B", "M-Down"},
      {"\x1b[1;3H", "#0+151"},  // Alt+Home
      {"\x1b[6;3~", "#0+161"},  // Alt+Page Down
      {"\x1b\x1b[A", "M-Up"},   // the linux console and rxvt put an ESC in front
      {"\x1b\x1bOD", "M-Left"},
      {"\x1b\x1b[1;3A", "M-Up"},
      {"\x1b\x1b[", "Esc M-["},
      {"\x1b\x1bx", "Esc M-x"},
      {"\x1b\x03", "Esc Break"},  // Ctrl+C is never part of a chord
      {"\x1b\x1a", "Esc Suspend"},
      {"\x1b\x01", "Esc #1"},
      {"\x1b\xc3\xa9", "Esc #130"},
      {"a\x1bxb", "'a' M-x 'b'"},
  });
  KeyDecoder decoder;
  std::vector<DecodedInput> out;
  decoder.feed("\x1b", Nanos{0}, out);
  decoder.feed("x", milliseconds(5), out);
  decoder.feed("\x1b", milliseconds(10), out);
  decoder.feed("x", milliseconds(10) + KeyDecoder::kEscapeDelay, out);
  decoder.finish(out);
  EXPECT_EQ(describe(out), "M-x Esc 'x'");
}

// Keys from a file or pipe carry no timing: an ESC is Esc whatever follows it; sequences still decode.
TEST(KeyDecoder, RedirectedInputKeepsEscAsEsc) {
  const Case cases[] = {
      {"\x1bx", "Esc 'x'"},
      {"\x1b ", "Esc Space"},
      {"\x1b"
       "1",
       "Esc '1'"},
      {"\x1b[", "Esc '['"},
      {"\x1b\r\n", "Esc Enter"},
      {"\x1b\x1b[A", "Esc Up"},
      {"\x1b[A", "Up"},
      {"\x1b[1;3A", "M-Up"},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder(KeyDecoder::Source::Redirected);
    std::vector<DecodedInput> out;
    decoder.feed(c.bytes, Nanos{0}, out);
    decoder.finish(out);
    EXPECT_EQ(describe(out), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace con::term
