// The stand-ins for the enemies' attacks: every attack scene exists with the fields its makers
// set and a hit box with its row; they record what was set and how they were added; and they do
// what enemy tests rely on: their speeds, leaving the screen, the floor shockwave's ground test,
// the acid flask's kick and life, the slime ball's slime, the spore burst, the lightning's timing.

#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/game_objects/enemies/slime.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

struct AttackScene {
    const char* name;
    std::set<std::string> fields; // what its makers may set
    // Node path from the scene's root. Rows whose box sits deeper, such as AeriaSlash/HitboxEnemy,
    // give their own path.
    const char* hitbox = "HitboxEnemy";
};

// The table is built on the first call and kept for the rest of the run, so the returned reference
// stays valid.
const std::vector<AttackScene>& attack_scenes() {
    static const std::vector<AttackScene> scenes = {
        {"acid_spawner", {"time_active", "kick_force", "play_snd"}},
        {"aeria_slash", {"dir"}, "AeriaSlash/HitboxEnemy"},
        {"aeriaballcurse", {"dir"}},
        {"annette_spark_projectile", {"dir"}},
        {"axe_boar", {"dir"}},
        {"azche_sting", {}},
        {"azmogar_ball_shoot", {"target"}},
        {"bloodwave", {"auto_target", "target_position", "speed", "angle_variation"}},
        {"bomb_a_explosion", {}},
        {"bone", {"direction", "target_position"}},
        {"bone2", {"direction", "target_position"}},
        {"elyndra_ghost", {}},
        {"evilvine_shoot", {"dir"}},
        {"explosion_molotov", {"fire_instance"}},
        {"eyebullet_bullet", {"dir", "target_position"}},
        {"feather_crown", {"auto_target", "target_position", "speed", "angle_variation"}},
        {"fireball", {"dir", "gravity_enabled"}, "Fireball/HitboxEnemy"},
        {"fireball_balor", {"dir"}},
        {"fireball_elisia", {"max_speed"}},
        {"firebat_fireball", {"speed"}, "Sting/HitboxEnemy"},
        {"firerun", {}},
        {"frigus_bocuk", {"auto_target", "angle_variation", "speed", "target_position"}},
        {"goblinbomb", {"direction", "target_position"}},
        {"golum_floor_atk", {}},
        {"hand_kallika", {}},
        {"magic_orb_light_goblin_mage", {"dir"}},
        {"molotov", {"direction", "target_position", "type_2"}},
        {"plasmoid_slime_spawner", {}},
        {"projectile_mummy", {"dir", "speed"}},
        {"projectile_up_holoshe", {}},
        {"projectile_down_holoshe", {}},
        {"rock_ogre", {"dir", "target_position"}},
        {"simple_fireball", {"dir", "angle_degrees"}, "Sprite/HitboxEnemy"},
        {"skull_padre_sin_cabeza", {}},
        {"spear_goblin", {"dir"}},
        {"thalgrimm_projectile", {"dir"}},
        {"thunder_elisia_ray", {"time_to_start", "delay", "set_pos_on_player"}},
        {"thunder_goblin_ray", {}},
        {"venom_cloud", {"dir", "speed", "time_active"}},
        {"water_ball", {}},
        {"weapon_kankra", {"direction", "target_position"}},
    };
    return scenes;
}

class StandInAttackTest : public EnemyRoomTest {
protected:
    // `before` is handed on to the fixture's spawn; the tests use it to set what a maker would set
    // on the attack.
    StandInAttack* attack(const std::string& name, eng::Vector2 at, const std::function<void(StandInAttack&)>& before = {}) {
        return spawn<StandInAttack>(WEAPONS + name, at, before);
    }
    template <class T>
    std::vector<T*> in_room() {
        std::vector<T*> out;
        // A node queued for deletion is still a child until it is really freed, so it is filtered
        // out here. Only direct children of the room are looked at.
        for (eng::Node* c : scenario->get_children())
            if (auto* t = dynamic_cast<T*>(c); t && !c->is_queued_for_deletion()) out.push_back(t);
        return out;
    }
    // The text may stand anywhere in the scene's filename, so folders in front of the scene name
    // do not matter.
    std::vector<StandInAttack*> named(const char* prefix) {
        std::vector<StandInAttack*> out;
        for (StandInAttack* a : in_room<StandInAttack>())
            if (a->get_filename().find(prefix) != std::string::npos) out.push_back(a);
        return out;
    }
};

