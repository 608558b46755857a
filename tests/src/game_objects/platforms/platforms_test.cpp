/*
 * Drives platforms and stage machinery through the heroine's fixture: a block that breaks under
 * one particular attack, two kinds of moving platform, a stair lowered by a lever and a chain line
 * tied to a marker. Scenes are loaded from disk and configured before they enter the room, then
 * frames are stepped and positions, sounds, signals and flags compared. Cases that loop place a
 * new node each time and get rid of it before the next one.
 */
#include <gtest/gtest.h>

#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/path2d.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/platforms/calcite.hpp"
#include "src/game_objects/platforms/eztilia_moving_platform.hpp"
#include "src/game_objects/platforms/moving_a.hpp"
#include "src/game_objects/platforms/stair_mechanical.hpp"
#include "src/game_objects/platforms/transport_chain.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/src/game_objects/platforms/player_hit.hpp"

namespace qv::test {
namespace {

class PlatformsTest : public HeroineTest {
protected:
    // Loads and instances a scene, then sets its position and runs the callback before adding it
    // to the room, so the node starts with its final settings. A missing scene or a wrong root
    // type is recorded as a failure and yields null, which the caller still has to check.
    template <class T>
    T* place(const char* scene_path, eng::Vector2 at, const std::function<void(T*)>& before = {}) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(scene_path);
        EXPECT_TRUE(scene) << scene_path;
        if (!scene) return nullptr;
        auto* node = dynamic_cast<T*>(scene->instance());
        EXPECT_NE(node, nullptr) << scene_path;
        if (!node) return nullptr;
        node->set_position(at);
        if (before) before(node);
        room->add_child(node);
        return node;
    }
    // A player hit box of that identifier over `at` for two frames.
    void strike(const char* identifier, eng::Vector2 at) {
        // The box stays for two frames so that the overlap is noticed, and the frame after its
        // removal lets the target finish reacting.
        HitboxPlayer* hit = add_player_hit(room, identifier, at);
        frames(2);
        hit->free();
        frames(1);
    }
};

// Breaking takes both a whip and the carbon alloy. The cases drop one condition at a time: no
// alloy, another alloy, and a kick with the right alloy. The signal "impacted" comes with all four
// hits, the mineral sound only with the one that breaks the block.
TEST_F(PlatformsTest, CalciteBreaksOnlyUnderTheCarbonWhipAndRingsEveryTime) {
    struct Case {
        const char* name;
        const char* identifier;
        GVar::ALLOYS alloy;
        bool breaks;
    } cases[] = {{"whip_without_alloy", "whip_a", GVar::ALLOYS::NONE, false},
                 {"whip_with_other_alloy", "whip_b", GVar::ALLOYS::P, false},
                 {"kick_with_carbon", "kick", GVar::ALLOYS::C, false},
                 {"whip_with_carbon", "whip_a", GVar::ALLOYS::C, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.alloy);
        Calcite* block = place<Calcite>("src/game_objects/platforms/calcite", {200, -40});
        ASSERT_NE(block, nullptr);
        // A broken block frees itself later in the case, so its survival is asked through this
        // reference and not through the raw pointer.
        eng::ObjectRef<Calcite> ref(block);
        int impacts = 0;
        count(block, "impacted", impacts);
        // The block gets a frame in the room before the hit arrives.
        frames(1);
        const size_t sounds = starts("impact_mineral");
        strike(c.identifier, {200, -40});
        EXPECT_EQ(impacts, 1) << "every hit that lands rings";
        EXPECT_EQ(block->is_broken(), c.breaks);
        EXPECT_EQ(starts("impact_mineral"), sounds + (c.breaks ? 1 : 0));
        EXPECT_EQ(block->get_node_as<eng::CanvasItem>("Calcite")->is_visible(), !c.breaks);
        // The broken block is hidden and stops colliding at once, while the node itself lives on
        // until its timer ends.
        EXPECT_EQ(block->get_node_as<eng::CollisionShape2D>("CollisionShape2D")->is_disabled(), c.breaks);
        frames(60);
        EXPECT_EQ(ref.is_valid(), !c.breaks) << "a broken block goes when its timer ends";
        // An unbroken block is removed here because the next case places its own at the same spot.
        if (ref.is_valid()) ref->free();
    }
}

// The pace is speed / 15 pixels per second along the normalised direction. With (0, -3) and 150
// the length 3 has no effect and the platform rises 10 px in the 60 frames, from -200 to -210. A
// zero direction must leave it where it is and not produce invalid numbers.
TEST_F(PlatformsTest, TheDriftingPlatformKeepsItsTunedSlowPace) {
    struct Case {
        eng::Vector2 direction;
        double speed;
        eng::Vector2 per_second;
    } cases[] = {{{1, 0}, 200, {200.0 / 15, 0}}, {{0, -3}, 150, {0, -10}}, {{0, 0}, 200, {0, 0}}};
    for (const Case& c : cases) {
        auto* p = place<EztiliaMovingPlatform>("src/game_objects/platforms/eztilia_moving_platform", {0, -200},
                                               [&](EztiliaMovingPlatform* n) {
                                                   n->direction = c.direction;
                                                   n->speed = c.speed;
                                               });
        ASSERT_NE(p, nullptr);
        frames(60);
        EXPECT_NEAR(p->get_position().x, c.per_second.x, 0.05);
        EXPECT_NEAR(p->get_position().y, -200 + c.per_second.y, 0.05);
        p->free();
    }
}

TEST_F(PlatformsTest, ThePathPlatformLoopsOrGoesBackAndForthAfterItsDelay) {
    // A straight line of 100 px shared by both cases, so the offset along it is simply the
    // fraction of the way covered.
    eng::Ref<eng::Curve2D> curve(new eng::Curve2D());
    curve->add_point({0, 0});
    curve->add_point({100, 0});
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "ping_pong");
        auto* p = place<MovingA>("src/game_objects/platforms/moving_a", {0, -100}, [&](MovingA* n) {
            n->set_curve(curve);
            n->loop = loop;
            n->delay_start = 1.0;
            // Deliberately too fast: the setter holds the value at 1.0, and the timing below
            // counts on that.
            n->set_playback_speed(4.0);
        });
        ASSERT_NE(p, nullptr);
        EXPECT_DOUBLE_EQ(p->playback_speed, 1.0) << "held to its range";
        auto* anim = p->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        auto* follow = p->get_node_as<eng::PathFollow2D>("Path2D/PathFollow2D");
        EXPECT_FALSE(anim->is_playing()) << "waiting for its delay";
        // Just past the delay of one second, so the animation has started but the platform has
        // hardly moved.
        tree.step_seconds(1.05);
        ASSERT_TRUE(anim->is_playing());
        EXPECT_EQ(anim->get_current_animation().str(), loop ? "loop" : "ping_pong");
        tree.step_seconds(3.0);
        // Three seconds in, both modes are still well along the way out. The checks after three
        // more seconds are upper bounds, since a lap starts over and a round trip is coming back.
        EXPECT_GT(follow->get_unit_offset(), 0.7);
        tree.step_seconds(3.0);
        // A lap is back at the start; a round trip is on its way back.
        if (loop) EXPECT_LT(follow->get_unit_offset(), 0.8);
        else EXPECT_LT(follow->get_unit_offset(), 0.5);
        p->free();
    }
}

