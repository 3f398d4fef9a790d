// kavrolin: the home brewing recipe formulator.
#include "console/app/app.h"
#include "formulator/formulator.h"
#include "formulator/library_commands.h"

namespace {

// The strings are matched to the fields of ProgramHelp by position, so their order matters. The
// second to fourth start with their own separator because they continue a text, and must keep it.
// SAMPLE_DIR has to be a string literal, since it is joined to its neighbours at compile time. The
// options named here repeat the table in libraryCommands() and change with it.
constexpr con::ProgramHelp kHelp = {
    "Design beer recipes on an 80 x 25 text screen: pick malts, boiling hops and finishing hops and see the "
    "original gravity, colour, bitterness, hop flavour and aroma.\n"
    "\n"
    "It reads malt.dat, hop.dat and finhop.dat from the current folder and writes each recipe there as "
    "recipe.prn (the report, which it can also print) and recipe.xml (the same recipe in BeerXML, for other "
    "brewing programs), and keeps every recipe designed there in recipes.xml (the library, one BeerXML "
    "document other brewing programs import whole), all three replaced together under the lock file "
    ".recipe.lock. The installed sample files are in " SAMPLE_DIR ".\n",
    ", 130 after the break key (Ctrl+C)",
    "; PRINTER (or LPDEST), the print queue for the printer copy instead of the default; CUPS_SERVER, the "
    "print server",
    " | --list | --report N | --xml N",
    "      --list     list the recipes of the library (recipes.xml here) and exit\n"
    "      --report N write recipe N's report as its recipe.prn had it and exit\n"
    "      --xml N    write recipe N as a BeerXML document and exit\n"
    "                 (no terminal needed; 1 if no library or no recipe N)\n",
};

}  // namespace

// Hands over both ways of running: the library commands, which need no terminal, and runFormulator
// for the screens. The result of runApp becomes the exit status.
int main(int argc, char** argv) {
  return con::runApp(argc, argv, con::ProgramInfo{formulator::kModuleName, true, SAMPLE_DIR}, kHelp,
                     formulator::libraryCommands(), formulator::runFormulator);
}
