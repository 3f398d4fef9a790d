// Turns the bytes a terminal sends into keys: escape sequences, UTF-8, control keys and the Esc timeout.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/core/clock.h"
#include "console/core/keys.h"

namespace con::term {

struct DecodedInput {
  enum class Kind {
    Key,         // `key` holds the key
    Interrupt,   // Ctrl+C
    Suspend,     // Ctrl+Z: the terminal suspends the program itself
    Unshowable,  // a typed character code page 437 cannot hold (an emoji, CJK): never a key
  };
  Kind kind = Kind::Key;
  Key key;
  bool operator==(const DecodedInput&) const = default;
};

// A pure parser: fed bytes and the time they arrived, it appends what they mean. A lone Esc cannot be told
// from the start of a sequence until a short time has passed without more bytes; `deadline` says when, and
// `expire` settles it. The decoder never reads a clock itself.
//
// At a terminal, an ESC that the next byte follows at once is Alt held with that key (the terminal sends
// Alt+x as ESC x); keys read from a file or pipe have no timing, so there an ESC is always Esc.
class KeyDecoder {
 public:
  static constexpr Nanos kEscapeDelay = std::chrono::milliseconds(25);
  enum class Source { Terminal, Redirected };

  explicit KeyDecoder(Source source = Source::Terminal) : altChords_(source == Source::Terminal) {}

  void feed(std::string_view bytes, Nanos now, std::vector<DecodedInput>& out);
  // Settles a pending sequence or partial character when its deadline has passed.
  void expire(Nanos now, std::vector<DecodedInput>& out);
  // The input has ended: settle whatever is pending now.
  void finish(std::vector<DecodedInput>& out);
  // When `expire` has something to settle, or nothing when no bytes are pending.
  std::optional<Nanos> deadline() const;

 private:
  void decode(std::vector<DecodedInput>& out, bool final);

  bool altChords_;
  std::string pending_;  // bytes not yet decoded: an incomplete sequence or character
  Nanos lastByte_{0};
  bool afterCarriageReturn_ = false;  // a line feed right after a carriage return ends the same line
};

}  // namespace con::term
