// kavrolin: the home brewing recipe formulator.
#include "console/app.h"
#include "formulator/formulator.h"

namespace {

constexpr const char* kHelp =
    "Usage: kavrolin [--help | --version]\n"
    "Design beer recipes on an 80 x 25 text screen: pick malts, boiling hops and finishing hops and see the\n"
    "original gravity, colour, bitterness, hop flavour and aroma; each recipe is written to recipe.prn and\n"
    "can be printed.\n"
    "\n"
    "It takes no other arguments. It reads malt.dat, hop.dat and finhop.dat from the current folder and\n"
    "writes recipe.prn there; the installed sample files are in " SAMPLE_DIR
    ".\n"
    "With standard input or output redirected, keys are read from standard input and the last screen is\n"
    "written as text.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 after a normal end, 1 after a fatal error (its reason on standard error), 2 for an\n"
    "argument it does not take, 130 after the break key (Ctrl+C).\n"
    "\n"
    "Environment: TERM, the terminal's type (it must be able to place the cursor); PRINTER (or LPDEST), the\n"
    "print queue for the printer copy instead of the default; CUPS_SERVER, the print server.\n"
    "See kavrolin(1).\n";

}  // namespace

int main(int argc, char** argv) {
  return con::runApp(argc, argv, con::ProgramInfo{formulator::kModuleName, true, SAMPLE_DIR}, kHelp,
                     formulator::runFormulator);
}
