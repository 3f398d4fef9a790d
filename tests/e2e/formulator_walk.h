// Walking the real formulator through one recipe in a terminal, from its first question to the print offer.
#pragma once

#include <optional>
#include <string>

#include "tests/e2e/tmux_session.h"

namespace e2e {

// Pounds of the first malt: its name as the pounds question shows it, what is typed, and a text the grain
// bill's totals show once it is in.
struct FirstMalt {
  std::string name;
  std::string pounds;
  std::string totalsShow;
};

// Each ingredient screen as it stood settled, before Esc left it.
struct RecipeScreens {
  Capture grainBill;
  Capture boilingHops;
  Capture finishingHops;
};

// Answers the title screen's two questions: keeps the offered volume and names the beer.
void answerTitle(TmuxSession& tmux, const std::string& beer);

// Answers the title screen, puts in the first malt when given and no hops, then leaves each
// screen by Esc and a key. Returns with the print offer asked and unanswered.
RecipeScreens walkToPrintOffer(TmuxSession& tmux, const std::string& beer,
                               const std::optional<FirstMalt>& malt = std::nullopt);

}  // namespace e2e
