// Lock-key progression and hints.
#include <vector>

#include "game/GameScript.h"
#include "game/LevelResume.h"
#include "game/SparkleBurst.h"
#include "json/JsonPath.h"
#include "room/FocusableScript.h"
#include "room/GetableScript.h"
#include "room/HintTarget.h"
#include "room/SceneDump.h"
#include "room/ThingScript.h"

using Kesto::Util::JsonPath;

// Takes over the table of a newly built room. The old room's root and the items in the slots go
// first, then each uid gets its starting state. BuildRoom passes an empty table when there is no
// room, which leaves keylockarr set and keylockarrbit empty.
void GameScript::KeyLockStandby(const UidTable& ui) {
    if (keylockarr) {
        auto it = keylockarr->find(0);
        if (it != keylockarr->end() && it->second) {
            engine::Destroy(&it->second->gameObject());
        }
        for (int i = 0; i < FRAME_MAX; ++i) {
            // The guard allows size() + 1 turns, three for two items, so the loop ends even if an
            // item stays in the list; clear() then drops what is left.
            auto& list = items[static_cast<size_t>(i)];
            // PutItem takes the first item out each time.
            for (size_t guard = list.size() + 1; !list.empty() && guard > 0; --guard) {
                PutItem(list.front(), nullptr);
            }
            list.clear();
        }
        setItemUse(-1);
        focusItem = -1;
        focusGem = nullptr;
    }
    keylockarrbit.clear();
    keylockarr = ui;
    auto root = ui.find(0);
    if (root != ui.end() && root->second && defaultCanvas) {
        root->second->gameObject().transform().SetParent(&defaultCanvas->transform(), false);
    }
    // States are indexed by uid, so there are as many as the highest uid plus one. Uids 0, 1 and 4
    // give five states, and the gaps at 2 and 3 become Key below.
    int32_t size = 0;
    for (const auto& [uid, thing] : ui) {
        size = std::max(size, uid + 1);
    }
    for (int32_t uid = 0; uid < size; ++uid) {
        auto it = ui.find(uid);
        ThingScript* t = it == ui.end() ? nullptr : it->second;
        // Tested before HasLock, so an exit starts as Done even with a lock, and
        // ProgressKeyLockArr then leaves it alone.
        if (t && JsonPath::getString(t->raw, "Thing") == "Exit") {
            keylockarrbit.push_back(KeyLockStates::Done);
        } else if (t && t->HasLock()) {
            keylockarrbit.push_back(KeyLockStates::Lock);
        } else {
            keylockarrbit.push_back(KeyLockStates::Key);
        }
    }
    LevelResume::RoomBuilt(*this);
}

// Lets a state advance when the event fits its kind: unlocking moves a Lock, the other case a Key.
// A repeated call changes nothing, because the state is by then Unlock or Done.
void GameScript::ProgressKeyLockArr(int32_t uid, bool unlock) {
    if (uid < 0 || uid >= static_cast<int32_t>(keylockarrbit.size())) {
        return;
    }
    const KeyLockStates s = keylockarrbit[static_cast<size_t>(uid)];
    if ((unlock && s == KeyLockStates::Lock) || (!unlock && s == KeyLockStates::Key)) {
        engine::Log::Info("ProgressKeyLockArr:" + std::to_string(uid));
        RemoveKeyLockArr(uid);
    }
}

// Turns Lock into Unlock and Key into Done, and takes away the hint markers this makes pointless.
// States already Unlock or Done stay as they are.
void GameScript::RemoveKeyLockArr(int32_t uid) {
    engine::Log::Info("RemoveKeyLockArr:" + std::to_string(uid));
    const auto n = static_cast<int32_t>(keylockarrbit.size());
    if (uid < 0 || uid >= n) {
        return;
    }
    KeyLockStates& s = keylockarrbit[static_cast<size_t>(uid)];
    if (s == KeyLockStates::Lock) {
        s = KeyLockStates::Unlock;
        DestroyHintTarget(uid);
        // The entries after a lock, up to the next lock, open or not, form its step. With Lock at
        // 1, Key at 2 and 3 and Lock at 4, opening 1 clears the markers of 1, 2 and 3 and stops at
        // 4.
        for (int32_t u = uid + 1; u < n; ++u) {
            const KeyLockStates su = keylockarrbit[static_cast<size_t>(u)];
            if (su == KeyLockStates::Lock || su == KeyLockStates::Unlock) {
                break;
            }
            DestroyHintTarget(u);
        }
    } else if (s == KeyLockStates::Key) {
        if (keylockarr) {
            auto it = keylockarr->find(uid);
            // The marker of a key that cannot be collected stays until the loop above clears it
            // when its lock opens.
            if (it != keylockarr->end() && it->second && it->second->IsCollectible()) {
                DestroyHintTarget(uid);
            }
        }
        s = KeyLockStates::Done;
    }
}

