/*
 * Plays a room by queued pointer events, sent one per frame. Update sends what is queued, waits
 * until the game is at rest, then lets Decide choose one move. Apart from a few notes about the
 * last turn or blind tap, no plan is kept: the next move is worked out afresh from the game's
 * state, through Work for the closed lock, Fetch and Reach for a missing item, and TapThing for
 * bringing a target into touch. Counters of taps and fruitless looks turn a dead end into a hint
 * request or a failure, and Finish ends the run.
 */
#include "players/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/GamePlayViewController.h"
#include "game/GameScript.h"
#include "game/ItemMotion.h"
#include "game/LoadingViewController.h"
#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/LockScript.h"
#include "room/OpenableScript.h"
#include "room/ThingScript.h"
#include "ui/screens/ViewControllerManager.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kesto::Util::JsonPath;

namespace {

// Null while there is no game or no UI canvas; VisiblePoint and TapThing both test for that before
// projecting.
engine::Camera* UiCamera() {
    GameScript* g = GameScript::Instance;
    return g && g->uiCanvas ? g->uiCanvas->worldCamera : nullptr;
}

// A position has to be projected through the camera that draws the object, or the tap would land
// somewhere else on the screen.
engine::Camera* CameraFor(const GameObject& go) {
    return go.layer() == engine::Layers::UI ? UiCamera() : engine::Camera::main();
}

// The collider that was hit may sit on a child of the thing meant, so a hit anywhere below root
// counts. No hit at all counts as false.
bool InSubtree(const GameObject* hit, const GameObject& root) {
    return hit && (hit == &root || hit->transform().IsChildOf(&root.transform()));
}

// In C++ the result of % keeps the sign of the left side, so -1 % 8 is -1. Adding 8 and reducing
// again gives 7; 8 gives 0 and 13 gives 5.
int Mod8(int v) {
    return ((v % 8) + 8) % 8;
}

}  // namespace

// ---- input ----

namespace {

bool Tracing() {
    // The environment is read once, on the first call; setting the variable later in the run has
    // no effect.
    static const bool on = std::getenv("KESTO_AUTOPLAY_TRACE") != nullptr;
    return on;
}

}  // namespace

void Autoplayer::Trace(const std::string& what) const {
    if (Tracing()) {
        std::fprintf(stderr, "autoplay[%d]: %s\n", engine::Time::frameCount(), what.c_str());
    }
}

std::array<engine::InputEvent, 2> TapEvents(Vector2 p) {
    engine::InputEvent down;
    down.type = engine::InputEvent::Type::PointerDown;
    down.pointerId = 0;
    down.position = p;
    // The release starts as a copy of the press, so both share pointer and position and the pair
    // stays a tap rather than a drag.
    engine::InputEvent up = down;
    up.type = engine::InputEvent::Type::PointerUp;
    return {down, up};
}

// Queues the two events; Update sends them on separate frames. Both counters rise when the tap is
// decided, not when it is sent. taps_ runs on for the whole run, while sinceChange_ goes back to
// zero when Signature changes.
void Autoplayer::Tap(Vector2 p) {
    // This ray cast serves the log alone: the tap is queued whatever it finds.
    if (Tracing()) {
        GameObject* hit = nullptr;
        if (engine::EventSystem* es = engine::EventSystem::current()) {
            std::vector<engine::RaycastResult> hits;
            es->RaycastAll(p, hits);
            hit = hits.empty() ? nullptr : hits.front().gameObject;
        }
        Trace("tap " + std::to_string(static_cast<int>(p.x)) + "," +
              std::to_string(static_cast<int>(p.y)) + " on " + (hit ? hit->name() : "nothing") +
              " (" + stuckAt_ + ")");
    }
    for (const engine::InputEvent& e : TapEvents(p)) {
        pending_.push_back({e});
    }
    ++taps_;
    ++sinceChange_;
}

// Queues a press, the moves and a release, so it takes steps + 2 frames to play out. Over a screen
// 1000 wide, Turn drags from 700 to 300 in 5 steps, giving moves at 620, 540, 460, 380 and 300.
// The last move already reaches the end, so the release adds no jump. A drag raises sinceChange_
// but not taps_; Update notices it by the longer queue.
void Autoplayer::Drag(Vector2 from, Vector2 to, int steps) {
    Trace("drag " + std::to_string(static_cast<int>(from.x)) + " -> " +
          std::to_string(static_cast<int>(to.x)));
    engine::InputEvent e;
    e.pointerId = 0;
    e.type = engine::InputEvent::Type::PointerDown;
    e.position = from;
    pending_.push_back({e});
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        e.type = engine::InputEvent::Type::PointerMove;
        e.position = from + (to - from) * t;
        pending_.push_back({e});
    }
    e.type = engine::InputEvent::Type::PointerUp;
    e.position = to;
    pending_.push_back({e});
    ++sinceChange_;
}