// With no curve there is nothing to follow, so the animation never starts. The speed set
// afterwards tests the lower end of the range, where 0.01 is raised to 0.1.
TEST_F(PlatformsTest, APathPlatformWithoutACurveOrWithAHalfSpeedStaysPut) {
    auto* p = place<MovingA>("src/game_objects/platforms/moving_a", {0, -100});
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->is_playing());
    p->set_playback_speed(0.01);
    EXPECT_DOUBLE_EQ(p->playback_speed, 0.1);
}

// Follows one lever through a refused pull in the air, a pull from the floor and a later visit.
// The identifier "demo" becomes the flag "stairdemo", and that flag is what makes a second stair
// with the same identifier appear already lowered.
TEST_F(PlatformsTest, TheLeverLowersTheStairOnlyFromTheFloorAndRemembersIt) {
    Voduvez* v = spawn_on_floor(0, 0);
    ASSERT_NE(v, nullptr);
    auto* stair = place<StairMechanical>("src/game_objects/platforms/stair_mechanical", {0, 0},
                                         [](StairMechanical* s) { s->ide = "demo"; });
    ASSERT_NE(stair, nullptr);
    int pulls = 0;
    count(stair, "activated", pulls);
    frames(2);
    // Goes away with a successful pull, so this pointer must not be used after the second request.
    // Later checks look the node up again.
    auto* prompt = stair->get_node_or_null("InteractableArea2DIndicator");
    ASSERT_NE(prompt, nullptr);
    // Answers the name of the sprite's shader, or "none" when it has no shader material, so a
    // removed outline can be compared like any other value.
    auto lever_outline = [](StairMechanical* s, const char* sprite) {
        auto m = s->get_node_as<eng::CanvasItem>(sprite)->get_material().cast<eng::ShaderMaterial>();
        return m ? m->get_shader() : std::string("none");
    };
    EXPECT_EQ(lever_outline(stair, "Lever/Switch"), "outline") << "the lever flashes its white outline";
    EXPECT_EQ(lever_outline(stair, "Lever/SwitchBase"), "outline");

    // In the air.
    v->velocity = {0, -200};
    v->set_position({0, -30});
    frames(1);
    ASSERT_FALSE(v->is_on_floor());
    const size_t refused = starts("ui_incorrect");
    prompt->emit_signal("interact_requested");
    EXPECT_EQ(starts("ui_incorrect"), refused + 1);
    EXPECT_EQ(pulls, 0);
    EXPECT_FALSE(vars->has_flag("stairdemo"));

    // Waits until she has landed, for at most 120 frames, and fails the test if she never does.
    ASSERT_TRUE(step_until([&] { return v->is_on_floor(); }, 120));
    const size_t clanks = starts("stair_mechanical");
    prompt->emit_signal("interact_requested");
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(vars->has_flag("stairdemo"));
    // The prompt and the outline node disappear within two frames of the pull, before the stair
    // has come down.
    frames(2);
    EXPECT_EQ(stair->get_node_or_null("InteractableArea2DIndicator"), nullptr);
    EXPECT_EQ(stair->get_node_or_null("Lever/Switch/WhiteOutlineSpriteIndicator2"), nullptr);
    EXPECT_EQ(lever_outline(stair, "Lever/Switch"), "none");
    tree.step_seconds(1.3);
    EXPECT_EQ(starts("stair_mechanical"), clanks + 1) << "the opening clanks once";
    // The position is relative to the scene's root, which is why the second stair, placed at x
    // 100, must show the same (40, 0).
    EXPECT_EQ(stair->get_node_as<eng::Node2D>("Stair")->get_position(), eng::Vector2(40, 0));

    // Next visit: already down, without a sound or a signal.
    auto* again = place<StairMechanical>("src/game_objects/platforms/stair_mechanical", {100, 0},
                                         [](StairMechanical* s) { s->ide = "demo"; });
    int later = 0;
    count(again, "activated", later);
    frames(3);
    EXPECT_EQ(again->get_node_as<eng::Node2D>("Stair")->get_position(), eng::Vector2(40, 0));
    EXPECT_EQ(again->get_node_or_null("InteractableArea2DIndicator"), nullptr);
    EXPECT_EQ(lever_outline(again, "Lever/SwitchBase"), "none") << "an opened lever has no outline left";
    EXPECT_EQ(later, 0);
    EXPECT_EQ(starts("stair_mechanical"), clanks + 1);

    // A lever with no identifier can never be pulled.
    auto* nameless = place<StairMechanical>("src/game_objects/platforms/stair_mechanical", {-100, 0});
    frames(2);
    EXPECT_EQ(nameless->get_node_or_null("InteractableArea2DIndicator"), nullptr);
}

