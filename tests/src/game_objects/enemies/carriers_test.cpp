// The enemies that bring others: the hound caster and its cap of four shared by every caster,
// the spider beast's gas and releases, the cart between its markers with its loops and its
// parcae, and the marchanta's defence while she carries.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/carreta_nahua.hpp"
#include "src/game_objects/enemies/marchanta.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* HOUNDS = "spectral_hound";

// Adds to the enemy room a log of the attacks that appear in it, and helpers to fill the hound
// group, hit hard and find what an enemy has released. Released enemies are looked for among the
// scenario's direct children, by the scene they came from.
class CarriersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        // Attached before a test spawns anything, so that the first attack is in the log too.
        attacks.watch(tree, scenario);
        floor_at(0, -800, 800);
    }
    // Hounds from elsewhere: whatever is in their group takes a place.
    std::vector<eng::Node*> hounds(int n) {
        std::vector<eng::Node*> out;
        for (int i = 0; i < n; ++i) {
            // A bare node is enough here, as the places are counted by group and not by type. The
            // scenario owns it once it is added.
            auto* h = new eng::Node2D();
            h->add_to_group(HOUNDS);
            scenario->add_child(h);
            out.push_back(h);
        }
        return out;
    }
    // A hit well above her row's defence.
    void strong_hit(eng::Node* enemy) {
        // The 50 extra is far above a defence of 2, so a hit that meets the plain row takes a
        // large bite, while one that meets the carrying defence does not.
        strike("whip_a", hurtbox_of(enemy), [](HitboxPlayer& w) { w.extra_damage = 50; });
    }
    size_t hounds_about() const { return kit::count_in_group(*scenario, HOUNDS); }
    std::vector<eng::Node*> scenario_children_from(const std::string& scene) const {
        std::vector<eng::Node*> out;
        // A node queued for deletion is still a child until it is really freed, so it is left out
        // by hand. The name is matched by its end, which lets a test pass the bare scene name.
        for (eng::Node* c : scenario->get_children())
            if (c->get_filename().ends_with(scene) && !c->is_queued_for_deletion()) out.push_back(c);
        return out;
    }

    AttackLog attacks;
};

// --- the hound caster

TEST_F(CarriersTest, FourHoundsHoldTheInvocationsAndOneGoingLetsTheNextStartInThatFrame) {
    std::vector<eng::Node*> pack = hounds(4);
    heroine_at({60, 0});
    auto* caster = spawn<eng::Node2D>("ahuizote_invoke", {0, 0});
    EnemyBase* b = base_of(caster);
    std::set<std::string> seen;
    // The state is checked at every frame, so that even a short "invoke" would fail the test.
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        seen.insert(b->state);
        ASSERT_NE(b->state, "invoke") << "four hounds about";
    }
    EXPECT_TRUE(seen.count("walk") && seen.count("idle")) << "it patrols as if she were not there";

    // Turned right, towards the heroine at x = 60, so that its facing is no reason for it not to
    // invoke: the four hounds still hold it back.
    b->change_direction("1", false);
    frames(1);
    ASSERT_NE(b->state, "invoke");
    // No frame runs between this and the check of the state, so the hound is still in the tree,
    // merely queued, when the caster counts.
    pack[0]->queue_free();
    // It asks for whichever of the two patrol states the caster is not in, so that this is a real
    // change. The change is where the caster may choose "invoke" instead, which is why the next
    // line doesn't expect the state asked for.
    b->change_state(b->state == "walk" ? "idle" : "walk");
    EXPECT_EQ(b->state, "invoke") << "the one on its way out no longer counts";
    EXPECT_EQ(b->facing, 1) << "facing her";
    // Three of the pack are left once the queued one is gone, so five means that at least two new
    // hounds have come.
    ASSERT_TRUE(step_until([&] { return hounds_about() >= 5; }, 120)) << "its hounds come";
    const std::vector<eng::Node*> called = scenario_children_from("phantom_hound");
    ASSERT_FALSE(called.empty());
    EXPECT_EQ(played("spell_shoot"), called.size()) << "one call a hound";
    ASSERT_TRUE(step_until([&] { return b->state != "invoke"; }, 180));
    // Cleared so that the walk and idle seen before the invocation can't satisfy the last check.
    seen.clear();
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        seen.insert(b->state);
        ASSERT_NE(b->state, "invoke") << "its own hounds fill the room again";
    }
    EXPECT_TRUE(seen.count("walk") && seen.count("idle")) << "the patrol took up again after the invocation";
}

