// Collectibles of the content where a player finds them: every collectible
// kind in every place of every container it can be generated into, seen from
// the view that shows it on a 720x1280 screen with whatever holds it open;
// one with a view of its own first from the view around that, where what it
// lies in is opened as a player opens it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RoomFixture.h"
#include "generator/Catalogue.h"
#include "generator/Generater2.h"
#include "json/JsonPath.h"
#include "room/ItemViews.h"
#include "room/OutsideView.h"
#include "room/SceneDump.h"

namespace room_test {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector3;
using Kesto::Util::JsonPath;
using ThingInfo = Generater2::ThingInfo;

// The room's part of the 720x1280 screen: above the slot bar and banner.
constexpr float kRoomViewTop = 0;
constexpr float kRoomViewHeight = 1030;

std::string Vec(const Vector3& v) {
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}

std::optional<Rect> Unite(std::optional<Rect> a, const std::optional<Rect>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    const float x0 = std::min(a->x, b->x);
    const float y0 = std::min(a->y, b->y);
    return Rect{x0, y0, std::max(a->xMax(), b->xMax()) - x0, std::max(a->yMax(), b->yMax()) - y0};
}

std::string Show(const std::optional<Rect>& r) {
    if (!r) {
        return "nothing";
    }
    std::ostringstream s;
    s << r->width << "x" << r->height << " at (" << r->x << ", " << r->y << ")";
    return s.str();
}

std::string Report(const std::vector<std::string>& faults, int cases) {
    std::ostringstream report;
    report << faults.size() << " of " << cases << " cases:\n";
    for (const std::string& f : faults) {
        report << f << "\n";
    }
    return report.str();
}

// One place a collectible can lie: a slot of a container kind or of one of
// its moving pieces.
struct Place {
    const ThingInfo* container;
    const ThingInfo* piece;  // null: the container's own slot
    const ThingInfo::Entry* slot;
};

class FindableItemsTest : public RoomTest {
  protected:
    static ThingScript* ParentThing(ThingScript& t) {
        const engine::Transform* up = t.transform().parent();
        return up != nullptr ? up->gameObject().GetComponentInParent<ThingScript>(true) : nullptr;
    }

    FindableItemsTest() : RoomTest(KESTO_ASSETS_DIR) {}

    static const Generater2::Catalogue& Master() { return *Generater2::Master(); }

    static bool InSet(const std::string& set, const std::string& kind) {
        const auto it = Master().thingSets.find(set);
        if (it == Master().thingSets.end()) {
            return false;
        }
        return std::any_of(it->second.begin(), it->second.end(),
                           [&](const auto& n) { return n->asString() == kind; });
    }

    // Where the generator stands or hangs a container: on a wall, or on a
    // desk's top when it is a small thing of its own.
    static bool Standalone(const ThingInfo& kind) {
        return InSet("Furniture", kind.name) || InSet("Hangings", kind.name);
    }

    static std::vector<Place> Places(const Generater2::Catalogue& master) {
        std::set<std::string> pieces;
        for (const auto& [name, kind] : master.things) {
            for (const auto& part : kind.parts.value_or(std::vector<ThingInfo::Entry>{})) {
                pieces.insert(JsonPath::getString(part.raw, "Thing", ""));
            }
        }
        std::vector<Place> places;
        for (const auto& [name, kind] : master.things) {
            // Moving pieces come with their container; what lies in a
            // collectible is found in the item view.
            if (kind.getable || pieces.count(name) || kind.name == "Room") {
                continue;
            }
            if (kind.entrys) {
                for (const auto& e : *kind.entrys) {
                    places.push_back({&kind, nullptr, &e});
                }
            }
            if (kind.parts) {
                for (const auto& part : *kind.parts) {
                    const ThingInfo* piece =
                        master.Find(JsonPath::getString(part.raw, "Thing", ""));
                    if (piece != nullptr && piece->entrys) {
                        for (const auto& e : *piece->entrys) {
                            places.push_back({&kind, piece, &e});
                        }
                    }
                }
            }
        }
        return places;
    }