// Taps the centre of a UI element without checking whether something covers it, unlike TapObject.
// A null or inactive element queues nothing and returns false, so callers can pass HUD buttons
// unchecked.
bool Autoplayer::TapUI(GameObject* go) {
    if (!go || !go->activeInHierarchy() || !go->rectTransform()) {
        return false;
    }
    Vector3 corners[4];
    go->rectTransform()->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the element wherever
    // its pivot is.
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = go->GetComponentInParent<engine::Canvas>();
    // The world coordinates of an overlay canvas are already screen pixels, which the conversion
    // expects to be told by a null camera. Other canvases are projected through their own camera.
    const engine::Camera* cam =
        canvas && canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay
            ? canvas->worldCamera
            : nullptr;
    Tap(engine::RectTransformUtility::WorldToScreenPoint(cam, centre));
    return true;
}

// Taps only where a ray from the camera really meets the object. False means it cannot be touched
// from the present view, and the callers use that to try something else.
bool Autoplayer::TapObject(GameObject& go) {
    Vector2 p;
    if (!VisiblePoint(go, p)) {
        return false;
    }
    Tap(p);
    return true;
}

bool Autoplayer::TapBack() {
    auto* hud = GamePlayViewController::Current();
    return hud && TapUI(hud->backButton);
}

// Finds the slot by the item at the front of its list, the same one HeldItem returns; an item
// further down a stack gives false. The slot number is shared by items and ItemFrames.
bool Autoplayer::TapSlotOf(GetableScript* item) {
    GameScript* g = GameScript::Instance;
    for (int i = 0; i < GameScript::FRAME_MAX; ++i) {
        const auto& list = g->items[static_cast<size_t>(i)];
        if (!list.empty() && list.front() == item) {
            return TapUI(g->ItemFrames[static_cast<size_t>(i)]);
        }
    }
    return false;
}

// ---- looking ----

bool Autoplayer::VisiblePoint(GameObject& go, Vector2& out) const {
    // Looks for a screen point where a touch would reach go: inside the screen, in front of the
    // camera and with nothing else before it. out is written only when the result is true.
    engine::Camera* cam = CameraFor(go);
    engine::EventSystem* es = engine::EventSystem::current();
    if (!cam || !es) {
        return false;
    }
    const Vector2 screen{static_cast<float>(engine::Screen::width()),
                         static_cast<float>(engine::Screen::height())};
    std::vector<engine::RaycastResult> hits;
    for (engine::BoxCollider* box : go.GetComponentsInChildren<engine::BoxCollider>(false)) {
        // Disabled boxes and triggers are passed over as places to aim at; the object may still be
        // found by another of its boxes.
        if (!box->enabled() || box->isTrigger) {
            continue;
        }
        const engine::Transform& t = box->transform();
        // The centre first, then points towards the corners.
        static const float kOffsets[][3] = {{0, 0, 0},         {0.3f, 0.3f, 0},   {-0.3f, 0.3f, 0},
                                            {0.3f, -0.3f, 0},  {-0.3f, -0.3f, 0}, {0, 0.3f, 0.3f},
                                            {0, -0.3f, -0.3f}, {0.3f, 0, -0.3f},  {-0.3f, 0, 0.3f}};
        // The offsets are fractions of the box size measured from its centre. The faces lie at
        // 0.5, so 0.3 stays inside: a box 2 units wide is probed 0.6 from the middle, with its
        // edge at 1. The extra points find objects whose centre is covered but whose side still
        // shows.
        for (const auto& o : kOffsets) {
            const Vector3 local =
                box->center + Vector3{o[0] * box->size.x, o[1] * box->size.y, o[2] * box->size.z};
            const Vector3 sp = cam->WorldToScreenPoint(t.TransformPoint(local));
            // A z of zero or less means the point is at or behind the camera, where the projected
            // x and y are meaningless. The margin of 4 pixels keeps taps off the very edge of the
            // screen.
            if (sp.z <= 0 || sp.x < 4 || sp.y < 4 || sp.x > screen.x - 4 || sp.y > screen.y - 4) {
                continue;
            }
            hits.clear();
            es->RaycastAll({sp.x, sp.y}, hits);
            // Only the first hit counts. If a door or a UI panel is in front, the touch would go
            // to that instead, so the point is rejected.
            if (!hits.empty() && InSubtree(hits.front().gameObject, go)) {
                out = {sp.x, sp.y};
                return true;
            }
            // Logged for the centre alone, which keeps a hidden object to one line per box instead
            // of nine.
            if (o[0] == 0 && o[1] == 0 && o[2] == 0) {
                Trace("  " + go.name() + ": centre " + std::to_string(int(sp.x)) + "," +
                      std::to_string(int(sp.y)) + " shows " +
                      (hits.empty() ? std::string("nothing") : hits.front().gameObject->name()));
            }
        }
    }
    return false;
}

