// Runs a program on the real devices and turns its ending into an exit status.
#include "console/app.h"

#include <cstdio>

#include "console/system/alsa_sound.h"
#include "console/system/cups_printer.h"
#include "console/system/system_terminal.h"

namespace con {

int runApp(ProgramInfo program, const std::function<void(Console&)>& body) {
  std::unique_ptr<Terminal> terminal = makeSystemTerminal();
  SystemClock clock;
  std::unique_ptr<SoundSink> sound = makeAlsaSoundSink();
  CupsPrinter printer(clock, program.moduleName);
  Console console(Devices{*terminal, clock, sound.get(), &printer}, std::move(program));
  int status = exit_status::kNormal;
  std::string note;
  try {
    body(console);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    note = exit.note;
  }
  terminal->finish(console.screen());
  if (!note.empty()) std::fprintf(stderr, "%s: %s\n", console.moduleName().c_str(), note.c_str());
  return status;
}

}  // namespace con
