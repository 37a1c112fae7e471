/*
 * Checks how work posted from any thread reaches the thread that ticks the engine: it waits in a
 * queue, and each Tick runs what has arrived before the updates. The posted lambdas write to g_log
 * or to local vectors without a lock, which works because they run on the ticking thread. The
 * queue is held by shared pointer and can outlive its engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "engine/All.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> g_log;

// Marks where Update falls in g_log, so posted work can be placed before it.
class Recorder : public Behaviour {
  protected:
    void Update() override { g_log.push_back("Update"); }
};

class MainThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log.clear(); }
    Engine engine;
};

TEST_F(MainThreadTest, WorkFromAnotherThreadRunsAtTheStartOfTheNextFrameInOrder) {
    GameObject::Create("R")->AddComponent<Recorder>();
    engine.Tick();
    g_log.clear();
    std::thread::id mainId = std::this_thread::get_id();
    std::vector<bool> onMain;
    std::shared_ptr<MainThreadQueue> queue = MainThread::queue();
    std::thread worker([&] {
        for (const char* name : {"a", "b", "c"}) {
            // name is copied because the loop has moved on by the time the lambda runs in Tick.
            queue->Post([&, name] {
                g_log.push_back(name);
                onMain.push_back(std::this_thread::get_id() == mainId);
            });
        }
    });
    worker.join();
    EXPECT_TRUE(g_log.empty());  // nothing runs on the posting thread
    engine.Tick();
    EXPECT_THAT(g_log, ElementsAre("a", "b", "c", "Update"));
    EXPECT_THAT(onMain, ElementsAre(true, true, true));
}

TEST_F(MainThreadTest, ManyThreadsKeepEachOnesOrderAndLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // t and i are copied for the same reason; each worker's numbers go to its own
                // list.
                MainThread::Post([&, t, i] { seen[static_cast<size_t>(t)].push_back(i); });
            }
        });
    }
    // Frames run while the workers post: each frame takes what has arrived.
    while (engine.mainThreadQueue()->pendingCount() > 0 ||
           std::any_of(seen.begin(), seen.end(), [](auto& s) { return s.size() < kPosts; })) {
        // The loop ends only when the queue is empty and all four lists hold 500 entries, so 2000
        // posts have run before the joins.
        engine.Tick();
    }
    for (auto& w : workers) {
        w.join();
    }
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), static_cast<size_t>(kPosts));
        // Order is promised per worker only; how the workers interleave is left open.
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

TEST_F(MainThreadTest, WorkPostedByWorkWaitsAFrameAndAFailureSkipsNothing) {
    MainThread::Post([] {
        g_log.push_back("first");
        MainThread::Post([] { g_log.push_back("posted by first"); });
    });
    MainThread::Post([] { throw std::runtime_error("boom"); });
    MainThread::Post([] { g_log.push_back("after the failure"); });
    LogCapture capture;
    // The nested post waits for the second Tick, and the exception is logged without stopping the
    // work behind it.
    engine.Tick();
    EXPECT_THAT(g_log, ElementsAre("first", "after the failure"));
    EXPECT_THAT(capture.messages(LogLevel::Error),
                ElementsAre("Work handed to the main thread failed: boom"));
    engine.Tick();
    EXPECT_THAT(g_log, ElementsAre("first", "after the failure", "posted by first"));
}

TEST(MainThreadQueueTest, PostsAfterTheEngineIsGoneAreDropped) {
    std::shared_ptr<MainThreadQueue> queue;
    {
        Engine engine;
        queue = MainThread::queue();
        // No Tick follows, so this is still waiting when the engine goes and must be discarded,
        // not run.
        queue->Post([] { FAIL() << "ran after the engine was gone"; });
    }
    std::thread([&] { queue->Post([] { FAIL(); }); }).join();
    EXPECT_EQ(queue->pendingCount(), 0u);
}

}  // namespace