TEST_F(CarriersTest, TwoCastersShareTheCapOfFour) {
    // Three leave one place free, which the first caster can take; after that the second must find
    // the room full.
    hounds(3);
    heroine_at({60, 0});
    auto* first = spawn<eng::Node2D>("ahuizote_invoke", {0, 0});
    ASSERT_TRUE(step_until([&] { return hounds_about() >= 4; }, 240)) << "the first calls up its hounds";
    auto* second = spawn<eng::Node2D>("ahuizote_invoke", {180, 0});
    EnemyBase* b2 = base_of(second);
    for (int i = 0; i < 60 * 8; ++i) {
        frames(1);
        ASSERT_NE(b2->state, "invoke") << "the first one's hounds count for the second";
    }
    // The first caster goes before the places open up, or it could fill them again ahead of the
    // second.
    first->free();
    for (eng::Node* h : tree.get_nodes_in_group(HOUNDS)) h->queue_free();
    EXPECT_TRUE(step_until([&] { return b2->state == "invoke"; }, 60 * 20)) << "at a walk or stop facing her";
}

TEST_F(CarriersTest, AHitFacesTheCasterToTheHeroine) {
    // With the room full it can't invoke, and invoking would also turn it to her. The turn seen
    // below is then due to the hit.
    hounds(4);
    heroine_at({-40, 0});
    auto* caster = spawn<eng::Node2D>("ahuizote_invoke", {0, 0});
    EnemyBase* b = base_of(caster);
    frames(30);
    // Away from the heroine, who is on its left at x = -40.
    b->change_direction("1", false);
    hit(caster);
    EXPECT_EQ(b->facing, -1);
}

// --- the spider beast

TEST_F(CarriersTest, TheBeastLeavesGasOnlyOnScreenOnePoolAPeriod) {
    heroine_at({-300, 0});
    untouchable();
    look_at({4000, 0});
    // Walls keep its walks in view.
    wall_at(90);
    wall_at(-90);
    auto* beast = spawn<eng::Node2D>("ahuizote_ganado_spider", {0, 0});
    // Read from the scene, so the waits below follow the timer if its period is changed.
    const double period = beast->get_node_as<eng::Timer>("TimerSpawnPoison")->get_wait_time();
    // Three whole periods, long enough that a beast which ignored the view would have left several
    // pools.
    frames(int(60 * 3 * period));
    EXPECT_EQ(attacks.count("acid_spawner"), 0u) << "none off screen";

    look_at({0, -40});
    size_t pools = 0;
    // The extra frame leaves room for the fourth timeout, which falls right at the end of the four
    // periods.
    for (int i = 0; i < int(60 * 4 * period) + 1; ++i) {
        frames(1);
        // The rest of the body runs in the very frame a pool turns up. The beast walks on, so its
        // position and facing can be compared with the pool's only then.
        if (attacks.count("acid_spawner") == pools) continue;
        SCOPED_TRACE(pools);
        const AttackLog::Entry pool = attacks.of("acid_spawner").back();
        pools = attacks.count("acid_spawner");
        EXPECT_TRUE(pool.deferred);
        // The offset follows the facing: a beast at x = 10 facing left should leave its pool at x
        // = -30. The pixel of tolerance covers a step taken within the frame.
        EXPECT_NEAR(pool.at.x, beast->get_position().x + 40.0 * double(base_of(beast)->facing), 1.0) << "in front of it";
        EXPECT_EQ(pool.fields.get("kick_force"), eng::Value(0.0));
        EXPECT_EQ(pool.fields.get("play_snd"), eng::Value(false));
        EXPECT_EQ(pool.fields.get("time_active"), eng::Value(1.0));
        ASSERT_TRUE(pool.node.get());
        auto* hitbox = pool.node.get()->get_node_as<HitboxEnemy>("HitboxEnemy");
        EXPECT_TRUE(hitbox->poison);
        EXPECT_EQ(hitbox->identifier, "ahuizote_ganado_spider") << "hurting as the beast does";
        EXPECT_FALSE(pool.node.get()->get_node_as<eng::CanvasItem>("PlasmoidSpawnerSlime")->is_visible());
        EXPECT_EQ(pool.node.get()->get_node_as<eng::CPUParticles2D>("ParticlesGas")->get("color"),
                  eng::Value(eng::Color(0.63, 0.13, 0.94)));
    }
    EXPECT_EQ(pools, 4u) << "one a period";
    defeat(beast);
    EXPECT_TRUE(beast->get_node_as<eng::Timer>("TimerSpawnPoison")->is_stopped());
}

