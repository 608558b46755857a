// The helpers that dress rooms and characters: the Geiger counter, the light that gives way to an
// additive sprite, the heroine's vignette, the white outline, warm-up particles and the snow layer.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/config.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/vfx/cpuparticles2d_custom.hpp"
#include "src/game_objects/vfx/geiger_counter.hpp"
#include "src/game_objects/vfx/light2d_custom.hpp"
#include "src/game_objects/vfx/snow_layer.hpp"
#include "src/game_objects/vfx/vignette_player.hpp"
#include "src/game_objects/vfx/white_outline.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

// A room with the repository mounted, so that the real scenes can be instanced, and with the audio
// server reset, so that no sound state carries over from an earlier test.
class VisualHelpersTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        eng::AudioServer::get().reset();
    }
    // Loads a scene and returns its root as T. A missing scene and a root of another type both
    // give null, but only the first is reported here. The node comes back outside the tree, so a
    // test can set its fields before add_child sets it up.
    template <class T>
    T* instance(const char* path) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        EXPECT_TRUE(scene) << path;
        return scene ? dynamic_cast<T*>(scene->instance()) : nullptr;
    }
    void set_vfx(int level) { Config::singleton()->set_value("video", "vfx_level", level); }
};

// ---------------------------------------------------------------- Geiger counter

class GeigerTest : public VisualHelpersTest {
protected:
    void SetUp() override {
        VisualHelpersTest::SetUp();
        // The fake interface enters the room before the counter and records the calls it receives
        // in its log, which is how the tests see terror and calm.
        ui = new FakeGameInterface();
        room->add_child(ui);
        geiger = instance<GeigerCounter>("src/game_objects/vfx/geiger_counter");
        ASSERT_NE(geiger, nullptr);
        geiger->set_position({100, 100});
        room->add_child(geiger);
    }
    // The box starts at x 1000, 900 pixels from the counter and outside both zones, and a test
    // moves it in from there. With a mask of 0 it is there to be found and looks for nothing
    // itself.
    HitboxEnemy* enemy_box(bool weapon) {
        auto* box = add_area<HitboxEnemy>(room, {1000, 100}, weapon ? "Weapon" : "Body", {4, 4});
        box->set_collision_layer(8);
        box->set_collision_mask(0);
        box->is_weapon = weapon;
        return box;
    }
    bool clicking() const { return geiger->get_node_as<eng::AnimationPlayer>("Geiger")->is_playing(); }

    FakeGameInterface* ui = nullptr;
    GeigerCounter* geiger = nullptr;
};

// The counter stands at (100, 100). At x 180 the body is 80 pixels away and only in the far zone;
// at x 110 it is 10 pixels away and in both zones. Far governs the clicking, near governs the
// calls to the interface.
TEST_F(GeigerTest, ABodyCrossingTheZonesClicksThenTerrifiesThenCalmsDown) {
    HitboxEnemy* body = enemy_box(false);
    // Overlaps get two frames to register, here and after each later move.
    tree.step_frames(2);
    EXPECT_FALSE(clicking());

    body->set_position({180, 100}); // far zone only
    tree.step_frames(2);
    EXPECT_EQ(geiger->far, 1);
    EXPECT_EQ(geiger->near, 0);
    EXPECT_TRUE(clicking());
    EXPECT_EQ(geiger->get_node_as<eng::AnimationPlayer>("Geiger")->get_current_animation(), "low");
    EXPECT_FALSE(ui->log.called("on_terror_voduvez"));

    body->set_position({110, 100}); // near, and still far
    tree.step_frames(2);
    EXPECT_EQ(geiger->near, 1);
    EXPECT_EQ(ui->log.count("on_terror_voduvez"), 1u);
    EXPECT_TRUE(clicking()) << "the clicking goes on as it was";

    body->set_position({180, 100}); // back out of the near zone
    tree.step_frames(2);
    EXPECT_EQ(geiger->near, 0);
    EXPECT_EQ(ui->log.count("on_calm_voduvez"), 1u);
    EXPECT_TRUE(clicking()) << "still something in the far zone";

    // Calm belongs to leaving the near zone, so going out of the far zone stops the clicks and
    // must not add a second call.
    body->set_position({1000, 100});
    tree.step_frames(2);
    EXPECT_EQ(geiger->far, 0);
    EXPECT_FALSE(clicking());
    EXPECT_EQ(ui->log.count("on_calm_voduvez"), 1u) << "calmed once";
}