// The match is exact and the first one found wins; root itself is tried before anything below it.
// Null when there is no such name, which WorkDial reports as a missing input.
GameObject* Autoplayer::Child(GameObject& root, const std::string& name) const {
    if (root.name() == name) {
        return &root;
    }
    for (engine::Transform* t : root.GetComponentsInChildren<engine::Transform>(true)) {
        if (t->gameObject().name() == name) {
            return &t->gameObject();
        }
    }
    return nullptr;
}

// Looks at the front item of each slot only, since that is the one TapSlotOf can select.
GetableScript* Autoplayer::HeldItem(const std::string& name) const {
    GameScript* g = GameScript::Instance;
    for (const auto& list : g->items) {
        if (!list.empty() && list.front()->gameObject().name() == name) {
            return list.front();
        }
    }
    return nullptr;
}

// Condenses what counts as progress into one string: lock states, slot counts, what is open and
// the code on each enabled lock. Decide only compares it with the previous one. Focus, the
// selected item and the view direction are left out, so taps that merely move about still count
// towards the hint and the stuck limit.
std::string Autoplayer::Signature() const {
    GameScript* g = GameScript::Instance;
    std::string s;
    for (auto st : g->keylockarrbit) {
        s += static_cast<char>('0' + static_cast<int>(st));
    }
    s += '|';
    for (const auto& list : g->items) {
        s += std::to_string(list.size());
    }
    s += '|' + std::to_string(OpenableScript::crntOpenables.size());
    for (const OpenableScript* o : OpenableScript::Enabled()) {
        s += o->IsOpen() ? '1' : '0';
    }
    for (const LockScript* l : LockScript::Enabled()) {
        for (int32_t c : l->crntCodes) {
            s += std::to_string(c);
        }
    }
    return s;
}

// True when a new decision would see a settled picture: no input under way, no fade, no moving
// camera, door or item, and the event system accepting touches. Deciding earlier could aim at a
// place the object is just leaving.
bool Autoplayer::Idle() const {
    if (!pending_.empty() || wait_ > 0) {
        return false;
    }
    GameScript* g = GameScript::Instance;
    if (g && g->fadeTime > 0) {
        return false;
    }
    if (OpenableScript::IsBussy() || FocusableScript::IsCameraMoving() ||
        !Kesto::UI::ViewControllerManager::IsEventSystemEnabled()) {
        return false;
    }
    if (ItemMotion::AnyMoving()) {
        return false;
    }
    for (const LockScript* l : LockScript::Enabled()) {
        // A lock that has begun to unlock but is not yet unlocked will still change its target, so
        // the next move waits for it.
        if (l->unlocking && !l->unlock && l->target) {
            return false;
        }
    }
    return true;
}

// ---- the frame step ----