TEST_F(StandInAttackTest, EveryAttackHasItsFieldsAndAHitBoxWithItsRow) {
    for (const AttackScene& s : attack_scenes()) {
        SCOPED_TRACE(s.name);
        eng::Node* n = instance(std::string(WEAPONS) + s.name);
        auto* a = dynamic_cast<StandInAttack*>(n);
        // This ends the whole test, so the scenes listed after a failing one go unchecked; the
        // trace above names the culprit.
        ASSERT_NE(a, nullptr);
        std::set<std::string> fields;
        for (const auto& [k, v] : a->fields) fields.insert(k.to_string());
        EXPECT_EQ(fields, s.fields);
        auto* hb = a->get_node_as<HitboxEnemy>(s.hitbox);
        EXPECT_NE(hb, nullptr) << s.hitbox;
        // A missing box fails without ending the test: the guard skips the two checks that need
        // it, and the scene is still freed before the next row.
        if (hb) {
            EXPECT_TRUE(hb->is_weapon);
            EXPECT_TRUE(tables->get_db("enemies_weapons").has(hb->identifier)) << hb->identifier;
        }
        n->free();
    }
}

// The direction goes in as the double -1.0 and must come back as the integer -1, so a value is
// converted to its field's own type. The unknown `dir` leaves no entry in the dictionary, reads as
// nil and costs one log line.
TEST_F(StandInAttackTest, RecordsTheFieldsItsMakerSetInTheirOwnTypes) {
    // The capture has to exist before the attack is made, because the complaint about `dir` is
    // logged while its fields are being set.
    eng::LogCapture log;
    StandInAttack* bone = attack("bone", {0, 0}, [](StandInAttack& a) {
        a.set("direction", -1.0);
        a.set("target_position", eng::Vector2(50, 20));
        a.set("dir", 1); // bones have no `dir`: the maker's fault
    });
    eng::Dictionary expected;
    expected.set("direction", -1);
    expected.set("target_position", eng::Vector2(50, 20));
    EXPECT_EQ(bone->get_fields_set(), expected);
    EXPECT_EQ(bone->get("direction").type(), eng::ValueType::INT);
    EXPECT_TRUE(bone->get("dir").is_nil());
    EXPECT_TRUE(log.contains("no field dir"));
    EXPECT_FALSE(bone->was_added_deferred());
}

// Sixty frames are one second at the fixed step. The spear covers 250 px in that time, from 120 to
// -130, which is about 4.17 px a frame. The cloud drifts at about -16.7 px a second, so it ends
// near x = -16.7.
TEST_F(StandInAttackTest, SpeedsGivenPerFrameHoldAtTheFixedStep) {
    // She stands to the left of the cloud's x = 0, which is why its `dir` must turn from the 1 set
    // below into -1.
    heroine_at({-100, 0});
    StandInAttack* spear = attack("spear_goblin", {120, -50}, [](StandInAttack& a) { a.set("dir", -1); });
    // A dir set beforehand is replaced by the heroine's side.
    StandInAttack* cloud = attack("venom_cloud", {0, -2}, [](StandInAttack& a) { a.set("dir", 1); });
    floor_at(0);
    frames(60);
    EXPECT_NEAR(spear->get_position().x, 120.0 - 250.0, 1e-6);
    EXPECT_EQ(cloud->get("dir").to_int(), -1);
    EXPECT_NEAR(cloud->get_linear_velocity().x, -16.7, 0.5);
    EXPECT_NEAR(cloud->get_position().x, -16.7, 1.5);
}