TEST_F(PlatformsTest, TheChainLineHangsItsFirstPointOnItsMarker) {
    // The chain finds its marker by "../Marker", so both need the same parent. This holder
    // provides it.
    auto* holder = new eng::Node2D();
    room->add_child(holder);
    auto* marker = new eng::Position2D();
    marker->set_name("Marker");
    marker->set_position({30, -50});
    holder->add_child(marker);
    auto* chain = place<TransportChain>("src/game_objects/platforms/transport_chain", {}, [](TransportChain* c) {
        c->TargetPosition = eng::NodePath("../Marker");
    });
    // place() always adds to the room, where the path would not lead to the marker, so the chain
    // is moved next to it before the first frame runs.
    room->remove_child(chain);
    holder->add_child(chain);
    frames(1);
    // An empty line must be left alone: the chain moves an existing first point and does not
    // create one.
    EXPECT_EQ(chain->get_point_count(), 0);
    chain->set_points({{0, 0}, {80, 0}});
    frames(1);
    EXPECT_EQ(chain->get_point_position(0), eng::Vector2(30, -50));
    EXPECT_EQ(chain->get_point_position(1), eng::Vector2(80, 0));
    // The first point is set anew as frames pass, so it follows a marker that moves, while the
    // second point keeps the place it was given.
    marker->set_position({10, -20});
    frames(1);
    EXPECT_EQ(chain->get_point_position(0), eng::Vector2(10, -20));
}

} // namespace
} // namespace qv::test
