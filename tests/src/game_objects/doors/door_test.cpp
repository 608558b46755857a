/*
 * Checks when a door opens, what it spends or records in doing so, and whether it shuts again.
 * Most tests put a fake heroine on a door at the origin and take her away again, then read the
 * door's state, leaf positions, sounds and flags. Keys, items and flags live in save data that the
 * helpers edit in place, so what one round of a loop leaves behind reaches the next unless it is
 * reset. The sealed door, skull door and early-access barrier borrow the same fixture at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/doors/door.hpp"
#include "src/game_objects/doors/ea_barrier.hpp"
#include "src/game_objects/doors/sealed_door.hpp"
#include "src/game_objects/doors/skull_door.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* DOOR = "src/game_objects/doors/door";
constexpr eng::Vector2 AWAY{300, 0};
constexpr eng::Vector2 AT_DOOR{0, 0};
using Inv = GVar::INVENTORY_ITEM;
using Key = GVar::KEYS_OBJECTS;

class DoorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        her = add_heroine(AWAY);
    }
    // A door whose room has been running for a while, unless `fresh`.
    Door* add_door(int64_t type, const std::function<void(Door&)>& setup = {}, bool fresh = false) {
        // The type is set before the test's own setup, so that setup works on a door that already
        // has its kind.
        Door* d = place<Door>(DOOR, {0, 0}, [&](Door& door) {
            door.set_type_door(type);
            if (setup) setup(door);
        });
        // A door treats someone present at the start differently, opening silently and without
        // asking for a key. The half second gets past that phase; with `fresh` no frame has run
        // when the door is returned.
        if (d && !fresh) tree.step_seconds(0.5);
        return d;
    }
    void come() {
        her->set_position(AT_DOOR);
        // The frames let the physics report the overlap and the door answer it before the test
        // looks.
        tree.step_frames(2);
    }
    void leave() {
        her->set_position(AWAY);
        tree.step_frames(2);
    }
    // Appends to the stored array itself, so a key stays carried until the test replaces the
    // array.
    void carry(Key key) { data().get("player_key_objects").to_array().push_back(int64_t(key)); }
    // Sets the count outright and does not add to it, so a repeated call starts the item afresh.
    void hold_items(Inv item, int64_t count) { data().get("player_inventory").to_dictionary().set(int64_t(item), count); }
    // An item that was never stored reads as 0, the same as one that is used up.
    int64_t items(Inv item) { return data().get("player_inventory").to_dictionary().get(int64_t(item), 0).to_int(); }

    FakeHeroine* her = nullptr;
};

TEST_F(DoorTest, ItNamesItselfAfterItsKind) {
    // Indexed by the door type itself, so the order here must follow the type values, and a new
    // type needs its name at the matching place.
    const char* names[] = {"DoorBoss", "DoorSacrifice", "DoorBronzeKey", "DoorSilverKey",
                           "DoorGoldenKey", "DoorJadeKey", "DoorAmethystKey"};
    for (int64_t t = Door::BOSS; t <= Door::AMETHYST_KEY; ++t) {
        SCOPED_TRACE(names[t]);
        Door* d = add_door(t, {}, true);
        EXPECT_EQ(d->get_name(), names[t]);
        EXPECT_EQ(d->is_in_group("doors"), t == Door::BOSS) << "the boss opens its doors by this group";
        d->free();
    }
}

TEST_F(DoorTest, EachKindOpensForItsOwnCondition) {
    struct Case {
        const char* name;
        int64_t type;
        bool locked;
        int64_t needed;
        std::vector<Key> carried;
        bool opens;
    };
    const Case cases[] = {
        {"a locked boss door", Door::BOSS, true, 0, {}, false},
        {"an unlocked boss door", Door::BOSS, false, 0, {}, true},
        {"a sacrifice door still counting", Door::SACRIFICE, true, 2, {}, false},
        {"a sacrifice door with nothing to count", Door::SACRIFICE, true, 0, {}, true},
        {"a bronze door without its key", Door::BRONZE_KEY, true, 0, {}, false},
        {"a bronze door with it", Door::BRONZE_KEY, true, 0, {Key::BRONZE_KEY}, true},
        {"a silver door with a bronze key", Door::SILVER_KEY, true, 0, {Key::BRONZE_KEY}, false},
        {"a silver door with its key", Door::SILVER_KEY, true, 0, {Key::SILVER_KEY}, true},
        {"a golden door with the gold key", Door::GOLDEN_KEY, true, 0, {Key::GOLD_KEY}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each row with no keys; otherwise the bronze key of one row would still be carried
        // in the later ones.
        data().set("player_key_objects", eng::Array());
        for (Key k : c.carried) carry(k);
        // Sounds add up over the whole test, so each row compares with its own starting count: a
        // row that opens expects one more, a row that stays shut expects the same.
        const size_t sounds = played("door_boss_open");
        Door* d = add_door(c.type, [&](Door& door) {
            door.door_locked = c.locked;
            door.ide_sacrifice_door = "crypt";
            door.sacrificies_needed = c.needed;
        });
        come();
        EXPECT_EQ(d->is_opened, c.opens);
        EXPECT_EQ(played("door_boss_open"), sounds + (c.opens ? 1 : 0));
        // She leaves before the next door is placed, since one that found her in the doorway at
        // its start would open whatever its condition.
        leave();
        d->free();
    }
}

TEST_F(DoorTest, AKeyOpensItsDoorEveryTimeAndTheDoorShutsBehindHer) {
    carry(Key::BRONZE_KEY);
    Door* d = add_door(Door::BRONZE_KEY);
    auto* anim = d->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // The second visit shows that the key still works after the door has shut, so opening did not
    // use it up.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        come();
        EXPECT_TRUE(d->is_opened);
        // One second is enough for the opening to finish, which is why the leaf positions can be
        // compared exactly.
        tree.step_seconds(1.0);
        // Opened, the leaves rest where an open door keeps them.
        EXPECT_EQ(d->get_node_as<eng::Node2D>("Top")->get_position().y, Door::OPEN_TOP_Y);
        EXPECT_EQ(d->get_node_as<eng::Node2D>("Bottom")->get_position().y, Door::OPEN_BOTTOM_Y);
        leave();
        EXPECT_FALSE(d->is_opened);
        EXPECT_TRUE(anim->is_playing()) << "closing";
        tree.step_seconds(1.0);
        // y grows downwards, so the top leaf opens to a smaller y and the bottom leaf to a larger
        // one. Closing reverses both, hence the opposite comparisons.
        EXPECT_GT(d->get_node_as<eng::Node2D>("Top")->get_position().y, Door::OPEN_TOP_Y);
        EXPECT_LT(d->get_node_as<eng::Node2D>("Bottom")->get_position().y, Door::OPEN_BOTTOM_Y);
    }
    EXPECT_EQ(played("door_boss_close"), 2u);
    EXPECT_TRUE(data().get("player_key_objects").to_array().has(int64_t(Key::BRONZE_KEY))) << "keys are kept";
}

TEST_F(DoorTest, AJadeKeyIsSpentOncePerDoorAndThatDoorIsGoneLater) {
    struct Case {
        const char* name;
        int64_t type;
        Inv key;
    };
    const Case cases[] = {{"jade", Door::JADE_KEY, Inv::JADEKEY}, {"amethyst", Door::AMETHYST_KEY, Inv::AMETHYSTKEY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two keys are held so that a second spending would show: the count goes from 2 to 1 at
        // the first visit and must still be 1 after the second.
        hold_items(c.key, 2);
        Door* d = add_door(c.type, [](Door& door) { door.ide_jade_key = "tomb"; });
        come();
        EXPECT_TRUE(d->is_opened);
        EXPECT_EQ(items(c.key), 1);
        EXPECT_TRUE(vars->has_flag("jadekey_tomb")) << "both kinds write the same prefix";
        EXPECT_EQ(ui->log.last_args("update_hud_values"), (eng::Array{false}));
        tree.step_seconds(1.0);
        // Checked only after the opening has had a second to run; from then on leaving no longer
        // shuts the door.
        EXPECT_TRUE(d->not_close_again);
        leave();
        EXPECT_TRUE(d->is_opened) << "never closes again";
        come();
        EXPECT_EQ(items(c.key), 1) << "spent once";
        d->free();
        // The next visit finds no door.
        eng::ObjectRef<Door> again = add_door(c.type, [](Door& door) { door.ide_jade_key = "tomb"; }, true);
        tree.step_frame();
        EXPECT_FALSE(again.is_valid());
        // Both kinds write "jadekey_tomb", so without this reset the flag of the jade round would
        // remove the amethyst door before it could be tried.
        data().set("flags", eng::Array());
        leave();
    }
}

TEST_F(DoorTest, AJadeDoorWithoutAKeyLeftStaysShutAndSaysWhatItNeeds) {
    struct Case {
        const char* name;
        int64_t type;
        Inv key;
        const char* notice;
    };
    const Case cases[] = {{"jade", Door::JADE_KEY, Inv::JADEKEY, "A jade key would open this door"},
                          {"amethyst", Door::AMETHYST_KEY, Inv::AMETHYSTKEY, "An amethyst key would open this door"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold_items(c.key, 0);
        Door* d = add_door(c.type, [](Door& door) { door.ide_jade_key = "vault"; });
        // The capture starts once the door stands, so only messages from the visit are compared.
        // The one-element list also fails if the notice is repeated during the two frames.
        eng::LogCapture log;
        come();
        EXPECT_FALSE(d->is_opened);
        EXPECT_FALSE(vars->has_flag("jadekey_vault"));
        EXPECT_EQ(notices(log), (std::vector<std::string>{c.notice}));
        leave();
        d->free();
    }
}

TEST_F(DoorTest, StandingInTheDoorwayAsTheRoomStartsOpensItAtOnceAndSilently) {
    her->set_position(AT_DOOR);
    // The test hands her no silver key: being in the doorway at the start is enough, so that she
    // is never shut inside the leaves.
    Door* d = add_door(Door::SILVER_KEY, {}, true);
    tree.step_frames(2);
    EXPECT_TRUE(d->is_opened);
    // After two frames the leaves are already at their final places, so they were set there and
    // did not slide.
    EXPECT_EQ(d->get_node_as<eng::Node2D>("Top")->get_position().y, Door::OPEN_TOP_Y);
    EXPECT_EQ(d->get_node_as<eng::Node2D>("Bottom")->get_position().y, Door::OPEN_BOTTOM_Y);
    EXPECT_EQ(d->get_node_as<eng::CanvasItem>("Center")->get_modulate().a, 0);
    EXPECT_EQ(played("door_boss_open"), 0u);
    // Its solid leaves only come once the room has settled.
    EXPECT_TRUE(d->SolidTop->is_disabled());
    tree.step_seconds(0.5);
    EXPECT_FALSE(d->SolidTop->is_disabled());
    EXPECT_FALSE(d->SolidBottom->is_disabled());
}

TEST_F(DoorTest, ADefeatedBossLeavesItsDoorOpenForGood) {
    // The flag is in place before the door is added, as it would be on a visit after the fight.
    vars->add_flag("defeated_gatekeeper");
    Door* d = add_door(Door::BOSS, [](Door& door) { door.ide_boss = "gatekeeper"; });
    EXPECT_TRUE(d->is_opened);
    come();
    leave();
    EXPECT_TRUE(d->is_opened);
}

TEST_F(DoorTest, ASacrificeDoorUnlocksOnceWhenItsCountIsDone) {
    // Puts a record in the store first. The test never saves again, so a flag found in
    // stored_record below was written there by the unlocking itself.
    ASSERT_EQ(Savedata::singleton()->save_game(), eng::Error::OK);
    int realtime = 0;
    Door* d = add_door(Door::SACRIFICE, [](Door& door) {
        door.ide_sacrifice_door = "crypt";
        door.sacrificies_needed = 2;
        door.no_repeat_sacrifice_completed = true;
    });
    d->connect("sacrifice_completed_realtime", eng::Callable::from_function(d, [&](std::span<const eng::Value>) {
                   ++realtime;
                   return eng::Value();
               }));
    // With two needed, the first defeat leaves one to go and the second unlocks. She stays away
    // throughout, so the door opens without anyone coming to it.
    scenario->emit_signal("enemy_defeated", "bat");
    EXPECT_FALSE(d->is_opened);
    EXPECT_TRUE(d->door_locked);
    scenario->emit_signal("enemy_defeated", "bat");
    EXPECT_FALSE(d->door_locked);
    EXPECT_TRUE(d->is_opened);
    EXPECT_EQ(realtime, 1);
    EXPECT_TRUE(vars->has_flag("door_sacrifice_unlocked_crypt"));
    EXPECT_TRUE(stored_record().get("flags").to_array().has("door_sacrifice_unlocked_crypt")) << "held without saving";
    // More defeats after the unlock do not unlock it again.
    const size_t sounds = played("door_boss_open");
    scenario->emit_signal("enemy_defeated", "bat");
    // A defeat without a name is tried as well, because an empty name also counts as a defeat.
    scenario->emit_signal("enemy_defeated", "");
    EXPECT_EQ(realtime, 1);
    EXPECT_EQ(played("door_boss_open"), sounds);
}

TEST_F(DoorTest, AnUnlockedSacrificeDoorOpensAsTheRoomSettlesOnALaterVisit) {
    vars->add_flag("door_sacrifice_unlocked_crypt");
    int completed = 0;
    Door* d = add_door(Door::SACRIFICE, [&](Door& door) {
        door.ide_sacrifice_door = "crypt";
        door.sacrificies_needed = 3;
        // Connected during setup, before any frame has run, so an early emission would be counted
        // too.
        door.connect("sacrifice_completed", eng::Callable::from_function(&door, [&](std::span<const eng::Value>) {
                         ++completed;
                         return eng::Value();
                     }));
    }, true);
    // The flag alone does not open the door on placing; this happens while the room settles, and
    // the three still needed are then dropped to 0.
    EXPECT_FALSE(d->is_opened);
    tree.step_seconds(0.5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(d->sacrificies_needed, 0);
    EXPECT_TRUE(d->is_opened);
    come();
    leave();
    EXPECT_TRUE(d->is_opened) << "an unlocked sacrifice door stays open";
}

TEST_F(DoorTest, ARoomScriptFinishesACountByHand) {
    Door* d = add_door(Door::SACRIFICE, [](Door& door) { door.ide_sacrifice_door = "altar"; door.sacrificies_needed = 5; });
    // Lowering the count to 1 makes the next defeat the last one. The handler is then called
    // directly, with no enemy and no signal from the scenario.
    d->sacrificies_needed = 1;
    d->_on_EnemyDefeated("");
    EXPECT_TRUE(d->is_opened);
    EXPECT_TRUE(vars->has_flag("door_sacrifice_unlocked_altar"));
}

// --- sealed door, skull door, early-access barrier

TEST_F(DoorTest, ASealedDoorBreaksForARoomScriptOnceAndForAll) {
    auto* sealed = place<SealedDoor>("src/game_objects/doors/sealed_door", {0, 0}, [](SealedDoor& s) {
        s.ide_flag = "chapel";
        s.frame_seal = 2;
    });
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(sealed->get_node_as<eng::Sprite>("Wall/Seal2")->get_frame(), 2);
    int finished = 0;
    sealed->connect("open_animation_finished", eng::Callable::from_function(sealed, [&](std::span<const eng::Value>) {
                        ++finished;
                        return eng::Value();
                    }));
    sealed->open_door();
    // No frame has passed since open_door, so the flag is recorded at once and does not wait for
    // the animation to end.
    EXPECT_TRUE(vars->has_flag("sealed_door_opened_chapel"));
    EXPECT_EQ(played("crystal_soul_get3"), 1u);
    tree.step_seconds(1.5);
    EXPECT_EQ(played("door_opening"), 1u) << "called by the opening";
    EXPECT_EQ(finished, 1);
    // The wall stops blocking only through this shape, so a finished animation alone would not
    // prove that the way is open.
    EXPECT_TRUE(sealed->get_node_as<eng::CollisionShape2D>("Wall/Shape")->is_disabled());

    // Held by reference because the door is expected to free itself within the next frame.
    eng::ObjectRef<SealedDoor> later = place<SealedDoor>("src/game_objects/doors/sealed_door", {0, 0},
                                                         [](SealedDoor& s) { s.ide_flag = "chapel"; });
    tree.step_frame();
    EXPECT_FALSE(later.is_valid());
}

TEST_F(DoorTest, ASealedDoorWithoutAFlagNeverOpens) {
    auto* sealed = place<SealedDoor>("src/game_objects/doors/sealed_door", {0, 0});
    sealed->open_door();
    tree.step_seconds(1.5);
    EXPECT_EQ(played("crystal_soul_get3"), 0u);
    EXPECT_FALSE(sealed->get_node_as<eng::CollisionShape2D>("Wall/Shape")->is_disabled());
    // The bare prefix is what an empty id would produce; once set, it would be shared by every
    // sealed door without an id.
    EXPECT_FALSE(vars->has_flag("sealed_door_opened_"));
}

TEST_F(DoorTest, TheSkullDoorOpensOnlyForTheSkullKey) {
    auto* skull = place<SkullDoor>("src/game_objects/doors/skull_door", {0, 0});
    auto* anim = skull->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    come();
    EXPECT_EQ(anim->get_assigned_animation(), "idle");
    // She steps out before getting the key, so that the second try is a new entry into the
    // trigger.
    leave();
    carry(Key::SKULLKEY);
    come();
    EXPECT_EQ(anim->get_assigned_animation(), "open");
    EXPECT_EQ(played("terrific_death2"), 1u);
    EXPECT_EQ(played("kryvon_death"), 1u);
    tree.step_seconds(1.0);
    EXPECT_TRUE(skull->get_node_as<eng::CollisionShape2D>("Wall/Shape")->is_disabled());
}

TEST_F(DoorTest, TheEarlyAccessBarrierStandsOnlyInEarlyAccessBuilds) {
    struct Case {
        const char* build;
        bool stands;
    };
    for (const Case& c : {Case{"early", true}, Case{"beta", false}, Case{"", false}}) {
        SCOPED_TRACE(c.build);
        // Lives for one round of the loop, so a tag has to be created before the barrier is placed
        // and is destroyed before the next row. The row with an empty name creates none.
        std::optional<FeatureTags> tags;
        if (*c.build) tags.emplace(std::initializer_list<std::string>{c.build});
        eng::ObjectRef<EaBarrier> barrier = place<EaBarrier>("src/game_objects/doors/ea_barrier", {0, 0});
        tree.step_frame();
        EXPECT_EQ(barrier.is_valid(), c.stands);
        // Only the barrier that stays needs freeing; the others are gone already, and touching
        // them would be an error.
        if (barrier.is_valid()) barrier->free();
    }
}

} // namespace
} // namespace qv::test