// Advances the opened lock's state, then retires the lock and the keys that the room's record
// lists for it. Keys still held in a slot are put out.
void GameScript::OnUnlocked(int32_t uid) {
    engine::Log::Info("Unlocked:" + std::to_string(uid));
    LevelResume::LockOpened(uid);
    ProgressKeyLockArr(uid, true);
    if (!keylockarr) {
        return;
    }
    auto self = keylockarr->find(uid);
    if (self != keylockarr->end() && self->second) {
        // The thing forgets its uid, but its entry in keylockarr remains, so lookups by the old
        // number still find it.
        self->second->uid = -1;
        // A replayed level opens its locks again without a show.
        if (uiScreen && !LevelResume::Replaying()) {
            SparkleBurst::At(self->second->gameObject().transform().position(), *uiScreen);
        }
    }
    auto root = keylockarr->find(0);
    Kesto::Util::JsonNode roomRecord =
        root != keylockarr->end() && root->second ? root->second->raw : nullptr;
    // The root thing's raw record holds the lists of keys; for lock 4 the path is LockKeys.4.keys.
    const std::string path = "LockKeys." + std::to_string(uid) + ".keys";
    Kesto::Util::JsonNode keys = JsonPath::getList(roomRecord, path);
    if (!keys) {
        engine::Log::Error(path + " Not Found!!");
        return;
    }
    for (const Kesto::Util::JsonNode& k : keys->asArray()) {
        const int32_t key = JsonPath::objectToInt(k, -1);
        auto it = keylockarr->find(key);
        if (it == keylockarr->end() || !it->second) {
            continue;
        }
        it->second->uid = -1;
        GetableScript* g = it->second->gameObject().GetComponentInParent<GetableScript>(true);
        // The key may be a part of a larger item, so the parent that was picked up is looked for,
        // and it leaves the slot only if it is removable.
        if (g && g->isGet && g->IsRemovable()) {
            engine::Log::Info("DELETE USED ITEM:" + g->gameObject().name());
            PutItem(g, nullptr);
        }
    }
}

// Chooses the next thing to mark in the current step. With an item on view it just goes back and
// returns true, spending no hint.
bool GameScript::OnHint() {
    if (isItemFocus()) {
        OnBack();
        return true;
    }
    const auto n = static_cast<int32_t>(keylockarrbit.size());
    if (n <= 1) {
        return false;
    }
    // Scanning down from the highest uid, each opened lock lowers hi and the first closed lock
    // sets lo. For Lock at 1, Key at 2 and 3, Unlock at 4 and Done at 5, the step is 1 to 4. Index
    // 0, the room itself, is left out.
    int32_t hi = n - 1;
    int32_t lo = -1;
    for (int32_t idx = n - 1; idx >= 1; --idx) {
        const KeyLockStates s = keylockarrbit[static_cast<size_t>(idx)];
        if (s == KeyLockStates::Unlock) {
            hi = idx;
        } else if (s == KeyLockStates::Lock) {
            lo = idx;
            break;
        }
    }
    if (lo < 0) {
        return false;
    }
    // Going down marks the keys before their lock: in the example above 3, then 2, then 1, one for
    // each press.
    for (int32_t k = hi; k >= lo; --k) {
        const KeyLockStates s = keylockarrbit[static_cast<size_t>(k)];
        if ((s == KeyLockStates::Key || s == KeyLockStates::Lock) && !hintTargets.count(k)) {
            return SetHint(k, s == KeyLockStates::Lock);
        }
    }
    // With no Key or Lock left unmarked, a Done thing can still be marked if it is within the last
    // item of a slot, unless its record says Goal.
    for (int32_t k = hi; k >= lo; --k) {
        if (keylockarrbit[static_cast<size_t>(k)] != KeyLockStates::Done || hintTargets.count(k) ||
            !keylockarr) {
            continue;
        }
        auto it = keylockarr->find(k);
        if (it == keylockarr->end() || !it->second ||
            JsonPath::getBool(it->second->raw, "Goal", false)) {
            continue;
        }
        engine::Transform& t = it->second->gameObject().transform();
        for (const auto& list : items) {
            if (!list.empty() && t.IsChildOf(&list.back()->gameObject().transform())) {
                return SetHint(k, false);
            }
        }
    }
    // Everything of this step is marked already: no hint is spent, but the
    // view goes back to the last thing marked, so the button answers.
    for (int32_t k = lo; k <= hi && keylockarr; ++k) {
        if (hintTargets.count(k)) {
            if (auto it = keylockarr->find(k); it != keylockarr->end() && it->second) {
                ShowHinted(*it->second);
            }
            break;
        }
    }
    return false;
}

