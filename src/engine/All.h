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
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineScopedState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/gui/Button.h"
#include "engine/gui/Canvas.h"
#include "engine/gui/CanvasGroup.h"
#include "engine/gui/CanvasScaler.h"
#include "engine/gui/EventSystem.h"
#include "engine/gui/Graphic.h"
#include "engine/gui/RectMask2D.h"
#include "engine/gui/RectTransform.h"
#include "engine/gui/ScrollRect.h"
#include "engine/gui/Scrollbar.h"
#include "engine/gui/Selectable.h"
#include "engine/gui/Text.h"
#include "engine/gui/TextUtil.h"
#include "engine/math/ColorUtility.h"
#include "engine/math/ColourFilter.h"
#include "engine/math/Curve.h"
#include "engine/math/Math.h"
#include "engine/platform/Backend.h"
#include "engine/resources/ColorAsset.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/runtime/Headless.h"
#include "engine/scene/Audio.h"
#include "engine/scene/Physics.h"
#include "engine/scene/Rendering.h"