    // A room with the container on a wall (on a desk when it is a small
    // box) and `item`, named "Target", in the slot at `at` (0: rear
    // left, 1: front right).
    static std::string RoomWith(const Place& p, const ThingInfo& item, int at, int wall) {
        const ThingInfo::Entry& slot = *p.slot;
        const float x = (slot.size.x - item.size.x) / 2 * (at == 0 ? 1.0f : -1.0f);
        const float z = at == 0 ? 0 : std::max(0.0f, slot.size.z - item.size.z);
        std::ostringstream target;
        target << R"({"Thing": ")" << item.name << R"(", "Name": "Target", "Pos": )"
               << Vec(slot.pos + Vector3{x, 0, z});
        if (slot.rot != Vector3{0}) {
            target << R"(, "Rot": )" << Vec(slot.rot);
        }
        if (slot.under) {
            target << R"(, "Under": true)";
        }
        if (slot.outside) {
            target << R"(, "Outside": true)";
        }
        if (item.name == "String" || item.name == "Picture" || item.name == "PictureDummy") {
            target << R"(, "String": "4711")";
        }
        target << "}";

        std::ostringstream c;
        c << R"({"Thing": ")" << p.container->name << R"(", "Color": "Oak", "Parts": [)";
        bool first = true;
        if (p.container->parts) {
            for (const auto& part : *p.container->parts) {
                const std::string kind = JsonPath::getString(part.raw, "Thing", "");
                c << (first ? "" : ", ") << R"({"Thing": ")" << kind << R"(", "Pos": )"
                  << Vec(part.pos) << R"(, "Group": )" << part.group;
                if (p.piece != nullptr && kind == p.piece->name) {
                    c << R"(, "Entrys": [)" << target.str() << "]";
                }
                c << "}";
                first = false;
            }
        }
        c << "]";
        if (p.piece == nullptr) {
            c << R"(, "Entrys": [)" << target.str() << "]";
        }
        const bool hangs = JsonPath::getInt(p.container->raw, "Permission", 0) == 741;
        const float y = hangs ? 1.4f + p.container->offset.y : 0;
        std::ostringstream room;
        // Walls of every facing, in turn.
        const char* walls[] = {R"("Name": "WallSouth", "Pos": [0, 0, -2.5], "Rot": [0, 0, 0])",
                               R"("Name": "WallEast", "Pos": [2.5, 0, 0], "Rot": [0, 270, 0])",
                               R"("Name": "WallNorth", "Pos": [0, 0, 2.5], "Rot": [0, 180, 0])",
                               R"("Name": "WallWest", "Pos": [-2.5, 0, 0], "Rot": [0, 90, 0])"};
        room << R"({"Thing": "Room", "Parts": [{"Thing": "Wall", )" << walls[wall % 4]
             << R"(, "Entrys": [)";
        if (Standalone(*p.container)) {
            room << c.str().substr(0, c.str().size()) << R"(, "Outside": true, "Pos": [0, )" << y
                 << ", 0]}";
        } else {
            room << R"({"Thing": "Desk", "Outside": true, "Pos": [0, 0, 0], "Entrys": [)" << c.str()
                 << R"(, "Outside": true, "Pos": [0, 0.75, 0.2]}]})";
        }
        room << "]}]}";
        return room.str();
    }

