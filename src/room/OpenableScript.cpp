/*
 * Moves doors, lids and the like between a closed and an open pose, and shows or hides the things
 * they cover. A touch enters at Action, which checks the locks and passes to GroupOpen; that
 * closes a neighbour if need be and calls Open on each group member. PreOpen or PreClose then
 * starts the motion, Update advances it through UpdateStep, and PostOpen or PostClose ends it. Two
 * class-wide lists tie the objects together: those open that can still be closed, and those in
 * motion. The closing functions walk copies of the first list, because closing edits it.
 */
#include "room/OpenableScript.h"

#include <algorithm>

#include "engine/core/EnabledList.h"
#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/ItemViews.h"
#include "room/LockScript.h"
#include "room/RoomGame.h"
#include "room/ThingScript.h"

using engine::Vector3;
using Kesto::Util::JsonPath;

// Filled by PreOpen in opening order, so a walk meets the longest open first. An entry leaves when
// its closing starts, or once fully open if it is to stay open for good.
std::vector<OpenableScript*> OpenableScript::crntOpenables;
// Holds an object from PreOpen or PreClose until PostOpen or PostClose, unless AbortClose empties
// it first.
std::vector<OpenableScript*> OpenableScript::actionOpenables;

namespace {

// The class-wide lists and fields below belong to the running engine.
[[maybe_unused]] const bool kScopedToTheEngine =
    engine::EngineScopedState::Register(&OpenableScript::Clear);

constexpr int kClosePasses = 10;

bool Contains(const std::vector<OpenableScript*>& list, const OpenableScript* o) {
    return std::find(list.begin(), list.end(), o) != list.end();
}

FocusableScript* NearestFocus(const OpenableScript& o) {
    return o.GetComponentInParent<FocusableScript>(true);
}

}  // namespace

OpenableScript::~OpenableScript() {
    Leave();
}

// The lists hold raw pointers, so an object has to take itself out of both before it goes.
void OpenableScript::Leave() {
    std::erase(crntOpenables, this);
    std::erase(actionOpenables, this);
}

// An offset from the closed pose, not a place: UpdateStep scales it by openValue and adds it to
// orgPosition.
Vector3 OpenableScript::OpenPosition() const {
    return openable != nullptr ? openable->position : Vector3{0, 0, 0};
}

Vector3 OpenableScript::OpenRotation() const {
    return openable != nullptr ? openable->rotation : Vector3{0, 0, 0};
}

std::string OpenableScript::Opened() const {
    return openable != nullptr ? openable->opend : std::string();
}

bool OpenableScript::CloseVisible() const {
    return openable != nullptr && JsonPath::getBool(openable->raw, "CloseVisible", false);
}

bool OpenableScript::HasSound(const char* key) const {
    return openable != nullptr && openable->raw != nullptr && openable->raw->isObject() &&
           openable->raw->asObject().hasKey(key);
}

std::string OpenableScript::Sound(const char* key) const {
    return openable != nullptr ? JsonPath::getString(openable->raw, key, "") : std::string();
}

void OpenableScript::Start() {
    started_ = true;
    // Hiding the contents now would undo the PreOpen of an Open call that came before the first
    // frame.
    if (isOpen || openValue != 0) {
        // Already set in motion before its first frame.
        return;
    }
    if (!CloseVisible()) {
        DispDependency(false);
    } else if (thing != nullptr) {
        thing->ShowShadow(true);
    }
    updating_ = false;
}

void OpenableScript::Update() {
    if (updating_) {
        UpdateStep(engine::Time::deltaTime() * kSpeed);
    }
}

void OpenableScript::OnDisable() {
    // Hidden in mid-motion: end the motion now rather than resume it later.
    if (Contains(actionOpenables, this) && !gameObject().isDestroying()) {
        // A step of 2 is longer than the whole way from 0 to 1, so it ends the motion from
        // anywhere: opening at 0.4 gives 2.4, which is set to 1, and PostOpen runs within this
        // call.
        UpdateStep(2);
    }
}

void OpenableScript::OnDestroy() {
    Leave();
}

