// A program reaching for what only runs a console.
#include "console/console_runner.h"
