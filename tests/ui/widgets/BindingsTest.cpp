/*
 * Checks a binding that keeps a label over a point in 3D space, and one that swaps a text
 * according to the device language. The position tests move the target, run frames and read the
 * label's anchored position, where zero is the middle of the screen. The mode decides what happens
 * after the first placing: OneTime switches the binding off, OneWay keeps following. The language
 * test opens a new setup for each case instead of using the shared label.
 */
#include "ui/widgets/Bindings.h"

#include "WidgetTestSupport.h"

namespace Kesto::UI::Testing {
namespace {

using engine::Vector2;
using engine::Vector3;

// A camera at the origin looking along +z over the whole screen, a cube's
// stand-in in front of it and a label on the overlay canvas that follows it.
class BindingsTest : public WidgetTest {
  protected:
    BindingsTest() {
        engine::GameObject* cam = engine::GameObject::Create("Camera");
        camera = cam->AddComponent<engine::Camera>();
        target = engine::GameObject::Create("Target");
        // On the camera's axis, so it projects to the middle of the screen.
        target->transform().SetPosition({0, 0, 5});
        label = Element("Label", {40, 20});
    }

    // The fields are filled in before any frame runs, so the binding's first update already has
    // its mode, camera and target.
    Binding3DPosition* Follow(Binding::Mode mode) {
        auto* b = label->AddComponent<Binding3DPosition>();
        b->mode = mode;
        b->TargetCamera = camera;
        b->TargetObject = &target->transform();
        return b;
    }
    Vector2 LabelAt() const { return label->rectTransform()->anchoredPosition(); }

    engine::Camera* camera = nullptr;
    engine::GameObject* target = nullptr;
    engine::GameObject* label = nullptr;
};

TEST_F(BindingsTest, OneTimePlacesTheLabelOnceAndThenSwitchesOff) {
    // Starts away from the middle, so a label that was never placed cannot pass the check for
    // zero.
    label->rectTransform()->SetAnchoredPosition({300, 200});
    Binding3DPosition* b = Follow(Binding::Mode::OneTime);
    Frames(1);
    const Vector2 placed = LabelAt();
    EXPECT_NEAR(placed.x, 0, 0.5f);  // straight ahead: the middle of the screen
    EXPECT_NEAR(placed.y, 0, 0.5f);
    EXPECT_FALSE(b->enabled());
    // A following label would move right for this; the one placed once must not.
    target->transform().SetPosition({1, 0, 5});
    Frames(3);
    EXPECT_EQ(LabelAt(), placed);
}

TEST_F(BindingsTest, OneWayFollowsAndStaysPutWhileTheTargetIsBehindTheCamera) {
    Binding3DPosition* b = Follow(Binding::Mode::OneWay);
    Frames(1);
    const Vector2 ahead = LabelAt();
    target->transform().SetPosition({1, 0, 5});
    Frames(1);
    const Vector2 right = LabelAt();
    EXPECT_GT(right.x, ahead.x + 10);
    EXPECT_TRUE(b->enabled());
    // The label keeps its last good position, and the binding stays on so that it can resume when
    // the target comes back.
    target->transform().SetPosition({-1, 0, -5});  // behind: no point on the screen
    Frames(3);
    EXPECT_EQ(LabelAt(), right);
    target->transform().SetPosition({0, 0, 5});
    Frames(1);
    EXPECT_NEAR(LabelAt().x, ahead.x, 0.5f);
}

TEST_F(BindingsTest, LocalizedTextReplacesTheAuthoredOneOnlyInItsLanguage) {
    struct Case {
        const char* device;
        engine::SystemLanguage written;
        const char* shown;
    };
    // The text is replaced when the entry's language matches the device's. The same entry is used
    // with a match, without one, and with a match in the other language.
    const Case cases[] = {
        {"ja", engine::SystemLanguage::Japanese, "ひらく"},
        {"en", engine::SystemLanguage::Japanese, "Open"},  // none for English: as authored
        {"en", engine::SystemLanguage::English, "ひらく"},
    };
    for (const Case& c : cases) {
        // Each round builds its own label after opening, since the language belongs to the newly
        // opened setup.
        Open(KESTO_SOURCE_DIR "/tests/ui/widgets/fixtures", c.device);
        engine::GameObject* go = Element("Label", {100, 30});
        auto* text = go->AddComponent<engine::Text>();
        text->text = "Open";
        auto* b = go->AddComponent<BindingLocalizationText>();
        b->localizationTexts.push_back({c.written, "ひらく"});
        Frames(2);
        EXPECT_EQ(text->text, c.shown) << c.device;
    }
}

}  // namespace
}  // namespace Kesto::UI::Testing
