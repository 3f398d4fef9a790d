// The start replies: an OSC 11 colour report (ESC ] 11 ; rgb:R/G/B, ended by BEL or ESC \) and a primary
// device attributes report (ESC [ ? digits and semicolons c) taken out of what the terminal sent.
#include "console/terminal/start_replies.h"

namespace con::term {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

bool isHex(char ch) {
  return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// Whether a colour report's value (what follows "11;") is black: rgb: with every component all zeros.
// "rgba:" carries an alpha after the three colours, which says nothing of the colour.
std::optional<bool> isBlack(std::string_view value) {
  constexpr std::size_t components = 3;
  if (value.starts_with("rgb:")) {
    value.remove_prefix(4);
  } else if (value.starts_with("rgba:")) {
    value.remove_prefix(5);
  } else {
    return std::nullopt;
  }
  bool black = true;
  for (std::size_t k = 0; k < components; ++k) {
    const std::size_t end = value.find('/');
    const std::string_view part = value.substr(0, end);
    if (part.empty() || part.size() > 4) return std::nullopt;
    for (const char ch : part) {
      if (!isHex(ch)) return std::nullopt;
      if (ch != '0') black = false;
    }
    if (end == std::string_view::npos) {
      if (k + 1 < components) return std::nullopt;
      break;
    }
    value.remove_prefix(end + 1);
  }
  return black;
}

// A reply that has begun but not ended: more of it is to come, unless nothing more will be read.
StartReplies& cutOff(StartReplies& replies, std::string_view rest, bool last) {
  if (last) replies.others += rest;
  return replies;
}

}  // namespace

StartReplies readStartReplies(std::string_view bytes, bool last) {
  StartReplies replies;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    if (rest.starts_with("\x1b]11;") || std::string_view("\x1b]11;").starts_with(rest)) {
      // The colour report, up to its BEL or ESC backslash.
      std::size_t end = 5;
      while (end < rest.size() && rest[end] != kBel && rest[end] != kEsc) ++end;
      if (end >= rest.size() || (rest[end] == kEsc && end + 1 >= rest.size()))
        return cutOff(replies, rest, last);
      if (rest[end] == kEsc && rest[end + 1] != '\\') {
        replies.others += rest.substr(0, end);  // not a report after all: its bytes are the user's
        at += end;
        continue;
      }
      replies.backgroundBlack = isBlack(rest.substr(5, end - 5));
      at += end + (rest[end] == kBel ? 1 : 2);
      continue;
    }
    if (rest.starts_with("\x1b[?") || std::string_view("\x1b[?").starts_with(rest)) {
      std::size_t end = 3;
      while (end < rest.size() && ((rest[end] >= '0' && rest[end] <= '9') || rest[end] == ';')) ++end;
      if (end >= rest.size()) return cutOff(replies, rest, last);
      if (rest[end] == 'c') {
        replies.complete = true;
        at += end + 1;
        continue;
      }
    }
    replies.others += rest[0];
    ++at;
  }
  return replies;
}

}  // namespace con::term
