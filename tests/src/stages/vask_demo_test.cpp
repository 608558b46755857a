// The demo stage as a player meets it: every passage leads somewhere that answers it, every room
// covers the map cells its screens need, and a walk through the rooms with a save at the statue
// loads back into the room where she saved.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_node.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/io/config_file.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/control.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/doors/desert_ruins_door.hpp"
#include "src/game_objects/doors/door.hpp"
#include "src/game_objects/doors/door_interior.hpp"
#include "src/game_objects/doors/room_changer.hpp"
#include "src/game_objects/map/grid_window_size.hpp"
#include "src/game_objects/map/map_layer.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "src/game_objects/npc/cat.hpp"
#include "src/game_objects/npc/npc.hpp"
#include "src/game_objects/props/breakable_wall.hpp"
#include "src/game_objects/room/area_connection.hpp"
#include "src/game_objects/statues/statue_save.hpp"
#include "src/game_objects/train_station.hpp"
#include "src/autoload/achievments.hpp"
#include "engine/scene/tile_map.hpp"
#include "src/autoload/audio.hpp"
#include "src/ui_elements/minigame_loader.hpp"
#include "stages/vask/misc/roomdoom.hpp"
#include "src/ui/crafting_interface.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui/store_interface.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
// Relative on purpose: joined to the source root it gives the folder to search, whereas a leading
// slash would make the path join drop the root.
constexpr const char* STAGE = "stages/vask/";

std::string plain(const std::string& path) { return FuncsRoom::plain_path(path); }

// Every room scene of the stage, by scene path without extension.
std::vector<std::string> stage_rooms() {
    // The environment variable wins over the compiled-in macro, which lets one test binary run
    // against another source tree. A missing stage folder makes the directory iterator throw
    // rather than return an empty list.
    const char* source = std::getenv("QV_SOURCE_DIR");
    const fs::path root = source ? source : QV_SOURCE_DIR;
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root / STAGE)) {
        const std::string name = e.path().filename().string();
        const std::string suffix = ".scene.json";
        if (!e.is_regular_file() || !name.ends_with(suffix)) continue;
        // Forward slashes on each platform, since the result is compared with literals. For
        // example stages/vask/ruins/ruins_hall.scene.json loses its last 11 characters and becomes
        // stages/vask/ruins/ruins_hall.
        std::string rel = fs::relative(e.path(), root).generic_string();
        rel.resize(rel.size() - suffix.size());
        // Rooms are the scenes with a scenario.
        if (rel != "stages/vask/map" && rel != "stages/vask/map_full_travel") out.push_back(rel);
    }
    // Directory iteration has no fixed order; sorting makes the list come out the same on each
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Collects the node itself and all its descendants that are a T or derive from it, parents before
// children. The start node must not be null.
template <class T>
std::vector<T*> all_of(eng::Node* n) {
    std::vector<T*> out;
    // A std::function and not a plain lambda, because the walk has to call itself by name; it
    // captures itself and the result list by reference.
    std::function<void(eng::Node*)> walk = [&](eng::Node* at) {
        if (auto* t = dynamic_cast<T*>(at)) out.push_back(t);
        for (eng::Node* c : at->get_children()) walk(c);
    };
    walk(n);
    return out;
}

// Keeps one instance of each stage room, keyed by plain path, for tests that inspect how the rooms
// are laid out without playing them. The fixture owns these instances and deletes them, so a test
// that wants to put a room into the tree makes its own.
class VaskDemoContentTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The map cells are read from this file later. If it fails to load, set-up stops before a
        // room is made and the test body is skipped, but TearDown still runs, with an empty map.
        ASSERT_EQ(data_file.load("res://stages/vask/data.json"), eng::Error::OK);
        for (const std::string& path : stage_rooms()) rooms[path] = instance(path);
    }
    void TearDown() override {
        // The rooms go before the base fixture takes its world down, the reverse of the order in
        // SetUp. An entry is null if its scene failed to instance.
        for (auto& [path, node] : rooms)
            if (node) eng::delete_object(node);
        WorldTest::TearDown();
    }
    // Null means either that the stage has no such room or that its scene could not be instanced;
    // callers treat both as a broken destination.
    eng::Node* room_at(const std::string& path) {
        auto it = rooms.find(plain(path));
        return it == rooms.end() ? nullptr : it->second;
    }
    // Being a set, it tells whether an identifier exists in the room, not how many changers share
    // it.
    std::set<std::string> identifiers(eng::Node* r) {
        std::set<std::string> out;
        for (RoomChanger* c : all_of<RoomChanger>(r)) out.insert(c->identifier);
        return out;
    }

    eng::ConfigFile data_file;
    std::map<std::string, eng::Node*> rooms;
};

