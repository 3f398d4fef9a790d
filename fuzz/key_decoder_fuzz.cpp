// Fuzzes the key decoder with arbitrary byte streams arriving at arbitrary times: every key it gives is a
// key the programs understand, a pending Esc, string or long sequence settles at its deadline, and bytes
// that arrive together decode the same (keys and OSC replies) whether they come in one read or one byte at
// a time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"

namespace {

using con::term::DecodedInput;
using con::term::KeyDecoder;

void check(const std::vector<DecodedInput>& inputs) {
  for (const DecodedInput& in : inputs) {
    if (in.kind != DecodedInput::Kind::Key) {
      if (!in.key.none()) std::abort();
      continue;
    }
    // A character other than NUL, or a key with a scan code.
    if (in.key.none() || in.key.character() == std::uint8_t{0}) std::abort();
  }
}

// Input: a stream of steps. A byte with the top bit set lets (byte & 0x7F) milliseconds pass; otherwise
// the next (byte % 16 + 1) bytes arrive in one read at the current time.
void decodeSteps(const std::uint8_t* data, std::size_t size, KeyDecoder::Source source) {
  KeyDecoder whole(source), bytewise(source);
  std::vector<DecodedInput> wholeOut, bytewiseOut;
  con::Nanos now{0};
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t step = data[i++];
    if (step & 0x80) {
      now += std::chrono::milliseconds(step & 0x7F);
      whole.expire(now, wholeOut);
      bytewise.expire(now, bytewiseOut);
      for (const KeyDecoder* d : {&whole, &bytewise}) {
        if (auto due = d->deadline(); due && *due <= now) std::abort();  // expire settles what is due
      }
      continue;
    }
    const std::size_t length = std::min<std::size_t>(step % 16 + 1, size - i);
    if (length == 0) break;
    const std::string_view bytes(reinterpret_cast<const char*>(data + i), length);
    i += length;
    whole.feed(bytes, now, wholeOut);
    for (char b : bytes) bytewise.feed(std::string_view(&b, 1), now, bytewiseOut);
    if (auto due = whole.deadline(); due && *due != now + KeyDecoder::kEscapeDelay) std::abort();
    const auto reply = whole.takeOscReply();
    if (reply != bytewise.takeOscReply()) std::abort();
    if (reply && reply->size() > KeyDecoder::kLongestReply) std::abort();
  }
  whole.finish(wholeOut);
  bytewise.finish(bytewiseOut);
  if (whole.deadline() || bytewise.deadline()) std::abort();  // the end settles everything
  check(wholeOut);
  if (wholeOut != bytewiseOut) std::abort();
}

}  // namespace

// The same steps at a terminal (where Esc and a key at once are an Alt chord) and from a redirected input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeSteps(data, size, KeyDecoder::Source::Terminal);
  decodeSteps(data, size, KeyDecoder::Source::Redirected);
  return 0;
}
