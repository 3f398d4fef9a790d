// Run-time error numbers and messages, the place an error is reported at, and the exception that ends a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

// The run-time errors a run can end with, by the number the report is known by.
enum class ErrorNumber : int {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kTypeMismatch = 13,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccess = 75,
};

// The message of a run-time error; "Unprintable error" for a number without one.
std::string_view errorMessage(ErrorNumber number);

// Where an error is reported: an optional program line label and the two address groups.
struct ErrorSite {
  std::optional<int> line;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The location text of the report: " in [line N of ]module NAME at address SSSS:OOOO".
std::string locationText(std::string_view moduleName, const ErrorSite& site);

// Exit statuses of the endings.
namespace exit_status {
inline constexpr int kNormal = 0;
inline constexpr int kFatal = 1;
inline constexpr int kUsage = 2;  // a command-line argument the programs do not take
inline constexpr int kBreak = 130;
inline constexpr int kHangup = 129;
inline constexpr int kTerminated = 143;
}  // namespace exit_status

// Thrown by the endings once their report is on screen; caught only in a program's main (or a test's
// run of one), so destructors run and files close. Not derived from std::exception on purpose.
struct ProgramExit {
  int status;
  std::string note;  // a line for standard error once the terminal is restored, or empty
};

}  // namespace con
