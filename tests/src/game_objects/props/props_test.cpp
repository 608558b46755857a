/*
 * Tests a mixed group of small props, each loaded from its own scene, added to the combat
 * fixture's scenario and driven by a blow, a group call or a direct call. Results are read from
 * the nodes themselves, from the sounds played, from the nodes spawned and from the saved flags.
 * Several props change with the prologue_finished flag or with a flag of their own, so whether a
 * flag is set before or after a prop enters the tree decides what the test sees. Removals and
 * arrivals are often put off to a later frame, which is why frames are stepped between an action
 * and its check.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/bird.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/props/demon_core.hpp"
#include "src/game_objects/props/destructible.hpp"
#include "src/game_objects/props/enemy_only_wall.hpp"
#include "src/game_objects/props/post_prologue_remover.hpp"
#include "src/game_objects/props/tavern_window.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/vfx/hit_lines_impact.hpp"
#include "src/game_objects/vfx/shine_particle.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

class BirdTest : public CombatTest {
protected:
    // Both names are set before the bird enters the tree, because its look, its trail colour and
    // whether it stays at all are settled from them. No frame is stepped here, so a bird due to
    // vanish still exists when this returns.
    Bird* place_bird(const std::string& identifier, const std::string& id_photo = "", eng::Vector2 at = {100, 100}) {
        auto* bird = instance_as<Bird>("src/game_objects/bird");
        if (!bird) return nullptr;
        bird->identifier = identifier;
        bird->id_photo = id_photo;
        bird->set_position(at);
        scenario->add_child(bird);
        return bird;
    }
};

TEST_F(BirdTest, EachBirdHasItsLookAndTrailColour) {
    struct Case {
        const char* identifier;
        const char* texture;
        eng::Color trail;
    } cases[] = {{"guardabarranco", "guardabarranco", eng::Color::html("26ff1a")},
                 {"torogoz", "torogoz", eng::Color::html("4f9cf6")},
                 {"quetzal", "quetzal", eng::Color::html("34dad2")},
                 {"guacamaya", "guacamaya", eng::Color::html("ff0404")},
                 {"yiguiro", "yiguiro", eng::Color::html("f5b973")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        Bird* bird = place_bird(c.identifier);
        ASSERT_NE(bird, nullptr);
        auto* sprite = bird->get_node_as<eng::Sprite>("Bird");
        // The full stop after the name makes the match cover the whole file name, not just its
        // beginning.
        EXPECT_NE(sprite->get_texture()->get_image_path().find(std::string("misc/") + c.texture + "."), std::string::npos)
            << sprite->get_texture()->get_image_path();
        EXPECT_EQ(bird->get_node_as<GhostTrail>("GhostTrail")->modulate_ghost, c.trail);
        EXPECT_EQ(bird->get_node_as<ShineParticle>("ShineParticle")->get_param_color(), c.trail);
        // The direction doubles as the sprite's horizontal scale, so a bird of direction -1 is
        // drawn mirrored.
        EXPECT_EQ(sprite->get_scale().x, double(bird->get_direction()));
        bird->free();
    }
}

TEST_F(BirdTest, APhotographSendsEveryBirdAwayAndOnlyNamedOnesStayGone) {
    Bird* named = place_bird("quetzal", "eztilia_quetzal", {100, 100});
    Bird* plain = place_bird("yiguiro", "", {200, 100});
    ASSERT_TRUE(named && plain);
    eng::ObjectRef<Bird> a(named), b(plain);
    const eng::Vector2 start = plain->get_position();
    const int64_t dir = plain->get_direction();
    // One call reaches both birds through their group. Only the bird with a photo id leaves a
    // flag, made of bird_ and that id.
    tree.call_group("bird_object", "fly");
    EXPECT_TRUE(vars->has_flag("bird_eztilia_quetzal"));
    EXPECT_EQ(played("bird_fly"), 2u);
    tree.step_frame();
    EXPECT_EQ(plain->get_node_or_null(eng::NodePath("Area2D")), nullptr) << "no second photograph of a bird in flight";
    EXPECT_EQ(spawned<ShineParticle>(), 2u) << "each leaves a twinkle where it sat";
    // A second call on a bird already in flight must do nothing, so the sound count stays at 2.
    named->fly();
    EXPECT_EQ(played("bird_fly"), 2u) << "a bird flies off once";
    tree.step_seconds(5.0);
    ASSERT_TRUE(b.is_valid());
    // The flight goes 300 px to the side and 300 px up: from (200, 100) with direction 1 the bird
    // is at (500, -200) after five seconds. Both birds are gone a little after ten.
    EXPECT_NEAR(plain->get_position().x, start.x + 300.0 * double(dir), 1.0);
    EXPECT_NEAR(plain->get_position().y, start.y - 300.0, 1.0);
    tree.step_seconds(5.1);
    EXPECT_FALSE(a.is_valid());
    EXPECT_FALSE(b.is_valid());
    EXPECT_EQ(spawned<ShineParticle>(), 0u);

    Bird* named_again = place_bird("quetzal", "eztilia_quetzal");
    Bird* plain_again = place_bird("yiguiro");
    // The named bird removes itself within a frame of its return, so it is watched through a
    // reference; the plain one has no flag and stays.
    eng::ObjectRef<Bird> c(named_again), d(plain_again);
    tree.step_frame();
    EXPECT_FALSE(c.is_valid()) << "photographed by name: gone for good";
    EXPECT_TRUE(d.is_valid());
    EXPECT_TRUE(plain_again->get_node("Area2D")->is_in_group("bird"));
    EXPECT_EQ(plain_again->get_node_as<eng::Area2D>("Area2D")->get_collision_layer(), 8u);
}

// An identifier without an entry is logged, and the bird keeps the texture that its scene already
// carries.
TEST_F(BirdTest, AnUnknownBirdKeepsTheSceneLookAndSaysSo) {
    eng::LogCapture logs;
    Bird* bird = place_bird("pigeon");
    EXPECT_TRUE(logs.contains("no bird \"pigeon\""));
    EXPECT_NE(bird->get_node_as<eng::Sprite>("Bird")->get_texture()->get_image_path().find("guardabarranco"), std::string::npos);
}

TEST_F(CombatTest, APropBreaksAtTheFirstBlowOnceAndIsBackNextVisit) {
    auto* prop = instance_as<Destructible>("src/game_objects/props/destructible");
    ASSERT_NE(prop, nullptr);
    prop->set_position({80, 80});
    scenario->add_child(prop);
    eng::ObjectRef<Destructible> ref(prop);
    auto* anim = prop->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    EXPECT_EQ(anim->get_current_animation().str(), "show");
    auto* hurtbox = prop->get_node_as<eng::Node2D>("HurtboxDestruct");
    // Both weapons are in place before the frame is stepped, so two blows can land together. The
    // prop must still break once, with a single sound and a single impact effect.
    HitboxPlayer* one = weapon("whip_a", hurtbox);
    HitboxPlayer* two = weapon("kick", hurtbox);
    tree.step_frame();
    one->free();
    two->free();
    EXPECT_EQ(played("torch_destroyed_slash"), 1u);
    EXPECT_EQ(spawned<HitLinesImpact>(), 1u);
    EXPECT_EQ(anim->get_current_animation().str(), "destroyed");
    tree.step_seconds(1.0);
    EXPECT_FALSE(ref.is_valid());
}

class TavernWindowTest : public CombatTest {
protected:
    // The enemy and the crushed state are set before the window enters the tree, so it starts from
    // them. No frame is stepped, which lets a test look at the window just as it was on entry.
    TavernWindow* place_window(const std::string& enemy, bool crushed = false) {
        auto* w = instance_as<TavernWindow>("src/game_objects/props/tavern_window");
        if (!w) return nullptr;
        w->set_spawn_enemy(enemy);
        w->is_crushed = crushed;
        w->set_position({150, 100});
        scenario->add_child(w);
        return w;
    }
    static int frame_of(TavernWindow* w) { return w->get_node_as<eng::Sprite>("RivorireTavernWindowAnimation")->get_frame(); }
    // This counts enemies in the whole tree, not those of one window, so tests that loop over
    // windows free them after each case.
    size_t enemies() { return tree.get_nodes_in_group("enemies").size(); }
};

// A window that enters crushed, or after the prologue, shows the broken frame, plays nothing and
// counts as crushed. Calling crush on it then has no effect, so no enemy appears; only the burning
// window releases one.
TEST_F(TavernWindowTest, DuringThePrologueItBurnsAfterwardsItIsBroken) {
    struct Case {
        const char* name;
        bool prologue_over, crushed, burns;
    } cases[] = {{"prologue", false, false, true},
                 {"already_crushed", false, true, false},
                 {"after_the_prologue", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prologue_over) vars->add_flag("prologue_finished");
        TavernWindow* w = place_window("dzolok", c.crushed);
        ASSERT_NE(w, nullptr);
        auto* anim = w->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        EXPECT_EQ(anim->is_playing(), c.burns);
        EXPECT_EQ(w->is_crushed, !c.burns);
        if (!c.burns) {
            EXPECT_EQ(frame_of(w), TavernWindow::BROKEN_FRAME);
        }
        w->crush();
        tree.step_frames(2);
        EXPECT_EQ(enemies(), c.burns ? 1u : 0u) << "no enemy jumps out of a broken window";
        for (eng::Node* e : tree.get_nodes_in_group("enemies")) e->free();
        w->free();
        // The flag is erased after each case so that a case added later does not start after the
        // prologue.
        vars->erase_flag("prologue_finished");
    }
}

TEST_F(TavernWindowTest, CrushingBreaksItOnceAndReleasesItsEnemyAtItsMark) {
    TavernWindow* w = place_window("ahuizote_knife");
    w->crush();
    // The second call comes before the enemy has arrived, so it must be stopped by the crushed
    // state alone: one sound, one enemy.
    w->crush();
    EXPECT_EQ(played("impact_window_break"), 1u);
    EXPECT_EQ(w->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->get_current_animation().str(), "destroyed");
    EXPECT_EQ(enemies(), 0u) << "it comes in at the end of the frame";
    tree.step_frame();
    auto list = tree.get_nodes_in_group("enemies");
    ASSERT_EQ(list.size(), 1u);
    // The enemy becomes a child of the scenario and not of the window, so freeing the window does
    // not take it along.
    EXPECT_EQ(list[0]->get_parent(), scenario);
    EXPECT_EQ(static_cast<eng::Node2D*>(list[0])->get_global_position(),
              w->get_node_as<eng::Node2D>("Position2DEnemy")->get_global_position());
    tree.step_seconds(0.6);
    EXPECT_EQ(frame_of(w), TavernWindow::BROKEN_FRAME);
}

TEST_F(TavernWindowTest, AnEmptyWindowJustBreaksAndEveryNamedEnemyComesOut) {
    struct Case {
        const char* enemy;
        size_t released;
    };
    const Case cases[] = {{"none", 0}, {"ahuizote_molotov", 1}, {"dzolok", 1}, {"skeleton_warrior", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enemy);
        eng::LogCapture logs;
        TavernWindow* w = place_window(c.enemy);
        w->crush();
        // The enemy arrives only after crush has returned, so frames must pass before the count,
        // also in the case that expects none.
        tree.step_frames(2);
        EXPECT_TRUE(w->is_crushed);
        EXPECT_EQ(enemies(), c.released);
        EXPECT_FALSE(logs.contains("no enemy scene")) << "every enemy a window names has its scene";
        for (eng::Node* e : tree.get_nodes_in_group("enemies")) e->free();
        w->free();
        tree.step_frame();
    }
    eng::LogCapture logs;
    // A name the window does not know is logged and replaced by none, so such a window just
    // breaks.
    TavernWindow* w = place_window("dragon");
    EXPECT_TRUE(logs.contains("no enemy \"dragon\""));
    EXPECT_EQ(w->get_spawn_enemy(), "none");
}

TEST_F(CombatTest, AfterThePrologueTheRemoverTakesOutWhatItNamesANodeLaterOnly) {
    for (bool over : {false, true}) {
        SCOPED_TRACE(over ? "after" : "during");
        if (over) vars->add_flag("prologue_finished");
        auto* horse = new eng::Node2D();
        // The remover looks for its targets by path, so the name has to match exactly. The horse
        // enters first and must still be there right after the remover does, since removal waits
        // for a later frame.
        horse->set_name("Horse");
        scenario->add_child(horse);
        eng::ObjectRef<eng::Node2D> ref(horse);
        auto* remover = instance_as<PostPrologueRemover>("src/game_objects/props/post_prologue_remover");
        // The list mixes a real sibling, a path that leads nowhere and a value that is not a path.
        // After the prologue the horse must still go despite the other two, and the number is
        // reported. During the prologue the list is not acted on, so there is no message either.
        remover->nodes_delete = eng::Array{eng::Value(eng::NodePath("../Horse")), eng::Value(eng::NodePath("../Gone")), eng::Value(3)};
        eng::LogCapture logs;
        scenario->add_child(remover);
        EXPECT_TRUE(ref.is_valid()) << "not in the same step as the room's own start";
        tree.step_frames(2);
        EXPECT_EQ(ref.is_valid(), !over);
        EXPECT_EQ(logs.contains("is not a node path"), over);
        // A horse that outlives its pass is freed here, so the next pass can use the same name for
        // a new one.
        if (ref.is_valid()) ref->free();
        remover->free();
    }
}

TEST_F(CombatTest, TheDemonCoreWakesWithItsSoundsChargeAndAnimation) {
    auto* core = instance_as<DemonCore>("src/game_objects/props/demon_core");
    scenario->add_child(core);
    auto* charge = core->get_node_as<eng::CPUParticles2D>("ParticlesCharge");
    EXPECT_FALSE(charge->is_emitting());
    // Called by name, in the way a signal or an animation would reach it. The checks follow at
    // once, so the effects have to start within the call.
    core->call("activate");
    EXPECT_TRUE(charge->is_emitting());
    EXPECT_EQ(played("atk_blood_completed"), 1u);
    EXPECT_EQ(played("crystal_soul_generated2"), 1u);
    EXPECT_EQ(core->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->get_current_animation().str(), "activate");
}

TEST_F(CombatTest, OnlyGroundEnemiesMeetTheWallLaidForThemAndNobodySeesIt) {
    auto* wall = instance_as<EnemyOnlyWall>("src/game_objects/props/enemy_only_wall");
    // Cell 5 lies across the path of a body that moves 40 px to the right from x = 60. A stopped
    // body stays short of x = 77; one that passes ends at x = 100.
    wall->set_cell(5, 0, 0);
    scenario->add_child(wall);
    EXPECT_FALSE(wall->is_visible());
    struct Case {
        const char* name;
        uint32_t mask;
        bool stopped;
    } cases[] = {{"walker", 5, true}, {"flyer", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* body = new eng::KinematicBody2D();
        body->set_collision_mask(c.mask);
        body->set_position({60, 8});
        add_box_shape(body, {4, 4});
        // This child is what gives the body the extra mask bit, and only where the body already
        // has a mask: 5 gains the wall's bit, while 0 stays without it.
        body->add_child(instance_as<EnemyBase>("src/game_objects/enemies/enemy_base"));
        scenario->add_child(body);
        EXPECT_EQ(body->get_collision_mask_bit(EnemyOnlyWall::LAYER_BIT), c.stopped);
        body->move_and_collide({40, 0});
        EXPECT_EQ(body->get_position().x < 77, c.stopped);
        body->free();
    }
    // The heroine's own mask passes through it.
    auto* her = new eng::KinematicBody2D();
    // Her mask is the walker's 5, but she has no enemy child to add the wall's bit, so she travels
    // the full 40 px.
    her->set_collision_mask(5);
    her->set_position({60, 8});
    add_box_shape(her, {4, 4});
    scenario->add_child(her);
    her->move_and_collide({40, 0});
    EXPECT_NEAR(her->get_position().x, 100.0, 1e-6);
}

} // namespace
} // namespace qv::test
