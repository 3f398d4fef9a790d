// The compiled terminfo format: a header of six little-endian 16-bit counts, the names, the flags, the
// numbers (aligned to an even offset), the string offsets and the string table; then, optionally and again
// at an even offset, the extended section: five counts, its flags, numbers, the offsets of its strings and of
// its capability names, and its own table.
#include "console/terminal/terminfo_check.h"

#include <cstdint>
#include <optional>

namespace con::term {
namespace {

constexpr int kMagic16 = 0432;   // numbers as 16-bit values
constexpr int kMagic32 = 01036;  // numbers as 32-bit values

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t at() const { return at_; }
  std::size_t left() const { return bytes_.size() - at_; }

  // A signed 16-bit count or offset.
  std::optional<int> word() {
    if (left() < 2) return std::nullopt;
    const auto low = static_cast<unsigned char>(bytes_[at_]);
    const auto high = static_cast<unsigned char>(bytes_[at_ + 1]);
    at_ += 2;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
  }
  // A count that must be zero or more.
  std::optional<std::size_t> count() {
    const std::optional<int> value = word();
    if (!value || *value < 0) return std::nullopt;
    return static_cast<std::size_t>(*value);
  }
  bool skip(std::size_t n) {
    if (left() < n) return false;
    at_ += n;
    return true;
  }
  void alignEven() {
    if (at_ % 2 != 0 && left() > 0) ++at_;
  }
  std::string_view take(std::size_t n) {
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Every offset (absent as -1, cancelled as -2) points into `table`, which ends in a NUL, so each string ends
// inside it.
bool offsetsFit(std::string_view offsets, std::string_view table) {
  Reader reader(offsets);
  while (reader.left() >= 2) {
    const int offset = *reader.word();
    if (offset == -1 || offset == -2) continue;
    if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return false;
  }
  return table.empty() || table.back() == '\0';
}

bool extendedSectionFits(Reader& reader, std::size_t numberSize) {
  const auto flags = reader.count(), numbers = reader.count(), strings = reader.count(),
             items = reader.count(), tableSize = reader.count();
  if (!flags || !numbers || !strings || !items || !tableSize) return false;
  if (!reader.skip(*flags)) return false;
  reader.alignEven();
  if (!reader.skip(*numbers * numberSize)) return false;
  // The offsets of the strings' values, then of every extended capability's name.
  const std::size_t offsetCount = *strings + *flags + *numbers + *strings;
  if (reader.left() < offsetCount * 2) return false;
  const std::string_view offsets = reader.take(offsetCount * 2);
  if (reader.left() < *tableSize) return false;
  return offsetsFit(offsets, reader.take(*tableSize));
}

}  // namespace

bool isReadableDescription(std::string_view bytes) {
  if (bytes.size() > kLargestDescription) return false;
  Reader reader(bytes);
  const std::optional<int> magic = reader.word();
  if (!magic || (*magic != kMagic16 && *magic != kMagic32)) return false;
  const std::size_t numberSize = *magic == kMagic16 ? 2 : 4;
  const auto namesSize = reader.count(), flags = reader.count(), numbers = reader.count(),
             strings = reader.count(), tableSize = reader.count();
  if (!namesSize || !flags || !numbers || !strings || !tableSize || *namesSize == 0) return false;
  if (reader.left() < *namesSize) return false;
  if (reader.take(*namesSize).find('\0') == std::string_view::npos) return false;
  if (!reader.skip(*flags)) return false;
  reader.alignEven();
  if (!reader.skip(*numbers * numberSize)) return false;
  if (reader.left() < *strings * 2) return false;
  const std::string_view offsets = reader.take(*strings * 2);
  if (reader.left() < *tableSize) return false;
  if (!offsetsFit(offsets, reader.take(*tableSize))) return false;
  reader.alignEven();
  // An extended section is there when anything follows; the library reads it as soon as its header fits.
  if (reader.left() == 0) return true;
  return extendedSectionFits(reader, numberSize);
}

}  // namespace con::term
