// The console's tune playing: the screen is brought up to date first, so it shows while the tune holds.
#include "console/core/tune.h"
#include "console/facade/console.h"

namespace con {
namespace {

// The clock a tune is held on: its hold is the terminal's, which reads what is typed meanwhile, so keys
// typed during a tune keep the time they came at.
class TuneClock final : public Clock {
 public:
  TuneClock(Clock& clock, Terminal& terminal) : clock_(clock), terminal_(terminal) {}
  Nanos now() override { return clock_.now(); }
  void sleepUntil(Nanos moment) override { terminal_.holdUntil(clock_, moment); }
  CalendarDate today() override { return clock_.today(); }

 private:
  Clock& clock_;
  Terminal& terminal_;
};

}  // namespace

void Console::playTune(std::string_view tune) {
  present();
  if (!tunes_) {
    tuneClock_ = std::make_unique<TuneClock>(devices_.clock, devices_.terminal);
    tunes_ = std::make_unique<TunePlayer>(*tuneClock_, devices_.sound);
  }
  if (!tunes_->play(tune))
    fatalError(ErrorNumber::kIllegalFunctionCall, "playTune: not a tune: \"" + std::string(tune) + "\"");
  checkBreak();  // a signal that cut the tune short ends the run now
}

}  // namespace con