TEST_F(VaskDemoContentTest, EveryPassageLeadsToARoomThatAnswersIt) {
    // Without a lower bound, an empty list of rooms would let the loop below pass without checking
    // a thing.
    ASSERT_GE(rooms.size(), 6u);
    for (auto& [path, r] : rooms) {
        SCOPED_TRACE(path);
        ASSERT_NE(r, nullptr);
        for (RoomChanger* c : all_of<RoomChanger>(r)) {
            SCOPED_TRACE(c->get_name().str());
            // A changer without a destination only receives, or gets its destination from its room.
            if (c->path_destination.empty()) continue;
            eng::Node* there = room_at(c->path_destination);
            ASSERT_NE(there, nullptr) << c->path_destination;
            // One behind a building door names no changer: the door names the spot instead.
            if (!c->id_destination.empty()) {
                // The passage names the changer she comes out at, so that identifier has to exist
                // in the destination room, not in this one.
                EXPECT_TRUE(identifiers(there).count(c->id_destination)) << c->id_destination;
            }
        }
        // Unlike the changers above, these doors get no exemption for blank fields: each needs
        // both a room of the stage and an identifier that exists there.
        for (DesertRuinsDoor* d : all_of<DesertRuinsDoor>(r)) {
            SCOPED_TRACE(d->get_name().str());
            eng::Node* there = room_at(d->go_to);
            ASSERT_NE(there, nullptr) << d->go_to;
            EXPECT_TRUE(identifiers(there).count(d->id_destination)) << d->id_destination;
        }
        // Such a door holds just the name of a spot, and the room it leads to is known to a
        // changer in the same room that has no id_destination. It is enough that one of those
        // changers leads to a room with that spot under GameScenario.
        for (DoorInterior* d : all_of<DoorInterior>(r)) {
            SCOPED_TRACE(d->get_name().str());
            // What stands behind it leads where the spot it names is.
            bool found = false;
            for (RoomChanger* c : all_of<RoomChanger>(r))
                if (eng::Node* there = c->id_destination.empty() ? room_at(c->path_destination) : nullptr)
                    found = found || there->get_node_or_null(eng::NodePath("GameScenario/" + d->spawn_position_name));
            EXPECT_TRUE(found) << d->spawn_position_name;
        }
        // The connector rooms' ends come from the room itself.
        if (auto* connection = dynamic_cast<AreaConnection*>(r)) {
            // The connector test further down checks that the two changers carry these same paths
            // once the room is in the tree.
            EXPECT_NE(room_at(connection->destination_l), nullptr);
            EXPECT_NE(room_at(connection->destination_r), nullptr);
        }
    }
}

TEST_F(VaskDemoContentTest, TheCisternsSwimmersStartInItsWaterAndTheCartRollsBetweenItsMarkers) {
    eng::Node* cistern = room_at("stages/vask/ruins/ruins_cistern");
    ASSERT_NE(cistern, nullptr);
    auto* water = cistern->get_node_as<eng::TileMap>("GameScenario/WaterAreaTileMap");
    ASSERT_NE(water, nullptr);
    int swimmers = 0;
    for (eng::Node* e : cistern->get_node_or_null(eng::NodePath("GameScenario/Enemies"))->get_children()) {
        const std::string scene = e->get_filename();
        // The hands may stand outside the water, so they are neither checked nor counted; each
        // other enemy counts as a swimmer.
        if (scene.ends_with("zombie_hand")) continue;
        SCOPED_TRACE(scene);
        ++swimmers;
        // This position is relative to Enemies but is looked up in the water map's own
        // coordinates, so the check relies on both nodes sharing one origin.
        const eng::Vector2 at = static_cast<eng::Node2D*>(e)->get_position();
        EXPECT_NE(water->get_cellv(water->world_to_map(at)), eng::TileMap::INVALID_CELL);
    }
    // Keeps the loop from passing on an emptied enemy list.
    EXPECT_GE(swimmers, 5);
    eng::Node* cart = room_at("stages/vask/ruins/ruins_ossuary")->get_node_or_null(eng::NodePath("GameScenario/Enemies/CarretaNahua"));
    ASSERT_NE(cart, nullptr);
    // The limits are stored as node paths relative to the cart, so they are resolved from the cart
    // and not from the room.
    for (const char* limit : {"limit_l_position", "limit_r_position"})
        EXPECT_NE(cart->get_node_or_null(cart->get(limit).to_node_path()), nullptr) << limit;
}

TEST_F(VaskDemoContentTest, EachRoomCoversTheMapCellsOfItsScreens) {
    eng::Node* map = instance("stages/vask/map");
    ASSERT_NE(map, nullptr);
    const auto* fill = map->get_node_as<MapLayer>("BgColorTileMap");
    ASSERT_NE(fill, nullptr);
    std::set<NodeMap::Cell> covered;
    for (auto& [path, r] : rooms) {
        SCOPED_TRACE(path);
        const std::string name = GameInterface::room_name_of(path);
        std::string why;
        // `why` stays empty for a well-formed entry; otherwise it carries the reason, which the
        // next check prints.
        const std::vector<NodeMap::Cell> cells = NodeMap::cells_of_entry(data_file.get_value("map", name), &why);
        EXPECT_TRUE(why.empty()) << why;
        auto* grid = r->get_node_as<GridWindowSize>("GameScenario/CameraLimit/GridWindowSize");
        ASSERT_NE(grid, nullptr);
        // One cell for each screen: a room 3 screens wide and 2 high must list 6 cells.
        EXPECT_EQ(int64_t(cells.size()), grid->horizontal * grid->vertical);
        ASSERT_FALSE(cells.empty());
        // Relies on the cells being ordered by column. With the first cell in column 4 and the
        // last in column 6, the width is 6 - 4 + 1 = 3.
        EXPECT_EQ(cells.back().first - cells.front().first + 1, grid->horizontal) << "columns";
        for (const NodeMap::Cell& c : cells) {
            EXPECT_EQ(fill->get_cell(int(c.first), int(c.second)), 0) << c.first << "," << c.second;
            // insert reports false for a cell that is already in the set, which here means that an
            // earlier room, or this one, has claimed it.
            EXPECT_TRUE(covered.insert(c).second) << "two rooms on one cell";
        }
    }
    // Each covered cell was found filled above and the set holds no duplicates, so equal counts
    // leave no filled cell on the map without a room.
    EXPECT_EQ(covered.size(), fill->get_used_cells().size()) << "no cell belongs to no room";
    // This instance is not in `rooms`, so TearDown would not delete it.
    eng::delete_object(map);
}