TEST_F(GeigerTest, EnemyWeaponsChangeNothing) {
    HitboxEnemy* weapon = enemy_box(true);
    tree.step_frames(2);
    // At 5 pixels from the counter a body would count in both zones. The way out is checked as
    // well, because an exit counted without its entry would upset the balance of the counters.
    weapon->set_position({105, 100});
    tree.step_frames(2);
    EXPECT_EQ(geiger->far, 0);
    EXPECT_EQ(geiger->near, 0);
    EXPECT_FALSE(clicking());
    EXPECT_FALSE(ui->log.called("on_terror_voduvez"));
    weapon->set_position({1000, 100});
    tree.step_frames(2);
    EXPECT_FALSE(ui->log.called("on_calm_voduvez"));
}

// Terror is called per entry, so two bodies give two calls. Calm waits until near is back at 0:
// with one body gone it is still 1, and nothing is called.
TEST_F(GeigerTest, EveryNearEntryTerrifiesAndOnlyTheLastExitCalms) {
    HitboxEnemy* a = enemy_box(false);
    HitboxEnemy* b = enemy_box(false);
    tree.step_frames(2);
    a->set_position({100, 110});
    b->set_position({110, 100});
    tree.step_frames(2);
    EXPECT_EQ(geiger->near, 2);
    EXPECT_EQ(ui->log.count("on_terror_voduvez"), 2u);
    a->set_position({1000, 100});
    tree.step_frames(2);
    EXPECT_FALSE(ui->log.called("on_calm_voduvez"));
    // Freed inside the zone instead of walking out. This has to count as an exit, or near would
    // stay at 1 and calm would never come.
    b->free();
    tree.step_frames(2);
    EXPECT_EQ(ui->log.count("on_calm_voduvez"), 1u);
    EXPECT_FALSE(clicking());
}

TEST_F(GeigerTest, LeavingTheTreeStopsTheClicking) {
    enemy_box(false)->set_position({180, 100});
    tree.step_frames(2);
    ASSERT_TRUE(clicking());
    eng::AnimationPlayer* anim = geiger->get_node_as<eng::AnimationPlayer>("Geiger");
    // remove_child detaches without freeing, so the player fetched above can still be asked. The
    // room no longer owns the counter afterwards, which is why the test frees it.
    room->remove_child(geiger);
    EXPECT_FALSE(anim->is_playing());
    geiger->free();
}

// ---------------------------------------------------------------- light

