// Text from outside (a print server's words, the environment, a folder's name, an argument) made safe for a
// line on standard error, which is a terminal too.
#pragma once

#include <string>
#include <string_view>

namespace con {

// The text with every byte that could drive a terminal shown as \xHH: the controls below 32, DEL, the C1
// controls U+0080 to U+009F (as raw bytes or as UTF-8) and any other byte that is not part of a whole UTF-8
// character. UTF-8 characters from U+00A0 on pass as they are.
std::string escapeForTerminal(std::string_view text);

}  // namespace con