// Checks the match in both directions: each button leads to a room with a station, and each room
// with a station has a button. Either half alone would miss a station added on one side.
TEST_F(VaskDemoContentTest, EveryStationOfTheTravelMapIsARoomWithAStation) {
    eng::Node* travel = instance("stages/vask/map_full_travel");
    ASSERT_NE(travel, nullptr);
    std::set<std::string> stations;
    for (eng::Node* b : travel->get_node("TextureBG/Buttons")->get_children()) {
        SCOPED_TRACE(b->get_name().str());
        EXPECT_TRUE(b->is_in_group("map_full_button"));
        eng::Node* there = room_at(b->get("scene_path").to_string());
        ASSERT_NE(there, nullptr);
        EXPECT_FALSE(all_of<TrainStation>(there).empty());
        // Stored in plain form so that the entries match the keys of `rooms` in the loop below.
        stations.insert(plain(b->get("scene_path").to_string()));
    }
    for (auto& [path, r] : rooms)
        if (!all_of<TrainStation>(r).empty()) {
            EXPECT_TRUE(stations.count(path)) << path << " has a station but no button";
        }
    EXPECT_GE(stations.size(), 2u);
    eng::delete_object(travel);
}

TEST_F(VaskDemoContentTest, AConnectorRoomLeadsBothWaysWhereItsInstanceSays) {
    eng::Node* corridor = instance("stages/vask/ruins/ruins_corridor");
    ASSERT_NE(corridor, nullptr);
    auto* connection = dynamic_cast<AreaConnection*>(corridor);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(corridor->get_filename(), "res://stages/vask/ruins/ruins_corridor");
    // The changers are read after the room has joined the tree, when the destinations set on the
    // room must have reached them. From here the corridor hangs under the fixture's room, so the
    // test does not delete it.
    room->add_child(corridor);
    auto* left = corridor->get_node_as<RoomChanger>("GameScenario/RoomChangerL");
    auto* right = corridor->get_node_as<RoomChanger>("GameScenario/RoomChangerR");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->path_destination, connection->destination_l);
    EXPECT_EQ(right->path_destination, connection->destination_r);
    EXPECT_TRUE(left->destination_exists());
    EXPECT_TRUE(right->destination_exists());
    EXPECT_EQ(left->identifier, "corridor_west");
    EXPECT_EQ(right->id_destination, "hall_west");
    // Nothing is checked afterwards; the corridor just has to get through a few live frames.
    tree.step_frames(3);
}

TEST_F(VaskDemoContentTest, EveryRoomScenarioListensForCommands) {
    for (auto& [path, r] : rooms) {
        SCOPED_TRACE(path);
        eng::Node* scenario = r ? r->get_node_or_null("GameScenario") : nullptr;
        // A room without a scenario has nothing to listen with and is passed over, as is one that
        // failed to instance; the passage test reports the latter.
        if (!scenario) continue;
        eng::Node* detect = scenario->get_node_or_null("CommandInputDetect");
        ASSERT_NE(detect, nullptr);
        EXPECT_TRUE(detect->has_signal("command_executed"));
    }
}

// --- the walk

class VaskDemoWalkTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The stage's own rooms play here, not the fixture's stand-ins.
        room->free();
        // Cleared so that code in the base fixture that still uses `room` does not meet a dangling
        // pointer.
        room = nullptr;
        vars->reset_data();
        data().set("save_name", "Walker");
    }
    // Looked up anew on each call and not kept, because a room change can replace her. Null while
    // there is no heroine.
    Voduvez* her() { return dynamic_cast<Voduvez*>(vars->Player.get()); }
    // Changes rooms as the game does and waits for her to stand in the new one.
    void go(const std::string& path) {
        // An ASSERT in a helper ends just that helper; the calling test carries on with the
        // failure recorded.
        ASSERT_TRUE(SceneChanger::singleton()->change_scene(path));
        // The path is reduced to the short name kept in the data, so stages/vask/ruins/ruins_hall
        // is awaited as ruins_hall.
        arrive(GameInterface::room_name_of(path));
    }
    // Starts no change of its own, so it also serves after she has walked through a passage or
    // taken the train.
    void arrive(const std::string& room_name) {
        // 600 frames, ten seconds at 60 a second, before giving up.
        for (int i = 0; i < 600; ++i) {
            Voduvez* v = her();
            // All of it must hold at once: the change is over, the data names the new room, and
            // she is ready and stands inside the current scene. The last part rules out a heroine
            // left over from the previous room.
            if (!SceneChanger::singleton()->changing_scene && data().get("current_room").to_string() == room_name && v &&
                v->is_character_ready() && v->get_tree() && tree.get_current_scene() && tree.get_current_scene()->is_a_parent_of(v))
                break;
            tree.step_frame();
        }
        // The loop ends in the same way on success and on time-out, so the name is checked again
        // here.
        ASSERT_EQ(data().get("current_room").to_string(), room_name);
        ASSERT_NE(her(), nullptr);
        tree.step_seconds(1.5); // a building door walks her out meanwhile
    }
    // Holds a direction until `done` holds or the time runs out; false then.
    bool walk(const char* dir, const std::function<bool()>& done, double seconds = 10) {
        hold(dir);
        bool ok = false;
        // The condition is tested before each step, so one that already holds costs no frame. A
        // limit of 3 seconds allows at most 180 frames.
        for (int i = 0; i < int(seconds * 60) && !(ok = done()); ++i) {
            tree.step_frame();
            // A one-line dialogue of a pickup is read at once.
            if (auto* d = dynamic_cast<eng::DialogueNode*>(tree.get_first_node_in_group(eng::DialogueNode::GROUP)))
                if (tree.is_paused()) d->advance();
        }
        // Released on failure too, or the direction would stay held for whatever the test does
        // next.
        let_go(dir);
        return ok;
    }
    // Reads every line said; true once `done` holds.
    bool read_until(const std::function<bool()>& done, double seconds = 10) {
        // Holds no direction, and advances a dialogue just while it has the tree paused. The check
        // after the loop gives a condition met in the very last frame its due.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            if (auto* d = dynamic_cast<eng::DialogueNode*>(tree.get_first_node_in_group(eng::DialogueNode::GROUP)))
                if (tree.is_paused()) d->advance();
            tree.step_frame();
        }
        return done();
    }
    bool in_room(const char* name) { return data().get("current_room").to_string() == name; }
    // True from the moment a change of room begins, which makes it the usual stop condition for
    // walking into a passage; arrive() then waits for it to clear.
    bool leaving() { return SceneChanger::singleton()->changing_scene; }
    // Without a heroine this is 0, so a "less than" condition would hold and a "greater than" one
    // would not.
    double x() { return her() ? her()->get_global_position().x : 0; }
    template <class T>
    T* in_scenario(const char* name) {
        // Goes through the current room's scenario, so the same name finds another node after each
        // change of room. The result is null while there is no scenario.
        eng::Node* scenario = vars->GameScenario.get();
        return scenario ? scenario->get_node_as<T>(name) : nullptr;
    }
    eng::Array owned(const char* key) { return data().get(key).to_array(); }
    // A press as the player makes it: the focused control hears it too.
    void press(const char* action) {
        // Press and release fall in separate frames, so code that looks at the input once a frame
        // sees both.
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, true));
        tree.step_frame();
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, false));
        tree.step_frame();
    }
};

