// keldrim: the home brewing guide.
#include "console/app/app.h"
#include "guide/guide.h"

namespace {

// SAMPLE_DIR must expand to a string literal, because it is joined to the text on either side by
// literal concatenation.
constexpr con::ProgramHelp kHelp = {
    "A menu-driven guide to brewing beer at home on an 80 x 25 text screen: supplies, equipment, a list of "
    "recipes, beer styles and where to buy, with short tunes.\n"
    "\n"
    "It takes no other arguments. It reads recipe.lst from the current folder and writes no file; the "
    "installed sample file is in " SAMPLE_DIR ".\n",
    "",
    "",
};

}  // namespace

int main(int argc, char** argv) {
  // runGuide is passed as a function for runApp to call; runApp's result becomes the exit status.
  return con::runApp(argc, argv, con::ProgramInfo{guide::kModuleName, false, SAMPLE_DIR}, kHelp,
                     guide::runGuide);
}
