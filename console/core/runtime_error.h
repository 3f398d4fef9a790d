// Run-time error numbers and messages, the place an error is reported at, and the exception that ends a run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace con {

namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccess = 75;
}  // namespace err

// The message of a run-time error; "Unprintable error" for numbers without one.
std::string_view errorMessage(int number);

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