TEST_F(VaskDemoWalkTest, InARoomTheHeroineAnswersItsCommands) {
    go("stages/vask/ruins/ruins_hall");
    eng::Node* detect = in_scenario<eng::Node>("CommandInputDetect");
    ASSERT_NE(detect, nullptr);
    // The content test just shows that the signal exists; this shows it is wired to the heroine
    // who is playing now.
    EXPECT_TRUE(detect->is_connected("command_executed", her(), "execute_command"));
}

TEST_F(VaskDemoWalkTest, ThroughTheStageWithASaveAtTheStatueAndBackIntoTheSavedRoom) {
    go("stages/vask/ruins/ruins_entrance");

    // Into the hall by the ruins door.
    her()->set_global_position({560, 335});
    // Half a second standing at the door before the press.
    tree.step_frames(30);
    tap("ui_up");
    ASSERT_TRUE(leaving());
    arrive("ruins_hall");
    EXPECT_NEAR(x(), 560, 1.0) << "at the door she came through";
    EXPECT_EQ(her()->facing, -1);

    // The save statue.
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 305; }));
    tree.step_frames(30);
    tap("ui_up");
    auto* statue = in_scenario<StatueSave>("StatueSave");
    ASSERT_NE(statue, nullptr);
    // The save is complete as soon as the button is tapped. Whatever she gains from here on, the
    // key, the ruby and the extra health, must be gone again after loading.
    ASSERT_TRUE(statue->has_saved());
    EXPECT_EQ(data().get("last_save_room_used").to_string(), "res://stages/vask/ruins/ruins_hall");
    EXPECT_TRUE(Savedata::singleton()->game_exists(0, "vask"));

    // Into the shrine through its building door, and the key and the treasure inside.
    ASSERT_TRUE(walk("ui_right", [&] { return leaving(); }));
    arrive("ruins_shrine");
    EXPECT_GT(x(), 60) << "walked out of the door";
    EXPECT_LT(x(), 120);
    // The door's name serves the change of room and must be used up once she has arrived.
    EXPECT_TRUE(vars->current_building_door.empty());
    ASSERT_TRUE(walk("ui_right", [&] { return owned("player_key_objects").has(int64_t(GVar::KEYS_OBJECTS::BRONZE_KEY)); }));
    ASSERT_TRUE(walk("ui_right", [&] { return data().get("player_treasures").to_dictionary().has(int64_t(GVar::TREASURES::RUBY)); }));

    // Back out into the hall, then west through the corridor to the station.
    ASSERT_TRUE(walk("ui_left", [&] { return leaving(); }));
    arrive("ruins_hall");
    EXPECT_GT(x(), 590);
    EXPECT_LT(x(), 640) << "walked out of the shrine's door";
    ASSERT_TRUE(walk("ui_left", [&] { return leaving(); }, 12));
    arrive("ruins_corridor");
    ASSERT_TRUE(walk("ui_left", [&] { return leaving(); }));
    arrive("ruins_station");
    EXPECT_NEAR(x(), 668, 1.0);

    // Over the pool, then through the bronze door that her key opens.
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 430; }));
    // She is set down on the far side, so the crossing itself is not tested. The door beyond
    // depends on the bronze key picked up in the shrine.
    her()->set_global_position({140, 159});
    ASSERT_TRUE(walk("ui_left", [&] { return leaving(); }));
    arrive("ruins_furnace");
    EXPECT_EQ(ThermalBar::singleton()->type, "heat");
    EXPECT_TRUE(ThermalBar::singleton()->is_active());

    // Along the furnace, taking what lies there, to its station.
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 175; }));
    // Nothing is pressed for these: she takes them by walking, and walk() reads their dialogues.
    // The health maximum of 55 is the base 50, seen again after loading, plus 5.
    EXPECT_TRUE(owned("levelup_items").has("furnace_heart"));
    EXPECT_EQ(data().get("player_hp_max").to_int(), 55);
    EXPECT_TRUE(owned("player_notes").has(int64_t(GVar::NOTES::ABOUT_VOLCAN_GAS)));
    tree.step_frames(30);
    tap("ui_up");
    // Gives the travel map a second to open before it is asked for.
    tree.step_seconds(1.0);
    auto* station = in_scenario<TrainStation>("TrainStation");
    ASSERT_NE(station, nullptr);
    eng::Node* map = station->get_map_travel_interface();
    ASSERT_NE(map, nullptr);
    auto* ruins = map->get_node_as<eng::Control>("TextureBG/Buttons/StationRuins");
    ASSERT_TRUE(ruins && ruins->is_visible());
    // The accept press goes to the control in focus, so the button is focused first.
    ruins->grab_focus();
    tap("ui_accept");
    // The journey takes its time before the room changes; arrive() then allows ten seconds more.
    tree.step_seconds(7.5);
    arrive("ruins_station");
    EXPECT_NEAR(x(), 560, 1.0) << "off the train where the station room's placeholder stands";

    // Loading the save puts her back in the hall as she was there.
    ASSERT_EQ(Savedata::singleton()->load_game(0, "vask"), eng::Error::OK);
    // Loading has filled the data, and the test changes the scene itself, using the room path that
    // came back with the save.
    go(data().get("current_room_path").to_string());
    EXPECT_TRUE(in_room("ruins_hall"));
    // The save predates all three gains, so key and ruby are missing and the health maximum drops
    // from 55 to 50.
    EXPECT_FALSE(owned("player_key_objects").has(int64_t(GVar::KEYS_OBJECTS::BRONZE_KEY)));
    EXPECT_FALSE(data().get("player_treasures").to_dictionary().has(int64_t(GVar::TREASURES::RUBY)));
    EXPECT_EQ(data().get("player_hp_max").to_int(), 50);
    // She stopped left of 305 to use the statue, so the save is not expected to restore her exact
    // position.
    EXPECT_NEAR(x(), 480, 1.0);
    eng::Node* scenario = vars->GameScenario.get();
    ASSERT_NE(scenario, nullptr);
    // The shared scenario pointer must belong to the scene now showing, not to the room left
    // behind.
    EXPECT_TRUE(tree.get_current_scene()->is_a_parent_of(scenario));
}