    // Opens what shows the target, looks from the view that shows it as the
    // game does, and returns the faults seen.
    std::vector<std::string> Look(const std::string& what, ThingScript* target) {
        std::vector<std::string> faults;
        if (target == nullptr) {
            return {what + ": not built"};
        }
        for (LockScript* l : engine::FindObjectsOfType<LockScript>(true)) {
            l->unlock = true;
        }
        // What hides it and what hides that, innermost first: the lid of a
        // box that stands behind a cabinet's door, the drawers it lies in.
        std::vector<OpenableScript*> holders;
        for (ThingScript* t = target; t != nullptr; t = ParentThing(*t)) {
            if (t->owner &&
                std::find(holders.begin(), holders.end(), t->owner.get()) == holders.end()) {
                holders.push_back(t->owner.get());
            }
            if (auto* o = t->GetComponent<OpenableScript>();
                o != nullptr && t != target &&
                std::find(holders.begin(), holders.end(), o) == holders.end()) {
                holders.push_back(o);
            }
        }
        auto* view =
            target->transform().parent()->gameObject().GetComponentInParent<FocusableScript>(true);
        if (view == nullptr && target->owner) {
            view = target->owner->GetComponentInParent<FocusableScript>(true);
        }
        if (view == nullptr) {
            return {what + ": no view shows it"};
        }
        // An item with a view of its own is seen first from the view around
        // that, where touching it or around it comes closer.
        FocusableScript* around = nullptr;
        if (view->thing != nullptr && view->thing->raw == nullptr) {
            around = view->transform().parent()->gameObject().GetComponentInParent<FocusableScript>(
                true);
            if (around == nullptr && target->owner) {
                around = target->owner->GetComponentInParent<FocusableScript>(true);
            }
        }
        // Opened from outside in, the last one (what the item lies in) in
        // the view around the item's own, as a player opens it.
        auto openAll = [&](size_t last) {
            for (size_t i = holders.size(); i > last; --i) {
                holders[i - 1]->GroupOpen(true);
                Settle();
            }
        };
        if (around != nullptr) {
            openAll(1);
            FocusableScript::SetCrntFocus(around);
            Settle();
            // Opened for an item beside it, it came close to that one: a
            // touch where this one lies comes close to it instead.
            const bool openBefore = !holders.empty() && holders.front()->IsOpen();
            openAll(0);
            // Come close to another item out of sight there: back.
            if (FocusableScript::GetCurrent() != view && FocusableScript::GetCurrent() != around) {
                FocusableScript::SetCrntFocus(around);
                Settle();
            }
            const std::string in = what + " in " + around->gameObject().name();
            // Either opening it came close by itself, or its place is in
            // sight there and a touch on it comes closer.
            if (FocusableScript::GetCurrent() != view) {
                const auto [seen, touch] = OnScreen(view->gameObject());
                if (!seen) {
                    return {in + ": not in sight"};
                }
                const engine::Vector2 middle = seen->center();
                if (const engine::Transform* first = FirstHit(middle);
                    first == nullptr || !first->IsChildOf(&view->transform())) {
                    if (!openBefore) {
                        faults.push_back(
                            in + ": out of sight behind " +
                            (first != nullptr ? first->gameObject().name() : "nothing"));
                    }
                } else if (!Covers(touch, middle)) {
                    faults.push_back(in + ": its place takes touches over " + Show(touch) +
                                     " around " + Show(seen));
                }
                TapAt({middle.x, 1280 - middle.y});
                Settle();
                if (FocusableScript::GetCurrent() != view) {
                    const FocusableScript* now = FocusableScript::GetCurrent();
                    faults.push_back(in + ": a touch on it goes to " +
                                     (now != nullptr ? now->gameObject().name() : "the room"));
                }
            }
        } else {
            openAll(0);
        }
        FocusableScript::SetCrntFocus(view);
        Settle();
        for (OpenableScript* o : holders) {
            if (!o->IsOpen()) {
                faults.push_back(what + ": " + o->gameObject().name() + " closed in its view");
            }
        }
        if (!target->gameObject().activeInHierarchy()) {
            faults.push_back(what + ": hidden in its view");
            return faults;
        }

        const std::string in = what + " in " + view->gameObject().name();
        const auto [seen, touch] = OnScreen(target->gameObject());
        const float minimum = kItemMinPixels;
        if (!seen || std::min(seen->width, seen->height) < minimum) {
            faults.push_back(in + ": shows " + Show(seen));
            return faults;
        }
        if (seen->x < 0 || seen->xMax() > 720 || seen->y < kRoomViewTop ||
            seen->yMax() > kRoomViewTop + kRoomViewHeight) {
            faults.push_back(in + ": runs off the room's view: " + Show(seen));
        }
        const float cx = seen->x + seen->width / 2;
        const float cy = seen->y + seen->height / 2;
        if (!Covers(touch, {cx, cy})) {
            faults.push_back(in + ": takes touches over " + Show(touch) + " around " + Show(seen));
        }
        // In sight: nothing but the item itself is hit on the way to its
        // middle.
        const engine::Vector2 screen{cx, 1280 - cy};
        if (const engine::Transform* first = FirstHit({cx, cy});
            first != nullptr && !first->IsChildOf(&target->transform())) {
            std::ostringstream where;
            const auto* of = first->gameObject().GetComponentInParent<ThingScript>(true);
            where << in << ": behind " << first->gameObject().name() << " of "
                  << (of != nullptr ? of->gameObject().name() : "nothing") << " (eye "
                  << Vec(camera->transform().position()) << ", item "
                  << Vec(target->transform().position()) << ")";
            faults.push_back(where.str());
            return faults;
        }
        // One touch there takes it.
        TapAt(screen);
        if (std::none_of(game.taken.begin(), game.taken.end(),
                         [&](GetableScript* g) { return g->thing == target; })) {
            faults.push_back(in + ": a touch on it does not take it");
        }
        return faults;
    }

