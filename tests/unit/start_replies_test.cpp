// The terminal's answers at the start taken out of what it sent: the default background, the end of the
// answers, and every other byte kept for the keyboard in order.
#include "console/terminal/start_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace con::term {
namespace {

// Each case hands its whole byte string to readStartReplies in one call and compares three
// results: whether the answers are complete, what was learnt of the background, and the bytes left
// for the keyboard.
TEST(StartReplies, TheBackgroundReportAndTheDeviceAttributesAreTakenOut) {
  struct Case {
    const char* name;
    std::string bytes;
    // With false, an unfinished sequence at the end is held back from the other bytes and the
    // answers count as incomplete. With true, no more is waited for, so a lone Esc is handed on as
    // a key.
    bool last;
    bool complete;
    // Three states are told apart: black, another colour, and nothing learnt. An answer of
    // "#000000" gives nullopt, not true.
    std::optional<bool> black;
    std::string others;
  };
  // The device attributes reply marks the end of the answers, so the cases that contain it whole
  // expect complete to be true.
  const std::string da = "\x1b[?1;2c";
  const Case cases[] = {
      {"black, ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\" + da, false, true, true, ""},
      {"black, ended by BEL, two digits", "\x1b]11;rgb:00/00/00\x07" + da, false, true, true, ""},
      {"white", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" + da, false, true, false, ""},
      {"nearly black is not black", "\x1b]11;rgb:0000/0000/0101\x07" + da, false, true, false, ""},
      {"rgba: the alpha says nothing", "\x1b]11;rgba:0000/0000/0000/ffff\x07" + da, false, true, true, ""},
      {"a colour in another form", "\x1b]11;#000000\x07" + da, false, true, std::nullopt, ""},
      {"no background report (the Linux console)", "\x1b[?6c", false, true, std::nullopt, ""},
      {"keys typed before and after", "a\x1b[A\x1b]11;rgb:0/0/0\x07q" + da + "z", false, true, true,
       "a\x1b[Aqz"},
      {"a report cut off waits for the rest", "x\x1b]11;rgb:00", false, false, std::nullopt, "x"},
      {"device attributes cut off wait", "\x1b[?1;", false, false, std::nullopt, ""},
      {"a lone Esc at the end may begin a reply", "\x1b", false, false, std::nullopt, ""},
      {"on the last look it was typed", "\x1b", true, false, std::nullopt, "\x1b"},
      {"an OSC broken by another Esc is the user's", "\x1b]11;x\x1b[B", true, false, std::nullopt,
       "\x1b]11;x\x1b[B"},
      {"a key's sequence ending in c is not the attributes", "\x1b[1c", false, false, std::nullopt,
       "\x1b[1c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StartReplies replies = readStartReplies(c.bytes, c.last);
    EXPECT_EQ(replies.complete, c.complete);
    EXPECT_EQ(replies.backgroundBlack, c.black);
    EXPECT_EQ(replies.others, c.others);
  }
}

}  // namespace
}  // namespace con::term
