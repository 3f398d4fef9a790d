// Messages of the run-time errors and the report's location text.
#include "console/core/runtime_error.h"

#include <cstdio>

namespace con {

std::string_view errorMessage(int number) {
  switch (number) {
    case 5: return "Illegal function call";
    case 6: return "Overflow";
    case 13: return "Type mismatch";
    case 24: return "Device timeout";
    case 25: return "Device fault";
    case 27: return "Out of paper";
    case 53: return "File not found";
    case 54: return "Bad file mode";
    case 57: return "Device I/O error";
    case 61: return "Disk full";
    case 62: return "Input past end of file";
    case 68: return "Device unavailable";
    case 70: return "Permission denied";
    case 71: return "Disk not ready";
    case 72: return "Disk-media error";
    case 75: return "Path/File access error";
    default: return "Unprintable error";
  }
}

std::string locationText(std::string_view moduleName, const ErrorSite& site) {
  std::string text = " in ";
  if (site.line) text += "line " + std::to_string(*site.line) + " of ";
  text += "module ";
  std::string name(moduleName.substr(0, 8));
  name.resize(8, ' ');
  text += name;
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", site.segment, site.offset);
  text += " at address ";
  text += address;
  return text;
}

}  // namespace con
