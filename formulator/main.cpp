// kavrolin: the home brewing recipe formulator.
#include "console/app/app.h"
#include "formulator/formulator.h"

namespace {

constexpr con::ProgramHelp kHelp = {
    "Design beer recipes on an 80 x 25 text screen: pick malts, boiling hops and finishing hops and see the "
    "original gravity, colour, bitterness, hop flavour and aroma.\n"
    "\n"
    "It takes no other arguments. It reads malt.dat, hop.dat and finhop.dat from the current folder and "
    "writes each recipe there as recipe.prn (the report, which it can also print) and recipe.xml (the same "
    "recipe in BeerXML, for other brewing programs), replaced together under the lock file .recipe.lock. "
    "The installed sample files are in " SAMPLE_DIR ".\n",
    ", 130 after the break key (Ctrl+C)",
    "; PRINTER (or LPDEST), the print queue for the printer copy instead of the default; CUPS_SERVER, the "
    "print server",
};

}  // namespace

int main(int argc, char** argv) {
  return con::runApp(argc, argv, con::ProgramInfo{formulator::kModuleName, true, SAMPLE_DIR}, kHelp,
                     formulator::runFormulator);
}
