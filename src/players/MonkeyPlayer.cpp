/*
 * Plays the game with random but repeatable input in a headless engine and checks a set of rules
 * after each event. RunMonkey creates one Session per seed, or a single one from a replay log. The
 * session picks an event, writes it to its log, carries it out through the pointer driver and then
 * runs its checks; the first broken rule ends the session. A session can span several engine
 * launches that share one settings folder, so its totals live outside the engine, while a
 * MonkeyWatch inside each launch catches what happens between events. Repeatability rests on the
 * seed, the fixed frame time and the order in which random numbers are drawn.
 */
#include "players/MonkeyPlayer.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "engine/All.h"
#include "engine/testing/PointerDriver.h"
#include "game/GameComponents.h"
#include "game/GameScript.h"
#include "game/LevelResume.h"
#include "game/LoadingViewController.h"
#include "menus/MenuComponents.h"
#include "menus/SettingsOptions.h"
#include "players/Autoplayer.h"
#include "room/FocusableScript.h"
#include "room/ThingScript.h"
#include "services/AdCard.h"
#include "services/AdMobUtil.h"
#include "services/AdNetwork.h"
#include "ui/screens/ViewControllerManager.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// A fixed step instead of the real clock: a replay then sees the same game time however fast the
// machine runs.
constexpr float kFrame = 1.0f / 60.0f;
// Unchanged this long (frames of game time), a state is tried for a way on.
constexpr int kStuckFrames = 600;

// Error lines the game writes on purpose: an ad network that fails is
// reported, and it is the network's failure, not the game's.
bool ExpectedError(const std::string& message) {
    // Compares the whole text, so a change to the game's wording makes the line count as an error
    // again.
    return message == "The ad failed to be shown.";
}

// The values index kKindNames and are cast back from that index in Parse, so both lists must keep
// the same order.
enum class Kind { Button, Thing, Slot, Point, Drag, Back, Wait, Solve, Restart, Probe };

// These words are also the file format of the event log: renaming one makes logs written earlier
// unreadable to Parse.
constexpr const char* kKindNames[] = {"button", "thing", "slot",  "point",   "drag",
                                      "back",   "wait",  "solve", "restart", "probe"};

// The four numbers are raw and mean something only in Session::Do, which reduces them to what the
// screen offers at that moment. Kinds that need fewer ignore the rest.
struct Event {
    Kind kind = Kind::Wait;
    int a = 0, b = 0, c = 0, d = 0;
};

// Writes the line that Parse reads back: a Drag with 10, 20, 30 and 4 becomes "drag 10 20 30 4".
// All four numbers are written even when the kind ignores them, because Parse demands them.
std::string Format(const Event& e) {
    std::ostringstream s;
    s << kKindNames[static_cast<int>(e.kind)] << ' ' << e.a << ' ' << e.b << ' ' << e.c << ' '
      << e.d;
    return s.str();
}

// Returns false for a blank line, an unknown word or fewer than four numbers; text after the
// fourth number is ignored. On failure `e` may already be partly overwritten, so the caller must
// drop it.
bool Parse(const std::string& line, Event& e) {
    std::istringstream s(line);
    std::string name;
    if (!(s >> name)) {
        return false;
    }
    for (int k = 0; k < static_cast<int>(std::size(kKindNames)); ++k) {
        if (name == kKindNames[k]) {
            e.kind = static_cast<Kind>(k);
            return static_cast<bool>(s >> e.a >> e.b >> e.c >> e.d);
        }
    }
    return false;
}

// Counts error lines; the rest of the log is dropped (a session writes a
// great deal of it).
class ErrorSink : public engine::ILogSink {
  public:
    void Write(engine::LogLevel level, std::string_view message) override {
        if (level == engine::LogLevel::Error && !ExpectedError(std::string(message))) {
            std::lock_guard lock(mutex_);
            // Only the first unexpected error is kept, being the one closest to the cause; later
            // ones are often its consequences.
            if (first_.empty()) {
                first_ = message;
            }
        }
    }
    std::string first() const {
        std::lock_guard lock(mutex_);
        return first_;
    }

  private:
    // Lets Write and first be called from different threads; mutable because first is const.
    mutable std::mutex mutex_;
    std::string first_;
};

// Watches every frame what a look after each event could miss: a reward
// comes in one frame, an ad card's end tells watched from skipped, time is
// bought in one frame, and a resumed level is compared the frame it starts.
class MonkeyWatch : public engine::Behaviour {
  public:
    int watched = 0;   // rewarded ads watched to their end
    int rewards = 0;   // rewards granted (three hints, or the continue's time)
    // Widens the limit that Session::Check allows for the countdown. Cleared when a level starts
    // afresh and set again when a resumed level begins.
    float bought = 0;  // seconds bought in the level being played
    // Seconds bought in rooms (level, seed) left by a quit.
    std::map<std::pair<int, int>, float>* boughtInLeftRooms = nullptr;
    // Empty while all is well. Set here during a frame and reported by Session::Check after the
    // event.
    std::string broken;

