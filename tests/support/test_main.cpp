#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine_init.hpp"
#include "engine/input/input.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Settings, saves and achievements written by tests stay in the build folder, however the
    // suite is started; a folder given from outside wins.
    setenv("QV_USER_DIR", QV_TEST_USER_DIR, 0);
    eng::initialize_engine_types();
    // Process-wide singletons exist before any test counts live objects.
    eng::Input::get();
    return RUN_ALL_TESTS();
}
