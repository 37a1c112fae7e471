#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/All.h"

using namespace engine;

namespace {

// Records what the store hands over, and refuses writes while `fail` is set.
struct FakeStorage : SettingsStorage {
    struct Call {
        Changes changes;
        bool clearFirst;
    };
    Values initial;
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::shared_ptr<bool> fail = std::make_shared<bool>(false);

    Values LoadAll() override { return initial; }
    bool Commit(const Changes& changes, bool clearFirst) override {
        if (*fail) {
            return false;
        }
        calls->push_back({changes, clearFirst});
        return true;
    }
};

using Changes = SettingsStorage::Changes;

TEST(SettingsStoreTest, WritesEachChangeAsItsOwnKeyAndKeepsFailedOnesForTheNextWrite) {
    auto storage = std::make_unique<FakeStorage>();
    storage->initial = {{"Clear", std::string("12")}, {"MuteOption", int64_t{1}}};
    auto calls = storage->calls;
    auto fail = storage->fail;
    SettingsStore store(std::move(storage));
    EXPECT_EQ(store.GetString("Clear"), "12");
    EXPECT_EQ(store.GetInt("MuteOption"), 1);

    store.SetInt("MuteOption", 0);
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->back().changes, (Changes{{"MuteOption", int64_t{0}}}));
    EXPECT_FALSE(calls->back().clearFirst);

    // While the storage refuses, the game goes on with the values in memory,
    // and the next write that succeeds carries every change not yet stored.
    *fail = true;
    store.SetString("Clear", "123");
    store.DeleteKey("MuteOption");
    EXPECT_EQ(store.GetString("Clear"), "123");
    EXPECT_FALSE(store.HasKey("MuteOption"));
    EXPECT_FALSE(store.Save());
    *fail = false;
    store.SetString("Resume", "r");
    ASSERT_EQ(calls->size(), 2u);
    EXPECT_EQ(calls->back().changes, (Changes{{"Clear", std::string("123")},
                                              {"MuteOption", std::nullopt},
                                              {"Resume", std::string("r")}}));

    store.DeleteKey("absent");  // nothing to write
    EXPECT_EQ(calls->size(), 2u);
    store.DeleteAll();
    store.SetInt("MuteOption", 1);
    ASSERT_EQ(calls->size(), 4u);
    EXPECT_TRUE((*calls)[2].clearFirst);
    EXPECT_TRUE((*calls)[2].changes.empty());
    EXPECT_FALSE((*calls)[3].clearFirst);
}

TEST(SettingsStoreTest, AnEngineKeepsItsSettingsInTheStorageItIsGiven) {
    FakeStorage* made = nullptr;
    EngineOptions o;
    o.assetsRoot = KESTO_SOURCE_DIR "/tests/engine/fixtures/assets";
    o.settingsStorage = [&made] {
        auto s = std::make_unique<FakeStorage>();
        s->initial = {{"MuteOption", int64_t{1}}};
        made = s.get();
        return s;
    };
    Engine engine(o);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Settings::GetInt("MuteOption"), 1);
    Settings::SetString("Clear", "3");
    ASSERT_EQ(made->calls->size(), 1u);
    EXPECT_EQ(made->calls->back().changes, (Changes{{"Clear", std::string("3")}}));
}

}  // namespace