TEST_F(CarriersTest, TheBeastReleasesAsManySpidersAsItIsAsked) {
    heroine_at({-300, 0});
    untouchable();
    auto* beast = spawn<eng::Node2D>("ahuizote_ganado_spider", {0, 0});
    frames(1);
    // The release is called directly, without waiting for the beast's own timing. Six is more than
    // the four that the hound casters stop at, so a cap of that kind would show.
    for (int i = 0; i < 6; ++i) beast->call("_spawn_enemy");
    frames(1);
    EXPECT_EQ(scenario_children_from("giant_spider2").size(), 6u) << "no cap";
}

// --- the cart

TEST_F(CarriersTest, ACartWithoutItsMarkersStandsWithADebugLine) {
    heroine_at({200, 0});
    untouchable();
    // The capture has to exist before the cart is spawned, or a line logged while it sets itself
    // up would be missed.
    eng::LogCapture log;
    // It stands at x = 40 and not at 0, so a cart that took its missing limits for x = 0 would be
    // off its mark and give itself away by turning or moving.
    auto* cart = spawn<CarretaNahua>("carreta_nahua", {40, 0});
    frames(2);
    EXPECT_TRUE(log.contains("no limit markers"));
    EXPECT_EQ(base_of(cart)->state, "idle");
    const double x = cart->get_position().x;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        ASSERT_NE(base_of(cart)->state, "changedir") << "no turning about x = 0";
    }
    EXPECT_NEAR(cart->get_position().x, x, 0.5);
}

TEST_F(CarriersTest, ACartRollsBetweenItsMarkersAndLetsAParcaeOutWhenSmashed) {
    heroine_at({0, -300});
    untouchable();
    // The markers are siblings of the cart under the scenario, which is what the "../" in its two
    // paths relies on.
    for (auto [name, x] : {std::pair{"LimitL", -80.0}, std::pair{"LimitR", 80.0}}) {
        auto* marker = new eng::Node2D();
        marker->set_name(name);
        marker->set_position({x, 0});
        scenario->add_child(marker);
    }
    auto* cart = spawn<CarretaNahua>("carreta_nahua", {0, 0}, [](CarretaNahua& c) {
        c.limit_l_position = eng::NodePath("../LimitL");
        c.limit_r_position = eng::NodePath("../LimitR");
    });
    EnemyBase* b = base_of(cart);
    double low = 0.0, high = 0.0;
    int turns = 0;
    int64_t facing = b->facing;
    for (int i = 0; i < 60 * 10; ++i) {
        frames(1);
        low = std::min(low, cart->get_position().x);
        high = std::max(high, cart->get_position().x);
        // Adds one for each frame whose facing differs from that of the frame before.
        turns += b->facing != facing;
        facing = b->facing;
    }
    EXPECT_GE(turns, 2);
    // Together the four bounds put the turning points 70 to 110 px out on either side: up to 10
    // short of a marker at 80, or up to 30 past it.
    EXPECT_GT(low, -80.0 - 30.0);
    EXPECT_LT(high, 80.0 + 30.0);
    EXPECT_LT(low, -70.0);
    EXPECT_GT(high, 70.0);

    auto* wheels = cart->get_node_as<eng::AudioStreamPlayer2D>("Wheels");
    auto* whisper = cart->get_node_as<eng::AudioStreamPlayer2D>("Whisper");
    EXPECT_TRUE(wheels->is_playing() && whisper->is_playing());
    defeat(cart);
    const eng::Vector2 at = cart->get_node_as<eng::Node2D>("Sprite/Position2DParca")->get_global_position();
    EXPECT_FALSE(wheels->is_playing() || whisper->is_playing()) << "silent from its defeat";
    EXPECT_DOUBLE_EQ(cart->velocity.x, 0.0);
    // The parcae is looked for a frame after the defeat. The cart has no horizontal speed by then,
    // and the point was read before this frame, so the place can be compared exactly.
    frames(1);
    const std::vector<eng::Node*> parcae = scenario_children_from("parcae");
    ASSERT_EQ(parcae.size(), 1u);
    EXPECT_EQ(static_cast<eng::Node2D*>(parcae[0])->get_position(), at);
}

