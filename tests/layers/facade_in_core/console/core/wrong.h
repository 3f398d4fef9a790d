// A pure part that reaches up to the facade.
#pragma once

#include "console/facade/console.h"