    // What `go` draws on screen (its glint left out) and where it takes
    // touches, in window pixels from the top-left.
    std::pair<std::optional<Rect>, std::optional<Rect>> OnScreen(const GameObject& go) const {
        std::optional<Rect> seen;
        std::optional<Rect> touch;
        for (auto* t : go.GetComponentsInChildren<engine::Transform>(true)) {
            bool glint = false;
            for (auto* up = t; up != &go.transform(); up = up->parent()) {
                glint = glint || up->gameObject().name() == "Glint";
            }
            if (!glint && t->gameObject().activeInHierarchy()) {
                seen = Unite(seen, ScreenRect(t->gameObject()));
                touch = Unite(touch, ColliderScreenRect(t->gameObject(), *camera));
            }
        }
        return {seen, touch};
    }

    // What a touch at `at` (window pixels from the top-left) is meant for:
    // the first thing it meets, or the first place an item lies in when
    // that thing is what holds the item (or there is none).
    const engine::Transform* FirstHit(engine::Vector2 at) const {
        auto hits = engine::Physics::RaycastAll(camera->ScreenPointToRay({at.x, 1280 - at.y}));
        std::sort(hits.begin(), hits.end(),
                  [](const auto& a, const auto& b) { return a.distance < b.distance; });
        const engine::Transform* spot = nullptr;
        for (const auto& hit : hits) {
            const engine::Transform& t = hit.collider->transform();
            if (t.gameObject().name() == "Spot") {
                spot = spot != nullptr ? spot : &t;
                continue;
            }
            const auto* of = t.gameObject().GetComponentInParent<ThingScript>(true);
            const bool holds = spot != nullptr && of != nullptr &&
                               spot->parent()->parent()->IsChildOf(&of->transform());
            return spot != nullptr && (of == nullptr || holds) ? spot : &t;
        }
        return spot;
    }

    // Whether `touch` holds the square of kItemTouchPixels around `middle`,
    // as far as the room's view goes.
    static bool Covers(const std::optional<Rect>& touch, engine::Vector2 middle) {
        const float half = kItemTouchPixels / 2;
        return touch && touch->x <= std::max(middle.x - half, 0.0f) &&
               touch->xMax() >= std::min(middle.x + half, 720.0f) &&
               touch->y <= std::max(middle.y - half, kRoomViewTop) &&
               touch->yMax() >= std::min(middle.y + half, kRoomViewTop + kRoomViewHeight);
    }

