// The dialogue timelines the statues start by name are in the repository.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "src/game_objects/statues/area2d_ixquic.hpp"
#include "src/game_objects/statues/statue_obstacle.hpp"

namespace qv {
namespace {

TEST(DialogueContent, EveryTimelineTheWorldStartsIsThere) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
    for (const char* name : {StatueObstacle::DIALOG, Area2DIxquic::VOICE_TIMELINE}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(eng::file_exists(std::string("res://dialogue/timelines/") + name + ".json"));
    }
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv
