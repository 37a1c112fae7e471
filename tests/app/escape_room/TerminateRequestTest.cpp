#include "app/escape_room/TerminateRequest.h"

#include <gtest/gtest.h>

#include <csignal>

// The game's process turns SIGTERM into one quit request (the level in play
// is saved on any quit request, see the resume tests).
TEST(TerminateRequest, OneSigtermIsOneQuitRequest) {
    InstallTerminateRequest();
    EXPECT_FALSE(TakeTerminateRequest());
    std::raise(SIGTERM);  // handled: the test lives on
    EXPECT_TRUE(TakeTerminateRequest());
    EXPECT_FALSE(TakeTerminateRequest());
}
