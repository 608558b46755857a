#include <gtest/gtest.h>

#include "engine/core/engine_init.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    eng::initialize_engine_types();
    return RUN_ALL_TESTS();
}
