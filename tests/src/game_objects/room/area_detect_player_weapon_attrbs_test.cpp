/*
 * Checks which elements the weapon detector reports when a hit box enters it. Each test puts a
 * detector at the origin and a box at (1000, 1000), fills in the box's fields and then moves it
 * over the detector. The "attr_detected" handler stores each reported list in detected, so a test
 * can check both how many signals came and what they held. The alloy choice comes from the shared
 * player data, which has to be written before the box moves in.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

// The detector against the game's own tables: which elements each kind of weapon hit reports.
class WeaponAttrbsTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        // The content is mounted before the tables are loaded from it. A load of nothing has to
        // stop the test here, or the cases that expect silence would pass without testing any
        // rule.
        mount_repository();
        ASSERT_GT(tables->load_all(CSVDBLoader::DATABASES_DIR), 0);
    }

    AreaDetectPlayerWeaponAttrbs* add_detector() {
        auto* d = add_area<AreaDetectPlayerWeaponAttrbs>(room, {0, 0}, "Detector");
        d->connect("attr_detected", eng::Callable::from_function(d, [this](std::span<const eng::Value> args) {
            std::vector<std::string> names;
            for (const eng::Value& v : args[0].to_array()) names.push_back(v.to_string());
            // One inner list per signal, with the elements in the order they were reported.
            detected.push_back(names);
            return eng::Value();
        }, "record"));
        return d;
    }

    // Selected alloy of a set (-1: none), by its ALLOYS value.
    void select_alloy(int64_t set, int64_t alloy) {
        data().get("player_ec_alloy_selected").to_array().set(set, alloy);
    }

    // Brings the hit box in from far away, so the detector sees it enter.
    void swing(eng::Area2D* hitbox) {
        tree.step_frame();
        hitbox->set_position({0, 0});
        tree.step_frame();
    }

    std::vector<std::vector<std::string>> detected;
};

TEST_F(WeaponAttrbsTest, EachKindOfHitReportsItsElementsByTheFirstRuleThatApplies) {
    using List = std::vector<std::string>;
    struct Case {
        const char* name;
        int64_t current_set;
        int64_t alloy_set0;  // ALLOYS value selected in set 0, -1 none
        int64_t alloy_set1;
        const char* identifier;
        const char* circuit;
        const char* custom;
        // Kept apart from the list because finding no element means no signal at all, not a signal
        // with an empty list.
        bool signalled;
        List elements;
    };
    // The rows follow an order of rules. An identifier of the whip kind looks only at the alloy
    // selected in the current set, and stops there even if that is none. Other hits take the row
    // of their circuit, and the custom list, split at commas, serves when no circuit is named. So
    // "lux" with LUX_TENEBRIS and a custom "aqua" reports lux and tenebris, without aqua.
    const Case cases[] = {
        {"whip without an alloy", 0, -1, -1, "whip_a", "", "", false, {}},
        {"whip with the P alloy", 0, int64_t(GVar::ALLOYS::P), -1, "whip_b", "", "", true, {"pyro"}},
        {"whip with a two-element alloy", 0, int64_t(GVar::ALLOYS::XE), -1, "whip_m", "", "", true,
         {"aeria", "tenebris"}},
        {"the alloy of the current set counts", 1, int64_t(GVar::ALLOYS::P), int64_t(GVar::ALLOYS::N), "whip_c", "",
         "", true, {"frigo"}},
        {"another set's alloy does not", 0, -1, int64_t(GVar::ALLOYS::P), "whip_d", "", "", false, {}},
        {"a whip never falls back on the spell or its own list", 0, -1, -1, "whip_h", "PERMETRI_CALORIS", "aqua",
         false, {}},
        {"a spell's hit box takes its circuit's row", 0, int64_t(GVar::ALLOYS::N), -1, "permetri", "PERMETRI_CALORIS",
         "", true, {"pyro"}},
        {"the circuit row wins over the custom list", 0, -1, -1, "lux", "LUX_TENEBRIS", "aqua", true,
         {"lux", "tenebris"}},
        {"a custom list alone", 0, -1, -1, "axe", "", "pyro,aqua", true, {"pyro", "aqua"}},
        {"a spell whose row lists no element", 0, -1, -1, "ascia", "FERRUM_ASCIA", "", false, {}},
        {"nothing to tell", 0, int64_t(GVar::ALLOYS::P), -1, "kick", "", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detected.clear();
        data().set("player_current_set", c.current_set);
        // Both sets are written in every round, -1 included, so no alloy is left over from the
        // case before.
        select_alloy(0, c.alloy_set0);
        select_alloy(1, c.alloy_set1);
        AreaDetectPlayerWeaponAttrbs* detector = add_detector();
        auto* hitbox = add_area<HitboxPlayer>(room, {1000, 1000}, "HitboxPlayer");
        hitbox->identifier = c.identifier;
        hitbox->from_circuit_action = c.circuit;
        hitbox->custom_attrb_elemental = c.custom;
        // The box's fields are filled in before this call, since the detector reads them when the
        // box enters.
        swing(hitbox);
        if (c.signalled) {
            // Stops the test before detected[0] is read from an empty list.
            ASSERT_EQ(detected.size(), 1u);
            EXPECT_EQ(detected[0], c.elements);
        } else {
            EXPECT_TRUE(detected.empty());
        }
        // A detector left in the room would also report the next case's box, and the count of 1
        // would fail.
        detector->free();
        hitbox->free();
    }
}

TEST_F(WeaponAttrbsTest, OnlyTheHeroinesWeaponsAreRead) {
    select_alloy(0, int64_t(GVar::ALLOYS::P));
    add_detector();
    // An enemy's box named like a whip, and a bare area, while a "pyro" alloy is selected.
    auto* enemy = add_area<HitboxEnemy>(room, {1000, 1000}, "HitboxEnemy");
    enemy->identifier = "whip_a";
    eng::Area2D* plain = add_area(room, {1000, 1000}, "Plain");
    tree.step_frame();
    enemy->set_position({0, 0});
    plain->set_position({0, 0});
    tree.step_frame();
    // A player's "whip_a" would report "pyro" with this alloy, so the silence shows that the kind
    // of area decides and not its identifier.
    EXPECT_TRUE(detected.empty());
}

TEST_F(WeaponAttrbsTest, ASelectedAlloyOutsideTheListReportsNothing) {
    // A record from an older or broken save; the detector must not pick some other alloy.
    select_alloy(0, 99);
    add_detector();
    auto* hitbox = add_area<HitboxPlayer>(room, {1000, 1000}, "HitboxPlayer");
    hitbox->identifier = "whip_a";
    eng::LogCapture log;
    swing(hitbox);
    EXPECT_TRUE(detected.empty());
    // The logged number shows that the box was seen and the alloy looked up; an empty list alone
    // could also mean that the box never entered.
    EXPECT_TRUE(log.contains("no alloy 99"));
}

} // namespace
} // namespace qv::test
