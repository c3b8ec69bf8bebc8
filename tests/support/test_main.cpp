// The main of every test program: the offscreen platform, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    rt::start(argc, argv);
    return RUN_ALL_TESTS();
}
