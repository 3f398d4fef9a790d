// Both programs start and end on the headless terminal.
#include <gtest/gtest.h>

#include "console/testing/headless_terminal.h"
#include "formulator/formulator.h"
#include "guide/guide.h"

namespace {

// Runs the guide, then the formulator, in one process on scripted keys; each must return a result
// that is not negative.
TEST(ProgramSmoke, BothProgramsRunInProcess) {
  con::testing::Harness guideRun(guide::kModuleName);
  // These keys must bring the program to its end, since running out of them throws
  // ScriptExhausted.
  guideRun.terminal.script({"x", "6"});
  EXPECT_GE(guideRun.run(guide::runGuide), 0);
  con::testing::Harness formulatorRun(formulator::kModuleName, true);
  formulatorRun.terminal.script({"x"});
  EXPECT_GE(formulatorRun.run(formulator::runFormulator), 0);
}

}  // namespace