  protected:
    void Update() override {
        if (GameScript* g = GameScript::Instance) {
            // A level start also gives three hints, and sets the clock back.
            if (seen_ && g->hintItem >= lastHints_ + 3 && g->elpsedTime > 0 &&
                g->elpsedTime >= lastElapsed_) {
                // The clock conditions keep a level start out: there the elapsed time is back at
                // zero or below the last frame's, so its three hints are not taken for a reward.
                ++rewards;
            }
            // Compares with the frame before, so a grant counts once, in the frame it arrives. A
            // smaller rise is no reward but still adds to `bought` below.
            if (seen_ && g->addTime >= lastAddTime_ + 500) {
                ++rewards;
            }
            // A level started afresh: what was bought before is gone.
            if (seen_ && (g->gameLevel != lastLevel_ || g->maxTime != lastMaxTime_ ||
                          g->elpsedTime + 0.5f < lastElapsed_)) {
                // The half second of slack lets the clock slip back a little without counting as a
                // new start: 42.0 after 42.3 keeps the sum, 0 after 42.3 clears it.
                bought = 0;
            }
            // Bought seconds start paying out in the frame they were bought
            // (one per 0.01 s): that frame's share is added back.
            if (seen_ && g->addTime > lastAddTime_) {
                // At 1/60 s a frame pays out ceil(1.67) = 2 seconds, so a counter seen going from
                // 0 to 598 means 600 were bought. Rounding up keeps the allowed limit from falling
                // short.
                bought += static_cast<float>(g->addTime - lastAddTime_) +
                          std::ceil(engine::Time::deltaTime() / 0.01f);
            }
            // The snapshot comes after the comparisons above, which need the previous frame's
            // values. `seen_` keeps the first frame from being compared with the initial zeros.
            lastHints_ = g->hintItem;
            lastAddTime_ = g->addTime;
            lastLevel_ = g->gameLevel;
            lastMaxTime_ = g->maxTime;
            lastElapsed_ = g->elpsedTime;
            seen_ = true;
            // Only a start the resume offer armed is a resume: a new game
            // can get the record's level and seed too (a failed attempt
            // moves a launch's room seed on to the next launch's).
            if (!g->isPlaying()) {
                // Copied again on each frame that is not playing, so an offer that is no longer
                // armed also clears the promise. The copy is what the first playing frame is
                // compared with.
                const ResumeRecord* armed = LevelResume::Armed();
                promised_ = armed ? std::optional<ResumeRecord>(*armed) : std::nullopt;
            } else if (promised_) {
                const ResumeRecord now = LevelResume::Capture(*g);
                const ResumeRecord was = *promised_;
                // Dropped at once so the comparison is made only in the first playing frame; later
                // the player's own moves would make the two records differ.
                promised_.reset();
                // The clock comes back as stored; what it held above the
                // limit was bought before the quit (which this launch may
                // not have seen: the record can be older than the last one).
                const float known =
                    boughtInLeftRooms ? (*boughtInLeftRooms)[{was.level, was.seed}] : 0;
                // With a limit of 100 s and a stored clock of 130 s at least 30 s were bought; if
                // the session remembers 45 for that room, 45 is used. A room it does not know
                // yields 0, so the result is never negative.
                bought = std::max(known, was.time - g->maxTime);
                if (now.level != was.level || now.seed != was.seed || now.room != was.room ||
                    now.opened != was.opened || now.taken != was.taken) {
                    broken = "the resumed level is not the one left: " + was.ToJson() + " became " +
                             now.ToJson();
                }
            }
        }
        if (!AdCard::Showing()) {
            return;
        }
        // A new card may take the place of one gone: only live ones count.
        std::erase_if(wrapped_, [](const engine::Ref<AdCard>& r) { return !r; });
        for (AdCard* card : engine::FindObjectsOfType<AdCard>()) {
            // A card is wrapped once only. Wrapping it again would count one ad twice when it
            // closes.
            const bool known = std::any_of(wrapped_.begin(), wrapped_.end(),
                                           [card](const auto& r) { return r.get() == card; });
            if (card->rewarded && !known) {
                wrapped_.emplace_back(card);
                // The card's own callback is moved into the new one, which counts and then passes
                // the same result on, so the game still learns how the ad ended.
                auto inner = std::move(card->onClosed);
                card->onClosed = [this, inner = std::move(inner)](bool done) {
                    if (done) {
                        ++watched;
                    }
                    if (inner) {
                        inner(done);
                    }
                };
            }
        }
    }

