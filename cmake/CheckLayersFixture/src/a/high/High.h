#pragma once

#include "a/low/Low.h"
