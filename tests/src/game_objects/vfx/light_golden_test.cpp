// Golden frames of two looks the effects level chooses between: a warm light in a dark room at
// the highest level, and at level 1 its additive sprite in the light's place; and the night sky
// whose clouds are drawn in a view of their own. tools/update_golden.sh rewrites the references.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/input/input_map.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/canvas_modulate.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/game_objects/vfx/light2d_custom.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/support/game_view_fixture.hpp"

namespace qv::test {
namespace {

class LightGolden : public GameViewTest {
protected:
    static std::filesystem::path golden() { return std::filesystem::path(QV_SOURCE_DIR) / "tests/src/game_objects/vfx/golden"; }
};

TEST_F(LightGolden, TheLightAtTheHighestLevelAndItsAdditiveSpriteBelowIt) {
    view()->set_size(eng::Vector2(128, 64));
    eng::Node* room = new eng::Node();
    tree->get_root()->add_child(room);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            auto* tile = new eng::Sprite();
            tile->set_texture_path("assets/sprites/tiles/solid/xibalba_gray.png");
            tile->set_hframes(3);
            tile->set_frame(y == 0 ? 1 : 0);
            tile->set_centered(false);
            tile->set_position(eng::Vector2(x * 16, y * 16));
            room->add_child(tile);
        }
    auto* dark = new eng::CanvasModulate();
    dark->set_color(eng::Color(0.15, 0.15, 0.25, 1));
    room->add_child(dark);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/vfx/light2d_custom");
    ASSERT_TRUE(scene);
    for (int level : {2, 1}) {
        Config::singleton()->set_value("video", "vfx_level", level);
        auto* light = dynamic_cast<Light2DCustom*>(scene->instance());
        ASSERT_NE(light, nullptr);
        light->only_light2d = false;
        light->set_position(eng::Vector2(level == 2 ? 32 : 96, 32));
        light->set_texture_scale(1.5);
        room->add_child(light);
    }
    tree->step_frame();
    eng::expect_golden(view()->get_frame(), "additive_light", {}, golden());
}

TEST_F(LightGolden, TheNightSkyDrawsItsCloudsInItsOwnView) {
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/backgrounds/night_3d_clouds_background");
    ASSERT_TRUE(scene);
    tree->get_root()->add_child(scene->instance());
    tree->step_frames(2);
    eng::expect_golden(view()->get_frame(), "night_clouds", {}, golden());
}

} // namespace
} // namespace qv::test