  private:
    // False until one frame's values have been stored.
    bool seen_ = false;
    // The record armed by the resume offer, while the level it promises loads.
    std::optional<ResumeRecord> promised_;
    int lastHints_ = 0;
    int lastAddTime_ = 0;
    int lastLevel_ = 0;
    float lastMaxTime_ = 0;
    float lastElapsed_ = 0;
    // Cards whose onClosed already counts. The references go null when a card is destroyed, which
    // is how dead entries are found.
    std::vector<engine::Ref<AdCard>> wrapped_;
};

// UI-layer objects are seen through the game canvas's camera, others through the main one. Null
// when there is no game or canvas yet; VisibleThings then skips the object.
engine::Camera* CameraFor(const GameObject& go) {
    GameScript* g = GameScript::Instance;
    if (go.layer() == engine::Layers::UI) {
        return g && g->uiCanvas ? g->uiCanvas->worldCamera : nullptr;
    }
    return engine::Camera::main();
}

// A ray often hits a child, such as a label on a button, so a hit on a descendant counts as a hit
// on the root. A null hit is false.
bool InSubtree(const GameObject* hit, const GameObject& root) {
    return hit && (hit == &root || hit->transform().IsChildOf(&root.transform()));
}

// Takes the first raycast result as the topmost object. Null when nothing is hit or no event
// system exists, which callers treat as not touchable.
const GameObject* TopHit(Vector2 p) {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) {
        return nullptr;
    }
    std::vector<engine::RaycastResult> hits;
    es->RaycastAll(p, hits);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// Keeps two pixels away from the edges: at a width of 1080, x may run from 2 to 1078.
bool OnScreen(Vector2 p) {
    return p.x >= 2 && p.y >= 2 && p.x <= engine::Screen::width() - 2 &&
           p.y <= engine::Screen::height() - 2;
}

// The centre of a UI element on the screen.
Vector2 UiPoint(GameObject& go) {
    Vector3 corners[4];
    go.rectTransform()->GetWorldCorners(corners);
    // Corners 0 and 2 lie opposite each other, so their mean is the centre even when the element
    // is rotated.
    const Vector3 centre = (corners[0] + corners[2]) * 0.5f;
    engine::Canvas* canvas = go.GetComponentInParent<engine::Canvas>();
    // An overlay canvas is laid out directly in screen pixels and is converted without a camera.
    const engine::Camera* cam =
        canvas && canvas->renderMode != engine::Canvas::RenderMode::ScreenSpaceOverlay
            ? canvas->worldCamera
            : nullptr;
    return engine::RectTransformUtility::WorldToScreenPoint(cam, centre);
}

// Buttons a finger could press now: active, interactable and not covered.
std::vector<Vector2> HittableButtons() {
    // Only the centre is tested, so a button covered there is left out even if its edge is free.
    // Events pick from this list by index, which means a replay depends on its order staying the
    // same.
    std::vector<Vector2> out;
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        GameObject& go = b->gameObject();
        if (!b->isActiveAndEnabled() || !b->IsInteractable() || !go.rectTransform()) {
            continue;
        }
        const Vector2 p = UiPoint(go);
        if (OnScreen(p) && InSubtree(TopHit(p), go)) {
            out.push_back(p);
        }
    }
    return out;
}

// Room things whose collider centre can be touched now.
std::vector<Vector2> VisibleThings() {
    std::vector<Vector2> out;
    for (ThingScript* t : engine::FindObjectsOfType<ThingScript>()) {
        GameObject& go = t->gameObject();
        engine::Camera* cam = CameraFor(go);
        if (!cam) {
            continue;
        }
        for (engine::BoxCollider* box : go.GetComponents<engine::BoxCollider>()) {
            if (!box->enabled() || box->isTrigger) {
                continue;
            }
            const Vector3 sp =
                cam->WorldToScreenPoint(box->transform().TransformPoint(box->center));
            const Vector2 p{sp.x, sp.y};
            // A positive depth rules out points behind the camera, which would otherwise project
            // onto the screen as well.
            if (sp.z > 0 && OnScreen(p) && InSubtree(TopHit(p), go)) {
                out.push_back(p);
                // One reachable box is enough; a thing with several colliders must not appear
                // twice and be picked more often.
                break;
            }
        }
    }
    return out;
}

