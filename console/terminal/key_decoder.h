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
//
// What a terminal sends that is not a key is consumed whole and gives nothing: control sequences of any
// length, and the strings OSC (ESC ]), DCS (ESC P), APC (ESC _), PM (ESC ^) and SOS (ESC X) up to their
// BEL or ST (ESC \). A string that stops short (nothing more arrives within the Esc delay, CAN or SUB, or an
// ESC that starts something else) is dropped; Ctrl+C inside one ends it and still breaks. These are consumed
// as they arrive and never stored, so an endless one costs no memory; only the text of an OSC string up to
// kLongestReply bytes is kept, for the owner that asked the terminal (takeOscReply).
class KeyDecoder {
 public:
  static constexpr Nanos kEscapeDelay = std::chrono::milliseconds(25);
  static constexpr std::size_t kLongestReply = 256;
  enum class Source { Terminal, Redirected };

  explicit KeyDecoder(Source source = Source::Terminal) : altChords_(source == Source::Terminal) {}

  void feed(std::string_view bytes, Nanos now, std::vector<DecodedInput>& out);
  // Settles a pending sequence or partial character when its deadline has passed.
  void expire(Nanos now, std::vector<DecodedInput>& out);
  // The input has ended: settle whatever is pending now.
  void finish(std::vector<DecodedInput>& out);
  // When `expire` has something to settle, or nothing when no bytes are pending.
  std::optional<Nanos> deadline() const;
  // The text of the newest whole OSC string that arrived since the last call (what stands between "ESC ]"
  // and its BEL or ST, such as "11;rgb:0000/0000/0000", a terminal's answer to "ESC ] 11 ; ?"), or nothing.
  // It is handed over once; an OSC string longer than kLongestReply is consumed without being kept.
  std::optional<std::string> takeOscReply();

  // How a byte is being read: as the start of a key, inside a control sequence too long to be one (skipped
  // to its final byte), or inside a string (an OSC string, whose text is kept, or one of the others).
  enum class Mode { Keys, LongSequence, OscString, OtherString };

 private:
  void decode(std::vector<DecodedInput>& out, bool final);
  std::size_t skip(std::string_view s, bool final);
  void endString(bool whole);

  bool altChords_;
  std::string pending_;  // bytes not yet decoded: an incomplete sequence or character
  Mode mode_ = Mode::Keys;
  std::string oscText_;  // the OSC string read so far, while it fits kLongestReply
  bool oscTooLong_ = false;
  std::optional<std::string> oscReply_;
  Nanos lastByte_{0};
  bool afterCarriageReturn_ = false;  // a line feed right after a carriage return ends the same line
};

}  // namespace con::term
