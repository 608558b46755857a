/*
 * Follows a passage between rooms from both ends. Leaving tests put a changer on a live heroine
 * and check that the destination's name, her facing and the scene change are set, or that nothing
 * is touched. Arriving tests build a detached Arrival node and add it to the scenario in one step,
 * so the ready steps run in the order the children were added. The handle
 * vars->current_room_changer links the two ends: it must be set before the arrival, and it is
 * cleared as she spawns.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/characters/playable_character.hpp"
#include "src/game_objects/doors/desert_ruins_door.hpp"
#include "src/game_objects/doors/room_changer.hpp"
#include "src/game_objects/room/stuck_fixer.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* CHANGER = "src/game_objects/doors/room_changer";
constexpr const char* SOMEWHERE = "res://tests/rooms/test_room";

class RoomChangerTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // What arrives is laid out before it enters the room, as a room scene is.
        arrival = new eng::Node2D();
        arrival->set_name("Arrival");
    }
    void TearDown() override {
        // An arrival that never entered the tree has no parent to free it. One that did belongs to
        // the scenario, and freeing it here as well would be a second free.
        if (!arrival->get_parent()) arrival->free();
        WorldTest::TearDown();
    }
    RoomChanger* changer_at(eng::Vector2 at, const std::function<void(RoomChanger&)>& setup, eng::Node* parent = nullptr) {
        auto* c = instance_as<RoomChanger>(CHANGER);
        if (!c) return nullptr;
        // The setup and position come before add_child because the changer compares its identifier
        // with the handle in its ready step; values set later would come too late.
        setup(*c);
        c->set_position(at);
        (parent ? parent : arrival)->add_child(c);
        return c;
    }
    PlayableCharacter* placeholder_at(eng::Vector2 at) {
        auto* p = new PlayableCharacter();
        p->set_name("PlayableCharacter");
        p->set_position(at);
        // Add this after the changers. Siblings become ready in the order they were added, and a
        // changer has to move the placeholder before its own ready step uses the position to spawn
        // her.
        arrival->add_child(p);
        return p;
    }
    // The room part enters: every ready step runs in order.
    void arrive() { scenario->add_child(arrival); }
    eng::Node2D* arrival = nullptr;
    // Gives null when no player is set or when it is of another type, so callers assert on it
    // first.
    Voduvez* spawned() const { return dynamic_cast<Voduvez*>(vars->Player.get()); }
    // Counts a changer's player_positioned.
    void count_positioned(RoomChanger* c) {
        // Has to be connected before arrive(), since the signal is sent during the ready steps.
        c->connect("player_positioned", eng::Callable::from_function(c, [this](std::span<const eng::Value>) {
                       ++positioned;
                       return eng::Value();
                   }));
    }
    int positioned = 0;
};

// --- leaving

TEST_F(RoomChangerTest, SomethingThatCannotLeaveThroughItPassesWithoutEffect) {
    struct Case {
        const char* name;
        const char* destination;
        int64_t hp;
        bool heroine;
    };
    // Each row spoils a single condition and keeps the others good, so a row that fails points at
    // the check that is missing.
    const Case cases[] = {
        {"a destination that does not exist", "res://stages/vask/nowhere", 50, true},
        {"no destination", "", 50, true},
        {"a heroine without hit points", SOMEWHERE, 0, true},
        {"a body that is not a player", SOMEWHERE, 50, false},
    };
    add_floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars->current_room_changer = "before";
        // Written in every row, so the 0 of the third does not carry over to the fourth.
        data().set("player_hp_now", c.hp);
        eng::Node2D* body = nullptr;
        if (c.heroine) {
            body = spawn_heroine(0);
        } else {
            auto* crate = new eng::StaticBody2D();
            crate->set_collision_layer(2);
            add_box_shape(crate, {6, 6});
            crate->set_position({0, -10});
            scenario->add_child(crate);
            body = crate;
        }
        ASSERT_NE(body, nullptr);
        RoomChanger* changer = changer_at({0, -10}, [&](RoomChanger& r) {
            r.path_destination = c.destination;
            r.id_destination = "far_side";
        }, scenario);
        // One frame is enough for a working passage in the next test, so three would show an
        // unwanted one.
        tree.step_frames(3);
        EXPECT_EQ(vars->current_room_changer, "before");
        EXPECT_FALSE(SceneChanger::singleton()->changing_scene);
        if (c.heroine) {
            EXPECT_TRUE(body->get("enabled_input").to_bool());
        }
        changer->free();
        body->free();
        // Lets the physics drop the freed body and trigger before the next row puts new ones in
        // the same place.
        tree.step_frame();
    }
}

TEST_F(RoomChangerTest, WalkingInNamesTheCounterpartAndChangesTheRoomAFrameLater) {
    add_floor();
    Voduvez* her = spawn_heroine(0);
    ASSERT_NE(her, nullptr);
    // Her facing has to be carried over to the next room through the save data, so it is set by
    // hand and looked up there afterwards.
    her->facing = -1;
    RoomChanger* changer = changer_at({0, -10}, [](RoomChanger& r) {
        r.path_destination = SOMEWHERE;
        r.id_destination = "west_door";
    }, scenario);
    ASSERT_NE(changer, nullptr);
    // A single frame starts the change but leaves the old room standing, so her input and timers
    // can still be read.
    tree.step_frame();
    EXPECT_EQ(vars->current_room_changer, "west_door");
    EXPECT_EQ(data().get("player_facing").to_int(), -1);
    EXPECT_FALSE(her->enabled_input);
    auto* invulnerable = her->get_node_as<eng::Timer>("Timers/TimeInvencibility");
    ASSERT_NE(invulnerable, nullptr);
    EXPECT_FALSE(invulnerable->is_stopped());
    // The timer has already run for part of the frame, hence the tolerance around half a second.
    EXPECT_NEAR(invulnerable->get_time_left(), 0.5, 0.05);
    EXPECT_TRUE(SceneChanger::singleton()->changing_scene);
}

// --- arriving

TEST_F(RoomChangerTest, TheMatchingChangerPutsThePlaceholderOnItsEntryPointBeforeSheSpawns) {
    struct Case {
        const char* name;
        int64_t direction;
        eng::Vector2 entry; // from the changer
        double rotation;
        double scale_x;
    };
    // The entry point lies on the side she comes in from. With the changer at (200, -60), left
    // gives (184, -60) and down gives (200, -12). Right is the left changer mirrored by its scale,
    // while up and down are turned.
    const Case cases[] = {
        {"left", RoomChanger::LEFT, {-16, 0}, 0, 1},
        {"up", RoomChanger::UP, {0, -32}, 90, 1},
        {"right", RoomChanger::RIGHT, {16, 0}, 0, -1},
        {"down", RoomChanger::DOWN, {0, 48}, -90, 1},
    };
    add_floor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        positioned = 0;
        // Set again in every row, because spawning in the row before has emptied it.
        vars->current_room_changer = "east_door";
        const eng::Vector2 at(200, -60);
        RoomChanger* changer = changer_at(at, [&](RoomChanger& r) {
            r.identifier = "east_door";
            r.set_direction(c.direction);
        });
        count_positioned(changer);
        placeholder_at({-100, -1});
        arrive();
        EXPECT_NEAR(changer->get_rotation_degrees(), c.rotation, 1e-9);
        EXPECT_EQ(changer->get_scale().x, c.scale_x);
        // No frame has run yet, so the placeholder was moved within the ready steps themselves.
        EXPECT_EQ(positioned, 1);
        tree.step_frames(3);
        Voduvez* her = spawned();
        ASSERT_NE(her, nullptr);
        // Spawned where the entry point was, before gravity takes her.
        EXPECT_NEAR(her->get_global_position().x, at.x + c.entry.x, 1e-6);
        // Gravity can pull her down during the three frames, so y gets a wide tolerance while x
        // has to match.
        EXPECT_NEAR(her->get_global_position().y, at.y + c.entry.y, 2.0);
        arrival->free();
        // The freed node is replaced at once, so the next row and TearDown both find a valid
        // arrival.
        arrival = new eng::Node2D();
        arrival->set_name("Arrival");
        tree.step_frame();
    }
}

TEST_F(RoomChangerTest, OfTwoChangersWithOneNameTheLastToBeReadyWinsAndBothSaySo) {
    vars->current_room_changer = "gate";
    RoomChanger* first = changer_at({100, -1}, [](RoomChanger& r) { r.identifier = "gate"; });
    count_positioned(first);
    RoomChanger* second = changer_at({300, -1}, [](RoomChanger& r) { r.identifier = "gate"; });
    count_positioned(second);
    PlayableCharacter* marker = placeholder_at({0, -1});
    arrive();
    EXPECT_EQ(positioned, 2);
    // Both changers move the marker, first to 100 - 16 = 84 and then to 300 - 16 = 284; the later
    // one overwrites the earlier.
    EXPECT_EQ(marker->get_position(), eng::Vector2(284, -1));
    tree.step_frames(3); // she spawns, so nothing is left waiting
}

TEST_F(RoomChangerTest, AnEmptyNameMatchesTheEmptyHandleAndAnotherNameDoesNot) {
    vars->current_room_changer = "";
    changer_at({120, -1}, [](RoomChanger& r) { r.identifier = "named"; });
    changer_at({240, -1}, [](RoomChanger& r) { r.identifier = ""; });
    PlayableCharacter* marker = placeholder_at({0, -1});
    arrive();
    // 240 - 16 = 224 belongs to the unnamed changer; the named one would have left the marker at
    // 104.
    EXPECT_EQ(marker->get_position(), eng::Vector2(224, -1));
    tree.step_frames(3);
}

TEST_F(RoomChangerTest, AChangerInsideAGroupLooksBesideItsParent) {
    vars->current_room_changer = "deep";
    auto* passages = new eng::Node2D();
    passages->set_name("Passages");
    passages->set_position({50, 0});
    arrival->add_child(passages);
    changer_at({100, -1}, [](RoomChanger& r) {
        r.identifier = "deep";
        r.get_parent_double = true;
    }, passages);
    // One that looks only among its siblings finds nothing there.
    changer_at({300, -1}, [](RoomChanger& r) { r.identifier = "deep"; }, passages);
    PlayableCharacter* marker = placeholder_at({0, -1});
    arrive();
    // The group's offset counts: 50 + 100 - 16 = 134. The second changer is ready later, so if it
    // had found the marker it would have won with 50 + 300 - 16 = 334.
    EXPECT_EQ(marker->get_position(), eng::Vector2(134, -1));
    tree.step_frames(3);
}

TEST_F(RoomChangerTest, ThePlaceholderTakesTheHandleSoNoLaterChangerMatchesAndTheFixerWorks) {
    add_floor();
    vars->current_room_changer = "door";
    changer_at({100, -1}, [](RoomChanger& r) { r.identifier = "door"; });
    placeholder_at({0, -1});
    arrive();
    // Read before any frame is stepped, so the handle is already taken during the arrival itself.
    EXPECT_TRUE(vars->current_room_changer.empty()) << "taken as she spawns";
    tree.step_frames(3);
    Voduvez* her = spawned();
    ASSERT_NE(her, nullptr);
    // A changer that enters later under the same name finds no passage to place.
    RoomChanger* late = changer_at({400, -1}, [](RoomChanger& r) { r.identifier = "door"; }, scenario);
    count_positioned(late);
    EXPECT_EQ(positioned, 0);
    // And her stuck fixer lifts her again, which it never does while a passage arrives.
    her->set_position({her->get_position().x, -50});
    auto* fixer = her->get_node_as<StuckFixer>("HurtBoxPlayer/StuckFixer");
    ASSERT_NE(fixer, nullptr);
    fixer->fix();
    // One call lifts her by one unit, from -50 to -51, as up is negative y.
    EXPECT_NEAR(her->get_position().y, -51, 1e-9);
}

// --- the trigger

TEST_F(RoomChangerTest, ItsTriggerIsItsOwnSizedAndTintedByItsDestination) {
    RoomChanger* a = changer_at({0, 0}, [](RoomChanger& r) {
        r.set_size_area(24);
        r.set_offset_area(-20);
        r.set_path_destination(SOMEWHERE);
    });
    RoomChanger* b = changer_at({100, 0}, [](RoomChanger& r) { r.set_path_destination("res://stages/vask/nowhere"); });
    arrive();
    auto* sa = a->get_node_as<eng::CollisionShape2D>("CollisionShape2D");
    auto* sb = b->get_node_as<eng::CollisionShape2D>("CollisionShape2D");
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(sb, nullptr);
    // With a shape shared between instances, sizing one trigger would resize the other as well.
    EXPECT_NE(sa->get_shape().get(), sb->get_shape().get());
    auto* ra = dynamic_cast<eng::RectangleShape2D*>(sa->get_shape().get());
    auto* rb = dynamic_cast<eng::RectangleShape2D*>(sb->get_shape().get());
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->get_extents().y, 24);
    // This changer was given no size and keeps its default of 104, untouched by the 24 of its
    // neighbour.
    EXPECT_EQ(rb->get_extents().y, 104);
    EXPECT_EQ(sa->get_position().y, -20);
    // Green marks a destination that exists, red one that does not.
    EXPECT_EQ(sa->get_modulate(), eng::Color::html("00ff10"));
    EXPECT_EQ(sb->get_modulate(), eng::Color::html("ff0000"));
}

// --- the ruins door

TEST_F(RoomChangerTest, ARuinsDoorLeadsOnAskingAndRefusesAMissingRoomBeforeTakingHerInput) {
    add_floor();
    Voduvez* her = spawn_heroine(0);
    ASSERT_NE(her, nullptr);
    eng::LogCapture log;
    DesertRuinsDoor* door = place<DesertRuinsDoor>("src/game_objects/doors/desert_ruins_door", {0, 0}, [](DesertRuinsDoor& d) {
        d.go_to = "res://stages/vask/nowhere";
        d.id_destination = "inside";
        d.player_facing = 1;
    });
    ASSERT_NE(door, nullptr);
    vars->current_room_changer = "before";
    tree.step_frames(3);
    // The destination is checked before anything is changed, so after the refusal her input, the
    // handle and the scene changer must all be as they were.
    tap("ui_up");
    EXPECT_TRUE(log.contains("no room \"res://stages/vask/nowhere\""));
    EXPECT_TRUE(her->enabled_input);
    EXPECT_EQ(vars->current_room_changer, "before");
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene);

    // The same door is used again, so go_to is read at each press and not only when the door is
    // placed.
    door->go_to = SOMEWHERE;
    tree.step_seconds(1.0); // the prompt shows again
    tap("ui_up");
    EXPECT_FALSE(her->enabled_input);
    EXPECT_EQ(vars->current_room_changer, "inside");
    // This is the facing set on the door, which decides how she stands in the next room.
    EXPECT_EQ(data().get("player_facing").to_int(), 1);
    EXPECT_TRUE(SceneChanger::singleton()->changing_scene);
}

} // namespace
} // namespace qv::test
