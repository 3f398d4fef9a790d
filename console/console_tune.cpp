// The console's tune playing.
#include "console/console.h"
#include "console/tune.h"

namespace con {

void Console::playTune(std::string_view) { present(); }

}  // namespace con
