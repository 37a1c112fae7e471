/*
 * Runs the resource loader and the JSON templates against fixture files and inline text. Loading
 * turns a path below the assets folder into a cached, shared asset; a template is parsed first, by
 * Load or FromText, and turned into objects later, by Instantiate. FromText throws a TemplateError
 * for text it cannot accept, while Load and Instantiate report through their result and the log. A
 * LogCapture therefore has to exist before the call whose messages a test reads. Probe is a
 * component whose fields show what the loader filled in and when.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;
using ::testing::HasSubstr;

namespace {

const char* kFixtures = KESTO_SOURCE_DIR "/tests/engine/fixtures/assets";

EngineOptions FixtureOptions() {
    EngineOptions o;
    o.assetsRoot = kFixtures;
    return o;
}

// A game-side component: what templates of later libraries look like.
class Probe : public Behaviour {
  public:
    int value = 0;
    // -1 differs from the default of value, so an Awake that saw 0 can be told from one that did
    // not run.
    int valueAtAwake = -1;
    GameObject* target = nullptr;
    GameObject* targetAtAwake = nullptr;
    std::vector<GameObject*> list;
    Transform* rect = nullptr;
    std::string lastClick;
    Event<> onPress;
    void OnStart() { lastClick = "start"; }

  protected:
    void Awake() override {
        // Copies what is set at this moment; the tests use the copies to show that fields and
        // references are in place before Awake runs.
        valueAtAwake = value;
        targetAtAwake = target;
    }
};

// The reader takes plain values at once, but object references arrive through callbacks, because
// the object named may stand later in the tree than this component. The callbacks hold p by
// reference, so they must run while the component is alive. Passing p.value as the default keeps
// the member's own value when the field is absent.
void RegisterProbe() {
    TemplateRegistry::Register<Probe>("Probe", [](Probe& p, FieldReader& f) {
        p.value = f.Int("value", p.value);
        f.Object("target", [&p](GameObject* g) { p.target = g; });
        f.Objects("list", [&p](std::vector<GameObject*> l) { p.list = std::move(l); });
        f.ComponentRef<Transform>("rect", [&p](Transform* t) { p.rect = t; });
        f.Click("onPress", p.onPress);
    });
    TemplateRegistry::RegisterHandler<Probe>("OnStart", &Probe::OnStart);
    // This form of handler also takes the arg of the binding; without one the node is null and the
    // text becomes "pick -1".
    TemplateRegistry::RegisterHandler<Probe>(
        "Pick", [](Probe& p, const Kesto::Util::JsonNode& arg) {
            p.lastClick = "pick " + std::to_string(arg ? arg->asInt64() : -1);
        });
}

class ResourceTest : public ::testing::Test {
  protected:
    // The engine is built first, in the initialiser. Registration repeats with each test, so
    // registering the same names again has to be accepted.
    ResourceTest() : engine(FixtureOptions()) { RegisterProbe(); }
    Engine engine;
};

TEST_F(ResourceTest, TextAndTypedResourcesByPathAreCachedAndReleased) {
    auto text = Resources::Load<TextAsset>("Data/masterJson");
    ASSERT_TRUE(text);
    EXPECT_THAT(text->text(), HasSubstr("\"Things\""));
    EXPECT_EQ(text->name(), "masterJson");
    EXPECT_EQ(Resources::Load<TextAsset>("Data/masterJson"), text);  // cached

    auto red = Resources::Load<Material>("Materials/RedMaterial");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->color(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(red->name(), "RedMaterial");
    auto grey = Resources::Load<Material>("Materials/DefaultMaterial");
    EXPECT_NEAR(grey->color().r, 128 / 255.0f, 1e-6f);
    EXPECT_TRUE(grey->HasProperty("_EmissionColor"));

    auto clip = Resources::Load<AudioClip>("Audio/Click");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 0.05f);
    auto font = Resources::Load<Font>("Fonts/markfont");
    ASSERT_TRUE(font);
    EXPECT_THAT(font->faces, ::testing::ElementsAre("IPAGothic", "DejaVu Sans"));
    auto star = Resources::Load<Sprite>("Sprites/Star");
    ASSERT_TRUE(star && star->texture);
    EXPECT_EQ(star->uvRect(), (Rect{0, 0, 0.5f, 1}));

    // Released only when nobody holds them.
    text.reset();
    // The cache is now the last holder of the text, while the variables above still hold the other
    // assets, so exactly one is released.
    size_t before = engine.resources().cachedCount();
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(engine.resources().cachedCount(), before - 1);
    EXPECT_FALSE(engine.resources().IsCached("Data/masterJson"));
    EXPECT_TRUE(engine.resources().IsCached("Materials/RedMaterial"));
    star.reset();
    // Dropping the sprite releases the last hold on its texture, so one call has to keep going
    // until nothing more comes free.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2u);  // the sprite, then its texture
}

TEST_F(ResourceTest, MissingUnsafeAndMistypedResourcesYieldNone) {
    LogCapture log;
    // A miss is the caller's to report, in its own words.
    EXPECT_FALSE(Resources::Load<Template>("Prefabs/Nothing"));
    EXPECT_FALSE(Resources::Load<Material>("Materials/PurpleMaterial"));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(Resources::Load<TextAsset>("../fixtures/assets/Data/masterJson"));
    EXPECT_FALSE(Resources::Load<TextAsset>("/etc/passwd"));
    EXPECT_TRUE(log.Contains("is not a path under the assets folder"));
    // The file exists but holds another kind of asset, which is logged, unlike the two plain
    // misses at the top.
    EXPECT_FALSE(Resources::Load<Material>("Prefabs/Desk"));
    EXPECT_TRUE(log.Contains("it is a template, not a material"));
}

TEST_F(ResourceTest, TemplateBuildsTheTreeWithPlacementAndComponents) {
    auto desk = Resources::Load<Template>("Prefabs/Desk");
    ASSERT_TRUE(desk);
    GameObject* parent = GameObject::Create("Room");
    parent->transform().SetPosition({10, 0, 0});
    // The template's position is taken as local to the parent: (1, 0, 2) from a parent at (10, 0,
    // 0), not a world position.
    GameObject* go = desk->Instantiate(&parent->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Desk");
    EXPECT_EQ(go->layer(), 3);
    EXPECT_EQ(go->transform().parent(), &parent->transform());
    EXPECT_EQ(go->transform().localPosition(), Vector3(1, 0, 2));  // local placement kept
    EXPECT_NEAR(go->transform().localEulerAngles().y, 90, 1e-3f);
    auto* box = go->GetComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, Vector3(2, 1, 1));
    auto* mr = go->GetComponent<MeshRenderer>();
    ASSERT_EQ(mr->materials.size(), 2u);
    EXPECT_EQ(mr->materials[0]->name(), "RedMaterial");
    EXPECT_EQ(mr->materials[0], Resources::Load<Material>("Materials/RedMaterial"));  // shared

    Transform* drawer = go->transform().Find("Drawer");
    ASSERT_NE(drawer, nullptr);
    EXPECT_FALSE(drawer->gameObject().activeSelf());
    EXPECT_EQ(drawer->gameObject().layer(), 3);  // children take the parent's layer
    // A nested template with the outer object's overrides.
    Transform* knob = go->transform().Find("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->localPosition(), Vector3(0.5f, 0, 0));
    EXPECT_EQ(knob->localScale(), Vector3(0.1f, 0.1f, 0.1f));
    EXPECT_EQ(knob->gameObject().GetComponent<MeshRenderer>()->mesh, PrimitiveMesh::Sphere);
    // Every instance is new.
    GameObject* second = desk->Instantiate();
    EXPECT_NE(second, go);
    EXPECT_EQ(second->transform().parent(), nullptr);
}

TEST_F(ResourceTest, ReferencesIntoTheSceneAreFoundByPathAndTag) {
    // World and its children have to exist before Instantiate, since references are resolved
    // during that call.
    GameObject* world = GameObject::Create("World");
    GameObject* cam = GameObject::Create("Main Camera", &world->transform());
    cam->SetTag("MainCamera");
    GameObject* light = GameObject::Create("Light", &world->transform());
    // The template's own "Light" must not be taken for the scene's.
    auto t = Template::FromText(R"({"name": "Screen", "components": [
        {"type": "Probe", "target": "tag:MainCamera",
         "list": ["scene:World/Light", "scene:Light", "/Light"]}],
        "children": [{"name": "Light"}]})",
                                "Screen.json");
    GameObject* screen = t->Instantiate();
    ASSERT_NE(screen, nullptr);
    auto* p = screen->GetComponent<Probe>();
    EXPECT_EQ(p->target, cam);
    EXPECT_EQ(p->targetAtAwake, cam);
    GameObject* own = &screen->transform().Find("Light")->gameObject();
    // The scene: prefix searches the scene, by a path from a root object or by the bare name of a
    // nested one. A leading slash starts at the template's own root, so the third entry is the
    // template's child.
    EXPECT_THAT(p->list, ::testing::ElementsAre(light, light, own));

    auto missing = Template::FromText(
        "{\"components\": [\n{\"type\": \"Probe\", \"target\": \"tag:Nobody\"}]}", "M.json");
    LogCapture log;
    EXPECT_EQ(missing->Instantiate(), nullptr);
    EXPECT_THAT(log.messages(LogLevel::Error),
                ::testing::ElementsAre(
                    "M.json:2: reference \"tag:Nobody\" of field \"target\" leads to no object"));
}

TEST_F(ResourceTest, ColourAssetsAreSharedByReference) {
    auto slot = Resources::Load<ColorAsset>("Colors/SlotEmpty");
    ASSERT_TRUE(slot);
    EXPECT_NEAR(slot->color.r, 0.2f, 1e-6f);
    EXPECT_NEAR(slot->color.a, 128.0f / 255.0f, 1e-6f);
    // Writes to the cached object itself. slot keeps it held, so the later loads find this object
    // and not a new one read from the file.
    slot->color = {1, 0, 0, 1};
    // Whoever loads the path holds the same asset and sees the change.
    EXPECT_EQ(Resources::Load<ColorAsset>("Colors/SlotEmpty"), slot);
    EXPECT_EQ(Resources::Load<ColorAsset>("Colors/SlotEmpty")->color, (Color{1, 0, 0, 1}));
    LogCapture log;
    EXPECT_FALSE(Resources::Load<ColorAsset>("Colors/Broken"));
    EXPECT_TRUE(log.Contains("\"color\" must have 3 or 4 channels"));
    EXPECT_FALSE(Resources::Load<ColorAsset>("Materials/RedMaterial"));
    EXPECT_TRUE(log.Contains("it is a material, not a color"));
}

TEST_F(ResourceTest, FieldNamingAMissingResourceLeavesItOut) {
    auto t = Template::FromText(R"({"components": [
        {"type": "MeshRenderer", "materials": ["Materials/RedMaterial", "Materials/Nope"]},
        {"type": "Image", "material": "Materials/Nope", "color": [0, 1, 0]}]})",
                                "Missing.json");
    LogCapture log;
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    // Said, with the file, line, field and path, but not fatal.
    EXPECT_THAT(log.messages(LogLevel::Warning),
                ::testing::ElementsAre(
                    "Missing.json:2: field \"materials\": no resource \"Materials/Nope\"",
                    "Missing.json:3: field \"material\": no resource \"Materials/Nope\""));
    auto* r = go->GetComponent<MeshRenderer>();
    // The missing material keeps its place as a null entry, so the indices of the others do not
    // shift.
    ASSERT_EQ(r->materials.size(), 2u);
    EXPECT_TRUE(r->materials[0]);
    EXPECT_FALSE(r->materials[1]);
    EXPECT_EQ(go->GetComponent<Image>()->material, nullptr);
    EXPECT_EQ(go->GetComponent<Image>()->color, (Color{0, 1, 0, 1}));
}

TEST_F(ResourceTest, FieldsAndReferencesAreSetBeforeAwake) {
    // Path forms used here: "." is the object itself, "/" the template's root, ".." the parent,
    // and "Panel#RectTransform" a component of Panel. From Button, "../.." leads by way of Panel
    // to Screen. A handler without a target is looked up on the object that holds the binding.
    auto t = Template::FromText(R"({
      "name": "Screen",
      "components": [{"type": "Probe", "value": 7, "target": "Panel/Button", "list": [".", "/Panel", "Panel/Button"],
                      "rect": "Panel#RectTransform"}],
      "children": [
        {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         "children": [
           {"name": "Button", "components": [
             {"type": "Probe", "target": "../..", "onPress": "OnStart"},
             {"type": "Probe", "onPress": [{"target": "/", "handler": "Pick", "arg": 3}, "OnStart"]}
           ]}
         ]}
      ]
    })",
                                "Screen.json");
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    Probe* p = go->GetComponent<Probe>();
    EXPECT_EQ(p->valueAtAwake, 7);
    GameObject* button = &go->transform().Find("Panel/Button")->gameObject();
    EXPECT_EQ(p->targetAtAwake, button);  // a forward reference
    ASSERT_EQ(p->list.size(), 3u);
    EXPECT_EQ(p->list[0], go);
    EXPECT_EQ(p->list[1]->name(), "Panel");
    EXPECT_NE(dynamic_cast<RectTransform*>(p->rect), nullptr);
    auto probes = button->GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->target, go);
    probes[0]->onPress.Invoke();
    EXPECT_EQ(probes[0]->lastClick, "start");
    // A handler binds to the first component of the target that offers it.
    probes[0]->lastClick.clear();
    // Runs two bindings: Pick on the root, which has a Probe of its own, and OnStart on the
    // button. Both probes there offer OnStart and the first gets the call, so probes[1] keeps its
    // empty text although its own event was invoked.
    probes[1]->onPress.Invoke();
    EXPECT_EQ(p->lastClick, "pick 3");
    EXPECT_EQ(probes[0]->lastClick, "start");
    EXPECT_EQ(probes[1]->lastClick, "");
    EXPECT_EQ(go->layer(), Layers::Default);
    EXPECT_EQ(button->layer(), Layers::UI);  // under an object with a rectangle
    // A binding whose component is gone does nothing.
    DestroyImmediate(probes[0]);
    // probes[0] now points to a destroyed object, so the list is fetched again; its first entry is
    // the former probes[1], whose OnStart was bound to the destroyed probe.
    EXPECT_NO_THROW(button->GetComponents<Probe>()[0]->onPress.Invoke());
}

TEST_F(ResourceTest, ErrorsNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\n \"name\": \"X\",\n \"components\": [\n  {\"type\": \"Nope\"}\n ]\n}",
         "T.json:4: unknown component type \"Nope\""},
        {"{\n \"postion\": [1, 2, 3]\n}", "T.json:1: unknown key \"postion\""},
        {"{\n \"children\": [\n  {\n   \"layer\": 40\n  }\n ]\n}",
         "T.json:3: \"layer\" must be an integer from 0 to 31"},
        {"{\"name\": \"X\",\n \"components\": [{\"type\": \"BoxCollider\",\n \"size\": \"big\"}]}",
         "T.json:2: BoxCollider: field \"size\" is not a list of numbers"},
        {"{\"components\": [\n{\"type\": \"Probe\", \"target\": \"Nobody\"}]}",
         "T.json:2: reference \"Nobody\" of field \"target\" leads to no object"},
        {"{\"components\": [\n{\"type\": \"Probe\", \"onPress\": \"Missing\"}]}",
         "T.json:2: no click handler \"Missing\" on the components of \"T.json\""},
        {"{\"children\": [{\"name\": \"A\",}]}", "T.json"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        size_t roots = engine.roots().size();
        std::shared_ptr<Template> t;
        // Faults come out in two ways. What the parser can see throws here, and the case ends in
        // the catch; what shows up while building must give null, a single logged error and no
        // leftover root object.
        try {
            t = Template::FromText(c.text, "T.json");
        } catch (const TemplateError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.text;
            continue;
        }
        EXPECT_EQ(t->Instantiate(), nullptr) << c.text;
        ASSERT_EQ(log.messages(LogLevel::Error).size(), 1u) << c.text;
        EXPECT_THAT(log.messages(LogLevel::Error)[0], HasSubstr(c.message));
        EXPECT_EQ(engine.roots().size(), roots) << "a failed instance leaves nothing";
    }
}

TEST_F(ResourceTest, MalformedTemplateFilesAreReportedWithFileAndLine) {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Template>("Prefabs/Broken"));
    EXPECT_TRUE(log.Contains("Broken.json")) << log.messages()[0];
    EXPECT_TRUE(log.Contains("line 4")) << log.messages()[0];
    EXPECT_FALSE(Resources::Load<Template>("Prefabs/Unknown"));
    EXPECT_TRUE(log.Contains("Unknown.json:7: unknown component type \"BoxColider\""));
    // A template that contains itself fails at instantiation.
    auto loop = Resources::Load<Template>("Prefabs/Loop");
    // Loading works, because a nested template is followed at Instantiate; there the repetition is
    // noticed instead of recursing without end.
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->Instantiate(), nullptr);
    EXPECT_TRUE(log.Contains("contains itself"));
}

TEST_F(ResourceTest, UnusedFieldsAreWarnedAbout) {
    LogCapture log;
    auto t = Template::FromText(
        "{\"components\": [\n{\"type\": \"BoxCollider\", \"sise\": [1, 1, 1]}]}", "W.json");
    // A misspelt component field is a warning and the object is still built, whereas an unknown
    // key of the object itself, like "postion" above, is an error.
    ASSERT_NE(t->Instantiate(), nullptr);
    EXPECT_TRUE(log.Contains("W.json:2: field \"sise\" of BoxCollider is not used"));
}

}  // namespace

namespace {

TEST(TemplateRegistryTest, ReadersOfTheirOwnFormAndEngineComponentFields) {
    Engine engine;
    // A library that parses the component's JSON itself (as a tween import does).
    struct Own : Behaviour {
        std::string seen;
    };
    TemplateRegistry::Register<Own>("OwnForm", [](Own& o, FieldReader& f) {
        // Takes the whole node instead of asking field by field. "style" is not read, yet no
        // warning is expected below, so taking the node counts as using all its fields.
        o.seen = f.node()->asObject().get("label")->asString();
    });
    LogCapture log;
    auto t = Template::FromText(R"({
      "tag": "MainCamera",
      "components": [
        {"type": "OwnForm", "label": "Unlock", "style": "PingPong"},
        {"type": "Camera", "fieldOfView": 40, "cullingMask": [0, 5], "backgroundColor": "#000000"},
        {"type": "Light", "lightType": "point", "intensity": 0.5, "enabled": false}
      ],
      "children": [{"name": "Ui", "rect": {"anchor": [0.5, 0.5], "sizeDelta": [10, 20]},
                    "components": [{"type": "Text", "text": "Hi", "fontSize": 30, "alignment": "middleCenter"},
                                   {"type": "Button", "interactable": false}]}]
    })",
                                "Own.json");
    GameObject* go = t->Instantiate();
    ASSERT_NE(go, nullptr);
    // The text after << is evaluated on failure alone, so the empty list is not indexed when the
    // check passes.
    EXPECT_TRUE(log.messages(LogLevel::Warning).empty()) << log.messages(LogLevel::Warning)[0];
    EXPECT_EQ(go->GetComponent<Own>()->seen, "Unlock");
    Camera* cam = go->GetComponent<Camera>();
    EXPECT_EQ(cam->fieldOfView, 40);
    // Layers 0 and 5 become bits 0 and 5, a mask of 33.
    EXPECT_EQ(cam->cullingMask, (1u << 0) | (1u << 5));
    EXPECT_EQ(Camera::main(), cam);
    Light* light = go->GetComponent<Light>();
    EXPECT_EQ(light->type, Light::Type::Point);
    EXPECT_FALSE(light->enabled());
    EXPECT_TRUE(engine.lights().empty());
    GameObject* ui = &go->transform().Find("Ui")->gameObject();
    EXPECT_EQ(ui->rectTransform()->rect().size(), Vector2(10, 20));
    EXPECT_EQ(ui->GetComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(ui->GetComponent<Button>()->interactable);
}

}  // namespace

namespace {

TEST(TemplateRegistryTest, DeeplyNestedInputIsRefusedNotCrashedOn) {
    Engine engine;
    auto nested = [](int depth) {
        return "{\"components\": [{\"type\": \"BoxCollider\", \"size\": " +
               std::string(depth, '[') + std::string(depth, ']') + "}]}";
    };
    // The reader refuses absurd nesting; what it lets through is checked.
    EXPECT_THROW(Template::FromText(nested(3000), "Deep.json"), TemplateError);
    LogCapture log;
    // 500 levels pass the parser, so the field reader has to turn them down, with an ordinary
    // message.
    auto t = Template::FromText(nested(500), "Deep.json");
    EXPECT_EQ(t->Instantiate(), nullptr);
    EXPECT_TRUE(log.Contains("Deep.json:1: BoxCollider: field \"size\" is not a list of numbers"));
    std::string children;
    // 100 children inside each other open 200 brackets, fewer than the 500 accepted above, so this
    // refusal is about the depth of the object tree.
    for (int i = 0; i < 100; ++i)
        children += "{\"children\": [";
    children += "{}";
    for (int i = 0; i < 100; ++i)
        children += "]}";
    EXPECT_THROW(Template::FromText(children, "Nest.json"), TemplateError);
}

}  // namespace

namespace {

// Content that is broken in ways a loader can only tell by looking at it.
class BrokenContentTest : public ::testing::Test {
  protected:
    // The process id keeps test processes that run at the same time out of each other's folder.
    // The static local fixes the path on first use.
    static std::filesystem::path Folder() {
        static const std::filesystem::path f = std::filesystem::temp_directory_path() /
                                               ("broken-content-" + std::to_string(::getpid()));
        return f;
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // Creates missing folders first, since opening a file does not. Binary mode keeps the
        // bytes as given, and the temporary stream is closed at the end of its statement.
        std::filesystem::create_directories((Folder() / path).parent_path());
        std::ofstream(Folder() / path, std::ios::binary) << bytes;
    }
    // A PNG header (and no pixels) that declares w x h.
    static std::string PngHeader(uint32_t w, uint32_t h) {
        // The signature contains no zero byte, so a plain literal will do; the literals below
        // contain zeros and need an explicit length, or the string would end at the first one.
        std::string s = "\x89PNG\r\n\x1a\n";
        s += std::string("\0\0\0\x0dIHDR", 8);
        for (uint32_t v : {w, h}) {
            // PNG stores numbers with the high byte first: 16000 is 0x3e80 and becomes 00 00 3e
            // 80. The two sizes and the 5 bytes at the end make up the 13 (0x0d) announced as the
            // chunk's length.
            for (int shift = 24; shift >= 0; shift -= 8) {
                s.push_back(static_cast<char>((v >> shift) & 0xff));
            }
        }
        return s + std::string("\x08\x06\0\0\0", 5);
    }
    void SetUp() override {
        Write("Materials/Textured.json", R"({"kind": "material", "texture": "Textures/Gone"})");
        Write("Fonts/Broken.ttf", "this is no font at all");
        Write("Textures/Huge.png", PngHeader(16000, 16000));
        Write("Textures/Small.png", PngHeader(64, 32));
        Write("Textures/Text.png", "not a picture");
        EngineOptions o;
        o.assetsRoot = Folder();
        // The engine comes after the files, and TearDown destroys it before removing the folder,
        // so the folder is there for as long as the engine is.
        engine_ = std::make_unique<Engine>(o);
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(Folder());
    }
    std::unique_ptr<Engine> engine_;
};

TEST_F(BrokenContentTest, EachFaultIsNamedWithItsFileAndWhatWasExpected) {
    struct Case {
        std::function<bool()> loads;
        std::string said;
    };
    const Case cases[] = {
        {[] { return Resources::Load<Material>("Materials/Textured") != nullptr; },
         R"(Textured.json): "texture": "Textures/Gone" is not a texture resource)"},
        {[] { return Resources::Load<Font>("Fonts/Broken") != nullptr; },
         "Broken.ttf): not a TrueType or OpenType font"},
        {[] { return Resources::Load<Texture>("Textures/Huge") != nullptr; },
         "Huge.png): an image of 16000x16000 pixels is larger than a texture may be"},
        {[] { return Resources::Load<Texture>("Textures/Text") != nullptr; },
         "Text.png): not a PNG image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        LogCapture log;
        // The result is ignored here, since the material does load and the others do not; the
        // checks after the loop tell them apart.
        c.loads();
        ASSERT_EQ(log.messages(LogLevel::Error).size(), 1u);
        EXPECT_THAT(log.messages(LogLevel::Error)[0], HasSubstr(c.said));
    }
    // The material stays usable without its texture; the others are refused.
    EXPECT_NE(Resources::Load<Material>("Materials/Textured"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Textures/Huge"), nullptr);
    // The file has a header and no pixels, so loading takes the size from the header alone; the
    // huge image is likewise judged by its declared size.
    auto small = Resources::Load<Texture>("Textures/Small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width, 64);
    EXPECT_EQ(small->height, 32);
}

}  // namespace
