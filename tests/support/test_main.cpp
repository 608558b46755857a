#include <gtest/gtest.h>

#include "engine/core/engine_init.hpp"
#include "engine/input/input.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::initialize_engine_types();
    // Process-wide singletons exist before any test counts live objects.
    eng::Input::get();
    return RUN_ALL_TESTS();
}
