// Bytes as one readable line for test messages and byte comparisons: printable ASCII as it is, CR and LF as
// <CR> and <LF>, every other byte as <XX> in hexadecimal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

inline std::string printable(std::string_view bytes) {
  std::string out;
  for (unsigned char ch : bytes) {
    if (ch == '\r') {
      out += "<CR>";
    } else if (ch == '\n') {
      out += "<LF>";
    } else if (ch >= 32 && ch < 127) {
      out.push_back(static_cast<char>(ch));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "<%02X>", ch);
      out += hex;
    }
  }
  return out;
}

}  // namespace testsupport
