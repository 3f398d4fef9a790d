// Runs a program on the real devices and turns its ending into an exit status.
#include "console/app.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/system/alsa_sound.h"
#include "console/system/cups_printer.h"
#include "console/system/system_clock.h"
#include "console/system/system_files.h"
#include "console/system/system_terminal.h"

namespace con {

namespace {

// The current folder as the user would write it: the home folder as "~".
std::string currentFolder() {
  std::error_code ec;
  std::string folder = std::filesystem::current_path(ec).string();
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    const std::string prefix(home);
    if (folder == prefix) return "~";
    if (folder.rfind(prefix + "/", 0) == 0) return "~" + folder.substr(prefix.size());
  }
  return folder;
}

}  // namespace

std::string commandName(std::string_view moduleName) {
  std::string name;
  for (char ch : moduleName) name += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name;
}

int runApp(ProgramInfo program, const std::function<void(Console&)>& body) {
  program.folder = currentFolder();
  std::unique_ptr<Terminal> terminal = makeSystemTerminal();
  SystemClock clock;
  std::unique_ptr<SoundSink> sound = makeAlsaSoundSink();
  CupsPrinter printer(clock, program.moduleName);
  Console console(Devices{*terminal, clock, systemFileSystem(), sound.get(), &printer}, std::move(program));
  int status = exit_status::kNormal;
  std::string note;
  try {
    body(console);
  } catch (const ProgramExit& exit) {
    status = exit.status;
    note = exit.note;
  }
  terminal->finish(console.screen());
  // What really failed, once the terminal is restored.
  if (!note.empty()) {
    std::fprintf(stderr, "%s: %s\n", commandName(console.moduleName()).c_str(), note.c_str());
  }
  return status;
}

}  // namespace con
