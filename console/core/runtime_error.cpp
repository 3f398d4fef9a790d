// Messages of the run-time errors and the report's location text.
#include "console/core/runtime_error.h"

#include <cstdio>

namespace con {

namespace {
// One table pairs error numbers with their messages, and errorMessage walks it until the number
// matches. Separately, locationText builds the report's place from the module name, an optional
// line and two address words.
struct ErrorText {
  ErrorNumber number;
  std::string_view message;
};

constexpr ErrorText kMessages[] = {
    {ErrorNumber::kIllegalFunctionCall, "Illegal function call"},
    {ErrorNumber::kOverflow, "Overflow"},
    {ErrorNumber::kTypeMismatch, "Type mismatch"},
    {ErrorNumber::kDeviceTimeout, "Device timeout"},
    {ErrorNumber::kDeviceFault, "Device fault"},
    {ErrorNumber::kOutOfPaper, "Out of paper"},
    {ErrorNumber::kFileNotFound, "File not found"},
    {ErrorNumber::kBadFileMode, "Bad file mode"},
    {ErrorNumber::kDeviceIoError, "Device I/O error"},
    {ErrorNumber::kDiskFull, "Disk full"},
    {ErrorNumber::kInputPastEnd, "Input past end of file"},
    {ErrorNumber::kDeviceUnavailable, "Device unavailable"},
    {ErrorNumber::kPermissionDenied, "Permission denied"},
    {ErrorNumber::kDiskNotReady, "Disk not ready"},
    {ErrorNumber::kDiskMediaError, "Disk-media error"},
    {ErrorNumber::kPathFileAccess, "Path/File access error"},
};
}  // namespace

std::string_view errorMessage(ErrorNumber number) {
  for (const ErrorText& entry : kMessages) {
    if (entry.number == number) return entry.message;
  }
  return "Unprintable error";
}

// With segment 0x1A and offset 0xF0 the text ends in "001A:00F0"; without a line it goes straight
// from " in " to "module ".
std::string locationText(std::string_view moduleName, const ErrorSite& site) {
  std::string text = " in ";
  if (site.line) text += "line " + std::to_string(*site.line) + " of ";
  text += "module ";
  // Cut to 8 characters and then padded with spaces, so the address starts at the same distance
  // after any name.
  std::string name(moduleName.substr(0, 8));
  name.resize(8, ' ');
  text += name;
  char address[16];
  // Two 16-bit values give at most 9 characters and the NUL, which fit in the 16.
  std::snprintf(address, sizeof address, "%04X:%04X", site.segment, site.offset);
  text += " at address ";
  text += address;
  return text;
}

}  // namespace con
