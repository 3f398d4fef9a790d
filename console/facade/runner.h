// What the code that runs a console sees of it beyond the programs: runApp and the test support run a body
// with its ending caught, restore the terminal on the last screen and name the program on standard error;
// tests also look at the screen model and the open file. The layer check refuses this header to the
// programs, so they keep to the facade.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/facade/console.h"

namespace con {

// Runs a program body on its console: the ending it met, or nothing when the body returned without one. The
// one catch of the endings, for runApp and the tests' runProgram.
std::optional<ProgramExit> runBody(Console& console, const std::function<void(Console&)>& body);

class RunnerAccess {
 public:
  // Hands the last screen to the terminal, which restores itself; after the body has ended.
  static void finish(Console& console) { console.devices_.terminal.finish(console.screen_); }
  static const std::string& moduleName(const Console& console) { return console.program_.moduleName; }
  // The screen model as the program left it (not as last presented).
  static const Screen& screen(const Console& console) { return console.screen_; }
  // For a test program that writes a code page 437 code to a cell as it is, control codes included.
  static Screen& screen(Console& console) { return console.screen_; }
  // The lines the console's parts left for standard error at the end of the run (FileHost::remark).
  static const std::vector<std::string>& remarks(const Console& console) { return console.remarks_; }
  // The file the endings would close now; nullptr when none is open.
  static const OpenChannel* channel(const Console& console) { return console.channel_; }
  // For a test: makes `channel` the file the endings close, as a TextFile does when it opens.
  static void openChannel(Console& console, OpenChannel* channel) { console.ports_.openChannel(channel); }
};

}  // namespace con
