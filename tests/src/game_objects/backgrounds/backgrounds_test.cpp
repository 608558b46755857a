// The rooms' parallax backgrounds: what each drops below the highest effects level, how their
// layers drift, what their tints reach, the sky's hour, the fire's three looks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/parallax.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "src/autoload/config.hpp"
#include "src/game_objects/backgrounds/blue_sky_background.hpp"
#include "src/game_objects/backgrounds/fire_bg.hpp"
#include "src/game_objects/backgrounds/fog_parallax.hpp"
#include "src/game_objects/backgrounds/ocean_sky.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

constexpr int64_t NEW_YEAR = 1767225600; // 2026-01-01 00:00 UTC; the manual clock's hours are UTC

// Adds the backgrounds to the room of the base fixture. A test sets the effects level or the hour
// first and then adds the scene, as the checks follow at once, often without a step of the tree.
class BackgroundsTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
    }
    // Returns null when the scene cannot be loaded, after noting the failure, so callers that go
    // on to use the node check it first. The room becomes the parent, and a test that wants a
    // fresh copy frees the old one itself.
    eng::Node* add(const std::string& name) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/backgrounds/" + name);
        EXPECT_TRUE(scene) << name;
        eng::Node* bg = scene ? scene->instance() : nullptr;
        if (bg) room->add_child(bg);
        return bg;
    }
    void set_vfx(int level) { Config::singleton()->set_value("video", "vfx_level", level); }
    // The cast to a reference throws if the clock in use is not the manual one. Hour 13 sets the
    // time to NEW_YEAR + 46800 seconds.
    void set_hour(int hour) { dynamic_cast<eng::ManualClock&>(eng::clock()).set_unix_time(NEW_YEAR + hour * 3600); }
    static bool shown(eng::Node* bg, const char* path) { return bg->get_node_as<eng::CanvasItem>(path)->is_visible(); }
    static eng::Vector2 offset(eng::Node* bg, const char* path) {
        return bg->get_node_as<eng::ParallaxLayer>(path)->get_motion_offset();
    }
};

TEST_F(BackgroundsTest, CostlyLayersShowOnlyAtTheHighestLevel) {
    struct Case {
        const char* scene;
        // Paths of the layers that may show at level 2 alone; at 0 and 1 each of them must be
        // hidden.
        std::vector<const char*> costly;
    } cases[] = {
        {"aridiah_desert_bg", {"Waves"}},
        {"ocean_bottom_parallax_background", {"CanvasLayer/Waves"}},
        {"ocean_sky", {"ParallaxLayer3/Waves"}},
        {"volcano_parallax_background", {"ParallaxLayer/VolcanoVaporA", "Waves"}},
    };
    for (const Case& c : cases)
        for (int level : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << c.scene << " at " << level);
            set_vfx(level);
            eng::Node* bg = add(c.scene);
            ASSERT_NE(bg, nullptr);
            for (const char* path : c.costly) EXPECT_EQ(shown(bg, path), level == 2) << path;
            // Freed before the next level is set, so every level is tried on a newly built scene.
            bg->free();
        }
}

TEST_F(BackgroundsTest, OceanSkyTakesThePicturesOfTheHour) {
    // The pairs sit on both sides of each change: 11 is still day and 12 is noon, 17 is still noon
    // and 18 is night.
    EXPECT_STREQ(OceanSky::day_phase(0), "day");
    EXPECT_STREQ(OceanSky::day_phase(11), "day");
    EXPECT_STREQ(OceanSky::day_phase(12), "noon");
    EXPECT_STREQ(OceanSky::day_phase(17), "noon");
    EXPECT_STREQ(OceanSky::day_phase(18), "night");
    EXPECT_STREQ(OceanSky::day_phase(23), "night");

    set_hour(13);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/backgrounds/ocean_sky");
    auto* sky = dynamic_cast<OceanSky*>(scene->instance());
    ASSERT_NE(sky, nullptr);
    // Set before add_child, like the hour above, which is why the scene is instanced here and not
    // through add().
    sky->auto_dayphase_textures = true;
    room->add_child(sky);
    EXPECT_EQ(sky->get_phase(), "noon");
    auto picture = [&](const char* path) {
        const std::string& p = sky->get_node_as<eng::Sprite>(path)->get_texture()->get_image_path();
        // Cuts the file name out of the path, without folder or ending: in "a/noon_back.png" the
        // slash is at 1 and the dot at 11, so 9 characters are taken from position 2.
        return p.substr(p.find_last_of('/') + 1, p.find_last_of('.') - p.find_last_of('/') - 1);
    };
    EXPECT_EQ(picture("ParallaxLayer/DayBack"), "noon_back");
    EXPECT_EQ(picture("ParallaxLayer/DayBack2"), "noon_back");
    EXPECT_EQ(picture("ParallaxLayer2/Clouds"), "noon_clouds");
    EXPECT_EQ(picture("ParallaxLayer4/Middle"), "noon_middle");
    EXPECT_TRUE(sky->get_node_as<eng::Sprite>("ParallaxLayer/DayBack")->get_texture()->has_image()) << "drawn art";

    // Without the switch the scene's own pictures stay, whatever the hour.
    set_hour(20);
    // A second copy of the same scene with the switch left alone. The phase still follows the
    // clock and reads "night", while the picture stays the day one.
    auto* plain = dynamic_cast<OceanSky*>(scene->instance());
    room->add_child(plain);
    EXPECT_EQ(plain->get_phase(), "night");
    const std::string& p = plain->get_node_as<eng::Sprite>("ParallaxLayer/DayBack")->get_texture()->get_image_path();
    EXPECT_NE(p.find("day_back"), std::string::npos);
}