TEST_F(VaskDemoWalkTest, HerDeathInARoomReachesTheDeathScreenAndWithoutASaveTheSaveSlots) {
    go("stages/vask/ruins/ruins_entrance");
    auto* ui = dynamic_cast<GameInterface*>(vars->GameInterface.get());
    ASSERT_NE(ui, nullptr);
    eng::Node* hurt_box = her()->get("HurtBox").to_object_as<eng::Node>();
    ASSERT_NE(hurt_box, nullptr);
    // Taking exactly what she has brings her health to zero, whatever the starting value; the
    // death itself is then set off by the next call.
    hurt_box->call("reduce_hp", data().get("player_hp_now").to_int());
    hurt_box->call("call_death_player", eng::Value(her()), false);
    auto* screen = ui->get_node_as<eng::AnimationPlayer>("%AnimationPlayerDeath");
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->is_playing()) << "her dead signal reaches the interface of the room";
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 0.6);
    EXPECT_EQ(data().get("total_deaths").to_int(), 1);
    tap("ui_start");
    EXPECT_FALSE(tree.is_paused()) << "no pause while she lies dead";
    // Waits up to 900 frames for the save slots, which come next because this test has never
    // saved. The check after the loop tells arrival from time-out.
    for (int i = 0; i < 900 && plain(tree.get_current_scene()->get_filename()) != "src/screens/manage_savegame"; ++i)
        tree.step_frame();
    EXPECT_EQ(plain(tree.get_current_scene()->get_filename()), "src/screens/manage_savegame");
    // The time scale belongs to the engine, not to the room, so a value left at 0.6 would slow
    // down everything that follows.
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
}

// --- the arcade room

class ArcadeRoomTest : public VaskDemoWalkTest {
protected:
    // Null in any room other than the arcade.
    RoomDoom* arcade() { return dynamic_cast<RoomDoom*>(tree.get_current_scene()); }
    GameInterface* ui() { return dynamic_cast<GameInterface*>(vars->GameInterface.get()); }
    // The table as a build without the external game has it, or with it.
    void set_external_game_known(bool known) {
        // Works on the singleton's own table, by reference, so it has to be called before the room
        // is entered. An entry that is already there is kept and not replaced by a blank one.
        eng::Dictionary& table = Achievments::singleton()->AchievsData;
        if (known && !table.has("ach14")) table.set("ach14", eng::Dictionary());
        if (!known) table.erase("ach14");
    }
};

TEST_F(ArcadeRoomTest, TheMachineHoldsTheRoomUntilThePlayerLeavesTheGame) {
    go("stages/vask/ruins/ruins_shrine");
    ASSERT_TRUE(walk("ui_right", [&] { return leaving(); }, 12));
    arrive("roomdoom");
    ASSERT_NE(arcade(), nullptr);
    EXPECT_TRUE(Audio::singleton()->is_music_playing("beginning_of_darkness"));
    ASSERT_TRUE(walk("ui_right", [&] { return x() > 250; }));
    tree.step_frames(40);
    tap("ui_up");
    // Music, pause and input are shut off at the press, while the loader arrives later. In
    // between, the room is held with no game in it yet.
    EXPECT_FALSE(Audio::singleton()->is_playing_music);
    EXPECT_FALSE(ui()->get_can_pause());
    EXPECT_FALSE(her()->enabled_input);
    EXPECT_EQ(arcade()->get_loader(), nullptr);
    // Long enough for the delay between the press and the loader's appearance.
    tree.step_seconds(1.1);
    auto* loader = dynamic_cast<MinigameLoader*>(arcade()->get_loader());
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->get_parent(), arcade());
    EXPECT_FALSE(loader->is_running_module());
    tap("ui_up"); // the game's, not hers
    EXPECT_FALSE(her()->enabled_input);

    // Leaving takes ui_cancel held while ui_accept is pressed; the frame in between lets the hold
    // register first.
    hold("ui_cancel");
    tree.step_frame();
    tap("ui_accept");
    let_go("ui_cancel");
    // The loader goes at once, and with it everything the press had shut off comes back.
    EXPECT_EQ(arcade()->get_loader(), nullptr);
    EXPECT_TRUE(ui()->get_can_pause());
    EXPECT_TRUE(her()->enabled_input);
    EXPECT_TRUE(Audio::singleton()->is_music_playing("beginning_of_darkness"));
    // A second use opens a new game.
    tree.step_frames(40);
    tap("ui_up");
    tree.step_seconds(1.1);
    EXPECT_NE(arcade()->get_loader(), nullptr);
}

