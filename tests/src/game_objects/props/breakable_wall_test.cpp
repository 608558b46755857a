/*
 * Strikes breakable walls until they fall and checks what stays behind: the signal, the burst of
 * rocks and the flag that keeps a named wall broken. Walls are configured before they enter the
 * scenario and are then watched through object references, since a wall frees itself both when it
 * breaks and when it was already broken on an earlier visit. The sparkle tests change the saved
 * equipment and emit the signal that makes the walls look at it again.
 */
#include <gtest/gtest.h>

#include "engine/scene/particles.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"
#include "src/game_objects/props/breakable_wall.hpp"
#include "src/game_objects/vfx/rock_particles.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

class BreakableWallTest : public CombatTest {
protected:
    // Returns null if the scene fails to load or the wall removed itself on entry, so callers must
    // check the result. The before hook runs while the wall is still outside the tree, for
    // settings that it has to find when it starts. Breaks are counted in one field for all walls
    // placed.
    BreakableWall* place_wall(const std::string& identifier, eng::Vector2 at = {200, 100},
                              const std::function<void(BreakableWall&)>& before = {}) {
        auto* wall = instance_as<BreakableWall>("src/game_objects/props/breakable_wall");
        if (!wall) return nullptr;
        wall->identifier = identifier;
        if (before) before(*wall);
        wall->set_position(at);
        scenario->add_child(wall);
        wall->connect("breaked", eng::Callable::from_function(wall, [this](std::span<const eng::Value>) {
                          ++breaks;
                          return eng::Value();
                      }));
        // A wall already broken for good frees itself when it is ready.
        eng::ObjectRef<BreakableWall> ref(wall);
        tree.step_frame();
        return ref.get();
    }
    // The slot's array has one entry for each equipment set, and set is the index into it. The
    // array is read, changed and stored back whole; taking the glasses off writes NONE rather than
    // removing the entry.
    void wear_glasses(bool on, int64_t set = 0) {
        eng::Array worn = data().get("player_equip_1").to_array();
        worn.set(set, on ? int64_t(GVar::EQUIPMENT::GLASSESOFFICE) : int64_t(GVar::EQUIPMENT::NONE));
        data().set("player_equip_1", worn);
    }
    static bool sparkles(BreakableWall* wall) {
        return wall->get_node_as<eng::CPUParticles2D>("CPUParticles2D")->is_emitting();
    }
    int breaks = 0;
};

TEST_F(BreakableWallTest, ItBreaksAtTheThirdHitAndStaysBrokenOnlyWithAnIdentifier) {
    struct Case {
        const char* name;
        const char* identifier;
        bool remembered;
    } cases[] = {{"with_identifier", "crypt_passage", true}, {"without_identifier", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        breaks = 0;
        BreakableWall* wall = place_wall(c.identifier);
        ASSERT_NE(wall, nullptr);
        eng::ObjectRef<BreakableWall> ref(wall);
        for (int hit = 1; hit <= 2; ++hit) {
            strike("whip_a", wall);
            ASSERT_TRUE(ref.is_valid()) << "standing after hit " << hit;
        }
        EXPECT_EQ(breaks, 0);
        EXPECT_EQ(spawned<RockParticles>(), 0u);
        // After this blow the wall pointer may no longer be used; only the reference can tell
        // whether the wall still stands.
        strike("whip_a", wall);
        EXPECT_FALSE(ref.is_valid()) << "the third hit brings it down";
        EXPECT_EQ(breaks, 1);
        EXPECT_EQ(vars->has_flag("wall_destroyed_crypt_passage"), c.remembered);
        ASSERT_EQ(spawned<RockParticles>(), 1u);
        for (eng::Node* n : scenario->get_children())
            if (auto* rocks = dynamic_cast<RockParticles*>(n)) {
                EXPECT_TRUE(rocks->is_emitting());
                EXPECT_EQ(rocks->get_global_position(), eng::Vector2(200, 100));
            }
        tree.step_seconds(1.5);
        EXPECT_EQ(spawned<RockParticles>(), 0u) << "the burst goes by itself";

        // The next visit.
        BreakableWall* again = place_wall(c.identifier);
        // With crypt_passage the flag wall_destroyed_crypt_passage makes the new wall remove
        // itself, so null comes back. With an empty identifier nothing is remembered and a whole
        // wall stands there again.
        EXPECT_EQ(again != nullptr, !c.remembered);
        if (again) again->free();
        // The flag is erased so that the next case starts with no wall remembered.
        vars->erase_flag("wall_destroyed_crypt_passage");
    }
}

TEST_F(BreakableWallTest, TheHurtBoxTakesTheWallsCountAndShape) {
    // The count is given before the wall enters the tree, so this checks what the hurt box
    // receives at the start; the change to 5 further down checks the later path. No blow has
    // landed by then, so four leave the wall standing and the fifth breaks it.
    BreakableWall* wall = place_wall("", {0, 0}, [](BreakableWall& w) { w.set_max_hits(1); });
    ASSERT_NE(wall, nullptr);
    auto* hurtbox = wall->get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple");
    EXPECT_EQ(hurtbox->max_hits, 1);
    EXPECT_TRUE(hurtbox->has_enabled_shape()) << "a copy of the wall's outline";
    wall->set_max_hits(5);
    EXPECT_EQ(hurtbox->max_hits, 5) << "a later count reaches the hurt box too";
    eng::ObjectRef<BreakableWall> ref(wall);
    for (int i = 0; i < 4; ++i) strike("whip_b", wall);
    EXPECT_TRUE(ref.is_valid());
    strike("whip_b", wall);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(BreakableWallTest, TheOfficeGlassesInTheTopSlotMakeEveryWallSparkle) {
    wear_glasses(true);
    BreakableWall* a = place_wall("a", {0, 0});
    BreakableWall* b = place_wall("b", {100, 0});
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(sparkles(a)) << "not before its first look";
    // The wall first looks at the equipment a short time after it starts, within this 0.35 s, and
    // not on entry.
    tree.step_seconds(0.35);
    EXPECT_TRUE(sparkles(a));
    EXPECT_TRUE(sparkles(b));
    // Another set, without them: one change of equipment puts every sparkle out.
    data().set("player_current_set", int64_t(1));
    ui->emit_signal("equip_changed");
    EXPECT_FALSE(sparkles(a));
    EXPECT_FALSE(sparkles(b));
    // Set 1 is now the current one, so the glasses have to go into entry 1 of the top slot to
    // count.
    wear_glasses(true, 1);
    ui->emit_signal("equip_changed");
    EXPECT_TRUE(sparkles(a));
    // The same glasses in another slot do nothing.
    wear_glasses(false, 1);
    // Entry 1 again, the current set, so the slot is the only thing that differs from the case
    // that sparkled.
    eng::Array feet = data().get("player_equip_3").to_array();
    feet.set(1, int64_t(GVar::EQUIPMENT::GLASSESOFFICE));
    data().set("player_equip_3", feet);
    ui->emit_signal("equip_changed");
    EXPECT_FALSE(sparkles(b));
}

} // namespace
} // namespace qv::test
