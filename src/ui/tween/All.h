#pragma once

// Every public header of the tween library.
#include "ui/tween/Tween.h"
#include "ui/tween/TweenDescription.h"
#include "ui/tween/TweenDeserialize.h"
#include "ui/tween/TweenEasing.h"
#include "ui/tween/TweenKinds.h"
#include "ui/tween/TweenSerializer.h"
#include "ui/tween/TweenTemplates.h"
#include "ui/tween/TweenTimeline.h"
