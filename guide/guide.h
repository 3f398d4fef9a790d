// The guide program: title, main menu, sections and farewell.
#pragma once

#include <string_view>

#include "console/facade/console.h"

namespace guide {

inline constexpr const char* kModuleName = "KELDRIM";

inline constexpr std::string_view kTitleText = "The Tunvale";
inline constexpr std::string_view kCreditName = "Quillon Varnett";  // fits columns 35 to 70 of the banner

inline constexpr std::string_view kTitleTune = "MFT220L8O1BBBL2G";
inline constexpr std::string_view kMenuTune = "MFT220L12O4egbdf";

// The program's entry; it returns only by ending the program.
void runGuide(con::Console& console);

// The framed title and welcome screen, its tune and a key wait.
void showTitleScreen(con::Console& console);

// The hub: draws the menu, plays its tune, reads a choice and runs it, again after every section. Never
// returns; choice 6 ends the program through the farewell screen.
[[noreturn]] void runMainMenu(con::Console& console);

// The farewell banner, then the normal end of the program.
[[noreturn]] void showFarewellScreen(con::Console& console);

}  // namespace guide