TEST_F(StandInAttackTest, AProjectileGoesWhenItLeavesTheScreen) {
    StandInAttack* ball = attack("fireball_balor", {100, -20});
    // The reference gives null once the ball is freed, which a plain pointer could not tell.
    eng::ObjectRef<StandInAttack> ref(ball);
    // The two waits bracket the exit: the ball must still exist after 5 frames and be gone after
    // 25.
    frames(5);
    ASSERT_TRUE(ref.get());
    frames(20);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(StandInAttackTest, AFloorShockwaveShowsOnGroundAndStopsInTheAir) {
    // The floor ends at x = 0, so the wave at -40 has ground below it and the one at 40 has none.
    floor_at(0, -400, 0);
    int stopped = 0;
    // Connected through `before`. Both waves share the one counter, so the final 1 means a single
    // signal in all, and the null `gap_ref` shows which wave ended.
    auto count = [&](StandInAttack& a) {
        a.connect("stoped", eng::Callable::from_function(&a, [&](std::span<const eng::Value>) {
                      ++stopped;
                      return eng::Value();
                  }));
    };
    StandInAttack* on_ground = attack("golum_floor_atk", {-40, 0}, count);
    StandInAttack* over_gap = attack("golum_floor_atk", {40, 0}, count);
    eng::ObjectRef<StandInAttack> gap_ref(over_gap);
    // No frame has passed yet, so the ground test cannot have run.
    EXPECT_FALSE(on_ground->is_visible()) << "hidden until its test";
    EXPECT_FALSE(on_ground->is_harming());
    seconds(0.1);
    EXPECT_TRUE(on_ground->is_visible());
    EXPECT_TRUE(on_ground->is_harming());
    // Two waves were made but one sound is heard: the wave over the gap ends without an explosion.
    EXPECT_EQ(played("explosion_light2"), 1u);
    EXPECT_GT(camera->trauma, 0.0);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(gap_ref.get(), nullptr);
}

// The first half compares kicks by velocity alone; the second follows one unkicked flask through
// its life. It is inert for 1 s, harms for its `time_active` of 2 s and goes 2 s later. The checks
// fall at 0.9, 1.1, 3.1 and 5.1 s, just beside the changes at 1, 3 and 5 s.
TEST_F(StandInAttackTest, AnAcidFlaskIsKickedUpAndHarmsOnlyForItsTime) {
    std::vector<eng::Vector2> kicks;
    for (int64_t dir : {0, 1, -1}) {
        StandInAttack* flask = attack("acid_spawner", {0, -100}, [dir](StandInAttack& a) {
            a.kick(dir);
            a.set("time_active", 2.0);
        });
        // Read before any frame runs, so gravity has not yet altered the kick.
        kicks.push_back(flask->get_linear_velocity());
        flask->free();
    }
    EXPECT_NEAR(kicks[0].x, 0.0, 1e-9) << "straight up";
    EXPECT_NEAR(kicks[0].y, -200.0, 1e-9);
    for (const eng::Vector2& k : kicks) {
        EXPECT_NEAR(k.length(), 200.0, 1e-6);
        EXPECT_LT(k.y, 0.0);
    }
    // A negative product means opposite signs, without fixing which direction goes to which side.
    EXPECT_LT(kicks[1].x * kicks[2].x, 0.0) << "the two directions go to opposite sides";

    floor_at(0);
    // The three flasks above may have played this sound already, so the next one is counted from
    // here.
    const size_t sounds = played("ec_shoot_fast");
    StandInAttack* flask = attack("acid_spawner", {0, -2}, [](StandInAttack& a) { a.set("time_active", 2.0); });
    eng::ObjectRef<StandInAttack> ref(flask);
    EXPECT_EQ(played("ec_shoot_fast"), sounds + 1);
    seconds(0.9);
    EXPECT_FALSE(flask->is_harming()) << "inert for a second";
    seconds(0.2);
    EXPECT_TRUE(flask->is_harming());
    seconds(2.0);
    EXPECT_FALSE(flask->is_harming());
    // The flask must outlast its gas; without this check, the null below could come from a flask
    // that vanished as soon as it stopped harming.
    ASSERT_TRUE(ref.get());
    seconds(2.0);
    EXPECT_EQ(ref.get(), nullptr) << "gone two seconds after the gas";
}

TEST_F(StandInAttackTest, ASilentFlaskPlaysNoSound) {
    attack("acid_spawner", {0, -100}, [](StandInAttack& a) { a.set("play_snd", false); });
    EXPECT_EQ(played("ec_shoot_fast"), 0u);
}

TEST_F(StandInAttackTest, ASlimeBallLeavesASpawnedSlimeWhereItLands) {
    floor_at(0);
    StandInAttack* ball = attack("plasmoid_slime_spawner", {30, -40});
    eng::ObjectRef<StandInAttack> ref(ball);
    // The ball frees itself on landing. The limit of 240 frames keeps a ball that never lands from
    // hanging the test.
    ASSERT_TRUE(step_until([&] { return !ref.get(); }, 240));
    std::vector<Slime*> slimes = in_room<Slime>();
    if (slimes.empty()) {
        frames(1); // it joins the room at the frame's end
        slimes = in_room<Slime>();
    }
    ASSERT_EQ(slimes.size(), 1u);
    EXPECT_TRUE(slimes[0]->is_in_group("slime_spawned"));
    EXPECT_NEAR(slimes[0]->get_position().x, 30.0, 2.0);
}

TEST_F(StandInAttackTest, ASporeBurstsIntoSevenDropsOrThreeOnTheEasiestLevel) {
    for (int64_t level : {1, 0}) {
        SCOPED_TRACE(level);
        // The level is set before the spore is made, so it holds for the spore's whole life,
        // whenever it is read.
        data().set("difficulty_base", level);
        StandInAttack* spore = attack("projectile_up_holoshe", {0, 0});
        eng::ObjectRef<StandInAttack> ref(spore);
        EXPECT_LT(spore->get_linear_velocity().y, -150.0) << "launched upward";
        ASSERT_TRUE(step_until([&] { return !named("projectile_down_holoshe").empty(); }, 120));
        std::vector<double> speeds;
        for (StandInAttack* drop : named("projectile_down_holoshe")) {
            speeds.push_back(drop->get_linear_velocity().x);
            // The upward speed may be anything from 40 to 80, so it is checked as a range, while
            // the sideways speeds are fixed.
            EXPECT_LE(drop->get_linear_velocity().y, -40.0);
            EXPECT_GE(drop->get_linear_velocity().y, -80.0);
        }
        // Sorting makes the comparison independent of the order in which the drops joined the
        // room. The speeds are multiples of 15, from -3 to 3 times or from -1 to 1 times, and
        // compare exactly as doubles.
        std::sort(speeds.begin(), speeds.end());
        if (level == 1) EXPECT_EQ(speeds, (std::vector<double>{-45, -30, -15, 0, 15, 30, 45}));
        else EXPECT_EQ(speeds, (std::vector<double>{-15, 0, 15}));
        // The spore outlives its burst for a while and must be gone 1.1 s after it.
        ASSERT_TRUE(ref.get());
        seconds(1.1);
        EXPECT_EQ(ref.get(), nullptr);
        // Drops left over from level 1 would satisfy the wait for the next burst at once and be
        // counted with its drops.
        for (StandInAttack* drop : named("projectile_down_holoshe")) drop->free();
    }
    EXPECT_EQ(played("impact_smash"), 2u);
}

// The checks fall at 0.45, 0.55, 1.10, 1.30 and 1.80 s. The move and "start" come at 0.5 s, and
// the harm begins after that animation plus the 0.3 s delay, so the length of "start" must lie
// between 0.3 and 0.5 s for these times to hold.
TEST_F(StandInAttackTest, ALightningStrikeWaitsMovesToHerThenStartsAndBooms) {
    heroine_at({80, 0});
    StandInAttack* ray = attack("thunder_elisia_ray", {0, -40}, [](StandInAttack& a) {
        a.set("time_to_start", 0.5);
        a.set("delay", 0.3);
    });
    eng::ObjectRef<StandInAttack> ref(ray);
    auto* anim = ray->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    seconds(0.45);
    EXPECT_DOUBLE_EQ(ray->get_position().x, 0.0);
    EXPECT_FALSE(ray->is_harming());
    seconds(0.1);
    EXPECT_DOUBLE_EQ(ray->get_position().x, 80.0);
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("start"));
    seconds(0.55); // "start" played, the delay not yet over
    EXPECT_FALSE(ray->is_harming());
    seconds(0.2);
    EXPECT_TRUE(ray->is_harming());
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("boom"));
    seconds(0.5);
    EXPECT_EQ(ref.get(), nullptr);
}