TEST_F(CarriersTest, ACartLeavingTheRoomStopsItsLoops) {
    heroine_at({0, -300});
    untouchable();
    auto* cart = spawn<CarretaNahua>("carreta_nahua", {0, 0});
    frames(2);
    auto* wheels = cart->get_node_as<eng::AudioStreamPlayer2D>("Wheels");
    auto* whisper = cart->get_node_as<eng::AudioStreamPlayer2D>("Whisper");
    ASSERT_TRUE(wheels->is_playing() && whisper->is_playing());
    // Removing the cart doesn't free it, so the two players can still be read afterwards. With no
    // parent to own it any more, the test has to delete it itself.
    scenario->remove_child(cart);
    EXPECT_FALSE(wheels->is_playing());
    EXPECT_FALSE(whisper->is_playing());
    eng::delete_object(cart);
}

// --- the marchanta

constexpr int64_t ROW_DEF = 2; // her row's defence

// NOT_AN_ENEMY puts a plain node where the enemy would be, to show that having some child there is
// not enough to count as carrying.
enum class Cargo { CARRIED, NONE, NOT_AN_ENEMY };

struct CargoCase {
    Cargo cargo;
    int64_t def;
};

class MarchantaCargoTest : public CarriersTest, public ::testing::WithParamInterface<CargoCase> {};


TEST_P(MarchantaCargoTest, SheIsHardToHurtOnlyWhileSheCarriesAnEnemy) {
    heroine_at({0, -400});
    untouchable();
    Marchanta* m = nullptr;
    m = spawn<Marchanta>("marchanta", {0, 0}, [&](Marchanta& n) {
        eng::Node* put = n.get_node_or_null(eng::NodePath("PutEnemyHere"));
        // The scene comes with an enemy already in place, so the carried case changes nothing. The
        // other two free it at once, not queued, so it is out of the holder before the crate goes
        // in.
        if (GetParam().cargo == Cargo::CARRIED) return;
        put->get_child(0)->free();
        if (GetParam().cargo == Cargo::NOT_AN_ENEMY) {
            auto* crate = new eng::Node2D();
            crate->set_name("Crate");
            put->add_child(crate);
        }
    });
    frames(1);
    HurtboxEnemy* hb = hurtbox_of(m);
    EXPECT_EQ(hb->def, GetParam().def);
    EXPECT_EQ(m->is_carrying(), GetParam().cargo == Cargo::CARRIED);
    // The flag must be off exactly while she carries; the raised defence then outlasts a hit
    // instead of falling back.
    EXPECT_EQ(hb->defense_reset, GetParam().cargo != Cargo::CARRIED) << "held for every hit";
}

