// A program's use of the console. Built as it stands it compiles; built with one of the REACH_ macros it adds
// one way a program might try to get at the narrow interfaces inside the console, and must not compile.
#include "console/core/text_file.h"
#include "console/facade/console.h"

void program(con::Console& console) {
  // What a program may do: open a file on the console, write to it and to the screen, end the run.
  con::TextFile file(console, "recipe.prn", con::FileMode::Output);
  file.putLine("Pale Ale");
  console.putText("Pale Ale");
#if defined(REACH_FILE_HOST)
  con::FileHost& host = console;
  host.fileSystem().isDirectory("/");
#elif defined(REACH_KEY_SOURCE)
  con::KeySource& keys = console;
  keys.bell();
#elif defined(REACH_FAULT_SINK)
  con::FaultSink& faults = console;
  faults.fail({con::ErrorNumber::kDiskFull, {}});
#elif defined(REACH_FILE_HOST_BY_CAST)
  static_cast<con::FileHost&>(console).fileSystem();
#elif defined(REACH_THROUGH_FILE_REF)
  con::FileHostRef ref = console;
  ref.host_.fileSystem();
#endif
  console.endProgram();
}