TEST_F(ArcadeRoomTest, LabelsFollowTheAchievementTable) {
    // Both states run in one test, each setting the table before the room is entered anew.
    for (bool known : {false, true}) {
        SCOPED_TRACE(known ? "the table has ach14" : "no ach14 in the table");
        set_external_game_known(known);
        go("stages/vask/misc/roomdoom");
        eng::Node* scenario = vars->GameScenario.get();
        ASSERT_NE(scenario, nullptr);
        // Without the entry this label is absent from the scenario, not merely hidden.
        EXPECT_EQ(scenario->get_node_or_null("Label") != nullptr, known);
        auto* label2 = scenario->get_node_as<eng::CanvasItem>("Label2");
        ASSERT_NE(label2, nullptr);
        // The second label exists in both cases but starts hidden; the signal reveals it just when
        // the table has the entry.
        EXPECT_FALSE(label2->is_visible());
        scenario->emit_signal("foo_bar");
        EXPECT_EQ(label2->is_visible(), known);
    }
}

// --- the refuge east of the ossuary

TEST_F(VaskDemoWalkTest, InTheRefugeSheBreaksTheStoreroomWallFindsTheToyAndTakesTheCatHome) {
    go("stages/vask/ruins/ruins_ossuary");
    // The ossuary's crowd stays out of this walk.
    if (eng::Node* crowd = in_scenario<eng::Node>("Enemies")) crowd->free();
    her()->set_global_position({1320, 143});
    tree.step_frames(10);
    ASSERT_TRUE(walk("ui_right", [&] { return leaving(); })) << x() << " " << her()->get_global_position().y << " " << her()->get_state_name();
    arrive("ruins_refuge");
    EXPECT_LT(x(), 80) << "in by the west passage";
    for (const char* name : {"Townsfolk/NPCGabriel", "Townsfolk/NPCMargaret", "Townsfolk/NPCKalev"})
        EXPECT_NE(in_scenario<NPC>(name), nullptr) << name;

    // Three blows bring the storeroom wall down for good.
    ASSERT_NE(in_scenario<BreakableWall>("Props/BreakableWall"), nullptr);
    ASSERT_TRUE(walk("ui_right", [&] { return x() > 400; }));
    hold("jump"); // over the pillar
    // The result is kept so that the jump button is released before an ASSERT can leave the test.
    const bool past_pillar = walk("ui_right", [&] { return x() > 460; }, 3);
    let_go("jump");
    ASSERT_TRUE(past_pillar);
    // This walk is meant to fail: four seconds against the wall show that it blocks, and leave her
    // within reach to strike it.
    ASSERT_FALSE(walk("ui_right", [&] { return x() > 600; }, 4)) << "the wall is in the way";
    // Looks the wall up again before each blow, and stops early if it is already gone. The 0.8
    // seconds keep the blows apart.
    for (int i = 0; i < 3 && in_scenario<BreakableWall>("Props/BreakableWall"); ++i) {
        tap("attack");
        tree.step_seconds(0.8);
    }
    EXPECT_EQ(in_scenario<BreakableWall>("Props/BreakableWall"), nullptr);
    // The flag outlasts the node, so it is what can keep the wall down on a later visit.
    EXPECT_TRUE(vars->has_flag("wall_destroyed_refuge_storeroom"));

    // The fish toy behind it, then the ginger cat by the tables.
    ASSERT_TRUE(walk("ui_right", [&] { return owned("player_key_objects").has(int64_t(GVar::KEYS_OBJECTS::FISH_TOY)); }));
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 480; }));
    hold("jump");
    const bool back = walk("ui_left", [&] { return x() < 420; }, 3);
    let_go("jump");
    ASSERT_TRUE(back);
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 262; }));
    tree.step_frames(45);
    tap("ui_up");
    EXPECT_TRUE(vars->has_flag("sophiacat1"));
    // The flag is set at the press, but the cat gets one more frame to leave the scene.
    tree.step_frame();
    EXPECT_EQ(in_scenario<Cat>("Townsfolk/Cat"), nullptr);
}

