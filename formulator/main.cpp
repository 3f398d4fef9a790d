// kavrolin: the home brewing recipe formulator.
#include "console/app/app.h"
#include "formulator/formulator.h"

namespace {

constexpr con::ProgramHelp kHelp = {
    "Design beer recipes on an 80 x 25 text screen: pick malts, boiling hops and finishing hops and see the\n"
    "original gravity, colour, bitterness, hop flavour and aroma; each recipe is written to recipe.prn and\n"
    "can be printed.\n"
    "\n"
    "It takes no other arguments. It reads malt.dat, hop.dat and finhop.dat from the current folder and\n"
    "writes recipe.prn there; the installed sample files are in " SAMPLE_DIR ".\n",
    ", 130 after the break key (Ctrl+C)",
    "; PRINTER (or LPDEST), the\n"
    "print queue for the printer copy instead of the default; CUPS_SERVER, the print server",
};

}  // namespace

int main(int argc, char** argv) {
  return con::runApp(argc, argv, con::ProgramInfo{formulator::kModuleName, true, SAMPLE_DIR}, kHelp,
                     formulator::runFormulator);
}
