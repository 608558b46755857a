// Casting action circuits through the registry, with the heroine as the caster.

#include <gtest/gtest.h>

#include "engine/io/resource_loader.hpp"
#include "engine/scene/material.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/game_objects/elemental_circuits/electro_sphaera.hpp"
#include "src/game_objects/elemental_circuits/lux_tenebris.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/vfx/vignette_player.hpp"
#include "src/game_objects/weapons/player_axe.hpp"
#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;
using E = GVar::EQUIPMENT;

class CastingTest : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        ASSERT_NE(spawn_heroine(), nullptr);
    }
};

// With a cost of 15 the earring leaves 15 / 2 = 7 to pay, so 40 becomes 33. With the ring nothing
// is paid, earring or not. In the last row 9 is less than 15 and the mana ends at 0, not at -6.
TEST_F(CastingTest, TheEarringHalvesTheCostRoundingDownTheRingWaivesItAndManaStopsAtZero) {
    const int64_t ray = int64_t(A::DISSOLVIO_RADIUM); // costs 15
    ASSERT_EQ(ElementalCircuits::get_circuit_mp_cost(ACTION, ray), 15);
    struct Case {
        bool earring, ring;
        int64_t mana, left;
    } cases[] = {
        {false, false, 40, 25}, {true, false, 40, 33}, {false, true, 40, 40}, {true, true, 40, 40}, {false, false, 9, 0},
    };
    for (const Case& c : cases) {
        // Both slots are written in each row, NONE included, so nothing worn in an earlier row
        // counts in the next.
        wear(1, c.earring ? E::MAGIC_EARING : E::NONE);
        wear(0, c.ring ? E::SORCERER_RING : E::NONE);
        data().set("player_mp_now", c.mana);
        // Called directly, this takes the cost without asking whether there is enough; that
        // question belongs to the requirement check at the end of the test.
        ElementalCircuits::apply_mana_cost(ACTION, ray);
        EXPECT_EQ(mana(), c.left) << "earring " << c.earring << ", ring " << c.ring << ", " << c.mana << " mana";
    }
    // A cast pays through the same rule; the ring still asks for the whole cost beforehand.
    wear(0, E::NONE);
    wear(1, E::MAGIC_EARING);
    data().set("player_mp_now", 40);
    ASSERT_NE(cast(A::DISSOLVIO_RADIUM), nullptr);
    EXPECT_EQ(mana(), 33);
    wear(0, E::SORCERER_RING);
    // One short of the full 15. The ring would make the cast free, yet the requirement still
    // fails.
    data().set("player_mp_now", 14);
    EXPECT_FALSE(ElementalCircuits::action_circuit_requeriment_is_ok(ray));
}

TEST_F(CastingTest, ASpellsSceneIsLoadedByItsFirstCastAndHeldFromThen) {
    // A start loads none of them: most runs cast few spells.
    const char* path = "src/game_objects/elemental_circuits/dissolvio_radium";
    // Has to hold at the start, or the later check could not tell that the cast did the loading.
    EXPECT_FALSE(eng::ResourceLoader::has_cached(path));
    eng::Node* ray = cast(A::DISSOLVIO_RADIUM);
    ASSERT_NE(ray, nullptr);
    // Frees the one live instance, so what stays cached is the scene itself and does not hang on a
    // spell in the room.
    ray->free();
    EXPECT_TRUE(eng::ResourceLoader::has_cached(path)) << "the next cast does not read the file again";
    EXPECT_NE(cast(A::DISSOLVIO_RADIUM), nullptr);
}

// The cap is the level divided by ten, rounded down and kept between 1 and 8: level 25 gives 2,
// level 1 still gives 1 and level 200 stops at 8.
TEST_F(CastingTest, TheCapOnLiveSpellsGrowsWithTheLevel) {
    struct Case {
        int64_t lvl, cap;
    } cases[] = {{1, 1}, {10, 1}, {11, 1}, {20, 2}, {25, 2}, {79, 7}, {80, 8}, {200, 8}};
    for (const Case& c : cases) EXPECT_EQ(ElementalCircuits::live_spell_cap(c.lvl), c.cap) << "level " << c.lvl;

    for (int64_t lvl : {10, 25, 200}) {
        SCOPED_TRACE(lvl);
        data().set("lvl", lvl);
        data().set("player_mp_now", 999);
        const size_t refused = played("ui_incorrect");
        // Ten tries are more than any cap allows. At level 25 two succeed and eight are refused
        // with a sound, and at 10 mana each 999 becomes 979.
        for (int i = 0; i < 10; ++i) cast(A::ELECTRO_SPHAERA);
        const size_t cap = size_t(ElementalCircuits::live_spell_cap(lvl));
        EXPECT_EQ(in_room<ElectroSphaera>().size(), cap);
        EXPECT_EQ(live(), cap);
        EXPECT_EQ(played("ui_incorrect") - refused, 10 - cap);
        EXPECT_EQ(mana(), 999 - 10 * int64_t(cap)) << "only what was cast is paid";
        // Spells left alive would use up the slots of the next level's round.
        for (ElectroSphaera* s : in_room<ElectroSphaera>()) s->free();
    }
}

