#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "src/autoload/audio.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

class RoomMusicTest : public RoomTest {};

// A room may name any of these tracks; each must have a player in the repository's bank, or the
// room would enter in silence with an error.
TEST_F(RoomMusicTest, EveryTrackARoomMayNameIsInTheSoundBank) {
    mount_repository();
    Audio* audio = Audio::singleton();
    ASSERT_NE(audio, nullptr);
    ASSERT_TRUE(audio->load_bank());
    const std::vector<std::string> bank = audio->names("music");
    const char* tracks[] = {
        "beginning_of_darkness", "beginning_of_darkness_underground", "beginning_of_darkness_underwater",
        "afternoon_ruins", "rest_town", "eldralis_woods", "the_order", "stralsund_ruins", "athos_abbey", "birstall",
        "birstall_normal", "eztilia", "tahuatepet_volcano", "tahuatepet_underwater", "aridiah", "train_assault",
        "dirian_boss_theme", "clocktower", "xibalba", "ambient_forest_wind"};
    for (const char* t : tracks) {
        EXPECT_TRUE(GScenario::is_music_name(t)) << t;
        EXPECT_NE(std::find(bank.begin(), bank.end(), t), bank.end()) << t << " is not in the bank";
    }
}

} // namespace
} // namespace qv::test
