/*
 * Steps one interior building door through its timed sequences and reads back the fake heroine's
 * logged calls, the sounds and the animation last assigned. She meets the door in two ways:
 * already standing in it when it is added, which plays the way out, or moved onto it later, which
 * plays the way in. The last two tests use no door and run only the arrival in a new room. Going
 * in writes vars->current_building_door and the arrival clears it, so a test sets or checks that
 * name before stepping time.
 */
#include <gtest/gtest.h>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/doors/door_interior.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* DOOR = "src/game_objects/doors/door_interior";
constexpr eng::Vector2 AWAY{300, 0};
constexpr eng::Vector2 IN_DOOR{0, 0};

// A room root that runs the arrival through a building door, as the rooms reached by one do.
class ArrivalRoom : public eng::Node {
    ENG_CLASS(ArrivalRoom, eng::Node)
public:
    static void bind_members(eng::ClassBinder<ArrivalRoom>&) {}
    // Adding this node to the tree is what starts the arrival, so the door name has to be set
    // before add_child.
    void _ready() override { DoorInterior::arrive_through_building_door(this); }
};
ENG_REGISTER_CLASS(ArrivalRoom);

class DoorInteriorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        her = add_heroine(AWAY);
    }
    // The default name is written before the test's own setup runs, so a setup can still replace
    // it.
    DoorInterior* add_door(const std::function<void(DoorInterior&)>& setup = {}) {
        DoorInterior* d = place<DoorInterior>(DOOR, {0, 0}, [&](DoorInterior& door) {
            door.spawn_position_name = "ShopDoorOut";
            if (setup) setup(door);
        });
        if (d) d->connect("closed", eng::Callable::from_function(d, [this](std::span<const eng::Value>) {
                           ++closed;
                           return eng::Value();
                       }));
        return d;
    }
    // The animation last played, running or done.
    static std::string playing(DoorInterior* d) {
        auto* anim = d->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        return anim ? anim->get_assigned_animation().str() : std::string();
    }
    // Moves her and lets the physics see it.
    void step_to(eng::Vector2 at) {
        her->set_position(at);
        // Without this frame the overlap with the door would not have been noticed when the test
        // reads the result.
        tree.step_frame();
    }

    FakeHeroine* her = nullptr;
    int closed = 0;
};

