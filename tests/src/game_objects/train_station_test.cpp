/*
 * Plays through a heroine's visit to a train station, from the request with ui_up to a ride, a
 * closed map or the story's event. The fixture writes the room and the visited rooms into the
 * saved data before a station is placed, and the travel map's buttons and focus follow from them.
 * Tests then send taps and step the tree, so a check holds for a known moment after the request.
 * The station's signal is counted apart from the map, which separates a request that was refused
 * from a map that is merely late.
 */
#include <gtest/gtest.h>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/ui/control.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/train_station.hpp"
#include "src/scripts/map_full_travel.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

// The path that ties the room to the StationRuins button: with another path in the saved data no
// button gets the focus.
constexpr const char* HERE = "res://stages/vask/ruins/ruins_station";

class TrainStationTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // She stands at the origin, where add_station also puts the station, so a tap reaches it
        // without any walking.
        her = add_heroine({0, 0});
        data().set("current_room", "ruins_station");
        data().set("current_room_path", HERE);
        // Both stations count as visited by default, which leaves the furnace as a destination to
        // ride to.
        data().set("visited_rooms", eng::Array{"ruins_station", "ruins_furnace"});
    }
    TrainStation* add_station(bool active = true) {
        TrainStation* s = place<TrainStation>("src/game_objects/train_station", {0, 0}, [&](TrainStation& st) { st.active = active; });
        // Counts the requests the station lets through; a tap it ignores leaves the number as it
        // was.
        if (s) s->connect("interact_requested", eng::Callable::from_function(s, [this](std::span<const eng::Value>) {
                           ++asked;
                           return eng::Value();
                       }));
        tree.step_frames(3);
        return s;
    }
    MapFullTravel* travel_map(TrainStation* s) { return dynamic_cast<MapFullTravel*>(s->get_map_travel_interface()); }
    eng::Control* button(MapFullTravel* map, const char* name) {
        return map->get_node_as<eng::Control>(eng::NodePath(std::string("TextureBG/Buttons/") + name));
    }
    // Asks at the station and waits for the map.
    MapFullTravel* open_map(TrainStation* s) {
        tap("ui_up");
        // Long enough for the map to show: it is still hidden 0.7 s after the tap and visible at
        // 0.9 s.
        tree.step_seconds(0.9);
        return travel_map(s);
    }

    FakeHeroine* her = nullptr;
    int asked = 0;
};

TEST_F(TrainStationTest, AnInactiveStationShowsItsShutDoorAndOffersNoPrompt) {
    TrainStation* s = add_station(false);
    EXPECT_TRUE(s->get_node_as<eng::CanvasItem>("Door")->is_visible());
    EXPECT_TRUE(s->get_node_as<eng::CollisionShape2D>("InteractableArea2DIndicator/CollisionShape2D")->is_disabled());
    tap("ui_up");
    // Longer than the wait in open_map, so a delayed effect of the tap would have shown by now.
    tree.step_seconds(1.0);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(her->enabled_input);
    // Room scripts switch it on from the story's flags.
    s->set_active(true);
    tree.step_frames(3);
    EXPECT_FALSE(s->get_node_as<eng::CanvasItem>("Door")->is_visible());
    tap("ui_up");
    EXPECT_EQ(asked, 1);
}

TEST_F(TrainStationTest, AskingOpensTheTravelMapAMomentLaterOnTheStationsSheHasSeen) {
    // Replaces the fixture's list before the station is placed, leaving the furnace out so that
    // its button has a reason to be hidden.
    data().set("visited_rooms", eng::Array{"ruins_station"});
    TrainStation* s = add_station();
    EXPECT_FALSE(ui->enabled_quicksave) << "no quick save at a station";
    MapFullTravel* map = travel_map(s);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_parent(), room) << "over the room, not in its scenario";
    EXPECT_FALSE(map->is_visible());
    tap("ui_up");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(s->opened_menu);
    // Pause and her input are taken at the request itself, while the map is still hidden, so she
    // cannot walk off during the delay.
    EXPECT_FALSE(ui->get_can_pause());
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(her->log.called("stop_move"));
    tree.step_seconds(0.7);
    EXPECT_FALSE(map->is_visible());
    tree.step_seconds(0.2);
    EXPECT_TRUE(map->is_visible());
    EXPECT_EQ(played("paper_get"), 1u);
    EXPECT_TRUE(button(map, "StationRuins")->has_focus()) << "the station she stands in";
    EXPECT_TRUE(button(map, "StationRuins")->is_visible());
    EXPECT_FALSE(button(map, "StationFurnace")->is_visible()) << "not visited yet";
    // A second request while the map is open is ignored.
    tap("ui_up");
    EXPECT_EQ(asked, 1);
}

TEST_F(TrainStationTest, ChoosingTheStationSheStandsInKeepsTheMapOpen) {
    TrainStation* s = add_station();
    MapFullTravel* map = open_map(s);
    ASSERT_NE(map, nullptr);
    // The focus starts on the station of this room, so accepting at once asks for a ride to where
    // she already is.
    tap("ui_accept");
    EXPECT_EQ(played("ui_incorrect"), 1u);
    EXPECT_TRUE(map->is_visible());
    EXPECT_FALSE(map->is_travelling());
}