TEST_F(VisualHelpersTest, BelowTheHighestLevelTheLightGivesWayToItsAdditiveSprite) {
    struct Case {
        int level;
        bool only_light2d;
        bool light_on;
        // In the last row the light is marked only_light2d at a lower level: it is switched off
        // like the others, but its sprite stays without a texture, so nothing takes its place.
        bool sprite_has_texture;
    } cases[] = {{2, false, true, false}, {1, false, false, true}, {0, false, false, true}, {1, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vfx " << c.level << " only_light2d " << c.only_light2d);
        // The level and the light's own fields are set before add_child. The checks follow it
        // without a step, so the choice between light and sprite has to be made as the light
        // enters the tree.
        set_vfx(c.level);
        auto* light = instance<Light2DCustom>("src/game_objects/vfx/light2d_custom");
        ASSERT_NE(light, nullptr);
        light->only_light2d = c.only_light2d;
        light->set_color(eng::Color(1, 0.5, 0.25, 1));
        light->set_texture_scale(1.5);
        room->add_child(light);
        auto* additive = light->get_node_as<eng::Sprite>("AdditiveLight");
        EXPECT_EQ(light->is_enabled(), c.light_on);
        EXPECT_EQ(bool(additive->get_texture()), c.sprite_has_texture);
        // The sprite takes over the look of the light: the same texture, the light's colour as its
        // self modulate, and the texture scale of 1.5 on both axes.
        if (c.sprite_has_texture) {
            EXPECT_EQ(additive->get_texture(), light->get_texture());
            EXPECT_EQ(additive->get_self_modulate(), eng::Color(1, 0.5, 0.25, 1));
            EXPECT_EQ(additive->get_scale(), eng::Vector2(1.5, 1.5));
        }
        light->free();
    }
}

// ---------------------------------------------------------------- vignette

// A room's scenario as far as the vignette sees it: the camera it hands out.
class StandInScenario : public eng::Node {
    ENG_CLASS(StandInScenario, eng::Node)
public:
    // Null until a test sets it, which stands for a room that has no camera yet.
    eng::Node2D* camera = nullptr;
    eng::Node2D* get_camera_node() const { return camera; }
    static void bind_members(eng::ClassBinder<StandInScenario>& b) {
        // Bound under this name so that the camera can be read from a plain node by property,
        // without the reader knowing this type.
        b.property_readonly("CameraNode", &StandInScenario::get_camera_node);
    }
};

class VignetteTest : public VisualHelpersTest {
protected:
    VignettePlayer* add_vignette() {
        auto* v = instance<VignettePlayer>("src/game_objects/vfx/vignette_player");
        room->add_child(v);
        return v;
    }
    // The material is fetched anew on each call, so a vignette that replaces its material after
    // entering the room is still read correctly.
    static eng::Ref<eng::ShaderMaterial> material_of(VignettePlayer* v) {
        return v->get_node_as<eng::ColorRect>("ColorRect")->get_material().cast<eng::ShaderMaterial>();
    }
};

// The scale is a base plus an extra part: 0.03 + 0.12 = 0.15. Setting the base to 0.05 later keeps
// the extra, giving 0.05 + 0.12 = 0.17.
TEST_F(VignetteTest, ScaleIsTheSumAndEachVignetteKeepsItsOwnMaterial) {
    VignettePlayer* a = add_vignette();
    VignettePlayer* b = add_vignette();
    EXPECT_TRUE(a->is_visible()) << "shown in play";
    EXPECT_TRUE(a->is_in_group("vignette_player"));
    a->set_vignette_extra_scale(0.12);
    a->set_color(eng::Color(0.1, 0, 0.2, 1));
    EXPECT_NEAR(material_of(a)->get_shader_param("SCALE").to_real(), 0.15, 1e-9);
    EXPECT_EQ(material_of(a)->get_shader_param("color").to_color(), eng::Color(0.1, 0, 0.2, 1));
    // Both vignettes come from the same scene, so a shared material would show a's 0.15 here.
    EXPECT_NEAR(material_of(b)->get_shader_param("SCALE").to_real(), 0.03, 1e-9) << "b is not widened";
    EXPECT_NE(material_of(a), material_of(b));
    a->set_vignette_scale(0.05);
    EXPECT_NEAR(material_of(a)->get_shader_param("SCALE").to_real(), 0.17, 1e-9);
}

TEST_F(VignetteTest, FollowsTheHeroineOnceItsStartTimerRunsOutOrElseTheCamera) {
    StandInPlayer* heroine = add_player({50, 60});
    VignettePlayer* v = add_vignette();
    tree.step_frame();
    // One frame is too short for the start timer, so the vignette still sits at the origin
    // although the heroine is already there.
    EXPECT_FALSE(v->is_following());
    EXPECT_EQ(v->get_global_position(), eng::Vector2(0, 0));
    tree.step_seconds(0.2);
    EXPECT_TRUE(v->is_following());
    EXPECT_EQ(v->get_global_position(), eng::Vector2(50, 60));
    // Following goes on after the first jump to her: a single frame must be enough to catch up
    // with a move.
    heroine->set_position({70, 60});
    tree.step_frame();
    EXPECT_EQ(v->get_global_position(), eng::Vector2(70, 60));

    // Off the heroine: the room camera's place.
    auto* scenario = new StandInScenario();
    scenario->set_name("GameScenario");
    room->add_child(scenario);
    // The scenario has no camera at this point. The vignette must then keep its last place at (70,
    // 60) and not fall back to the origin.
    vars->GameScenario = scenario;
    v->follow_player = false;
    tree.step_frame();
    EXPECT_EQ(v->get_global_position(), eng::Vector2(70, 60)) << "no camera: it stays";
    scenario->camera = new eng::Node2D();
    scenario->camera->set_position({170, 96});
    scenario->add_child(scenario->camera);
    tree.step_frame();
    EXPECT_EQ(v->get_global_position(), eng::Vector2(170, 96));
}

// ---------------------------------------------------------------- white outline

TEST_F(VisualHelpersTest, WhiteOutlineSharesOneMaterialWithItsSpriteAndFlashes) {
    auto* sprite = new eng::Sprite();
    sprite->set_texture_path("assets/sprites/props/gondola_switch.png");
    auto* outline = instance<WhiteOutline>("src/game_objects/vfx/white_outline");
    // The outline acts on the sprite it hangs under, so the two are joined before the sprite
    // enters the room.
    sprite->add_child(outline);
    room->add_child(sprite);
    auto* test_sprite = outline->get_node_as<eng::Sprite>("SpriteTest");
    eng::Ref<eng::ShaderMaterial> shared = sprite->get_material().cast<eng::ShaderMaterial>();
    ASSERT_TRUE(shared);
    // The addresses are compared, so an equal copy would not pass. Only with one shared object
    // does a change made through either sprite reach both.
    EXPECT_EQ(test_sprite->get_material().get(), shared.get());
    auto* anim = outline->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(anim->get_current_animation(), "flash");
    tree.step_frames(2);
    EXPECT_EQ(shared->get_shader_param("line_thickness").to_int(), 1) << "the animation drives the sprite's outline";
    // Half a second later the flash is over and the thickness must be back at 0, or the sprite
    // would keep its outline between flashes.
    tree.step_seconds(0.5);
    EXPECT_EQ(shared->get_shader_param("line_thickness").to_int(), 0);
}

TEST_F(VisualHelpersTest, WhiteOutlineWithADelayFlashesOnceAfterIt) {
    auto* sprite = new eng::Sprite();
    auto* outline = instance<WhiteOutline>("src/game_objects/vfx/white_outline");
    // Set before the outline enters the tree. The checks fall on both sides of the delay: at 0.4
    // seconds nothing plays yet, at 0.4 + 0.2 = 0.6 the one-shot animation does, instead of the
    // plain "flash" used without a delay.
    outline->timer_delay = 0.5;
    sprite->add_child(outline);
    room->add_child(sprite);
    auto* anim = outline->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    tree.step_seconds(0.4);
    EXPECT_FALSE(anim->is_playing());
    tree.step_seconds(0.2);
    EXPECT_EQ(anim->get_current_animation(), "flash_oneshot");
}

TEST_F(VisualHelpersTest, DisabledWhiteOutlineLeavesItsSpriteAlone) {
    auto* sprite = new eng::Sprite();
    auto* outline = instance<WhiteOutline>("src/game_objects/vfx/white_outline");
    outline->enabled = false;
    sprite->add_child(outline);
    room->add_child(sprite);
    // The sprite was created without a material, so finding one here would mean the disabled
    // outline had still touched it.
    EXPECT_FALSE(sprite->get_material());
    EXPECT_FALSE(outline->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->is_playing());
}

// ---------------------------------------------------------------- warm-up particles

TEST_F(VisualHelpersTest, WarmUpParticlesComeBackAsTheyWere) {
    // Runs all four combinations. No frame is stepped between add_child and the checks, so
    // whatever the warm-up does to the two flags has to be undone by the time add_child returns.
    for (bool visible : {true, false})
        for (bool emitting : {true, false}) {
            SCOPED_TRACE(testing::Message() << "visible " << visible << " emitting " << emitting);
            auto* p = new CPUParticles2DCustom();
            p->set_visible(visible);
            p->set_emitting(emitting);
            room->add_child(p);
            EXPECT_EQ(p->is_visible(), visible);
            EXPECT_EQ(p->is_emitting(), emitting);
            p->free();
        }
}

// ---------------------------------------------------------------- snow layer

TEST_F(VisualHelpersTest, SnowLayerSetsItsOwnMaterialAndTint) {
    auto* a = instance<SnowLayer>("src/game_objects/vfx/snow_layer");
    auto* b = instance<SnowLayer>("src/game_objects/vfx/snow_layer");
    room->add_child(a);
    room->add_child(b);
    // Reads the material from the layer's ColorRect, which is where the speed and the number of
    // layers have to arrive.
    auto material = [](SnowLayer* s) {
        return s->get_node_as<eng::ColorRect>("ColorRect")->get_material().cast<eng::ShaderMaterial>();
    };
    // The setters are called when both layers are already in the room, so they must reach the
    // material in use. Layer b, made from the same scene, must keep its speed of 0.5.
    a->set_speed(1.25);
    a->set_layers(8);
    a->set_modulate(eng::Color(0.8, 0.9, 1, 0.5));
    EXPECT_EQ(material(a)->get_shader_param("speed").to_real(), 1.25);
    EXPECT_EQ(material(a)->get_shader_param("num_of_layers").to_int(), 8);
    EXPECT_EQ(material(b)->get_shader_param("speed").to_real(), 0.5) << "the other layer is untouched";
    // The tint is given to the layer but has to end up on its ColorRect.
    EXPECT_EQ(a->get_node_as<eng::ColorRect>("ColorRect")->get_modulate(), eng::Color(0.8, 0.9, 1, 0.5));
}

} // namespace
} // namespace qv::test
