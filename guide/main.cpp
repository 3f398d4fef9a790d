// keldrim: the home brewing guide.
#include "console/app.h"
#include "guide/guide.h"

namespace {

constexpr const char* kHelp =
    "Usage: keldrim [--help | --version]\n"
    "A menu-driven guide to brewing beer at home on an 80 x 25 text screen: supplies, equipment, a list of\n"
    "recipes, beer styles and where to buy, with short tunes.\n"
    "\n"
    "It takes no other arguments. It reads recipe.lst from the current folder; the installed sample file is\n"
    "in " SAMPLE_DIR
    ".\n"
    "With standard input or output redirected, keys are read from standard input and the last screen is\n"
    "written as text.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after a normal end, 1 after a fatal error (its reason on standard error), 2 for an\n"
    "argument it does not take.\n"
    "\n"
    "Environment: TERM, the terminal's type (it must be able to place the cursor).\n"
    "See keldrim(1).\n";

}  // namespace

int main(int argc, char** argv) {
  return con::runApp(argc, argv, con::ProgramInfo{guide::kModuleName, false, SAMPLE_DIR}, kHelp,
                     guide::runGuide);
}