// Appends each controller's name with + for active or - for inactive, and nested managers in
// brackets: an active "menu" holding an inactive "grid" gives "menu+[grid-,],".
void Names(const Kesto::UI::ViewControllerManager& m, std::string& out) {
    for (const Kesto::UI::ViewController* vc : m.stack()) {
        out += vc->gameObject().name();
        out += vc->gameObject().activeInHierarchy() ? "+" : "-";
        if (auto* nested = dynamic_cast<const Kesto::UI::ViewControllerManager*>(vc)) {
            out += "[";
            Names(*nested, out);
            out += "]";
        }
        out += ",";
    }
}

// One run of events from one seed. It owns the engine and replaces it on each relaunch; members
// that must survive a relaunch are kept here and not in the scene.
class Session {
  public:
    // The options are held by reference and must outlive the session. An empty `replay` means
    // events are chosen at random.
    Session(const MonkeyOptions& o, uint32_t seed, std::vector<Event> replay)
        : o_(o), seed_(seed), rng_(seed), replay_(std::move(replay)) {}

    // Empty when every rule held; else what broke. The event log is written
    // as it grows to `logFile`, so a crash leaves it behind; it is removed
    // when the session ends well.
    std::string Run(int events, const std::filesystem::path& logFile) {
        std::ofstream out(logFile);
        // ReadReplay skips this line because of the # and takes the seed from the next one, so a
        // replay starts from the same random state.
        out << "# escape-room --monkey-replay " << logFile.string() << "\n";
        out << "seed " << seed_ << "\n";
        static int counter = 0;
        dir_ =
            std::filesystem::temp_directory_path() /
            ("escape-room-monkey-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // The process id and counter keep sessions apart; clearing the folder first stops leftover
        // settings from an earlier process with the same id from changing the start.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        // Installed before the engine opens, so errors during the first start are caught too and
        // reported by the first Check.
        previousSink_ = engine::Log::SetSink(&sink_);
        const bool trace = std::getenv("KESTO_MONKEY_TRACE") != nullptr;
        std::string broken;
        Open(AdsMode::Ready, true);
        const int total = replay_.empty() ? events : static_cast<int>(replay_.size());
        for (eventNumber_ = 1; eventNumber_ <= total && broken.empty(); ++eventNumber_) {
            const Event e =
                replay_.empty() ? Choose() : replay_[static_cast<size_t>(eventNumber_ - 1)];
            log_.push_back(Format(e));
            // Written and flushed before the event is carried out: if the event crashes the
            // process, it is the last line in the file.
            out << log_.back() << std::endl;
            broken = Do(e);
            if (broken.empty()) {
                broken = Check();
            }
            if (trace) {
                std::fprintf(stderr, "monkey %d %s:%s\n", eventNumber_, log_.back().c_str(),
                             Signature().c_str());
            }
        }
        // The loop has already stepped past the last event: after 200 good events the counter is
        // 201, and after a failure at event 7 it is 8. This brings it back to the event meant.
        --eventNumber_;
        // The engine goes before the sink is restored and the folder deleted, since its settings
        // file is in that folder.
        Close(false);
        engine::Log::SetSink(previousSink_);
        std::filesystem::remove_all(dir_);
        out.close();
        // A replay's log is left for RunMonkey to remove.
        if (broken.empty() && replay_.empty()) {
            std::filesystem::remove(logFile);
        }
        return broken;
    }

    int eventNumber() const { return eventNumber_; }
    int64_t totalFrames() const { return totalFrames_; }
    const std::vector<std::string>& log() const { return log_; }

  private:
    // ---- the process ----

    void Open(AdsMode ads, bool first) {
        engine::EngineOptions eo;
        eo.assetsRoot = o_.assets;
        eo.language = o_.language;
        eo.settingsFile = dir_ / "settings.json";
        eo.headlessScreen = {o_.width, o_.height, 320};
        engine_ = std::make_unique<engine::Engine>(eo);
        // Each launch gets its own seed, yet a replay repeats them. The counter steps here, so the
        // room seed below sees the new value: with seed 1 the first launch uses 7919 here and 132
        // there.
        engine::Random::InitState(seed_ * 7919u + static_cast<uint32_t>(launches_++));
        RegisterGameComponents();
        RegisterMenuComponents();
        AdMobUtil::Reset();
        // Ads load at once (the stand-in network's worker keeps real time)
        // except on the slow network.
        AdServices::InstallSimulated(ads, ads == AdsMode::Slow ? 0.0f : 0.0001f, 2.0f);
        if (first) {
            // Some levels already cleared, so the grid has more than one open.
            std::string clear;
            // Zero to eleven digits from 1 to 4, for example "142". They are the first draws from
            // the session's generator, so removing or adding one shifts all events of that seed.
            const int n = static_cast<int>(rng_() % 12);
            for (int i = 0; i < n; ++i) {
                clear += static_cast<char>('1' + rng_() % 4);
            }
            // Stored before the scene is created below, so the game starts up with this record in
            // place.
            engine::Settings::SetString("Clear", clear);
            engine::Settings::Save();
        }
        SettingsOptions::ApplyStored();
        auto scene = engine::Resources::Load<engine::Template>("Scenes/Game");
        if (scene) {
            engine::Instantiate(scene);
        }
        // Rooms of a seed of their own, so a replay builds the same ones.
        if (GameScript* g = GameScript::Instance) {
            // The mask keeps 23 bits, so the value is never negative as an int.
            g->genRoomSeed =
                static_cast<int>((seed_ * 131u + static_cast<uint32_t>(launches_)) & 0x7fffffu);
        }
        watch_ = engine::GameObject::Create("MonkeyWatch")->AddComponent<MonkeyWatch>();
        watch_->boughtInLeftRooms = &boughtInLeftRooms_;
        pointer_ = std::make_unique<engine::PointerDriver>(*engine_, kFrame);
        // Frame counting starts over with each launch, and the empty signature makes the first
        // Check record a change, so time spent before a restart does not count as being stuck.
        lastChangeFrame_ = 0;
        lastSignature_.clear();
        frames_ = 0;
        Frames(3);
    }

    // With `quitFirst` the game gets a quit event and one frame to react to it, as when a player
    // leaves. The session's last close skips that.
    void Close(bool quitFirst) {
        if (quitFirst && engine_) {
            engine::InputEvent quit;
            quit.type = engine::InputEvent::Type::Quit;
            engine_->InjectInput(quit);
            engine_->Tick(kFrame);
        }
        if (watch_) {
            // The watch dies with the engine, so its counts are added to the session's totals
            // first.
            watched_ += watch_->watched;
            rewards_ += watch_->rewards;
            GameScript* g = GameScript::Instance;
            if (g && (g->isPlaying() || g->isPause)) {
                const ResumeRecord left = LevelResume::Capture(*g);
                // Remembered by level and seed, so that a later launch resuming this room knows
                // how far its clock may exceed the limit.
                boughtInLeftRooms_[{left.level, left.seed}] = watch_->bought;
            }
        }
        watch_ = nullptr;
        autoplayer_ = nullptr;
        // The pointer driver was built on the engine, so it is released before it.
        pointer_.reset();
        engine_.reset();
        // A new process starts with fresh statics: no ads, no input lock.
        AdMobUtil::Reset();
        AdServices::Reset();
        Kesto::UI::ViewControllerManager::ForceTransitionInputUnlock();
    }

    // Stops early once the game asks to quit, so fewer than `n` frames may pass; Do looks for the
    // quit afterwards.
    void Frames(int n) {
        for (int i = 0; i < n && !engine_->quitRequested(); ++i) {
            engine_->Tick(kFrame);
            ++frames_;
            ++totalFrames_;
        }
    }

    // ---- choosing ----

    int R(int n) { return n > 0 ? static_cast<int>(rng_() % static_cast<uint32_t>(n)) : 0; }

    Event Choose() {
        // Checked before a random number is drawn. At 60 frames per second the limit is ten
        // seconds of game time without a change in Signature.
        if (frames_ - lastChangeFrame_ >= kStuckFrames) {
            return {Kind::Probe};
        }
        GameScript* g = GameScript::Instance;
        const bool playing = g && g->isPlaying();
        struct Weighted {
            Kind kind;
            int weight;
        };
        // Weights, not percentages. While playing they add up to 88, otherwise to 72, where taps
        // on buttons dominate and things and slots drop out.
        const Weighted table[] = {
            {Kind::Button, playing ? 14 : 40},
            {Kind::Thing, playing ? 22 : 0},
            {Kind::Slot, playing ? 10 : 0},
            {Kind::Point, 8},
            {Kind::Drag, 7},
            {Kind::Back, 8},
            {Kind::Wait, 4},
            {Kind::Solve, playing ? 14 : 4},
            {Kind::Restart, 1},
        };
        int sum = 0;
        for (const Weighted& w : table) {
            sum += w.weight;
        }
        // Walks the table, subtracting weights: while playing, a pick of 30 passes Button (14),
        // leaving 16, which is below 22, so Thing is chosen. A weight of 0 can never match.
        int pick = R(sum);
        Kind kind = Kind::Wait;
        for (const Weighted& w : table) {
            if (pick < w.weight) {
                kind = w.kind;
                break;
            }
            pick -= w.weight;
        }
        // All four numbers are drawn whatever the kind, so each random event uses the same number
        // of draws. The braces matter: they guarantee evaluation from left to right, which call
        // arguments in parentheses would not.
        Event e{kind, static_cast<int>(rng_() & 0xffff), static_cast<int>(rng_() & 0xffff),
                static_cast<int>(rng_() & 0xffff), static_cast<int>(rng_() & 0xffff)};
        return e;
    }

    // ---- doing ----

    Vector2 PointOf(int a, int b) const {
        // Wraps raw numbers onto the screen: 5000 at a width of 1080 becomes x = 680. The max
        // avoids a division by zero.
        return {static_cast<float>(a % std::max(1, engine::Screen::width())),
                static_cast<float>(b % std::max(1, engine::Screen::height()))};
    }

    void Tap(Vector2 p) {
        pointer_->Tap(p);
        // The pointer driver works on the engine directly and not through Frames, so its frames
        // are added by hand. The four that follow give the game time to respond before the checks.
        frames_ += 2;
        Frames(4);
    }

    // Carries out one event and returns text only when a probe finds no way on. Targets are looked
    // up now, not when the event was chosen, so chosen and replayed events take the same path.
    std::string Do(const Event& e) {
        switch (e.kind) {
            case Kind::Button: {
                const std::vector<Vector2> buttons = HittableButtons();
                if (buttons.empty()) {
                    // With nothing to tap, time still passes, so the count towards being stuck
                    // goes on.
                    Frames(2);
                } else {
                    // The raw number wraps around the list: 50000 with 7 buttons taps index 6.
                    Tap(buttons[static_cast<size_t>(e.a) % buttons.size()]);
                }
                break;
            }
            case Kind::Thing: {
                const std::vector<Vector2> things = VisibleThings();
                if (things.empty()) {
                    Frames(2);
                } else {
                    Tap(things[static_cast<size_t>(e.a) % things.size()]);
                }
                break;
            }
            case Kind::Slot: {
                GameScript* g = GameScript::Instance;
                GameObject* frame =
                    g ? g->ItemFrames[static_cast<size_t>(e.a % GameScript::FRAME_DISP_MAX)]
                      : nullptr;
                // A slot may be missing or hidden at the moment; the event then just lets time
                // pass.
                if (frame && frame->activeInHierarchy() && frame->rectTransform()) {
                    Tap(UiPoint(*frame));
                } else {
                    Frames(2);
                }
                break;
            }
            case Kind::Point:
                Tap(PointOf(e.a, e.b));
                break;
            case Kind::Drag: {
                // Slow drags, fast flicks.
                const int steps = 2 + e.d % 8;
                // Two to nine steps. As `d` sets the speed, the end point's y is made from a + b.
                pointer_->Drag(PointOf(e.a, e.b), PointOf(e.c, e.a + e.b), steps);
                frames_ += steps + 2;
                Frames(4);
                break;
            }
            case Kind::Back:
                pointer_->Key(engine::KeyCode::Escape);
                frames_ += 2;
                Frames(4);
                break;
            // When `b` is a multiple of 4 it waits 60 to 299 frames, about one to five seconds;
            // otherwise 5 to 34.
            case Kind::Wait:
                // Mostly a moment; now and then long enough for an ad to end.
                Frames(e.b % 4 == 0 ? 60 + e.a % 240 : 5 + e.a % 30);
                break;
            case Kind::Solve: {
                // Lends the level to the autoplayer for 30 to 299 frames, often leaving it half
                // solved, so random events continue from states that random taps rarely reach.
                auto* ap = engine::GameObject::Create("Autoplayer")->AddComponent<Autoplayer>();
                ap->quitWhenDone = false;
                Frames(30 + e.a % 270);
                // Removed at once, so it does not play on during later events and is gone before a
                // quit below replaces the engine.
                engine::DestroyImmediate(&ap->gameObject());
                Frames(1);
                break;
            }
            case Kind::Restart:
                // The ad mode picked here stays in `ads_` and is used again when the game is
                // started after a quit.
                Relaunch(static_cast<AdsMode>(e.a % 4));
                break;
            case Kind::Probe:
                if (!Probe()) {
                    return "stuck: nothing changed for " + std::to_string(kStuckFrames / 60) +
                           " s and neither back nor any button leads on (" + Signature() + ")";
                }
                break;
        }
        // Covers a quit from whichever event caused it, before Check looks at the game.
        if (engine_->quitRequested()) {
            // The player quit the game: it is started again.
            Relaunch(ads_);
        }
        return {};
    }

    void Relaunch(AdsMode ads) {
        ads_ = ads;
        // Opens with `first` false, so the settings written so far stay: the new launch finds the
        // same progress a player would.
        Close(true);
        Open(ads, false);
    }

    // Back, then every button in turn, until something changes.
    bool Probe() {
        const std::string before = Signature();
        pointer_->Key(engine::KeyCode::Escape);
        frames_ += 2;
        Frames(30);
        // A quit counts as a way on, too; Do then starts the game again.
        if (Signature() != before || engine_->quitRequested()) {
            return true;
        }
        const size_t n = HittableButtons().size();
        for (size_t i = 0; i < n; ++i) {
            const std::vector<Vector2> buttons = HittableButtons();
            // The list is read anew for each tap, since the last one may have altered it. Fewer
            // buttons than before is itself a change, even if the signature is the same.
            if (i >= buttons.size()) {
                return true;
            }
            pointer_->Tap(buttons[i]);
            frames_ += 2;
            Frames(30);
            if (Signature() != before || engine_->quitRequested()) {
                return true;
            }
        }
        return false;
    }

    // ---- checking ----

    std::string Signature() const {
        // A short text of the visible state; two equal texts count as nothing having happened.
        // Elapsed time is cut to whole seconds, so a running clock alone keeps a level from
        // looking stuck.
        std::string s;
        auto* root = Kesto::UI::ViewControllerManager::GetViewControllerManagerWithName("root");
        if (root) {
            Names(*root, s);
        }
        if (GameScript* g = GameScript::Instance) {
            char buffer[160];
            std::snprintf(buffer, sizeof buffer, " p%d e%d x%d t%d/%d f%d u%d h%d i%d d%d",
                          g->isPause, g->isExit, g->isTimeOver, g->GetTime(),
                          static_cast<int>(g->elpsedTime), g->focusItem, g->useItem, g->hintItem,
                          g->timeItem, FocusableScript::crntDir);
            s += buffer;
            if (FocusableScript* f = FocusableScript::GetCurrent()) {
                s += " @" + f->gameObject().name();
            }
        }
        for (AdCard* card :
             AdCard::Showing() ? engine::FindObjectsOfType<AdCard>() : std::vector<AdCard*>{}) {
            // In tenths of a second, so an ad counting down is progress: 1.27 s left gives "ad12".
            s += " ad" + std::to_string(static_cast<int>(card->remaining() * 10));
        }
        if (auto* loading = engine::FindObjectOfType<LoadingViewController>()) {
            // The frame number makes the text differ at each look while loading, so a long load is
            // not taken for being stuck. Once ready the text stands still, and a way on must
            // exist.
            s += loading->ready() ? " ready" : " loading" + std::to_string(frames_);
        }
        return s;
    }

    // Returns the first broken rule or an empty string. It also records the last change and the
    // best clear record, so it must run after each event.
    std::string Check() {
        const std::string error = sink_.first();
        if (!error.empty()) {
            return "an error line in the log: " + error;
        }
        const std::string signature = Signature();
        if (signature != lastSignature_) {
            lastSignature_ = signature;
            lastChangeFrame_ = frames_;
        }
        auto* root = Kesto::UI::ViewControllerManager::GetViewControllerManagerWithName("root");
        if (!root) {
            return "the screen tree has no root";
        }
        // An empty stack is normal in the middle of a transition or with requests waiting; only an
        // idle one is a fault.
        if (root->GetStackCount() == 0 && root->IsReadyTransition() &&
            root->pendingRequests().empty()) {
            return "the screen stack is empty";
        }
        GameScript* g = GameScript::Instance;
        if (!g) {
            return "no game controller";
        }
        if (g->hintItem < 0 || g->timeItem < 0) {
            return "hints " + std::to_string(g->hintItem) + ", time items " +
                   std::to_string(g->timeItem);
        }
        if (!watch_->broken.empty()) {
            return watch_->broken;
        }
        // One second of slack for rounding: with a limit of 100 s and 30 s bought, 131 still
        // passes.
        if (g->isPlaying() && g->maxTime > 0 && g->time > g->maxTime + watch_->bought + 1) {
            return "the countdown shows " + std::to_string(g->time) + " s, above the limit " +
                   std::to_string(g->maxTime) + " s plus " + std::to_string(watch_->bought) +
                   " s bought";
        }
        // Totals of closed launches plus the live one. More ads than rewards is accepted; a reward
        // without a watched ad is not.
        const int rewards = rewards_ + (watch_ ? watch_->rewards : 0);
        const int watched = watched_ + (watch_ ? watch_->watched : 0);
        if (rewards > watched) {
            return std::to_string(rewards) + " rewards for " + std::to_string(watched) +
                   " watched ads";
        }
        const std::string clear = engine::Settings::GetString("Clear", "");
        // The record may grow but no digit may drop or vanish: "23" may become "231" but not "13"
        // or "2". On the first call `best_` is empty, so the starting record is accepted as it is.
        for (size_t i = 0; i < best_.size(); ++i) {
            if (i >= clear.size() || clear[i] < best_[i]) {
                return "the clear record lost a star: \"" + best_ + "\" became \"" + clear + "\"";
            }
        }
        best_ = clear;
        return {};
    }

    const MonkeyOptions& o_;
    uint32_t seed_;
    std::mt19937 rng_;
    std::vector<Event> replay_;
    std::vector<std::string> log_;
    int eventNumber_ = 0;
    std::filesystem::path dir_;
    ErrorSink sink_;
    engine::ILogSink* previousSink_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::PointerDriver> pointer_;
    MonkeyWatch* watch_ = nullptr;
    Autoplayer* autoplayer_ = nullptr;
    AdsMode ads_ = AdsMode::Ready;
    // Goes into the random seeds of each launch, so it is never reset during a session.
    int launches_ = 0;
    int frames_ = 0;
    int64_t totalFrames_ = 0;
    // The value of `frames_` at the last change of signature; both restart with each launch.
    int lastChangeFrame_ = 0;
    std::string lastSignature_;
    std::map<std::pair<int, int>, float> boughtInLeftRooms_;
    // Watched ads and rewards of launches already closed; Check adds those of the running one.
    int watched_ = 0;
    int rewards_ = 0;
    std::string best_;
};

// Appends the file's events and returns false if it cannot be opened or a line is malformed.
// `seed` keeps the caller's value when the file has no seed line.
bool ReadReplay(const std::filesystem::path& file, uint32_t& seed, std::vector<Event>& events) {
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "escape-room: cannot read the monkey log %s\n", file.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error message matches the
        // file.
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("seed ", 0) == 0) {
            seed = static_cast<uint32_t>(std::stoul(line.substr(5)));
            continue;
        }
        Event e;
        if (!Parse(line, e)) {
            std::fprintf(stderr, "escape-room: %s:%d: not a monkey event: %s\n", file.c_str(),
                         number, line.c_str());
            return false;
        }
        events.push_back(e);
    }
    return true;
}

}  // namespace

