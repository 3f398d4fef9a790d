// Walking the real formulator through one recipe in a terminal, from its first question to the print offer.
#include "tests/e2e/formulator_walk.h"

#include <string_view>

namespace e2e {
namespace {

// A screen has settled once its heading and its closing line are both drawn.
Capture waitForScreen(TmuxSession& tmux, std::string_view heading, std::string_view closing) {
  return tmux.waitFor([&](const Capture& c) { return c.contains(heading) && c.contains(closing); }, heading);
}

void leaveScreen(TmuxSession& tmux) {
  tmux.sendKeys({"Escape"});
  tmux.waitForText("press any key to continue");
  tmux.sendKeys({"x"});
}

}  // namespace

void answerTitle(TmuxSession& tmux, const std::string& beer) {
  tmux.waitForText("How many gallons of wort will you make");
  tmux.sendKeys({"Enter"});
  tmux.waitForText("Enter name of beer > ?");
  tmux.type(beer);
  tmux.sendKeys({"Enter"});
}

RecipeScreens walkToPrintOffer(TmuxSession& tmux, const std::string& beer,
                               const std::optional<FirstMalt>& malt) {
  answerTitle(tmux, beer);
  RecipeScreens screens;
  screens.grainBill = waitForScreen(
      tmux, "The following ingredients are available for homebrewing:", "Total number of pounds");
  if (malt) {
    tmux.sendKeys({"Enter"});
    tmux.waitForText("How many pounds of " + malt->name + " will you use?");
    tmux.type(malt->pounds);
    tmux.sendKeys({"Enter"});
    screens.grainBill = tmux.waitForText(malt->totalsShow);
  }
  leaveScreen(tmux);
  screens.boilingHops =
      waitForScreen(tmux, "The following hop varieties are available for boiling:", "The beer will be");
  leaveScreen(tmux);
  screens.finishingHops =
      waitForScreen(tmux, "The following hop varieties are available for homebrewing:", "The beer will have");
  leaveScreen(tmux);
  tmux.waitForText("Do you want to print recipe to printer?");
  return screens;
}

}  // namespace e2e
