// A program reaching for what only runs a console.
#include "console/facade/runner.h"