TEST_F(TrainStationTest, ARideIsTheBlackScreenAndSixSecondsInSilence) {
    // Started first, so that the silence during the ride is a change the test can see.
    Audio::singleton()->play_music("beginning_of_darkness");
    // Leftovers of an earlier room change. They are filled in so that the empty values at the end
    // prove a clearing and not just a default.
    vars->current_room_changer = "stale";
    vars->current_building_door = "Stale";
    TrainStation* s = add_station();
    MapFullTravel* map = open_map(s);
    ASSERT_NE(map, nullptr);
    button(map, "StationFurnace")->grab_focus();
    EXPECT_EQ(map->get_current_station_button(), button(map, "StationFurnace"));
    tap("ui_accept");
    EXPECT_TRUE(map->is_travelling());
    EXPECT_FALSE(Audio::singleton()->is_music_playing("beginning_of_darkness"));
    EXPECT_EQ(played("train_start"), 1u);
    // Nothing takes her off the train once it left.
    tap("ui_cancel");
    EXPECT_TRUE(map->is_visible());
    // Counted from the accept, the end sound is absent at 4.9 s and there at 5.1 s. The scene
    // change has not begun at 5.1 s and has by 7.1 s.
    tree.step_seconds(1.0 + 3.9); // the black screen, then the ride
    EXPECT_EQ(played("train_end"), 0u);
    tree.step_seconds(0.2);
    EXPECT_EQ(played("train_end"), 1u);
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene);
    tree.step_seconds(2.0);
    EXPECT_TRUE(SceneChanger::singleton()->changing_scene);
    EXPECT_TRUE(vars->current_room_changer.empty()) << "she steps off where the station room puts her";
    EXPECT_TRUE(vars->current_building_door.empty());
    EXPECT_EQ(data().get("current_room_changer").to_string(), "");
    EXPECT_EQ(data().get("current_building_door").to_string(), "");
}

TEST_F(TrainStationTest, PuttingTheMapAwayGivesHerBackToThePlayer) {
    TrainStation* s = add_station();
    MapFullTravel* map = open_map(s);
    ASSERT_NE(map, nullptr);
    tap("ui_cancel");
    EXPECT_EQ(played("ui_cancel"), 1u);
    // The map goes away with a short delay: it still shows right after the tap and is gone 0.25 s
    // later.
    EXPECT_TRUE(map->is_visible());
    tree.step_seconds(0.25);
    EXPECT_FALSE(map->is_visible());
    EXPECT_TRUE(ui->get_can_pause());
    EXPECT_TRUE(her->enabled_input);
    EXPECT_FALSE(s->opened_menu);
}

TEST_F(TrainStationTest, TheConfirmationPanelRidesToTheFocusedStationOrPutsTheMapAway) {
    TrainStation* s = add_station();
    MapFullTravel* map = open_map(s);
    ASSERT_NE(map, nullptr);
    eng::Node* panel = map->get_node_or_null("TextureBG/TravelStationIndication");
    ASSERT_NE(panel, nullptr);
    // Emitting the signal stands for a click and leaves the focus on the station button, which is
    // what the panel reads as the destination.
    panel->get_node("BtnSelect")->emit_signal("pressed");
    EXPECT_FALSE(map->is_travelling()) << "the focused station is this room's";
    panel->get_node("BtnExit")->emit_signal("pressed");
    tree.step_seconds(0.25);
    EXPECT_FALSE(map->is_visible());
    // Opening again works only if closing has reset the station, as a request is ignored while the
    // map is open.
    map = open_map(s);
    button(map, "StationFurnace")->grab_focus();
    map->get_node("TextureBG/TravelStationIndication/BtnSelect")->emit_signal("pressed");
    EXPECT_TRUE(map->is_travelling());
}

TEST_F(TrainStationTest, WithoutAButtonForThisRoomNoStationHasFocus) {
    // Written before the station is placed. No button belongs to this room, so accepting has no
    // destination.
    data().set("current_room_path", "res://stages/vask/ruins/ruins_hall");
    TrainStation* s = add_station();
    MapFullTravel* map = open_map(s);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->get_current_station_button(), nullptr);
    tap("ui_accept");
    EXPECT_FALSE(map->is_travelling());
}

TEST_F(TrainStationTest, BeforeTheStorysRideTheStationLeadsIntoIt) {
    TrainStation* s = add_station();
    // Set on a station already in the room, so the flag has to be read when she asks.
    s->go_to_train_event = true;
    // She faces the other way from the stored 1, so that value cannot be a copy of her own facing.
    her->facing = -1;
    eng::LogCapture log;
    tap("ui_up");
    tree.step_seconds(0.9);
    EXPECT_TRUE(vars->has_flag("train_event"));
    EXPECT_EQ(data().get("player_facing").to_int(), 1);
    EXPECT_TRUE(log.contains("stages/vask/amerithia/train_event_1")) << "asked for, though this stage has no such room yet";
    EXPECT_FALSE(travel_map(s)->is_visible());
}

} // namespace
} // namespace qv::test
