// The lock of a room record, as the room builder makes it.
#include "json/JsonAccess.h"
#include "json/JsonPath.h"
#include "room/ColourMark.h"
#include "room/FocusableScript.h"
#include "room/LockScript.h"

using Kesto::Util::HasMember;
using Kesto::Util::JsonNode;
using Kesto::Util::MemberTextOrInteger;

// Everything the record gives is written to the lock before Intialize runs, and MarkDials gets the
// dial maps as Intialize leaves them. A lock already on the object is reused, so its UnlockCode or
// Slot stands when the record has none.
LockScript* LockScript::SetUp(engine::GameObject& obj, const JsonNode& record, int32_t uid,
                              const ColourLookup& colour, std::shared_ptr<engine::Font> font) {
    auto* lock = obj.GetComponent<LockScript>();
    if (lock != nullptr) {
        engine::Log::Warning("Error:" + obj.name());
    } else {
        lock = obj.AddComponent<LockScript>();
    }
    if (HasMember(record, "UnlockCode")) {
        lock->UnlockCode = MemberTextOrInteger(record, "UnlockCode");
    }
    if (HasMember(record, "Slot")) {
        lock->Slot = MemberTextOrInteger(record, "Slot");
    }
    if (HasMember(record, "CodeSet")) {
        lock->CodeSet = MemberTextOrInteger(record, "CodeSet");
    }
    const JsonNode& colours = Kesto::Util::Member(record, "CodeColor");
    if (colours != nullptr && colours->isArray() && !colours->asArray().empty()) {
        lock->CodeColor.clear();
        for (const JsonNode& c : colours->asArray()) {
            // A name without a colour becomes white instead of being dropped, so the entries after
            // it keep their index: of three names with the second unknown, the third is still
            // CodeColor[2].
            const std::optional<engine::Color> found =
                colour(c != nullptr && c->isString() ? c->asString() : "");
            lock->CodeColor.push_back(found.value_or(engine::Color{1, 1, 1, 1}));
        }
    }
    lock->Uid = uid;
    if (HasMember(record, "CodeType")) {
        lock->Type = TypeFromCodeType(MemberTextOrInteger(record, "CodeType"));
        // The CodeSet read above is overruled here: a Number lock takes the ten digits whatever
        // the record says, and a Code lock whose record has no CodeSet ends with an empty set,
        // even over a template's.
        if (lock->Type == LockType::Number) {
            lock->CodeSet = "0123456789";
        } else if (lock->Type == LockType::Code) {
            lock->CodeSet = Kesto::Util::JsonPath::getString(record, "CodeSet", "");
        } else if (lock->Type == LockType::TenKey) {
            lock->Type = LockType::KeyItem;  // no key opens a ten-key lock
        }
    }
    if (font) {
        for (engine::Text* text : obj.GetComponentsInChildren<engine::Text>(true)) {
            text->font = font;
        }
    }
    lock->Intialize();
    if (lock->Type == LockType::Color) {
        ColourMark::MarkDials(lock->codeColor, lock->codeColorMeshes);
    }
    return lock;
}

void FitLockViews(engine::GameObject& room) {
    for (LockScript* lock : room.GetComponentsInChildren<LockScript>(true)) {
        // Keyhole locks leave their view as it is. Ten-key records fall under this too, since
        // SetUp has turned them into KeyItem.
        if (lock->Type == LockScript::LockType::KeyItem) {
            continue;
        }
        if (auto* view = lock->gameObject().GetComponentInParent<FocusableScript>(true)) {
            view->FitTo(lock->gameObject());
        }
    }
}
