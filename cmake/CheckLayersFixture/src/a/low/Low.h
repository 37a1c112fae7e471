#pragma once

// Two includes against the order: a higher tier of its own library, and a
// library listed after its own.
#include "a/high/High.h"
#include "b/B.h"
