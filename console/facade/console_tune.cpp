// The console's tune playing: the screen is brought up to date first, so it shows while the tune holds.
#include "console/core/tune.h"
#include "console/facade/console.h"

namespace con {

void Console::playTune(std::string_view tune) {
  present();
  if (!tunes_) tunes_ = std::make_unique<TunePlayer>(devices_.clock, devices_.sound);
  if (!tunes_->play(tune))
    fatalError(ErrorNumber::kIllegalFunctionCall, "playTune: not a tune: \"" + std::string(tune) + "\"");
  checkBreak();  // a signal that cut the tune short ends the run now
}

}  // namespace con