// The hall points at the shrine above it and the ossuary at the refuge beyond, each once: a
// marker the player takes away stays away.
TEST_F(VaskDemoWalkTest, TheStoryMarksItsPlacesOnTheMapOnceWithANotice) {
    const struct {
        const char* room;
        int64_t marker;
        eng::Array cell;
        const char* notice;
    } places[] = {{"stages/vask/ruins/ruins_hall", 12, eng::Array({int64_t(-2), int64_t(0)}), "MAP_MARK_SHRINE"},
                  {"stages/vask/ruins/ruins_ossuary", 13, eng::Array({int64_t(11), int64_t(1)}), "MAP_MARK_REFUGE"}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.room);
        // A fresh capture for each place, started before she enters, so that the notice found
        // belongs to this room.
        eng::LogCapture log;
        go(p.room);
        auto* ui = dynamic_cast<GameInterface*>(vars->GameInterface.get());
        ASSERT_NE(ui, nullptr);
        auto* map = dynamic_cast<NodeMap*>(ui->get_node2d_map());
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->get_mark_idx(p.cell), p.marker);
        // The marker's list must hold this one cell and nothing else, which also rules out a
        // double entry.
        EXPECT_EQ(data().get("map_markers").to_dictionary().get(p.marker).to_array(), eng::Array{eng::Value(p.cell)});
        const std::vector<std::string> shown = notices(log);
        EXPECT_NE(std::find(shown.begin(), shown.end(), eng::tr(p.notice)), shown.end());
        // A key that comes back unchanged would have no translation, and the check above would
        // then compare bare keys.
        EXPECT_NE(eng::tr(p.notice), p.notice);
        map->add_mark(-1, p.cell); // the player takes it off
        tree.step_frame();
        // She has to leave and come back, since the marker is pinned on entering.
        go("stages/vask/ruins/ruins_entrance");
        go(p.room);
        // The interface and its map are fetched again because the earlier pointer belongs to the
        // room she left. Here -1 means no marker on the cell.
        map = dynamic_cast<NodeMap*>(dynamic_cast<GameInterface*>(vars->GameInterface.get())->get_node2d_map());
        EXPECT_EQ(map->get_mark_idx(p.cell), -1) << "pinned once a play-through";
    }
}

// --- the laboratory west of the furnace

class LaboratoryTest : public VaskDemoWalkTest {
protected:
    GameInterface* ui() { return dynamic_cast<GameInterface*>(vars->GameInterface.get()); }
    CraftingInterface* panel() {
        // Looked up in the current scene, so it is null in a room without a bench. The local
        // `room` hides the fixture's member, which these tests have set to null.
        eng::Node* room = tree.get_current_scene();
        return room ? room->get_node_as<CraftingInterface>("CraftingInterface") : nullptr;
    }
    // An item she has never held has no entry and counts as 0.
    int64_t held(GVar::INVENTORY_ITEM item) {
        return data().get("player_inventory").to_dictionary().get(int64_t(item), int64_t(0)).to_int();
    }
};

TEST_F(LaboratoryTest, TheBenchOpensThePanelWithAcidAndHoldsHerAndThePauseUntilItCloses) {
    go("stages/vask/ruins/ruins_furnace");
    her()->set_global_position({60, 159});
    tree.step_frames(10);
    ASSERT_TRUE(walk("ui_left", [&] { return leaving(); }));
    arrive("ruins_laboratory");
    EXPECT_GT(x(), 300) << "in by the east passage";
    EXPECT_FALSE(ThermalBar::singleton()->is_active());
    ASSERT_NE(panel(), nullptr);
    bool made = false;
    // The callable writes to a local by reference, so `made` has to stay in scope for as long as
    // the signal can fire.
    panel()->connect("transmutation_made", eng::Callable::from_function(panel(), [&made](std::span<const eng::Value>) {
                         made = true;
                         return eng::Value();
                     }));

    // What lies on the floor on the way is what one silver element takes.
    ASSERT_TRUE(walk("ui_left", [&] { return x() < 152; }));
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::ACIDSULFUR), 1);
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::TEST_TUBE), 1);
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::MINERAL_AG), 1);
    tree.step_frames(40);
    tap("ui_up");
    // She is held from the press on, through the opening lines, and not just once the panel is up.
    EXPECT_FALSE(ui()->get_can_pause());
    EXPECT_FALSE(her()->enabled_input);
    ASSERT_TRUE(read_until([&] { return panel()->opened; }));
    EXPECT_FALSE(tree.is_paused()) << "the panel leaves the game running";
    EXPECT_FALSE(ui()->get_can_pause());
    EXPECT_FALSE(her()->enabled_input);

    auto* list = panel()->get_node_as<ListPage>("%ScrollContainerBtns");
    ASSERT_NE(list, nullptr);
    // Recipes and list entries share one order, so the index of the silver recipe also finds its
    // button.
    size_t silver = 0;
    while (silver < panel()->recipes().size() && panel()->recipes()[silver].key != "16_inv") ++silver;
    ASSERT_NE(list->entry_at(silver), nullptr);
    list->entry_at(silver)->grab_focus();
    tree.step_frames(3);
    tap("ui_accept");
    EXPECT_TRUE(made);
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::AG_ELEMT), 1);
    // The confirmation needs time to come up; an accept sent too soon would not be the one that
    // answers it.
    tree.step_seconds(0.5);
    tap("ui_accept"); // the confirmation
    tap("ui_cancel");
    // The cancel just starts the closing. The achievement, the pause and her input come together
    // when it has finished, half a second later.
    EXPECT_FALSE(Achievments::singleton()->is_ach_unlocked("ach8")) << "not before the panel has closed";
    tree.step_seconds(0.5);
    EXPECT_FALSE(panel()->is_visible());
    EXPECT_TRUE(ui()->get_can_pause());
    EXPECT_TRUE(her()->enabled_input);
    EXPECT_TRUE(Achievments::singleton()->is_ach_unlocked("ach8"));
}

TEST_F(LaboratoryTest, WithoutAcidSheOnlyTalksAndIsFreeAgainAfterwards) {
    go("stages/vask/ruins/ruins_laboratory");
    her()->set_global_position({150, 159});
    tree.step_frames(40);
    tap("ui_up");
    EXPECT_FALSE(ui()->get_can_pause());
    EXPECT_FALSE(her()->enabled_input);
    // No panel comes up here, so the end of the talk is recognised by her input coming back.
    ASSERT_TRUE(read_until([&] { return her()->enabled_input; }));
    EXPECT_TRUE(ui()->get_can_pause());
    EXPECT_FALSE(panel()->opened);
    EXPECT_FALSE(panel()->is_visible());
    EXPECT_FALSE(Achievments::singleton()->is_ach_unlocked("ach8"));
}

