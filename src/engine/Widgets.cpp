#include "engine/All.h"