TEST_F(CastingTest, TwoFormsOfOnePillarShareOneSlot) {
    // Raises the general cap to 8, so a second pillar can be refused only because of the group it
    // shares with the first. Each pair is tried in both orders.
    data().set("lvl", 200);
    struct Case {
        A first, second;
        const char* group;
    } cases[] = {{A::FRIGUS_PILAR_MERIO, A::FRIGUS_PILAR, "friguspilarec"},
                 {A::FRIGUS_PILAR, A::FRIGUS_PILAR_MERIO, "friguspilarec"},
                 {A::LUX_PILAR, A::LUX_PILAR_MERIO, "luxpilarec"},
                 {A::LUX_PILAR_MERIO, A::LUX_PILAR, "luxpilarec"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        eng::Node* first = cast(c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(live(c.group), 1u);
        // Taken after the first cast has been paid, so any difference would come from the refused
        // one.
        const int64_t before = mana();
        const size_t refused = played("ui_incorrect");
        EXPECT_EQ(cast(c.second), nullptr);
        EXPECT_EQ(mana(), before) << "a refused cast costs nothing";
        EXPECT_EQ(played("ui_incorrect"), refused + 1);
        first->free();
        EXPECT_NE(cast(c.second), nullptr) << "the slot is free again";
        // Empties the group, as the next row may use the same one and needs its slot free.
        for (eng::Node* n : tree.get_nodes_in_group(c.group)) n->free();
    }
}

// NONE is refused in the same way as the held circuits: no node, one sound and no mana spent.
TEST_F(CastingTest, HeldCircuitsAreNotCastHere) {
    for (A held : {A::RAPIS_MOTUS, A::AETHERIS_GLADIO, A::AETHERIS_GLADIO_MERIO, A::NONE}) {
        const size_t refused = played("ui_incorrect");
        EXPECT_EQ(cast(held), nullptr) << int(held);
        EXPECT_EQ(played("ui_incorrect"), refused + 1);
        EXPECT_EQ(mana(), 999);
    }
}

TEST_F(CastingTest, SpellsFaceTheHeroineOrTheRecordAndWearTheirVariant) {
    data().set("lvl", 200);
    // Set against the record on purpose, so that `dir` tells which of the two a spell has read: -1
    // is hers and 1 is the record's.
    heroine->facing = -1;
    // The record may disagree with her while she turns: the thrown iron follows the record.
    data().set("player_facing", 1);
    struct Case {
        A action;
        int64_t dir;
        const char* flag;
    } cases[] = {{A::PYRO_PROIECTUM, -1, nullptr}, {A::PYRO_PROIECTUM_MERIO, -1, "merio"},
                 {A::RUBRUS_DRACO, -1, nullptr},   {A::VOLTUSA, -1, nullptr},
                 {A::FERRUM_ASCIA, 1, nullptr},    {A::FERRUM_ASCIA_MERIO, 1, "merio"},
                 {A::FERRUM_STELLA, 1, nullptr},   {A::FERRUM_STELLA_MERIO, 1, "triple"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        eng::Node* spell = cast(c.action);
        ASSERT_NE(spell, nullptr);
        // Read by name because the spells share no type here that has these fields.
        EXPECT_EQ(spell->get("dir").to_int(), c.dir);
        // Where a variant is marked by a field of the spell, the row names it; for the triple star
        // it is "triple" and not "merio".
        if (c.flag) {
            EXPECT_TRUE(spell->get(c.flag).to_bool());
        }
        EXPECT_TRUE(spell->is_in_group(ElementalCircuits::LIVE_GROUP));
        // These fly free, so they belong to the room and stay where they were cast. The ones that
        // follow her are her children instead.
        EXPECT_EQ(spell->get_parent(), scenario);
        EXPECT_EQ(dynamic_cast<eng::Node2D*>(spell)->get_global_position(), eng::Vector2(150, 120));
        spell->free();
    }
    eng::Node* tornado = cast(A::VOLTUSA);
    EXPECT_TRUE(tornado && tornado->is_in_group("voltusas"));
}

TEST_F(CastingTest, SpellsThatFollowHerComeOutOfHerHands) {
    data().set("lvl", 200);
    struct Case {
        A action;
        int64_t facing;
        const char* anim;
        // Measured from the heroine. Turning round flips the ray's x from 25 to -25, and crouching
        // lowers it from -35 to -20. The last spell is centred on her and is not mirrored.
        eng::Vector2 at;
        double scale_x;
    } cases[] = {
        {A::DISSOLVIO_RADIUM, 1, "idle-guard", {25, -35}, 1},
        {A::DISSOLVIO_RADIUM, -1, "idle-guard", {-25, -35}, -1},
        {A::DISSOLVIO_RADIUM, 1, "throw-crouch", {25, -20}, 1},
        {A::AQUA_FLUERE, -1, "throw-crouch", {-10, -35}, -1},
        {A::CONTRARIUS_GRAVITAS, -1, "idle-guard", {0, -20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(int(c.action), " facing ", c.facing, " ", c.anim));
        heroine->facing = c.facing;
        heroine->anim_current = c.anim;
        // The aim is far from her hands, so a spell that used it would fail the position check.
        auto* spell = dynamic_cast<eng::Node2D*>(cast(c.action, {300, 10}));
        ASSERT_NE(spell, nullptr);
        EXPECT_EQ(spell->get_parent(), heroine);
        EXPECT_EQ(spell->get_position(), c.at);
        EXPECT_DOUBLE_EQ(spell->get_scale().x, c.scale_x);
        spell->free();
    }
    // The lances rise from where she stands, wherever the cast was aimed.
    auto* lances = dynamic_cast<eng::Node2D*>(cast(A::SANGRI_IMPALIA, {300, 10}));
    ASSERT_NE(lances, nullptr);
    EXPECT_EQ(lances->get_global_position(), heroine->get_global_position());
    tree.step_frame(); // its first lance goes into the room at the frame's end
}

class LightInTheDarknessTest : public CastingTest {
protected:
    // Looks the light up anew at each call, as it may have freed itself since the last one; null
    // means that none is in the room.
    LuxTenebris* light() {
        std::vector<LuxTenebris*> lights = in_room<LuxTenebris>();
        return lights.empty() ? nullptr : lights.back();
    }
    bool flag() { return vars->has_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1); }
};

TEST_F(LightInTheDarknessTest, ItWidensTheVignetteAndCastingItAgainPutsItOutForFree) {
    auto* vignette = new StandInVignette();
    heroine->add_child(vignette);
    ASSERT_NE(cast(A::LUX_TENEBRIS), nullptr);
    EXPECT_EQ(mana(), 999 - 20);
    EXPECT_TRUE(flag());
    // The hole opens gradually, so its full extra width of 0.12 is looked for only after two
    // seconds.
    tree.step_seconds(2.1);
    EXPECT_NEAR(vignette->vignette_extra_scale, 0.12, 1e-9);
    ASSERT_NE(light(), nullptr);
    EXPECT_EQ(light()->get_global_position(), heroine->get_global_position() - eng::Vector2(0, 25));

    const size_t refused = played("ui_incorrect");
    // Switching off goes the way of a refusal: null comes back, the sound plays and nothing is
    // paid. Null from a cast therefore does not mean that nothing has changed.
    EXPECT_EQ(cast(A::LUX_TENEBRIS), nullptr) << "the second cast only switches it off";
    EXPECT_EQ(played("ui_incorrect"), refused + 1);
    EXPECT_EQ(mana(), 999 - 20);
    // The light closes before it goes; the node, the flag and the extra width are all checked
    // after that.
    tree.step_seconds(0.5);
    EXPECT_EQ(light(), nullptr);
    EXPECT_FALSE(flag());
    EXPECT_NEAR(vignette->vignette_extra_scale, 0.0, 1e-9);
}

TEST_F(LightInTheDarknessTest, TheHeroinesOwnVignetteOpensItsHoleAndClosesItAgain) {
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/vfx/vignette_player");
    ASSERT_TRUE(scene);
    auto* vignette = dynamic_cast<VignettePlayer*>(scene->instance());
    ASSERT_NE(vignette, nullptr);
    heroine->add_child(vignette);
    // Reads the shader's own parameter at each call, so the checks see the width handed to the
    // shader and not a field kept beside it.
    auto hole = [&] {
        return vignette->get_node_as<eng::ColorRect>("ColorRect")->get_material().cast<eng::ShaderMaterial>()->get_shader_param(
            "SCALE").to_real();
    };
    EXPECT_NEAR(hole(), 0.03, 1e-9);
    ASSERT_NE(cast(A::LUX_TENEBRIS), nullptr);
    tree.step_seconds(2.1);
    // 0.03 of its own and 0.12 from the light make 0.15; putting the light out must bring back
    // exactly the 0.03.
    EXPECT_NEAR(hole(), 0.15, 1e-9) << "its own scale and the light's together";
    cast(A::LUX_TENEBRIS);
    tree.step_seconds(0.5);
    EXPECT_NEAR(hole(), 0.03, 1e-9);
}

TEST_F(LightInTheDarknessTest, AChangeOfSetPutsItOut) {
    heroine->add_child(new StandInVignette());
    ASSERT_NE(cast(A::LUX_TENEBRIS), nullptr);
    tree.step_frames(5);
    ui->emit_signal("set_changed");
    // No step lies between the signal and this check: the light starts to finish within the emit,
    // but is still in the room until its closing is over.
    EXPECT_TRUE(light() && light()->is_finishing());
    tree.step_seconds(0.5);
    EXPECT_EQ(light(), nullptr);
    EXPECT_FALSE(flag());
}

TEST_F(LightInTheDarknessTest, WithoutAVignetteItIsRefusedBeforeItIsPaid) {
    // Set by hand, as if the light had been carried in from the room before. The refusal must
    // clear it as well as leave the mana alone.
    vars->add_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1);
    const size_t refused = played("ui_incorrect");
    EXPECT_EQ(cast(A::LUX_TENEBRIS), nullptr);
    EXPECT_EQ(played("ui_incorrect"), refused + 1);
    EXPECT_EQ(mana(), 999);
    EXPECT_FALSE(flag()) << "a light that cannot shine is not carried into the next room";
    EXPECT_EQ(live(), 0u);
}

// The flag is what carries the light over: freeing the node leaves it set, while casting again or
// changing the set clears it.
TEST_F(LightInTheDarknessTest, ANewRoomLightsItAgainWithoutChargingIt) {
    heroine->add_child(new StandInVignette());
    ASSERT_NE(cast(A::LUX_TENEBRIS), nullptr);
    ASSERT_EQ(mana(), 999 - 20);
    // The old room goes with its light; the heroine (and her vignette) comes along.
    light()->free();
    ASSERT_TRUE(flag());
    auto* next = new GScenario();
    next->set_name("NextScenario");
    view->add_child(next);
    // True as soon as the new scenario has entered the tree. The light is looked for without a
    // step too, so it is lit during that entry.
    ASSERT_EQ(vars->GameScenario.get(), next);
    ASSERT_EQ(tree.get_node_count_in_group("lux_tenebris"), 1u);
    EXPECT_EQ(tree.get_first_node_in_group("lux_tenebris")->get_parent(), next);
    EXPECT_EQ(mana(), 999 - 20) << "paid once, in the room where it was cast";
    // Casting a second time would have put the light out with this sound; zero shows that
    // relighting takes another way.
    EXPECT_EQ(played("ui_incorrect"), 0u);
}

TEST_F(CastingTest, TheSubWeaponIsAlwaysTheAxeAndNeedsOwningAndMana) {
    // The number passed makes no difference to the kind of node made. The node is not in any tree,
    // so the test frees it itself.
    eng::Node* axe = circuits->load_subweapon(7);
    EXPECT_NE(dynamic_cast<PlayerAxe*>(axe), nullptr);
    if (axe) axe->free();
    const int64_t sub = int64_t(GVar::EC_SUBWEAPON::AXE);
    // Enough for the axe, as the check after `own` shows, so the first refusal is down to not
    // owning it.
    data().set("player_mp_now", 50);
    EXPECT_FALSE(circuits->subweapon_requeriment_is_ok(sub)) << "not owned";
    own(int64_t(GVar::EC_MODE::SUBWEAPON), sub);
    EXPECT_TRUE(circuits->subweapon_requeriment_is_ok(sub));
    // One point below the cost, so the limit itself is tested and stays right if the cost changes.
    data().set("player_mp_now", ElementalCircuits::get_circuit_mp_cost(int64_t(GVar::EC_MODE::SUBWEAPON), sub) - 1);
    EXPECT_FALSE(circuits->subweapon_requeriment_is_ok(sub));
}

} // namespace
} // namespace qv::test
