// A program reaching past the facade to the real terminal.
#include "console/system/system_terminal.h"
