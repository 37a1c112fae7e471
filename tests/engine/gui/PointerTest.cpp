#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"
#include "engine/testing/PointerDriver.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> g_events;

// Logs "<object>:<event>" for every pointer event it receives.
class Handler : public Behaviour,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler,
                public IDropHandler,
                public IPointerExitHandler {
  public:
    void OnPointerDown(PointerEventData& e) override { Log("down", e); }
    void OnPointerUp(PointerEventData& e) override { Log("up", e); }
    void OnPointerClick(PointerEventData& e) override { Log("click", e); }
    void OnBeginDrag(PointerEventData& e) override { Log("begin", e); }
    void OnDrag(PointerEventData& e) override { Log("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Log("end", e); }
    void OnDrop(PointerEventData& e) override { Log("drop", e); }
    void OnPointerExit(PointerEventData& e) override { Log("exit", e); }
    PointerEventData last;

  private:
    void Log(const char* what, PointerEventData& e) {
        g_events.push_back(name() + ":" + what);
        last = e;
    }
};

// Only drags.
class DragOnly : public Behaviour,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IPointerExitHandler {
  public:
    void OnBeginDrag(PointerEventData&) override { g_events.push_back(name() + ":begin"); }
    void OnDrag(PointerEventData&) override { g_events.push_back(name() + ":drag"); }
    void OnEndDrag(PointerEventData&) override { g_events.push_back(name() + ":end"); }
    void OnPointerExit(PointerEventData&) override { g_events.push_back(name() + ":exit"); }
};

// Only clicks.
class ClickOnly : public Behaviour, public IPointerClickHandler {
  public:
    void OnPointerClick(PointerEventData&) override { g_events.push_back(name() + ":click"); }
};

class PointerTest : public ::testing::Test {
  protected:
    PointerTest() : engine(Options()), pointer(engine) {
        g_events.clear();
        GameObject* es = GameObject::Create("EventSystem");
        events = es->AddComponent<EventSystem>();
        events->pixelDragThreshold = 10;
        GameObject* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camGo->transform().SetPosition({0, 0, -10});
        camera = camGo->AddComponent<Camera>();
        GameObject* cv = GameObject::CreateUI("Canvas");
        cv->AddComponent<Canvas>();
        canvas = cv->rectTransform();
    }
    static EngineOptions Options() {
        EngineOptions o;
        o.headlessScreen = {800, 600, 96};
        return o;
    }
    // A UI element covering screen pixels [x, x+w] x [y, y+h].
    GameObject* Panel(const std::string& name, Transform* parent, float x, float y, float w,
                      float h) {
        GameObject* go = GameObject::CreateUI(name, parent);
        RectTransform* rt = go->rectTransform();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        Vector3 world{x, y, 0};
        go->transform().SetPosition(world);
        go->AddComponent<Image>();
        return go;
    }
    // A 3D box in front of the camera, seen at the screen centre.
    GameObject* Box(const std::string& name, Vector3 pos = {0, 0, 0}) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>();
        return go;
    }
    Engine engine;
    PointerDriver pointer;
    EventSystem* events = nullptr;
    Camera* camera = nullptr;
    RectTransform* canvas = nullptr;
};

TEST_F(PointerTest, UiIsHitBeforeTheSceneBehindIt) {
    GameObject* box = Box("Box");
    box->AddComponent<Handler>();
    GameObject* panel = Panel("Panel", canvas, 350, 250, 100, 100);
    panel->AddComponent<Handler>();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Panel:down", "Panel:up", "Panel:click", "Panel:exit"));
    // Without a raycast target the UI lets the press through to the 3D scene.
    panel->GetComponent<Image>()->raycastTarget = false;
    g_events.clear();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Box:down", "Box:up", "Box:click", "Box:exit"));
    Handler* h = box->GetComponent<Handler>();
    EXPECT_EQ(h->last.pressEventCamera(), camera);
    EXPECT_NEAR(h->last.pointerPressRaycast.worldPosition.z, -0.5f, 1e-4f);
    EXPECT_EQ(h->last.pointerPressRaycast.gameObject, box);
}

// A graphic filling the whole of a new canvas's rectangle.
GameObject* Filler(const std::string& name, Transform* canvas) {
    GameObject* go = GameObject::CreateUI(name, canvas);
    go->rectTransform()->SetAnchors({0, 0}, {1, 1});
    go->rectTransform()->SetSizeDelta({0, 0});
    go->AddComponent<Image>();
    return go;
}

TEST_F(PointerTest, CameraAndWorldUiMergeWithTheSceneByDistance) {
    camera->gameObject().AddComponent<PhysicsRaycaster>();
    // A camera-space canvas 5 in front of the camera (at z -5), like the
    // slot bar, with an item mesh in front of it and furniture behind it.
    GameObject* slotCanvas = GameObject::CreateUI("SlotCanvas");
    Canvas* sc = slotCanvas->AddComponent<Canvas>();
    sc->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    sc->worldCamera = camera;
    sc->planeDistance = 5;
    Filler("Slot", &slotCanvas->transform())->AddComponent<Handler>();
    Box("Furniture", {0, 0, 0})->AddComponent<Handler>();
    GameObject* item = Box("Item", {0, 0, -8});
    item->transform().SetLocalScale({0.2f, 0.2f, 0.2f});
    item->AddComponent<Handler>();
    engine.Tick();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Item:down", "Item:up", "Item:click", "Item:exit"));
    g_events.clear();
    pointer.Tap({100, 100});  // beside the item: the slot, not the furniture behind
    EXPECT_THAT(g_events, ElementsAre("Slot:down", "Slot:up", "Slot:click", "Slot:exit"));

    // An overlay lies over all of it.
    g_events.clear();
    Panel("Overlay", canvas, 0, 0, 200, 200)->AddComponent<Handler>();
    pointer.Tap({100, 100});
    EXPECT_THAT(g_events,
                ElementsAre("Overlay:down", "Overlay:up", "Overlay:click", "Overlay:exit"));
}

TEST_F(PointerTest, LabelsWithoutRaycastTargetLetTheTapReachTheButtonBehind) {
    camera->gameObject().AddComponent<PhysicsRaycaster>();
    GameObject* button = Box("Button");
    button->AddComponent<Handler>();
    // A world-space label just in front of the button's face (z -0.5).
    GameObject* label = GameObject::CreateUI("Label");
    label->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    label->rectTransform()->SetSizeDelta({1, 1});
    label->transform().SetPosition({0, 0, -0.6f});
    GameObject* digit = Filler("Digit", &label->transform());
    digit->AddComponent<Handler>();
    engine.Tick();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Digit:down", "Digit:up", "Digit:click", "Digit:exit"));
    g_events.clear();
    digit->GetComponent<Image>()->raycastTarget = false;
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Button:down", "Button:up", "Button:click", "Button:exit"));
    // Moved behind the button, the label is hidden by it even when it is a target.
    g_events.clear();
    digit->GetComponent<Image>()->raycastTarget = true;
    label->transform().SetPosition({0, 0, 0.6f});
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Button:down", "Button:up", "Button:click", "Button:exit"));
}

TEST_F(PointerTest, EventsGoToTheNearestHandlerAtOrAboveTheHit) {
    GameObject* parent = Box("Parent");
    parent->AddComponent<Handler>();
    GameObject* child = GameObject::Create("Child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, -2});
    child->AddComponent<BoxCollider>();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Parent:down", "Parent:up", "Parent:click", "Parent:exit"));
    Handler* h = parent->GetComponent<Handler>();
    EXPECT_EQ(h->last.pointerPressRaycast.gameObject, child);  // the hit, not the handler
    EXPECT_EQ(h->last.rawPointerPress, nullptr);               // cleared after the release
}

TEST_F(PointerTest, DragThresholdAndClickAfterDragOnTheSameHandler) {
    GameObject* box = Box("Box");
    box->AddComponent<Handler>();
    pointer.Press({400, 300});
    pointer.Move({405, 300});  // below the 10-pixel threshold
    EXPECT_THAT(g_events, ElementsAre("Box:down"));
    pointer.Move({412, 300});
    pointer.Move({414, 302});
    EXPECT_THAT(g_events, ElementsAre("Box:down", "Box:begin", "Box:drag", "Box:drag"));
    Handler* h = box->GetComponent<Handler>();
    EXPECT_EQ(h->last.delta, Vector2(2, 2));
    EXPECT_EQ(h->last.pressPosition, Vector2(400, 300));
    EXPECT_TRUE(h->last.dragging);
    g_events.clear();
    pointer.Release({414, 302});
    // The release lands on the handler that took the press: click, then end of drag.
    EXPECT_THAT(g_events, ElementsAre("Box:up", "Box:click", "Box:end", "Box:exit"));
}

TEST_F(PointerTest, DragOnAnotherHandlerCancelsTheClick) {
    // A scrolling parent takes the drag; its button child only clicks.
    GameObject* list = Panel("List", canvas, 300, 200, 200, 200);
    list->AddComponent<DragOnly>();
    GameObject* item = Panel("Item", list->GetComponent<RectTransform>(), 350, 250, 100, 100);
    item->AddComponent<ClickOnly>();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Item:click", "List:exit"));
    g_events.clear();
    pointer.Drag({400, 300}, {400, 340}, 4);
    // No click for the item once its parent took the drag.
    EXPECT_THAT(g_events, ElementsAre("List:begin", "List:drag", "List:drag", "List:drag",
                                      "List:drag", "List:end", "List:exit"));
}

TEST_F(PointerTest, DeltaIsTheFramesMovementAndAFlickKeepsIt) {
    GameObject* box = Box("Box");
    Handler* h = box->AddComponent<Handler>();
    std::vector<Vector2> deltas;
    auto move = [&](std::initializer_list<Vector2> points) {
        for (Vector2 p : points) {
            InputEvent e;
            e.type = InputEvent::Type::PointerMove;
            e.position = p;
            e.pointerId = 0;
            engine.InjectInput(e);
        }
        engine.Tick();
        deltas.push_back(h->last.delta);
    };
    pointer.Press({400, 300});
    // Three motion events in one frame: one drag with their sum.
    move({{402, 300}, {404, 300}, {412, 302}});
    EXPECT_THAT(g_events, ElementsAre("Box:down", "Box:begin", "Box:drag"));
    move({{415, 300}, {418, 300}});
    EXPECT_THAT(deltas, ElementsAre(Vector2(12, 2), Vector2(6, -2)));
    // Released in the next frame where it was: the last frame's movement stays.
    pointer.Release({418, 300});
    EXPECT_EQ(h->last.delta, Vector2(6, -2));
    EXPECT_THAT(g_events, ElementsAre("Box:down", "Box:begin", "Box:drag", "Box:drag", "Box:up",
                                      "Box:click", "Box:end", "Box:exit"));

    // Held still for a frame before the release: no speed left.
    pointer.Press({400, 300});
    move({{415, 300}});
    engine.Tick();
    pointer.Release({415, 300});
    EXPECT_EQ(h->last.delta, Vector2(0, 0));
    // Moved and released in one frame: that frame's movement.
    pointer.Press({400, 300});
    move({{405, 300}});
    InputEvent m;
    m.type = InputEvent::Type::PointerMove;
    m.position = {410, 300};
    m.pointerId = 0;
    engine.InjectInput(m);
    pointer.Release({412, 300});
    EXPECT_EQ(h->last.delta, Vector2(7, 0));
}

TEST_F(PointerTest, DropGoesToTheHandlerUnderTheRelease) {
    GameObject* from = Panel("From", canvas, 0, 0, 100, 100);
    from->AddComponent<Handler>();
    GameObject* to = Panel("To", canvas, 200, 0, 100, 100);
    to->AddComponent<Handler>();
    pointer.Press({50, 50});
    pointer.Move({150, 50});
    pointer.Move({250, 50});
    pointer.Release({250, 50});
    // Leaving "From" exits it before the drag starts (hover is handled first).
    EXPECT_THAT(g_events, ElementsAre("From:down", "From:exit", "From:begin", "From:drag",
                                      "From:drag", "From:up", "To:drop", "From:end", "To:exit"));
}

TEST_F(PointerTest, SwitchingOffCancelsPressesAndDropsInput) {
    GameObject* box = Box("Box");
    box->AddComponent<Handler>();
    pointer.Press({400, 300});
    pointer.Move({420, 300});
    events->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    g_events.clear();
    pointer.Move({430, 300});  // the cancel runs at this input step; the move is dropped
    EXPECT_THAT(g_events, ElementsAre("Box:end", "Box:up", "Box:exit"));
    g_events.clear();
    pointer.Release({430, 300});
    pointer.Tap({400, 300});
    EXPECT_TRUE(g_events.empty());
    events->SetEnabled(true);
    pointer.Release({400, 300});  // a release with no press is ignored
    EXPECT_TRUE(g_events.empty());
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Box:down", "Box:up", "Box:click", "Box:exit"));
}

TEST_F(PointerTest, ObjectDestroyedMidGestureReadsAsNone) {
    GameObject* box = Box("Box");
    box->AddComponent<Handler>();
    pointer.Press({400, 300});
    Destroy(box);
    engine.Tick();
    pointer.Release({400, 300});  // nothing to call, nothing dangling
    EXPECT_THAT(g_events, ElementsAre("Box:down"));
}

TEST_F(PointerTest, PassingAClickOnToTheSceneBehind) {
    // A UI element that hands its click to what lies behind it in 3D.
    class PassThrough : public Behaviour, public IPointerClickHandler {
      public:
        void OnPointerClick(PointerEventData& e) override {
            auto* caster = Camera::main()->GetComponent<PhysicsRaycaster>();
            std::vector<RaycastResult> hits;
            caster->Raycast(e.position, hits);
            for (auto& h : hits) {
                ExecuteEvents::Execute<IPointerClickHandler>(
                    h.gameObject, [&](IPointerClickHandler& x) { x.OnPointerClick(e); });
            }
        }
    };
    camera->gameObject().AddComponent<PhysicsRaycaster>();
    GameObject* near = Box("Near");
    near->AddComponent<ClickOnly>();
    GameObject* far = Box("Far", {0, 0, 5});
    far->AddComponent<ClickOnly>();
    Panel("Glass", canvas, 0, 0, 800, 600)->AddComponent<PassThrough>();
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Near:click", "Far:click"));
    // Layers outside the camera's mask are not picked.
    g_events.clear();
    camera->cullingMask = ~(1u << 4);
    near->SetLayer(4);
    pointer.Tap({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Far:click"));
}

TEST_F(PointerTest, ButtonsClickWhenInteractableAndScrollViewsFollowDrags) {
    GameObject* bgo = Panel("Button", canvas, 0, 0, 100, 50);
    Button* button = bgo->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    pointer.Tap({50, 25});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    pointer.Tap({50, 25});
    EXPECT_EQ(clicks, 1);
    engine.Tick();
    EXPECT_EQ(bgo->GetComponent<Image>()->tint, button->colors.disabledColor);
    button->interactable = true;
    bgo->AddComponent<CanvasGroup>()->interactable = false;
    pointer.Tap({50, 25});
    EXPECT_EQ(clicks, 1);

    // A 200 x 200 view over 200 x 600 content, scrolled by dragging.
    GameObject* view = Panel("View", canvas, 300, 0, 200, 200);
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::CreateUI("Content", &view->transform());
    RectTransform* crt = content->rectTransform();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({0, 600});
    crt->SetAnchoredPosition({0, 0});
    scroll->content = crt;
    scroll->horizontal = false;
    scroll->inertia = false;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
    // The content follows the pointer from where the drag began (past the
    // threshold), not from the press.
    pointer.Press({400, 50});
    pointer.Move({400, 60});
    pointer.Move({400, 260});
    pointer.Release({400, 260});
    EXPECT_NEAR(crt->anchoredPosition().y, 200, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
    pointer.Drag({400, 50}, {400, 550}, 4);  // clamped at the bottom
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_NEAR(crt->anchoredPosition().y, 300, 1e-3f);
}

TEST_F(PointerTest, StartRunsBeforeTheFirstPointerEventOfItsObject) {
    class Starter : public Handler {
      protected:
        void Start() override { g_events.push_back(name() + ":start"); }
    };
    class Sibling : public Behaviour {
      protected:
        void Start() override { g_events.push_back(name() + ":sibling start"); }
    };
    // Made just before the frame whose input reaches it, as a screen made by
    // a tap would be.
    GameObject* box = Box("Box");
    box->AddComponent<Starter>();
    box->AddComponent<Sibling>();
    pointer.Press({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Box:start", "Box:sibling start", "Box:down"));
    g_events.clear();
    pointer.Release({400, 300});
    EXPECT_THAT(g_events, ElementsAre("Box:up", "Box:click", "Box:exit"));
}

TEST_F(PointerTest, ScrollbarShowsAndMovesItsScrollView) {
    // A 200 x 200 view over 200 x 800 content, with a bar 20 x 200 beside it.
    GameObject* view = Panel("View", canvas, 300, 0, 200, 200);
    ScrollRect* scroll = view->AddComponent<ScrollRect>();
    scroll->inertia = false;
    scroll->horizontal = false;
    GameObject* content = GameObject::CreateUI("Content", &view->transform());
    RectTransform* crt = content->rectTransform();
    crt->SetAnchors({0, 1}, {1, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({0, 800});
    scroll->content = crt;
    GameObject* area = Panel("Bar", canvas, 500, 0, 20, 200);
    GameObject* handle = GameObject::CreateUI("Handle", &area->transform());
    handle->rectTransform()->SetSizeDelta({0, 0});
    handle->AddComponent<Image>();
    Scrollbar* bar = area->AddComponent<Scrollbar>();
    bar->handleRect = handle->rectTransform();
    bar->direction = Scrollbar::Direction::BottomToTop;
    scroll->verticalScrollbar = bar;
    engine.Tick();
    // A quarter of the content shows, from the top.
    EXPECT_NEAR(bar->size(), 0.25f, 1e-5f);
    EXPECT_NEAR(bar->value(), 1, 1e-5f);
    EXPECT_NEAR(handle->rectTransform()->anchorMin().y, 0.75f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    engine.Tick();
    EXPECT_NEAR(bar->value(), 0.5f, 1e-5f);

    // Dragging the handle (at 75..125 now) from its middle to the bottom
    // scrolls the view to the end.
    pointer.Press({510, 100});
    pointer.Move({510, 60});
    pointer.Move({510, 10});
    pointer.Release({510, 10});
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // Pressing the bar above the handle jumps there.
    pointer.Tap({510, 175});
    EXPECT_NEAR(bar->value(), 1, 1e-5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);
    // Content no larger than the view: a full bar.
    crt->SetSizeDelta({0, 100});
    engine.Tick();
    EXPECT_NEAR(bar->size(), 1, 1e-5f);
}

TEST(InputTest, TouchSupportIsTheScreens) {
    {
        Engine plain;
        EXPECT_FALSE(Input::touchSupported());
    }
    EngineOptions o;
    o.headlessScreen.touch = true;
    Engine touch(o);
    EXPECT_TRUE(Input::touchSupported());
}

TEST_F(PointerTest, KeysAndTouchesReachInput) {
    class KeyWatcher : public Behaviour {
      public:
        int backs = 0;
        int touches = -1;

      protected:
        void Update() override {
            if (Input::GetKeyDown(KeyCode::Escape))
                ++backs;
            touches = std::max(touches, Input::touchCount());
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<KeyWatcher>();
    engine.Tick();
    pointer.Key(KeyCode::Escape);
    EXPECT_EQ(w->backs, 1);
    pointer.Press({10, 10}, 0);
    pointer.Press({20, 20}, 1);
    EXPECT_EQ(w->touches, 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(20, 20));
}

}  // namespace