TEST_F(LaboratoryTest, AQuantityOfNothingMakesNothingAndEarnsNothing) {
    go("stages/vask/ruins/ruins_laboratory");
    // Enough for one of the first recipe, the one in focus as the panel opens.
    eng::Dictionary inv = data().get("player_inventory").to_dictionary();
    // The dictionary is shared with the data, so nothing is written back; held() below reads the
    // same 3.
    inv.set(int64_t(GVar::INVENTORY_ITEM::ACIDSULFUR), int64_t(3));
    inv.set(int64_t(GVar::INVENTORY_ITEM::SN_ELEMT), int64_t(2));
    inv.set(int64_t(GVar::INVENTORY_ITEM::FE_ELEMT), int64_t(1));
    her()->set_global_position({150, 159});
    tree.step_frames(40);
    tap("ui_up");
    ASSERT_TRUE(read_until([&] { return panel()->opened; }));
    tree.step_frames(3);
    // An enabled button proves that the ingredients suffice, so the zero quantity is the one
    // reason why nothing gets made.
    ASSERT_FALSE(panel()->get_node_as<eng::Button>("%BtnStartCraft")->is_disabled());
    // Called directly, because the quantity of 0 is the case under test.
    panel()->start_craft(0);
    EXPECT_FALSE(panel()->crafting);
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::ACIDSULFUR), 3);
    EXPECT_EQ(held(GVar::INVENTORY_ITEM::SUPERPOTIONHEALTH), 0);
    tap("ui_cancel");
    tree.step_seconds(0.5);
    EXPECT_TRUE(her()->enabled_input);
    EXPECT_TRUE(ui()->get_can_pause());
    EXPECT_FALSE(Achievments::singleton()->is_ach_unlocked("ach8"));
}

// --- the shop and the eating house east of the cistern

TEST_F(VaskDemoWalkTest, AtTheShopAndTheRestaurantSheIsHeldAndThePauseShutWhileTheStoreIsOpen) {
    // Enough for both purchases: the medallion takes 10 and leaves 990, then the nacatamal takes
    // 700 and leaves 290.
    data().set("player_money", int64_t(1000));
    go("stages/vask/ruins/ruins_cistern");
    if (eng::Node* crowd = in_scenario<eng::Node>("Enemies")) crowd->free();
    her()->set_global_position({640, 95});
    tree.step_frames(10);
    ASSERT_TRUE(walk("ui_right", [&] { return leaving(); }));
    arrive("ruins_shop");
    EXPECT_LT(x(), 80) << "in by the west passage";

    // One row for each store. The rows follow her route and share one purse, so their order
    // matters: the second room is entered from the first, and its money_after builds on the first
    // purchase.
    struct Stop {
        const char* room;
        int64_t type_store;
        double counter_x;   // where the one behind the counter is asked
        int64_t money_after; // the first entry bought: the medallion, then the nacatamal
    };
    for (const Stop& stop : {Stop{"ruins_shop", StoreInterface::SHOP, 204, 990}, Stop{"ruins_restaurant", StoreInterface::RESTAURANT, 200, 290}}) {
        SCOPED_TRACE(stop.room);
        if (!in_room(stop.room)) {
            ASSERT_TRUE(walk("ui_right", [&] { return leaving(); }));
            arrive(stop.room);
        }
        auto* ui = dynamic_cast<GameInterface*>(vars->GameInterface.get());
        auto* store = tree.get_current_scene()->get_node_as<StoreInterface>("StoreInterface");
        ASSERT_TRUE(ui && store);
        EXPECT_EQ(store->type_store, stop.type_store);
        // Stops up to 4 units short of the counter, past 200 in the shop and past 196 in the
        // restaurant.
        ASSERT_TRUE(walk("ui_right", [&] { return x() > stop.counter_x - 4; }));
        tree.step_frames(45); // the prompt comes up
        tap("ui_up");
        EXPECT_FALSE(ui->get_can_pause());
        EXPECT_FALSE(her()->enabled_input);
        // The keeper's greeting first, then the panel.
        tree.step_frames(2);
        // The greeting must already be showing while the store is still shut.
        EXPECT_FALSE(store->opened);
        EXPECT_NE(tree.get_first_node_in_group(eng::DialogueNode::GROUP), nullptr);
        ASSERT_TRUE(read_until([&] { return store->opened; }));
        tree.step_seconds(0.5);
        EXPECT_FALSE(tree.is_paused()) << "the store does not pause the room";
        press("ui_start");
        tree.step_frames(2);
        EXPECT_FALSE(tree.is_paused()) << "nor does the pause menu open over it";
        EXPECT_FALSE(her()->enabled_input);

        press("ui_accept"); // into buying
        tree.step_frames(3);
        ASSERT_EQ(store->current_func, "buy");
        press("ui_accept"); // one of the first entry
        tree.step_frames(2);
        EXPECT_EQ(data().get("player_money").to_int(), stop.money_after);
        // The first cancel leaves buying, the second closes the store.
        press("ui_cancel");
        press("ui_cancel");
        tree.step_seconds(0.5);
        EXPECT_FALSE(store->opened);
        EXPECT_FALSE(store->is_visible());
        EXPECT_TRUE(ui->get_can_pause());
        EXPECT_TRUE(her()->enabled_input);
        EXPECT_FALSE(tree.is_paused());
    }
    // Exactly one of each, so no press bought twice. The medallion goes to the key objects, the
    // nacatamal to the counted inventory.
    EXPECT_EQ(owned("player_key_objects").count(int64_t(GVar::KEYS_OBJECTS::MAGIC_MEDALLION)), 1);
    EXPECT_EQ(data().get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::NACATAMAL), 0).to_int(), 1);
}

} // namespace
} // namespace qv::test