void Autoplayer::Update() {
    if (done_) {
        return;
    }
    // One event per frame, so that the game sees press, moves and release as separate steps.
    // Nothing is decided until the queue is empty.
    if (!pending_.empty()) {
        engine().InjectInput(pending_.front().event);
        pending_.pop_front();
        if (pending_.empty()) {
            wait_ = 6;  // let the touch take effect before looking again
        }
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    GameScript* g = GameScript::Instance;
    if (!g) {
        return;
    }
    // The fault is reported once the room dictionary exists, rather than letting the run wait for
    // a level that cannot be played.
    if (!g->roomFault.empty() && g->keylockarr) {
        Finish(false, "the level does not start: " + g->roomFault);
        return;
    }
    // Until its level starts, the controller still shows how the last one ended.
    levelStarted_ = levelStarted_ || g->isPlaying();
    // Tested before the time limit, so a run in which both flags are set counts as an escape.
    if (levelStarted_ && g->isExit) {
        Finish(true, "");
        return;
    }
    if (levelStarted_ && g->isTimeOver) {
        Finish(false, "the time ran out" + (stuckAt_.empty() ? "" : " (" + stuckAt_ + ")"));
        return;
    }
    if (!Idle()) {
        // Counts frames on which the game was busy, and gives up after 1800 of them, which is 30
        // seconds at 60 frames a second. The count goes back to zero just before each decision.
        if (++framesWaiting_ > 60 * 30) {
            Finish(false, "the game stayed busy for 30 s");
        }
        return;
    }
    // The room view also glides at room level: wait until it rests (behind
    // the loading screen the demo room turns for ever).
    engine::Camera* cam = engine::Camera::main();
    if (cam && !LoadingViewController::Current()) {
        const Vector3 p = cam->transform().position();
        const Vector3 f = cam->transform().forward();
        // Position and direction are compared with those of the previous look, so at least two
        // looks with the same view are needed before a decision. The small tolerance lets rounding
        // noise pass as rest.
        const bool moved = engine::Math::Distance(p, lastCamPos_) > 1e-3f ||
                           engine::Math::Distance(f, lastCamDir_) > 1e-3f;
        lastCamPos_ = p;
        lastCamDir_ = f;
        if (moved) {
            return;
        }
    }
    framesWaiting_ = 0;
    // Decide reports nothing back, so its effect is read from the outside: a longer queue means a
    // tap or a drag, and done_ means the run ended inside it.
    const int before = taps_;
    const size_t queued = pending_.size();
    Decide();
    if (done_ || pending_.size() != queued || taps_ != before) {
        return;
    }
    // Nothing to do that it could see: look again in a moment, and ask for a
    // hint or give up when that goes on.
    wait_ = 10;
    // A look that leads to nothing counts like a tap. With 10 frames of waiting after each, 40
    // such looks reach the default hint limit after about 440 frames.
    ++sinceChange_;
}

// Ends the run. done_ is set first, so later frames do nothing, and result_ is filled before
// onFinished is called, so the callback can already read it. Without a game the line shows level 0
// and seed -1.
void Autoplayer::Finish(bool escaped, const std::string& why) {
    done_ = true;
    GameScript* g = GameScript::Instance;
    const int level = g ? g->gameLevel : 0;
    const int seed = g ? g->genRoomSeed : -1;
    char line[512];
    if (escaped) {
        std::snprintf(line, sizeof line,
                      "escaped level %d seed %d in %.1f s (game time), %d taps, %d hints", level,
                      seed, g ? g->elpsedTime : 0.0f, taps_, hints_);
    } else {
        std::snprintf(line, sizeof line,
                      "failed level %d seed %d after %.1f s, %d taps, %d hints: %s", level, seed,
                      g ? g->elpsedTime : 0.0f, taps_, hints_, why.c_str());
    }
    result_ = line;
    std::printf("%s\n", line);
    std::fflush(stdout);
    engine::Log::Info(std::string("autoplay: ") + line);
    if (onFinished) {
        onFinished(escaped ? 0 : 1);
    }
    // Comes after the callback, so the owner has received the exit code before the application is
    // asked to quit.
    if (quitWhenDone) {
        engine::Application::Quit();
    }
}

// Chooses one move, with the checks in order of urgency: loading screen, limits, hint, a focused
// gem, then the lock to work or the exit. Update has already made sure that the game exists and is
// idle.
void Autoplayer::Decide() {
    GameScript* g = GameScript::Instance;
    if (auto* loading = LoadingViewController::Current()) {
        if (loading->ready() && loading->startButton) {
            TapUI(&loading->startButton->gameObject());
        }
        return;
    }
    auto* hud = GamePlayViewController::Current();
    if (!hud || !g->keylockarr) {
        return;
    }
    const std::string sig = Signature();
    // The first signature differs from the empty starting value, so looks counted on the loading
    // screen are dropped here.
    if (sig != lastSignature_) {
        lastSignature_ = sig;
        sinceChange_ = 0;
    }
    // stuckAt_ doubles as the key of a second budget, so its text should stay the same while the
    // target does: a changed wording starts the budget again. The value compared is the one left
    // by the previous decision.
    if (stuckAt_ != budgetFor_) {
        budgetFor_ = stuckAt_;
        budgetStart_ = taps_;
    }
    // Catches loops that do change the state, such as a dial turned round and round, which keep
    // sinceChange_ low. With the default of 160 the limit is 640 taps on one target.
    if (taps_ - budgetStart_ > 4 * stuckTaps) {
        Finish(false, "going round in circles at " + stuckAt_);
        return;
    }
    if (sinceChange_ > stuckTaps) {
        Finish(false, "stuck" + (stuckAt_.empty() ? "" : " at " + stuckAt_));
        return;
    }
    // Testing for equality asks once per stretch without change. The extra increment moves the
    // count past hintAfter even if the button cannot be tapped, so the same request is not
    // repeated on the next look.
    if (sinceChange_ == hintAfter && g->hintItem > 0) {
        // Stuck for a while: ask for a hint, as a player would.
        ++hints_;
        ++sinceChange_;
        TapUI(&hud->gameObject().transform().Find("Top/Hint")->gameObject());
        return;
    }
    if (g->focusGem) {
        Tap({engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f});
        return;
    }

    // The lock to work: the highest-numbered one still closed.
    int lo = -1;
    // Stops at 1 because entry 0 is the room itself, which Fetch uses as its root. With locks 1, 2
    // and 3 closed it works 3 first, then 2, then 1.
    for (int uid = static_cast<int>(g->keylockarrbit.size()) - 1; uid >= 1; --uid) {
        if (g->keylockarrbit[static_cast<size_t>(uid)] == GameScript::KeyLockStates::Lock) {
            lo = uid;
            break;
        }
    }
    if (lo < 0) {
        // Every lock is open: walk to the exit.
        for (const auto& [uid, t] : *g->keylockarr) {
            if (t && JsonPath::getString(t->raw, "Thing") == "Exit") {
                stuckAt_ = "the exit";
                // An open item view is left before walking on; the exit is tapped on a later
                // decision.
                if (g->focusItem >= 0) {
                    TapBack();
                    return;
                }
                TapThing(t);
                return;
            }
        }
        Finish(false, "the room has no exit");
        return;
    }
    auto it = g->keylockarr->find(lo);
    if (it == g->keylockarr->end() || !it->second) {
        Finish(false, "lock " + std::to_string(lo) + " was not built");
        return;
    }
    Work(it->second);
}

// Makes the next single move towards opening this lock. It is called again after each move and
// picks up from the state it then finds. stuckAt_ is set anew on each call, so remarks added to it
// by Fetch, Reach or WorkDial do not pile up.
bool Autoplayer::Work(ThingScript* lock) {
    GameScript* g = GameScript::Instance;
    LockScript* ls = lock->locks ? lock->locks : lock->GetComponent<LockScript>();
    if (!ls) {
        stuckAt_ = "lock " + std::to_string(lock->uid) + " has no mechanism";
        return false;
    }
    stuckAt_ = std::string("lock ") + std::to_string(ls->Uid) + " (" +
               LockScript::TypeName(ls->Type) + ")";
    switch (ls->Type) {
        case LockScript::LockType::KeyItem: {
            GetableScript* key = HeldItem(ls->UnlockCode);
            Trace("key item " + ls->UnlockCode + (key ? " held" : " not held") + ", use " +
                  (g->GetUseItem() ? g->GetUseItem()->gameObject().name() : "none") +
                  ", focus item " + std::to_string(g->focusItem));
            // The item is fetched before the item view is considered, because it may lie inside
            // another item that has to be open in that view. Once it is held, the order is: leave
            // the view, select the item, touch the lock.
            if (!key) {
                return Fetch(ls->UnlockCode, 1);
            }
            if (g->focusItem >= 0) {
                return TapBack();
            }
            if (g->GetUseItem() != key) {
                return TapSlotOf(key);
            }
            return TapThing(lock);
        }
        case LockScript::LockType::Mark: {
            int empty = -1;
            int missing = 0;
            // Looks for the first slot with no mark in it. A missing entry and a null entry both
            // mean empty.
            for (const auto& [i, slot] : ls->Slots) {
                auto e = ls->SlotsEntry.find(i);
                if (e == ls->SlotsEntry.end() || !e->second) {
                    ++missing;
                    if (empty < 0) {
                        empty = i;
                    }
                }
            }
            if (empty < 0) {
                return false;
            }
            GetableScript* mark = HeldItem(ls->UnlockCode);
            if (!mark) {
                return Fetch(ls->UnlockCode, missing);
            }
            if (g->focusItem >= 0) {
                return TapBack();
            }
            if (g->GetUseItem() != mark) {
                return TapSlotOf(mark);
            }
            // The index was taken from this same map, so the lookup finds an existing slot and
            // adds none. The slot is the part to touch, not the lock as a whole.
            return TapThing(lock, ls->Slots[empty]);
        }
        case LockScript::LockType::Number:
        case LockScript::LockType::Code:
        case LockScript::LockType::Color:
        case LockScript::LockType::Slider:
            if (g->focusItem >= 0) {
                return TapBack();
            }
            return WorkDial(*ls);
        case LockScript::LockType::TenKey:
            Finish(false, "a ten-key lock cannot be opened");
            return false;
    }
    return false;
}

// Touches the first input that is still wrong and returns; the next decision compares again, so no
// count of turns is needed. With the set ABC, the code CA and both dials at 0, dial 0 wants 2 and
// is tapped until it shows 2. Dial 1 wants 0 and is left alone.
bool Autoplayer::WorkDial(LockScript& ls) {
    const bool slider = ls.Type == LockScript::LockType::Slider;
    for (size_t i = 0; i < ls.UnlockCode.size() && i < ls.crntCodes.size(); ++i) {
        int want;
        if (slider) {
            // A slider's code holds the position itself as a digit, so '3' means position 3. The
            // other types look up the place of the symbol in CodeSet.
            want = ls.UnlockCode[i] - '0';
        } else {
            const size_t at = ls.CodeSet.find(ls.UnlockCode[i]);
            want = at == std::string::npos ? -1 : static_cast<int>(at);
        }
        if (want < 0) {
            // Multi-byte glyphs: compare what the dial shows instead.
            want = ls.crntCodes[i];
            if (ls.Symbol(ls.crntCodes[i]) != std::string(1, ls.UnlockCode[i])) {
                want = -1;
            }
        }
        if (want == ls.crntCodes[i]) {
            continue;
        }
        GameObject* button =
            Child(ls.gameObject(), (slider ? "_frame" : "_button") + std::to_string(i));
        if (!button) {
            stuckAt_ += ": no input " + std::to_string(i);
            return false;
        }
        return TapThing(ls.GetComponent<ThingScript>(), button);
    }
    // Reached when no dial is left to change. A lock with its own submit button is checked by that
    // button.
    if (ls.existSubmit) {
        if (GameObject* submit = Child(ls.gameObject(), "_buttonx")) {
            return TapThing(ls.GetComponent<ThingScript>(), submit);
        }
    }
    // Every dial is right: touching the lock checks it.
    return TapThing(ls.GetComponent<ThingScript>());
}

// Collects the items of this name that are still to be taken and goes for the first one that Reach
// can make a move towards. True means a move was made, not that the item is in hand.
bool Autoplayer::Fetch(const std::string& name, int) {
    GameScript* g = GameScript::Instance;
    GameObject* roomRoot = nullptr;
    if (auto it = g->keylockarr->find(0); it != g->keylockarr->end() && it->second) {
        roomRoot = &it->second->gameObject();
    }
    // Marks already set into a lock's slots are not to be taken again.
    std::vector<const GetableScript*> placed;
    for (LockScript* l : engine::FindObjectsOfType<LockScript>(true)) {
        for (const auto& entry : l->SlotsEntry) {
            placed.push_back(entry.second.get());
        }
    }
    std::vector<GetableScript*> candidates;
    for (GetableScript* item : engine::FindObjectsOfType<GetableScript>(true)) {
        // Matches must lie below the room's root, which leaves out objects of the same name
        // elsewhere in the scene. If the room entry is missing, only items inside held ones
        // remain.
        if (!item->isGet && item->gameObject().name() == name && roomRoot &&
            InSubtree(&item->gameObject(), *roomRoot) &&
            std::find(placed.begin(), placed.end(), item) == placed.end()) {
            candidates.push_back(item);
        }
    }
    // Also items held inside an item of the inventory.
    for (const auto& list : g->items) {
        for (GetableScript* held : list) {
            for (GetableScript* inner :
                 held->gameObject().GetComponentsInChildren<GetableScript>(true)) {
                if (inner != held && !inner->isGet && inner->gameObject().name() == name) {
                    candidates.push_back(inner);
                }
            }
        }
    }
    if (candidates.empty()) {
        stuckAt_ += ": no \"" + name + "\" left in the room";
        return false;
    }
    // Items in plain view first.
    std::stable_sort(candidates.begin(), candidates.end(), [](GetableScript* a, GetableScript* b) {
        return a->gameObject().activeInHierarchy() > b->gameObject().activeInHierarchy();
    });
    for (GetableScript* c : candidates) {
        if (Reach(c)) {
            return true;
        }
    }
    return false;
}

// Makes one move towards an item: through the collectible that contains it, out of the item view,
// straight at it, or at whatever shut thing hides it.
bool Autoplayer::Reach(GetableScript* item) {
    GameScript* g = GameScript::Instance;
    // Inside another collectible: take that one and open it in the item view.
    GetableScript* outer = nullptr;
    for (engine::Transform* t = item->transform().parent(); t; t = t->parent()) {
        if (auto* o = t->gameObject().GetComponent<GetableScript>()) {
            outer = o;
            break;
        }
    }
    if (outer && !outer->isGet) {
        // Each call moves to a parent higher up the hierarchy, so the recursion ends at the
        // outermost collectible not yet taken.
        return Reach(outer);
    }
    if (outer && outer->isGet) {
        // The holder is in the inventory, so its contents can be reached only in the item view.
        // Another item's view is closed first.
        if (g->GetFocusItem() != outer) {
            if (g->focusItem >= 0) {
                return TapBack();
            }
            return TapSlotOf(outer);  // select, then inspect
        }
        if (item->gameObject().activeInHierarchy() && TapObject(item->gameObject())) {
            return true;
        }
        // The item does not show yet, so open a closed part of the holder that can be touched.
        // What it uncovers is tapped on a later decision.
        for (OpenableScript* o :
             outer->gameObject().GetComponentsInChildren<OpenableScript>(true)) {
            if (!o->IsOpen() && o->gameObject().activeInHierarchy() && TapObject(o->gameObject())) {
                return true;
            }
        }
        return false;
    }
    if (g->focusItem >= 0) {
        return TapBack();
    }
    if (item->gameObject().activeInHierarchy()) {
        return TapThing(item->Thing());
    }
    // Hidden: open what holds it, from the outermost closed one inwards.
    OpenableScript* closed = nullptr;
    ThingScript* self = item->Thing();
    if (self && self->owner && !self->owner->IsOpen()) {
        closed = self->owner.get();
    }
    for (engine::Transform* t = item->transform().parent(); t; t = t->parent()) {
        if (auto* o = t->gameObject().GetComponent<OpenableScript>()) {
            if (!o->IsOpen()) {
                // Later finds replace earlier ones, so the outermost wins. For an item in a shut
                // drawer inside a shut cupboard, the drawer is noted first and then the cupboard,
                // which is opened first.
                closed = o;
            }
        }
    }
    if (!closed) {
        stuckAt_ += ": \"" + item->gameObject().name() + "\" is hidden";
        return false;
    }
    if (!closed->gameObject().activeInHierarchy()) {
        // What holds the holder is shut as well: work outwards.
        for (engine::Transform* t = closed->transform().parent(); t; t = t->parent()) {
            auto* ts = t->gameObject().GetComponent<ThingScript>();
            if (ts && ts->owner && !ts->owner->IsOpen() &&
                ts->owner->gameObject().activeInHierarchy()) {
                return TapThing(ts->owner->GetComponent<ThingScript>());
            }
        }
        return false;
    }
    return TapThing(closed->GetComponent<ThingScript>());
}

// Touches t, or the given part of it, or makes the one move that brings it nearer: step out, open
// what covers it, focus closer, turn or step back. Callers repeat the call on later decisions
// until the target itself is tapped.
bool Autoplayer::TapThing(ThingScript* t, GameObject* part) {
    if (!t) {
        return false;
    }
    GameObject& target = part ? *part : t->gameObject();
    // The focus targets from the thing outwards.
    std::vector<FocusableScript*> chain;
    // Collected from the target upwards, so the front is the closest view and the back the widest
    // one.
    for (engine::Transform* tr = &target.transform(); tr; tr = tr->parent()) {
        if (auto* f = tr->gameObject().GetComponent<FocusableScript>()) {
            chain.push_back(f);
        }
    }
    FocusableScript* current = FocusableScript::GetCurrent();
    if (Tracing()) {
        std::string names;
        for (FocusableScript* f : chain) {
            names += f->gameObject().name() + "<";
        }
        std::string path;
        for (engine::Transform* tr = current ? &current->transform() : nullptr; tr;
             tr = tr->parent()) {
            path += tr->gameObject().name() + "/";
        }
        std::string tpath;
        for (engine::Transform* tr = &target.transform(); tr; tr = tr->parent()) {
            tpath += tr->gameObject().name() + "/";
        }
        Trace("target " + tpath + " chain " + names + " focus " + path);
    }
    if (current && !FocusableScript::IsCrntChildOf(&target)) {
        // What a painting or a door hides hangs behind it, outside its view
        // but in sight from it.
        if (target.GetComponent<GetableScript>() && TapObject(target)) {
            return true;
        }
        // Another part of the room is in view: step back out first.
        return TapBack();
    }
    if (TapObject(target)) {
        return true;
    }
    // Behind a closed door, drawer or lid: open the outermost one in sight.
    std::vector<OpenableScript*> closed;
    for (engine::Transform* tr = &target.transform(); tr; tr = tr->parent()) {
        auto* o = tr->gameObject().GetComponent<OpenableScript>();
        if (o && !o->IsOpen() && o->gameObject().activeInHierarchy()) {
            closed.push_back(o);
        }
    }
    // Walked backwards because the list runs from inner to outer: a lid inside a closed cupboard
    // cannot be touched before the cupboard's door. While something is in focus, only what belongs
    // to that view is tried.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) {
        if ((!current || FocusableScript::IsCrntChildOf(&(*it)->gameObject())) &&
            TapObject((*it)->gameObject())) {
            return true;
        }
    }
    // Not to be seen from here: come closer one focus level at a time.
    if (!current) {
        // With no focus yet, the widest view is entered first. If even that cannot be seen, the
        // target lies in another direction, so turn.
        if (!chain.empty() && TapObject(chain.back()->gameObject())) {
            return true;
        }
        return Turn(target.transform().position());
    }
    // The focus target one level in from the current one.
    FocusableScript* next = nullptr;
    // Keeps the last entry before the current focus. For a chain of lid, box and desk with the
    // desk in focus, next ends up as the box. If the innermost entry is already in focus, next
    // stays null.
    for (FocusableScript* f : chain) {
        if (&f->gameObject() == &current->gameObject()) {
            break;
        }
        next = f;
    }
    if (next && TapObject(next->gameObject())) {
        return true;
    }
    // Small things inside an open box or drawer are taken by touching
    // towards them: try that once before stepping back.
    if (blindTapped_ != &target) {
        engine::Camera* cam = CameraFor(target);
        // Without a camera the point gets a z of -1, which fails the test below and leads to
        // stepping back.
        const Vector3 sp =
            cam ? cam->WorldToScreenPoint(target.transform().position()) : Vector3{-1, -1, -1};
        if (sp.z > 0 && sp.x > 4 && sp.y > 4 && sp.x < engine::Screen::width() - 4 &&
            sp.y < engine::Screen::height() - 4) {
            blindTapped_ = &target;
            Tap({sp.x, sp.y});
            return true;
        }
    }
    blindTapped_ = nullptr;
    return TapBack();
}