void OpenableScript::Open(bool open) {
    if (InAction() || isOpen == open) {
        return;
    }
    if (open) {
        PreOpen();
    } else {
        PreClose();
    }
    // Out of sight no frame moves it (a lid closed by a focus change after
    // its box was shut away): it gets where it goes at once, as it does when
    // hidden in mid-motion, instead of staying busy.
    if (!isActiveAndEnabled() && Contains(actionOpenables, this)) {
        // The list test matters because PreClose declines an openable that is open for good; a
        // step would then run its PostOpen a second time.
        UpdateStep(2);
    }
}

// A group number of 0 or less means the openable stands alone and is its own only member.
std::vector<OpenableScript*> OpenableScript::GroupOpenables() {
    std::vector<OpenableScript*> out;
    if (thing != nullptr && thing->group > 0) {
        for (ThingScript* member : thing->GetGroupList(thing->group)) {
            if (member->openable != nullptr) {
                out.push_back(member->openable);
            }
        }
    } else {
        out.push_back(this);
    }
    return out;
}

// True means the members were asked to move, not that each did, since Open ignores one that is in
// action. The lock check holds for closing as well as for opening.
bool OpenableScript::GroupOpen(bool open) {
    if (isOpen == open || !CanGroupOpen()) {
        return false;
    }
    if (open) {
        // Runs before this one enters crntOpenables, so it can't be picked as its own neighbour.
        CloseBrother();
    }
    for (OpenableScript* o : GroupOpenables()) {
        o->Open(open);
    }
    return true;
}

// The first unsolved lock with its own view takes the touch; for an item the view is left alone
// and the result is just true. Unsolved locks without a view are passed over here, and GroupOpen
// then refuses because of them.
bool OpenableScript::Action(bool isItem) {
    if (InAction()) {
        return false;
    }
    for (LockScript* lock : Locks) {
        if (lock == nullptr || lock->unlock) {
            continue;
        }
        // A locked lock with a view of its own: the touch zooms to it.
        if (FocusableScript* fs = lock->GetComponent<FocusableScript>()) {
            return isItem ? true : fs->ChangeFocus();
        }
    }
    return GroupOpen(!isOpen);
}

bool OpenableScript::CanOpen() const {
    return std::all_of(Locks.begin(), Locks.end(),
                       [](const LockScript* l) { return l == nullptr || l->unlock; });
}

bool OpenableScript::CanGroupOpen() {
    if (thing != nullptr && thing->group > 0) {
        for (ThingScript* member : thing->GetGroupList(thing->group)) {
            if (member->openable != nullptr && !member->openable->CanOpen()) {
                return false;
            }
        }
    }
    return CanOpen();
}

bool OpenableScript::FindGroupDependency(const ThingScript* sthing) {
    auto holds = [sthing](const OpenableScript* o) {
        return std::any_of(
            o->dependency.begin(), o->dependency.end(),
            [sthing](const engine::Ref<ThingScript>& d) { return d.get() == sthing; });
    };
    const auto members = GroupOpenables();
    return std::any_of(members.begin(), members.end(), holds);
}

bool OpenableScript::IsInfluenceFocus(const FocusableScript* focus) const {
    // What it reveals, or a view inside that (an item's own view in a box
    // that stands behind a door).
    return std::any_of(dependency.begin(), dependency.end(), [focus](const auto& d) {
        if (!d || d->focus == nullptr || focus == nullptr) {
            return false;
        }
        // Climbs from the view itself to the root, so a view on the revealed thing and one on a
        // thing deep inside it both match.
        for (const engine::Transform* t = &focus->transform(); t != nullptr; t = t->parent()) {
            if (t == &d->transform()) {
                return true;
            }
        }
        return false;
    });
}

bool OpenableScript::IsGroupInfluenceFocus(const FocusableScript* focus) {
    const auto members = GroupOpenables();
    return std::any_of(members.begin(), members.end(),
                       [focus](const OpenableScript* o) { return o->IsInfluenceFocus(focus); });
}

// Things marked outside are not taken in, so opening and closing leave their visibility alone.
void OpenableScript::AddDependency(ThingScript* obj) {
    if (obj == nullptr || obj->outside) {
        return;
    }
    dependency.emplace_back(obj);
    obj->owner = this;
}