// By 0.3 s the start time of 0.1 s has passed, so the strike has had its chance to move to x = 80
// and has not taken it.
TEST_F(StandInAttackTest, ALightningThatStaysPutKeepsItsPlace) {
    heroine_at({80, 0});
    StandInAttack* ray = attack("thunder_elisia_ray", {-30, -40}, [](StandInAttack& a) {
        a.set("set_pos_on_player", false);
        a.set("time_to_start", 0.1);
    });
    seconds(0.3);
    EXPECT_DOUBLE_EQ(ray->get_position().x, -30.0);
}

TEST_F(StandInAttackTest, AnArcComesDownOnItsTarget) {
    StandInAttack* bone = attack("bone", {0, 0}, [](StandInAttack& a) {
        a.set("direction", 1);
        a.set("target_position", eng::Vector2(120, 0));
    });
    double apex = 0;
    // The condition also does the measuring: it runs as the steps go by and keeps the smallest y,
    // which is the highest point because y grows downward. It stops once the bone is below its
    // launch height.
    ASSERT_TRUE(step_until([&] {
        apex = std::min(apex, bone->get_position().y);
        return bone->get_position().y > 0;
    }, 240));
    // The stop comes up to a step after the bone crosses y = 0, so its x may be a little off the
    // target.
    EXPECT_NEAR(bone->get_position().x, 120.0, 8.0);
    EXPECT_NEAR(apex, -64.0, 4.0);
}

} // namespace
} // namespace qv::test