// Makes one turning move towards a point, the shorter way round the eight directions. Facing 7 and
// wanting 1, the difference is 2, so it goes left; facing 1 and wanting 7 it is 6, so it goes
// right. A difference of 4 goes left.
bool Autoplayer::Turn(const Vector3& towards) {
    const int want = Mod8(FocusableScript::DirectionFacing(towards));
    const int have = Mod8(FocusableScript::crntDir);
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    int diff = Mod8(want - have);
    if (diff == 0) {
        // Facing it and still not seeing it: look from the next direction.
        diff = 1;
    }
    // A leftward flick steps the direction up by one, as does the left
    // button; the button when the last flick did not turn the view (it began
    // on nothing that passes drags on).
    const bool left = diff <= 4;
    // The direction is unchanged since the last flick, so the arrow button is used this time.
    // Clearing the flag makes the following call try a flick again.
    if (turnPending_ && FocusableScript::crntDir == turnFrom_) {
        turnPending_ = false;
        auto* hud = GamePlayViewController::Current();
        return hud && TapUI(left ? hud->leftButton : hud->rightButton);
    }
    turnPending_ = true;
    turnFrom_ = FocusableScript::crntDir;
    // Left and right swap the two ends of the same stroke, which covers the middle 40 percent of
    // the width.
    const Vector2 a{w * (left ? 0.7f : 0.3f), h * 0.55f};
    const Vector2 b{w * (left ? 0.3f : 0.7f), h * 0.55f};
    Drag(a, b, 5);
    return true;
}