void OpenableScript::RemoveDependency(ThingScript* obj) {
    std::erase_if(dependency, [obj](const engine::Ref<ThingScript>& d) { return d.get() == obj; });
    // Another openable may have become the owner since, and its claim must stay.
    if (obj != nullptr && obj->owner.get() == this) {
        obj->owner = nullptr;
    }
}

void OpenableScript::AddLock(LockScript* ls) {
    Locks.push_back(ls);
}

void OpenableScript::DispDependency(bool disp) {
    // Showing a thing can start components that change the list.
    const auto deps = dependency;
    for (const auto& d : deps) {
        ThingScript* t = d.get();
        if (t == nullptr) {
            continue;
        }
        t->gameObject().SetActive(disp);
        // Only showing is reported, and only for a thing that has a uid and no getable part.
        if (disp && t->getable == nullptr && t->uid >= 0) {
            RoomGame::Get().ProgressKeyLockArr(t->uid, false);
        }
    }
}

// Closes at most one neighbour under the same nearest view: with drawer A open and drawer B
// touched, A closes as B opens. The search ends at the first candidate, even if that one refuses.
void OpenableScript::CloseBrother() {
    FocusableScript* focus = NearestFocus(*this);
    if (focus == nullptr) {
        return;
    }
    const auto open = crntOpenables;
    for (OpenableScript* o : open) {
        if (!Contains(crntOpenables, o) || NearestFocus(*o) != focus) {
            continue;
        }
        // The one this openable lies in stays open.
        if (o->FindGroupDependency(thing)) {
            continue;
        }
        o->GroupOpen(false);
        return;
    }
}

void OpenableScript::CloseExceptFocusable(FocusableScript* focus) {
    // With no view given, one openable and its group close per call, the longest open being tried
    // first.
    if (focus == nullptr) {
        const auto open = crntOpenables;
        for (OpenableScript* o : open) {
            if (Contains(crntOpenables, o) && o->GroupOpen(false)) {
                return;
            }
        }
        return;
    }
    // Openables on the view's object or above it must stay open, or the view would be shut away
    // with them.
    const auto keep = focus->gameObject().GetComponentsInParent<OpenableScript>(true);
    // One closes per pass: a player who left many things open (more than
    // ten) has them all closed, and only a pass that closes the same one
    // again and again runs out.
    const int passes = std::max(kClosePasses, static_cast<int>(crntOpenables.size()) + 1);
    for (int pass = 0; pass < passes; ++pass) {
        bool closed = false;
        const auto open = crntOpenables;
        for (OpenableScript* o : open) {
            // One still moving (a door that an item just unlocked, opening
            // while the view moves on) finishes first.
            if (!Contains(crntOpenables, o) ||
                std::find(keep.begin(), keep.end(), o) != keep.end() || NearestFocus(*o) == focus ||
                o->IsGroupInfluenceFocus(focus) || o->InAction()) {
                continue;
            }
            // One still moving takes no close: it counts as closed only
            // when it is no longer open, or every pass would pick it again.
            if (o->GroupOpen(false) && !o->isOpen) {
                closed = true;
                break;
            }
        }
        if (!closed) {
            return;
        }
        // Reached only when the last pass still closed something; a pass that closes nothing has
        // already returned.
        if (pass == passes - 1) {
            engine::Log::Error("!!");
        }
    }
}

void OpenableScript::CloseItem() {
    const auto open = crntOpenables;
    for (OpenableScript* o : open) {
        GetableScript* g = o->GetComponentInParent<GetableScript>(true);
        if (g != nullptr && g->isGet) {
            o->GroupOpen(false);
            return;
        }
    }
}

// The caller keeps busySeconds between calls. Only an unbroken busy stretch counts, as one idle
// call sets it back to zero.
void OpenableScript::AbortWhenStuck(float& busySeconds, float dt) {
    if (!IsBussy()) {
        busySeconds = 0;
        return;
    }
    busySeconds += dt;
    if (busySeconds > kBusyLimit) {
        AbortClose();
    }
}