    void FreshRoom() {
        engine->Clear();
        FocusableScript::Clear();
        OpenableScript::Clear();
        game.taken.clear();
        GameObject* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        camera->nearClipPlane = 0.05f;
        camera->rect =
            Rect{0, (1280 - kRoomViewTop - kRoomViewHeight) / 1280, 1, kRoomViewHeight / 1280};
        FitRoomFieldOfView(*camera);
        cam->AddComponent<engine::PhysicsRaycaster>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        game.inventory = GameObject::Create("Inventory");
        game.inventory->SetActive(false);
    }
};

TEST_F(FindableItemsTest, EveryCollectibleIsSeenAndTakenWhereItLies) {
    ASSERT_TRUE(
        Generater2::LoadMasterFile(std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json"));
    // Every build loads the catalogue again: the places point into this one.
    const auto catalogue = Generater2::Master();
    std::vector<std::string> faults;
    std::set<std::string> kindsSeen;
    int cases = 0;
    for (const Place& p : Places(*catalogue)) {
        for (const auto& [name, item] : catalogue->things) {
            if (!item.getable || !p.slot->Names(name) || item.size.x > p.slot->size.x + 1e-4f ||
                item.size.z > p.slot->size.z + 1e-4f) {
                continue;
            }
            for (int at : {0, 1}) {
                const std::string what = name + " in " + p.container->name +
                                         (p.piece ? "/" + p.piece->name : "") + " at " +
                                         Vec(p.slot->pos) + (at == 0 ? " rear" : " front");
                FreshRoom();
                Build(RoomWith(p, item, at, cases));
                for (const std::string& f : Look(what, Thing("Target"))) {
                    faults.push_back(f);
                }
                kindsSeen.insert(name);
                ++cases;
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Report(faults, cases);
    // Every collectible kind lies somewhere.
    for (const auto& [name, item] : catalogue->things) {
        if (item.getable && name != "PictureDummy") {
            EXPECT_TRUE(kindsSeen.count(name)) << name;
        }
    }
}

// Generated rooms put several things in one holder, boxes among books and
// vases, items beside and behind each other, boxes in drawers: what the
// single placements above do not show. Each collectible of the room is
// looked at in turn, in the order a player would take them (the front ones
// first).
TEST_F(FindableItemsTest, CollectiblesOfGeneratedRoomsAreFound) {
    ASSERT_TRUE(
        Generater2::LoadMasterFile(std::string(KESTO_ASSETS_DIR) + "/Data/masterJson.json"));
    std::vector<std::string> faults;
    std::set<std::string> holders;
    int cases = 0;
    for (int level : {3, 30, 100}) {
        for (int seed = 1; seed <= 10; ++seed) {
            const Kesto::Util::JsonNode dic = Generater2::MakeRoomDictionary(level, seed);
            ASSERT_TRUE(dic) << "level " << level << " seed " << seed;
            FreshRoom();
            Build(dic);
            std::vector<ThingScript*> items;
            for (ThingScript* t : engine::FindObjectsOfType<ThingScript>(true)) {
                // What lies in a collectible is found in the item view.
                const engine::Transform* up = t->transform().parent();
                if (t->getable != nullptr && up != nullptr &&
                    up->gameObject().GetComponentInParent<GetableScript>(true) == nullptr) {
                    items.push_back(t);
                }
            }
            // Front ones first: nearer the holder's front edge.
            std::sort(items.begin(), items.end(), [](ThingScript* a, ThingScript* b) {
                return a->transform().localPosition().z > b->transform().localPosition().z;
            });
            for (ThingScript* t : items) {
                // Where it is found, from the furniture or hanging down.
                std::string chain;
                for (ThingScript* up = ParentThing(*t); up != nullptr && up->kindName() != "Wall";
                     up = ParentThing(*up)) {
                    chain = up->kindName() + (chain.empty() ? "" : "/") + chain;
                    if (const ThingScript* on = ParentThing(*up);
                        on != nullptr && on->kindName() == "Wall") {
                        holders.insert(up->kindName());
                    }
                }
                std::ostringstream what;
                what << "level " << level << " seed " << seed << ": " << t->kindName() << " "
                     << t->gameObject().name() << " in " << chain;
                for (const std::string& f : Look(what.str(), t)) {
                    faults.push_back(f);
                }
                ++cases;
            }
        }
    }
    EXPECT_TRUE(faults.empty()) << Report(faults, cases);
    EXPECT_GT(cases, 100);
    // Furniture and hangings of every sort hold something in these rooms.
    EXPECT_GE(holders.size(), 8u);
}

}  // namespace
}  // namespace room_test
