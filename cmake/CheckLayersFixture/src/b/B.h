#pragma once

#include "a/high/High.h"
