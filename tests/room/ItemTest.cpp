// Collectibles, slot widgets, hint markers and clicks passed through UI.

#include <gtest/gtest.h>

#include "RoomFixture.h"
#include "TestRooms.h"
#include "room/ClickPassThrough.h"
#include "room/HintTarget.h"
#include "room/ItemFrame.h"
#include "room/ItemViews.h"

namespace room_test {
namespace {

using engine::GameObject;
using engine::Vector3;

// Build ends with one Tick, so the components of the desk room have started before a test body
// runs.
class ItemTest : public RoomTest {
  protected:
    void SetUp() override { Build(kDeskRoom); }
};

// Remembers slot clicks.
class SlotGame : public RecordingGame {
  public:
    std::vector<int> items;
    void OnItem(int index) override { items.push_back(index); }
};

TEST_F(ItemTest, TakingAnItemOnceOnlyAndLeavingItsDrawer) {
    ThingScript* key = Thing("KeyBrass0");
    OpenableScript* drawer = Thing("DrawerA")->openable;
    game.acceptItems = false;
    EXPECT_FALSE(key->getable->DoGet(false));
    EXPECT_FALSE(key->getable->isGet);
    game.acceptItems = true;
    EXPECT_TRUE(key->getable->DoGet(false));
    EXPECT_FALSE(key->getable->DoGet(false));
    EXPECT_EQ(game.taken.size(), 1u);
    // Closing the drawer no longer hides what was taken from it.
    EXPECT_EQ(key->owner.get(), nullptr);
    for (const auto& d : drawer->dependency) {
        EXPECT_NE(d.get(), key);
    }

    // The key takes part in the progression; a gem does not.
    EXPECT_FALSE(key->getable->IsRemovable());
    EXPECT_TRUE(Thing("GemA")->getable->IsRemovable());
    EXPECT_FLOAT_EQ(key->getable->Scale(), 4.0f);
    EXPECT_FLOAT_EQ(key->getable->ZoomScale(), 5.62f);
    // Without a zoom of its own an item is viewed at its slot scale.
    ASSERT_FALSE(Thing("GemA")->getable->getable->raw->asObject().hasKey("ZoomScale"));
    EXPECT_FLOAT_EQ(Thing("GemA")->getable->ZoomScale(), Thing("GemA")->getable->Scale());
    key->getable->PlayGetSound();
    Thing("GemA")->getable->PlayGetSound();
    EXPECT_EQ(game.sounds.back(), "SE_Gem");
}

// The star over an item sends its rays to the renderer only while it
// flashes, and flashes again after each rest.
TEST_F(ItemTest, AGlintDrawsOnlyWhileItFlashes) {
    // The card in the second drawer, its view shown as when the drawer is open.
    const auto glints = engine::FindObjectsOfType<ItemGlint>(true);
    ASSERT_EQ(glints.size(), 1u);
    engine::Transform* glint = &glints.front()->transform();
    for (engine::Transform* t = glint; t != nullptr; t = t->parent()) {
        t->gameObject().SetActive(true);
    }
    int flashes = 0;
    int shownFrames = 0;
    bool was = false;
    for (int i = 0; i < 2 * 132; ++i) {  // two periods of 2.2 s
        Frames(1);
        const auto rays = glint->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true);
        ASSERT_EQ(rays.size(), 4u);
        const bool shown = rays[0]->enabled();
        for (const auto* ray : rays) {
            EXPECT_EQ(ray->enabled(), shown);
        }
        EXPECT_EQ(shown, glint->localScale().x > 0) << "frame " << i;
        flashes += shown && !was ? 1 : 0;
        shownFrames += shown ? 1 : 0;
        was = shown;
    }
    EXPECT_GE(flashes, 2);
    EXPECT_LT(shownFrames, 132);
}

TEST_F(ItemTest, HintMarkersFollowTheirTargetsOnScreen) {
    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    GameObject* markerObject = GameObject::CreateUI("Marker", &canvasObject->transform());
    auto* marker = markerObject->AddComponent<HintTarget>();
    // One camera serves both roles here, so the expected position can be worked out from its
    // WorldToScreenPoint.
    HintTarget::defaultCamera = camera;
    HintTarget::uiCamera = camera;
    marker->TargetObject = &Thing("Chest")->gameObject();
    engine->Tick();
    marker->UpdatePosition();
    EXPECT_TRUE(markerObject->activeSelf());
    const Vector3 screen = camera->WorldToScreenPoint(Thing("Chest")->transform().position());
    const auto* rect = markerObject->rectTransform();
    // The fixture's screen is 720 wide and the marker is placed from the middle, hence the 360: a
    // target at pixel 400 gives x = 40.
    EXPECT_NEAR(rect->anchoredPosition().x, screen.x - 360, 1);
    EXPECT_NEAR(rect->anchoredPosition3D().z, -100, 1e-4);

    // Hidden while an item is inspected, unless it marks an inventory item.
    game.focusItem = Thing("GemA")->getable;
    marker->UpdatePosition();
    EXPECT_FALSE(markerObject->activeSelf());
    // focusItem is still set at this point, so the marker has to come back because of its new
    // target on the UI layer.
    Thing("GemA")->gameObject().SetLayer(engine::Layers::UI);
    marker->TargetObject = &Thing("GemA")->gameObject();
    marker->UpdatePosition();
    EXPECT_TRUE(markerObject->activeSelf());
    // Cleared so that the next hidden result can come from the camera's direction and not from the
    // inspected item.
    game.focusItem = nullptr;

    // Behind the camera: hidden.
    marker->TargetObject = &Thing("Cabinet")->gameObject();
    marker->UpdatePosition();
    EXPECT_FALSE(markerObject->activeSelf());
}

// Uses no RoomTest fixture, so it sets up by hand what a click needs: a current game, an event
// system, a canvas and a pointer.
TEST(ItemFrameTest, ASlotClickGoesToTheGame) {
    engine::Engine engine;
    SlotGame game;
    RoomGame::SetCurrent(&game);
    GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->AddComponent<engine::Canvas>();
    GameObject* slot = GameObject::CreateUI("Slot", &canvas->transform());
    slot->AddComponent<engine::Image>();
    slot->AddComponent<ItemFrame>()->index = 7;
    engine::PointerDriver pointer(engine);
    engine.Tick();
    const auto at = slot->rectTransform();
    Vector3 corners[4];
    // Corners 0 and 2 lie diagonally opposite, so their average is the slot's centre: (100, 100)
    // and (200, 200) give (150, 150).
    at->GetWorldCorners(corners);
    pointer.Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    EXPECT_EQ(game.items, std::vector<int>{7});
    // game is declared after engine and so is destroyed before it; the static pointer must be
    // cleared while game still exists.
    RoomGame::SetCurrent(nullptr);
}

TEST_F(ItemTest, ClicksPassThroughUiToTheRoom) {
    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    GameObject* panel = GameObject::CreateUI("Panel", &canvasObject->transform());
    // Alpha 0 makes the panel invisible, but it is still an Image lying over the room.
    panel->AddComponent<engine::Image>()->color = {0, 0, 0, 0};
    panel->AddComponent<ClickPassThrough>();
    auto* rect = panel->rectTransform();
    // Anchors at opposite corners with a zero size delta stretch the panel over the whole canvas,
    // so the tap on the chest lands on the panel too.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    engine->Tick();
    Tap(Thing("Chest")->gameObject());
    EXPECT_EQ(FocusableScript::GetCurrent(), Thing("Chest")->focus);
}

}  // namespace
}  // namespace room_test
