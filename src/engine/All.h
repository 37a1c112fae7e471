#pragma once

// Every public header of the engine core (namespace engine).
//
// Conventions of the API:
// - Operations are PascalCase (AddComponent, SetParent, Raycast); state reads
//   are lower camelCase (name(), activeSelf(), position()) with a Set... for
//   writing when writing has effects. Plain data of components (a camera's
//   fieldOfView, a graphic's color) are public fields.
// - Objects and components live in the current Engine and are owned by it;
//   code holds raw pointers for the moment and Ref<T> to keep one across
//   frames (it reads as null once the object is freed).
// - Static facades (Time, Screen, Input, Physics, Resources, Settings,
//   Application, AudioListener, Camera::main, EventSystem::current) act on
//   the current engine.
// - Failures that play goes on after are logged (engine/Log.h) and return
//   null or false. Exceptions are left for tools and tests: TemplateError
//   from Template::FromText / FromJson / InstantiateOrThrow.
#include "engine/Audio.h"
#include "engine/Backend.h"
#include "engine/Canvas.h"
#include "engine/Component.h"
#include "engine/Curve.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Template.h"
#include "engine/TextUtil.h"
#include "engine/Transform.h"
#include "engine/Widgets.h"