namespace {

// The middle of what a thing shows of itself (its meshes and its parts',
// not what it holds), in its own axes: where its hint marker centres. Its
// pivot when it draws nothing.
engine::Vector3 ShownMiddle(engine::GameObject& go) {
    WorldBounds shown;
    std::vector<const engine::Transform*> open{&go.transform()};
    while (!open.empty()) {
        const engine::Transform* t = open.back();
        open.pop_back();
        shown.Add(RendererBounds(t->gameObject()));
        for (const engine::Transform* child : t->children()) {
            const auto* thing = child->gameObject().GetComponent<ThingScript>();
            // Inactive children are skipped along with all below them, as are things that are not
            // parts, so an object lying in a drawer does not shift the drawer's middle.
            if (child->gameObject().activeSelf() && (thing == nullptr || thing->isParts)) {
                open.push_back(child);
            }
        }
    }
    if (!shown.valid) {
        return {0, 0, 0};
    }
    const engine::Vector3 middle = (shown.min + shown.max) * 0.5f;
    return go.transform().InverseTransformDirection(middle - go.transform().position());
}

}  // namespace

// Spends a hint and puts a marker on the thing. Both early returns come before anything is spent,
// so a failed call costs nothing.
bool GameScript::SetHint(int32_t targuiid, bool istarget) {
    if (hintItem <= 0 || !keylockarr) {
        return false;
    }
    auto it = keylockarr->find(targuiid);
    if (it == keylockarr->end() || !it->second) {
        return false;
    }
    ThingScript* target = it->second;
    engine::GameObject& go = target->gameObject();
    hintItem -= 1;
    // A hint also costs a star, but the count stops at zero.
    if (starNum > 0) {
        starNum -= 1;
    }
    engine::Log::Info("Hint:" + go.name());

    const engine::Vector3 offset = ShownMiddle(go);
    // Any older marker for this uid goes first; overwriting its map entry would leave it on screen
    // with nothing to remove it.
    DestroyHintTarget(targuiid);
    HintTarget* marker = HintTarget::Create(istarget ? hintTargetPrefab : hintKeyPrefab,
                                            hintLayer  ? &hintLayer->transform()
                                            : uiCanvas ? &uiCanvas->transform()
                                                       : nullptr,
                                            &go, offset);
    if (marker) {
        hintTargets[targuiid] = marker;
    }

    ShowHinted(*target);
    return true;
}

// Brings a marked thing into view: the room turned towards a collectible's
// holder, else the view of what it stands in.
void GameScript::ShowHinted(ThingScript& target) {
    FocusableScript* r = target.GetRootFocusable();
    engine::GameObject* roomRoot = RoomRoot();
    // A thing outside the room's tree, such as one in an item slot, has no view in the room to
    // turn to.
    if (!r || !roomRoot || !r->transform().IsChildOf(&roomRoot->transform())) {
        return;
    }
    if (ThingScript* partsRoot = target.GetPartsRoot(); partsRoot && partsRoot->IsCollectible()) {
        FocusableScript::PanTarget(target.gameObject().transform());
    } else {
        r->SetFocus();
    }
}

// Null before the first room is handed over, and also when the current table has no thing of uid
// 0.
engine::GameObject* GameScript::RoomRoot() const {
    if (!keylockarr) {
        return nullptr;
    }
    auto it = keylockarr->find(0);
    return it != keylockarr->end() && it->second ? &it->second->gameObject() : nullptr;
}
