// Whether a compiled terminfo description can be handed to the terminfo library safely: its header, the
// sizes of its sections and every string in them checked before the library reads a byte of it.
#pragma once

#include <cstddef>
#include <string_view>

namespace con::term {

// The largest description taken; the library's own files are a few kilobytes.
inline constexpr std::size_t kLargestDescription = 1 << 16;

// True when `bytes` is a whole compiled description (the 16-bit or the 32-bit number format, with or without
// the extended section) whose sections fit the file, whose names end, and whose every string offset points
// into its string table at a string that ends there.
bool isReadableDescription(std::string_view bytes);

}  // namespace con::term