void OpenableScript::AbortClose() {
    for (OpenableScript* o : actionOpenables) {
        engine::Log::Error("AbortClose:" + o->gameObject().name());
    }
    // Only the list is emptied. isOpen, openValue and updating_ stay as they were, so an enabled
    // object still moves on to its end pose.
    actionOpenables.clear();
}

const std::vector<OpenableScript*>& OpenableScript::Enabled() {
    return engine::EnabledList<OpenableScript>::All();
}

void OpenableScript::Listed(bool listed) {
    engine::EnabledList<OpenableScript>::Listed(this, listed);
}

void OpenableScript::Clear() {
    crntOpenables.clear();
    actionOpenables.clear();
}

void OpenableScript::PreOpen() {
    isOpen = true;
    actionOpenables.push_back(this);
    // The pose is read afresh at each opening and serves as the closed pose for both directions.
    // It must be taken before the first step, or the offset would be added on top of a part of
    // itself.
    orgPosition = transform().localPosition();
    orgRotation = transform().localEulerAngles();
    DispDependency(true);
    if (thing != nullptr) {
        thing->ShowShadow(false);
    }
    // A missing entry plays the default sound, while the text "None" silences it.
    if (!HasSound("OpenSE")) {
        RoomGame::Play("SE_LockerOpen");
    } else if (const std::string se = Sound("OpenSE"); se != "None") {
        RoomGame::Play(se);
    }
    crntOpenables.push_back(this);
    updating_ = true;
}

void OpenableScript::PreClose() {
    // An openable that is open for good has left the list, so it stops here with isOpen still
    // true.
    if (!Contains(crntOpenables, this)) {
        return;
    }
    isOpen = false;
    std::erase(crntOpenables, this);
    actionOpenables.push_back(this);
    // The default plays only when the record has neither closing sound. With PostCloseSE alone the
    // start is silent and PostClose plays it at the end.
    if (HasSound("CloseSE")) {
        if (const std::string se = Sound("CloseSE"); se != "None") {
            RoomGame::Play(se);
        }
    } else if (!HasSound("PostCloseSE")) {
        RoomGame::Play("SE_LockerClose");
    }
    updating_ = true;
}

// Here tm is a share of the whole way. Opening at 0.9 with a step of 0.2 gives 1.1, which is set
// to 1 and ends the motion. Each pose is worked out from the closed one, so rounding doesn't build
// up over the frames.
void OpenableScript::UpdateStep(float tm) {
    const float target = isOpen ? 1.0f : 0.0f;
    if (openValue != target) {
        openValue += openValue < target ? tm : -tm;
        if (openValue < 0 || openValue > 1) {
            openValue = target;
        }
        transform().SetLocalPosition(orgPosition + OpenPosition() * openValue);
        transform().SetLocalRotation(engine::Math::Euler(orgRotation + OpenRotation() * openValue));
    }
    if (openValue == target) {
        // Cleared before the end handlers, so a motion that they start anew keeps its own flag.
        updating_ = false;
        if (isOpen) {
            PostOpen();
        } else {
            PostClose();
        }
    }
}

void OpenableScript::PostOpen() {
    std::erase(actionOpenables, this);
    const std::string opened = Opened();
    if (!opened.empty()) {
        // Open for good.
        std::erase(crntOpenables, this);
    }
    // Hands over the first getable thing it covers as soon as it is open, and skips the look for
    // items out of sight.
    if (opened == "Swap") {
        const auto deps = dependency;
        for (const auto& d : deps) {
            if (d && d->getable != nullptr) {
                d->getable->DoGet(true);
                break;
            }
        }
        return;
    }
    // What it shows may lie out of sight from the view it opened in.
    const auto shown = dependency;
    for (const auto& d : shown) {
        if (d && ComeToItemOutOfSight(d->gameObject())) {
            break;
        }
    }
}

void OpenableScript::PostClose() {
    std::erase(actionOpenables, this);
    if (HasSound("PostCloseSE")) {
        RoomGame::Play(Sound("PostCloseSE"));
    }
    // The contents are hidden only now, since they can still be seen while it closes.
    if (!CloseVisible()) {
        DispDependency(false);
        if (thing != nullptr) {
            thing->ShowShadow(true);
        }
    }
}