TEST_F(DoorInteriorTest, StandingInItAsTheRoomStartsSheIsWalkedOutAndItCloses) {
    // She is moved before the door is added, so the first frame already finds her inside; this is
    // what makes it a walk out and not a walk in.
    her->set_position(IN_DOOR);
    DoorInterior* door = add_door();
    ASSERT_NE(door, nullptr);
    const size_t shuts = played("door_simple_close_short");
    tree.step_frame();
    EXPECT_EQ(playing(door), "opened");
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(vars->current_building_door.empty()) << "an arrival names nothing";

    // The checks bracket each deadline. She has not moved at 0.45 s but has at 0.55 s, so the wait
    // is about 0.5 s; she still walks at 0.75 s and has stopped at 0.85 s, about 0.3 s later.
    tree.step_seconds(0.45);
    EXPECT_FALSE(her->log.called("move")) << "half a second in the doorway";
    tree.step_seconds(0.1);
    EXPECT_EQ(her->log.last_args("move"), (eng::Array{eng::Vector2(1, 0)}));
    EXPECT_EQ(playing(door), "close");
    tree.step_seconds(0.2);
    EXPECT_FALSE(her->log.called("stop_move"));
    tree.step_seconds(0.1);
    EXPECT_TRUE(her->log.called("stop_move")) << "after 0.3 s of walking";
    EXPECT_EQ(closed, 0) << "the door is still closing";
    EXPECT_FALSE(her->enabled_input);

    tree.step_seconds(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(her->enabled_input);
    EXPECT_EQ(played("door_simple_close_short"), shuts + 1);
    EXPECT_EQ(playing(door), "idle");
}

TEST_F(DoorInteriorTest, WalkingInNamesWhereSheComesOutAndWalksHerIn) {
    // The flip turns the walking direction: an unmirrored door walks her out with (1, 0), and this
    // one walks her in with the same vector.
    DoorInterior* door = add_door([](DoorInterior& d) { d.set_scale_x(-1); });
    ASSERT_NE(door, nullptr);
    tree.step_seconds(0.6); // the room has been running
    const size_t opens = played("door_simple_open");
    step_to(IN_DOOR);
    EXPECT_EQ(vars->current_building_door, "ShopDoorOut");
    EXPECT_FALSE(her->enabled_input);
    EXPECT_EQ(playing(door), "open");
    EXPECT_EQ(played("door_simple_open"), opens + 1);
    EXPECT_FALSE(door->get_node_as<eng::Timer>("Timer2")->is_stopped());
    EXPECT_FALSE(her->log.called("move"));
    tree.step_seconds(0.5);
    // Mirrored, the way in is to the right.
    EXPECT_EQ(her->log.last_args("move"), (eng::Array{eng::Vector2(1, 0)}));
    // The way in ends with door_simple_close, a different sound from the door_simple_close_short
    // of the way out, so an absolute count is enough.
    EXPECT_EQ(played("door_simple_close"), 1u);
    // Nothing behind this door takes her anywhere: she is given back her input.
    tree.step_seconds(2.0);
    EXPECT_TRUE(her->enabled_input);
}

TEST_F(DoorInteriorTest, AnInactiveDoorOrAWaitingHandleIgnoresHer) {
    struct Case {
        const char* name;
        bool active;
        const char* handle;
    };
    // Each row breaks one condition only: the first door is inactive with no name waiting, the
    // second is active while a name waits.
    const Case cases[] = {{"inactive", false, ""}, {"a handle not yet consumed", true, "OtherDoor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars->current_building_door = c.handle;
        DoorInterior* door = add_door([&](DoorInterior& d) { d.active = c.active; });
        tree.step_seconds(0.6);
        step_to(IN_DOOR);
        tree.step_frames(2);
        EXPECT_TRUE(her->enabled_input);
        // In the second row "OtherDoor" must survive; a door that reacted would have overwritten
        // it with "ShopDoorOut".
        EXPECT_EQ(vars->current_building_door, c.handle);
        EXPECT_EQ(playing(door), "idle");
        door->free();
        // She has to be outside again before the next door is added, or that door would take her
        // for someone arriving.
        step_to(AWAY);
    }
}

TEST_F(DoorInteriorTest, AnInactiveDoorIsTintedAndTurnsWhiteAgain) {
    DoorInterior* door = add_door([](DoorInterior& d) { d.active = false; });
    auto* sprite = door->get_node_as<eng::CanvasItem>("DoorInterior");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->get_modulate(), eng::Color::html("ff0000"));
    door->active = true;
    door->refresh_modulate();
    EXPECT_EQ(sprite->get_modulate(), eng::Color(1, 1, 1, 1));
}

TEST_F(DoorInteriorTest, TheRoomPutsHerAtTheNamedNodeAMomentAfterItStartsAndForgetsTheName) {
    auto* spot = new eng::Node2D();
    spot->set_name("ShopDoorOut");
    spot->set_position({77, -5});
    // The spot hangs under the scenario and not under the arriving root, so the search has to
    // reach beyond that root's own children.
    scenario->add_child(spot);
    vars->current_building_door = "ShopDoorOut";
    room->add_child(new ArrivalRoom());
    // Nothing has happened after 0.25 s and all is done after 0.35 s, so the placing falls between
    // the two, and the name is kept until then.
    tree.step_seconds(0.25);
    EXPECT_EQ(her->get_position(), AWAY);
    EXPECT_EQ(vars->current_building_door, "ShopDoorOut");
    tree.step_seconds(0.1);
    EXPECT_EQ(her->get_global_position(), eng::Vector2(77, -5));
    EXPECT_TRUE(vars->current_building_door.empty());
}

TEST_F(DoorInteriorTest, ANameTheRoomLacksIsReportedAndForgotten) {
    eng::LogCapture log;
    // The second entry is a path leading upwards instead of a plain name, and it has to be turned
    // down just like the unknown one.
    for (const char* name : {"NoSuchNode", "../GameInterface"}) {
        SCOPED_TRACE(name);
        vars->current_building_door = name;
        room->add_child(new ArrivalRoom());
        tree.step_seconds(0.35);
        EXPECT_EQ(her->get_position(), AWAY);
        EXPECT_TRUE(vars->current_building_door.empty()) << "the next building door must work";
    }
    EXPECT_EQ(log.count("to come out of a building at"), 2u);
}

} // namespace
} // namespace qv::test
