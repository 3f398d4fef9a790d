// What a terminal answers at the start of a run: its default background (asked with OSC 11) and its device
// attributes (asked right after, so the answer to the second says the first will not come any more).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace con::term {

// The two questions, in the order they are asked.
inline constexpr std::string_view kStartQuestions = "\x1b]11;?\x1b\\\x1b[c";

struct StartReplies {
  bool complete = false;                // the device attributes came: nothing more will be answered
  std::optional<bool> backgroundBlack;  // the default background, where the terminal said it
  std::string others;                   // every byte that belongs to no reply (keys typed meanwhile)
};

// The replies in `bytes` read from the terminal since the questions were asked. A reply cut off at the end
// is kept out of `others` (more of it is still to come) unless this is the `last` look.
StartReplies readStartReplies(std::string_view bytes, bool last);

}  // namespace con::term