// Returns 0 when all sessions passed, 1 when at least one broke a rule and 2 when the replay log
// cannot be used. A failed session does not stop the ones after it.
int RunMonkey(const MonkeyOptions& o) {
    std::vector<Event> replay;
    uint32_t seed = o.seed;
    if (!o.replay.empty()) {
        if (!ReadReplay(o.replay, seed, replay)) {
            return 2;
        }
        if (replay.empty()) {
            std::fprintf(stderr, "escape-room: the monkey log %s holds no event\n",
                         o.replay.c_str());
            return 2;
        }
    }
    const int sessions = o.replay.empty() ? std::max(1, o.sessions) : 1;
    int failed = 0;
    for (int i = 0; i < sessions; ++i) {
        // Consecutive seeds: starting at 100, three sessions use 100, 101 and 102, and a failing
        // one can be run again alone by its own seed.
        const uint32_t s = seed + static_cast<uint32_t>(i);
        // A replay logs to a file of its own, because Run empties the file it opens and would wipe
        // the log being replayed.
        const std::filesystem::path file =
            !o.replay.empty()
                ? std::filesystem::temp_directory_path() /
                      ("escape-room-monkey-replayed-" + std::to_string(::getpid()) + ".log")
            : !o.logFile.empty() ? o.logFile
                                 : std::filesystem::temp_directory_path() /
                                       ("escape-room-monkey-" + std::to_string(s) + ".log");
        Session session(o, s, replay);
        const std::string broken = session.Run(o.events, file);
        if (broken.empty()) {
            std::printf("monkey seed %u: %d events (%lld frames), every rule held\n", s,
                        session.eventNumber(), static_cast<long long>(session.totalFrames()));
            if (!o.replay.empty()) {
                std::filesystem::remove(file);
            }
            std::fflush(stdout);
            continue;
        }
        std::printf("monkey seed %u: event %d broke a rule: %s\n", s, session.eventNumber(),
                    broken.c_str());
        std::printf("monkey event log (%zu events) in %s:\n", session.log().size(), file.c_str());
        // Prints only the last 40 events: of 100, numbers 61 to 100. The log file holds them all.
        const size_t from = session.log().size() > 40 ? session.log().size() - 40 : 0;
        if (from > 0) {
            std::printf("  ... %zu earlier events\n", from);
        }
        for (size_t k = from; k < session.log().size(); ++k) {
            std::printf("  %zu %s\n", k + 1, session.log()[k].c_str());
        }
        std::fflush(stdout);
        ++failed;
    }
    return failed > 0 ? 1 : 0;
}