INSTANTIATE_TEST_SUITE_P(Carriers, MarchantaCargoTest,
                         ::testing::Values(CargoCase{Cargo::CARRIED, Marchanta::CARRYING_DEFENSE},
                                           CargoCase{Cargo::NONE, ROW_DEF}, CargoCase{Cargo::NOT_AN_ENEMY, ROW_DEF}));

TEST_F(CarriersTest, AHitWhileSheCarriesBarelyTouchesHerAndTheCarriedOnesDefeatEndsItAtOnce) {
    heroine_at({0, -400});
    untouchable();
    auto* carrying = spawn<Marchanta>("marchanta", {0, 0});
    // A second marchanta with an empty holder serves as the comparison: raising the defence of the
    // one that carries must not show on her.
    auto* alone = spawn<Marchanta>("marchanta", {200, 0}, [](Marchanta& n) {
        n.get_node_or_null(eng::NodePath("PutEnemyHere"))->get_child(0)->free();
    });
    frames(2);
    HurtboxEnemy* hb = hurtbox_of(carrying);
    const int64_t full = hb->hp_now;
    strong_hit(carrying);
    frames(1);
    EXPECT_GE(hb->hp_now, full - 1) << "only the least a hit does";
    EXPECT_GT(hb->hp_now, 0);
    EXPECT_EQ(hb->def, Marchanta::CARRYING_DEFENSE) << "still for the next hit";

    frames(40);
    defeat(carrying->get_node_or_null(eng::NodePath("PutEnemyHere/OctoLaser")));
    EXPECT_EQ(hb->def, ROW_DEF) << "at once";
    EXPECT_TRUE(hb->defense_reset);
    // Taken afresh, because the first hit may already have cost a point.
    const int64_t before = hb->hp_now;
    strong_hit(carrying);
    EXPECT_LE(hb->hp_now, before - 40) << "a hit tells again";
    EXPECT_EQ(hurtbox_of(alone)->def, ROW_DEF) << "the other one was never raised";
    EXPECT_FALSE(alone->is_carrying());
}

TEST_F(CarriersTest, OneMarchantasCargoLeavesAnothersDefenceAlone) {
    heroine_at({0, -400});
    untouchable();
    auto* first = spawn<Marchanta>("marchanta", {0, 0});
    auto* second = spawn<Marchanta>("marchanta", {200, 0});
    frames(2);
    defeat(first->get_node_or_null(eng::NodePath("PutEnemyHere/OctoLaser")));
    EXPECT_EQ(hurtbox_of(first)->def, ROW_DEF);
    EXPECT_EQ(hurtbox_of(second)->def, Marchanta::CARRYING_DEFENSE) << "hers still carries";
    // The raised value belongs on the hurtbox alone. If it were written into the row's data, the
    // next marchanta to read her defence from there would start out hardened.
    EXPECT_EQ(hurtbox_of(second)->data_enemy.get("def", 0).to_int(), ROW_DEF) << "the row keeps its defence";
}

TEST_F(CarriersTest, SheBacksAwayFromTheHeroineInFrontAndTurnsToHerBehind) {
    auto* m = spawn<Marchanta>("marchanta", {0, 0});
    EnemyBase* b = base_of(m);
    FakeHeroine* her = heroine_at({-600, 0});
    frames(2);
    ASSERT_EQ(b->state, "walk") << "woken by the view";
    // Facing right puts the heroine, who is about to appear at x = 60, in front of her.
    b->change_direction("1", false);
    m->get_node_as<eng::Timer>("TimerDirCoolDown")->stop();
    her->set_position({60, 0});
    ASSERT_TRUE(step_until([&] { return b->state == "walk-inverse"; }, 5));
    frames(2);
    // Moving left while the facing stays 1 is what tells backing away from simply turning round
    // and walking off.
    EXPECT_LT(m->velocity.x, 0.0) << "backing away while facing her";
    EXPECT_EQ(b->facing, 1);
}

} // namespace
} // namespace qv::test
