// The main of every test program: the offscreen platform, a session bus of
// its own where one is asked for and none else, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime.h"
#include "support/session_bus.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // Before the toolkit, which may reach the session bus as it starts.
    testing_support::setUpTestProgramBus();
    rt::start(argc, argv);
    return RUN_ALL_TESTS();
}