TEST_F(BackgroundsTest, LayersDriftAtTheirShareOfTheSpeed) {
    auto* sky = dynamic_cast<BlueSkyBackground*>(add("blue_sky_background"));
    ASSERT_NE(sky, nullptr);
    sky->dir = -1;
    // Two seconds at 3, 0.6 and 0.06 px/s give 6.0, 1.2 and 0.12: the further layers take a fifth
    // and a fiftieth of the front one's speed. The margins leave room for the rounding of many
    // small steps.
    tree.step_seconds(2.0);
    EXPECT_NEAR(offset(sky, "ParallaxLayer3").x, 6.0, 0.06) << "3 px/s, turned round by dir";
    EXPECT_NEAR(offset(sky, "ParallaxLayer2").x, 1.2, 0.02);
    EXPECT_NEAR(offset(sky, "ParallaxLayer").x, 0.12, 0.002);

    auto* ocean = add("ocean_sky");
    tree.step_seconds(1.0);
    EXPECT_NEAR(offset(ocean, "ParallaxLayer2").x, -3.0, 0.06);
    EXPECT_NEAR(offset(ocean, "ParallaxLayer4").x, -3.0, 0.06);
    // Compared exactly, because this layer must not move at all, not even a little.
    EXPECT_EQ(offset(ocean, "ParallaxLayer").x, 0.0);

    auto* fog = dynamic_cast<FogParallax*>(add("fog_parallax"));
    tree.step_seconds(1.0);
    EXPECT_NEAR(offset(fog, "MistUp").x, 10.0, 0.2) << "speed 10 toward dir -1";
    EXPECT_NEAR(offset(fog, "MistDown").x, -10.0, 0.2) << "the other bank the other way";
}

TEST_F(BackgroundsTest, TintsReachTheirLayers) {
    const eng::Color dusk(0.6, 0.5, 0.8, 1);
    auto* fog = add("fog_parallax");
    // Set by property name on the root, and the test then looks at the sprites inside each bank,
    // since the tint has to be passed down to them.
    fog->set("modulate", dusk);
    EXPECT_EQ(fog->get_node_as<eng::CanvasItem>("MistUp/Fog")->get_modulate(), dusk);
    EXPECT_EQ(fog->get_node_as<eng::CanvasItem>("MistDown/Fog")->get_modulate(), dusk);
    // Each scene with the number of its layers, all of which must take the tint.
    for (const auto& [scene, layers] : {std::pair{"stralsund_industrial_bg", 3}, std::pair{"stralsund_winter_bg", 5}}) {
        eng::Node* bg = add(scene);
        bg->set("modulate", dusk);
        for (int i = 1; i <= layers; ++i) {
            // The first layer carries no number, so the names run ParallaxLayer, ParallaxLayer2,
            // ParallaxLayer3.
            const std::string path = i == 1 ? "ParallaxLayer" : "ParallaxLayer" + std::to_string(i);
            EXPECT_EQ(bg->get_node_as<eng::CanvasItem>(path)->get_modulate(), dusk) << scene << " " << path;
        }
    }
}

TEST_F(BackgroundsTest, FireKeepsFewerWavesAtLowerLevels) {
    // The six wave nodes. The case for level 0 takes them all as the range from waves to waves +
    // 6, so that number has to follow the length of this list.
    const char* waves[] = {"Fire1", "Fire1B", "Fire1C", "Fire2", "Fire2B", "Waves"};
    struct Case {
        int level;
        std::vector<std::string> dropped;
        // Whether the animated picture stands in for the waves, which is expected at level 0
        // alone.
        bool gif;
    } cases[] = {{2, {}, false}, {1, {"Fire1C", "Fire2B"}, false}, {0, {waves, waves + 6}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vfx " << c.level);
        set_vfx(c.level);
        auto* fire = dynamic_cast<FireBg*>(add("fire_bg"));
        ASSERT_NE(fire, nullptr);
        for (const char* w : waves) {
            const bool dropped = std::find(c.dropped.begin(), c.dropped.end(), w) != c.dropped.end();
            auto* item = fire->get_node_as<eng::CanvasItem>(w);
            EXPECT_EQ(item->is_visible(), !dropped) << w;
            // A dropped wave must lose its material as well as be hidden, and a kept one must
            // still have it.
            EXPECT_EQ(bool(item->get_material()), !dropped) << w;
        }
        auto* gif = fire->get_node_as<eng::AnimatedSprite>("FireGif");
        EXPECT_EQ(gif->is_visible(), c.gif);
        // Being hidden is not enough: at the levels where the animation is not used it must not be
        // playing either.
        EXPECT_EQ(gif->is_playing(), c.gif);
        EXPECT_TRUE(shown(fire, "ParallaxFire"));
        // The switch is tried off and then turned on again, so that the hidden ParallaxFire
        // further down can be put down to disable_all and not to this call.
        fire->set_editor_enabled(false);
        EXPECT_FALSE(shown(fire, "ParallaxFire"));
        fire->set_editor_enabled(true);
        fire->disable_all();
        EXPECT_FALSE(shown(fire, "ParallaxFire"));
        // After disable_all no wave may be left showing, at level 2 as well, where all six were
        // visible just before.
        for (const char* w : waves) EXPECT_FALSE(shown(fire, w)) << w;
        fire->free();
    }
}

} // namespace
} // namespace qv::test
