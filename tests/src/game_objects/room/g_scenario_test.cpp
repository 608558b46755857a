/*
 * Tests the node that runs a room: what it does to the camera, the shared handles, the thermal
 * gauge, the music and the map achievement when it enters the tree. One test loads the demo room
 * whole; the others mostly add a scenario without children and read the effect in vars, ThermalBar
 * or Achievments. Some effects are there as soon as add_child returns, while the move into the
 * interface's view and the map count need frames. So the order of setting fields, adding the node
 * and stepping the tree matters throughout.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/zip_writer.hpp"

namespace qv::test {

namespace {

class GScenarioTest : public RoomTest {
protected:
    static constexpr const char* DEMO_ROOM = "stages/vask/ruins/ruins_entrance";

    // Returns null if the scene does not load, with the failure already recorded. The caller
    // checks for that and then adds the node to the tree.
    eng::Node* load_demo_room() {
        mount_repository();
        // The sound bank is read when the singletons start, before the content was there.
        if (Audio* audio = Audio::singleton()) audio->load_bank();
        eng::Ref<eng::PackedScene> scene;
        std::string error;
        EXPECT_EQ(eng::ResourceLoader::load_scene(DEMO_ROOM, scene, true, &error), eng::Error::OK) << error;
        return scene ? scene->instance() : nullptr;
    }

    GScenario* bare_scenario(const std::string& condition) {
        auto* s = new GScenario();
        s->set_name("GameScenario");
        // Set before add_child, because the scenario acts on its climate while it enters; a value
        // written later would miss the gauge.
        s->thermal_condition = condition;
        room->add_child(s);
        return s;
    }
};

TEST_F(GScenarioTest, DemoRoomEntersInOrderAndMovesIntoTheInterfaceView) {
    eng::Node* demo = load_demo_room();
    ASSERT_NE(demo, nullptr);
    // Capture begins before the room is added, so errors logged during its entry count in the
    // check further down.
    eng::LogCapture log;
    room->add_child(demo);

    auto* ui = demo->get_node_as<GameInterface>("GameInterface");
    auto* scenario = demo->get_node_as<GScenario>("GameScenario");
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(scenario, nullptr);
    // Both handles are set once the room is ready, and the interface recorded the room first.
    EXPECT_EQ(vars->GameInterface.get(), ui);
    EXPECT_EQ(vars->GameScenario.get(), scenario);
    EXPECT_EQ(data().get("current_room").to_string(), "ruins_entrance");
    EXPECT_EQ(data().get("current_room_path").to_string(), "res://stages/vask/ruins/ruins_entrance");
    EXPECT_TRUE(data().get("visited_rooms").to_array().has("ruins_entrance"));

    // The camera took the room's limit rectangle.
    RoomCamera* cam = scenario->get_camera_node();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->get_limit_left(), 0);
    EXPECT_EQ(cam->get_limit_right(), 1280);
    EXPECT_EQ(cam->get_limit_bottom(), 384);

    // The move into the interface's view: the handle survives it and reparented says it is done.
    tree.step_frames(3);
    // Once the heroine is in, the room hands her the camera.
    ASSERT_NE(vars->Player.get(), nullptr);
    EXPECT_EQ(vars->Player->get_parent(), scenario);
    EXPECT_TRUE(cam->is_current());
    EXPECT_TRUE(cam->follow_player);
    auto* view = ui->get_node_as<eng::Viewport>("ViewportContainer/Viewport");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(scenario->get_parent(), view);
    EXPECT_TRUE(scenario->reparented);
    // The move takes the scenario out of one parent and puts it under another. A handle that was
    // cleared on every exit from the tree would be null here.
    EXPECT_EQ(vars->GameScenario.get(), scenario);
    EXPECT_EQ(view->get_size(), eng::Vector2(GameInterface::VIEW_W, GameInterface::VIEW_H));

    // The extra frames give late errors a chance to show; only the Error level fails the test.
    tree.step_frames(30);
    for (const eng::LogRecord& r : log.records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;

    demo->queue_free();
    // queue_free() waits for the end of the frame, so the handles can be checked only after this
    // step.
    tree.step_frame();
    EXPECT_EQ(vars->GameScenario.get(), nullptr);
    EXPECT_EQ(vars->GameInterface.get(), nullptr);
}

TEST_F(GScenarioTest, ARoomWithoutALimitRectangleLeavesTheCameraAsPlaced) {
    auto* s = new GScenario();
    s->set_name("GameScenario");
    auto* cam = new RoomCamera();
    cam->set_name("Camera");
    // Both limits are set before the scenario enters the tree, since that is when a limit
    // rectangle would replace them.
    cam->set_limit_left(-64);
    cam->set_limit_right(900);
    s->add_child(cam);
    room->add_child(s);
    EXPECT_EQ(cam->get_limit_left(), -64);
    EXPECT_EQ(cam->get_limit_right(), 900);
    // Not moved by an interface: the handle stays when it goes, for the next room to replace.
    EXPECT_EQ(vars->GameScenario.get(), s);
}

TEST_F(GScenarioTest, GaugeOnEntryFollowsTheRoomsClimate) {
    struct Case {
        const char* name;
        const char* running_type; // "none": the gauge is off
        const char* running_mode;
        const char* room;
        const char* type;         // afterwards
        const char* mode;
        int64_t value;
        bool active;
    };
    // A hot or cold room keeps a gauge of its own type and lets it rise on from 40; over the other
    // temperature it starts its own from 0. So a cold gauge at 40 becomes heat, "add", 0 in a hot
    // room. A mild room keeps type and value but turns the mode to "minus". The breath gauge is
    // not replaced by the room's climate.
    const Case cases[] = {
        {"idle gauge, hot room starts heat", "none", "add", "heat", "heat", "add", 0, true},
        {"idle gauge, mild room stays idle", "none", "add", "none", "none", "add", 0, false},
        {"running heat, hot room goes on rising", "heat", "add", "heat", "heat", "add", 40, true},
        {"draining heat, cold room starts its own cold", "heat", "minus", "cold", "cold", "add", 0, true},
        {"rising cold, hot room starts its own heat", "cold", "add", "heat", "heat", "add", 0, true},
        {"under water, cold room leaves the breath gauge rising", "underwater", "add", "cold", "underwater", "add", 40, true},
        {"running cold, mild room drains", "cold", "add", "none", "cold", "minus", 40, true},
    };
    ThermalBar* bar = ThermalBar::singleton();
    ASSERT_NE(bar, nullptr);
    for (const Case& c : cases) {
        // The gauge is a singleton and outlives each round, so every row begins from a reset gauge
        // with its mode put back to "add".
        bar->reset();
        bar->mode_stat = "add";
        if (std::string(c.running_type) != "none") {
            bar->start(c.running_type);
            // Written after start(), so these values hold whatever start() itself sets. 40 tells a
            // gauge that went on from one that began again at 0.
            bar->value = 40;
            bar->mode_stat = c.running_mode;
        }
        GScenario* s = bare_scenario(c.room);
        EXPECT_EQ(bar->type, c.type) << c.name;
        EXPECT_EQ(bar->mode_stat, c.mode) << c.name;
        EXPECT_EQ(bar->value, c.value) << c.name;
        EXPECT_EQ(bar->is_active(), c.active) << c.name;
        // Freed at once and not queued, so the next row's scenario enters a room without this one.
        s->free();
    }
}

// The answer is 1 for right and -1 for left, and height plays no part: from x 10 to x 20 gives 1
// although y differs too. Equal x gives -1, not 0, so a caller gets a direction even then.
TEST_F(GScenarioTest, FacingPointsTowardTheTargetAndSameXAnswersLeft) {
    auto* a = new eng::Node2D();
    auto* b = new eng::Node2D();
    room->add_child(a);
    room->add_child(b);
    a->set_position({10, 0});
    b->set_position({20, 5});
    EXPECT_EQ(GScenario::get_facing_pointing_to(a, b), 1);
    EXPECT_EQ(GScenario::get_facing_pointing_to(b, a), -1);
    b->set_position({10, 50});
    EXPECT_EQ(GScenario::get_facing_pointing_to(a, b), -1);
}

// Room-wide signals are emitted on the scenario by others; any object of the room may listen.
TEST_F(GScenarioTest, RoomWideSignalsTakeListenersAndCarryTheirArguments) {
    GScenario* scenario = bare_scenario("none");
    struct Case {
        const char* signal;
        eng::Array args;
    };
    // Only "enemy_defeated" carries an argument; the others have to arrive with an empty list.
    const Case cases[] = {
        {"enemy_defeated", eng::Array{eng::Value("bat_a")}},
        {"character_ready", {}},
        {"boss_defeated", {}},
        {"boss_death_animation_ended", {}},
        {"circuit_obtained", {}},
        {"foo_bar", {}},
        {"enemy_damaged_by_whip_abc", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        // The lambda holds this list by reference and the list lasts one round, so the listener is
        // freed before the round ends.
        std::vector<std::vector<eng::Value>> heard;
        auto* listener = new eng::Node();
        room->add_child(listener);
        EXPECT_EQ(scenario->connect(c.signal, eng::Callable::from_function(listener, [&](std::span<const eng::Value> a) {
                                        // The values are copied out because a span owns nothing
                                        // and the arguments need not outlive the call.
                                        heard.emplace_back(a.begin(), a.end());
                                        return eng::Value();
                                    })),
                  eng::Error::OK);
        if (c.args.empty()) scenario->emit_signal(c.signal);
        else scenario->emit_signal(c.signal, c.args.raw().at(0));
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_TRUE(heard[0] == c.args.raw());
        listener->free();
    }
}

TEST_F(GScenarioTest, UnknownMusicIsReportedAndPlaysNothing) {
    eng::LogCapture log;
    auto* s = new GScenario();
    s->set_name("GameScenario");
    s->music = "no_such_track";
    room->add_child(s);
    EXPECT_TRUE(log.contains("unknown music \"no_such_track\""));
    // The unknown name is replaced in the field itself, so whoever reads music later finds
    // "silence" and not the bad name.
    EXPECT_EQ(s->music, "silence");
}

// A stage map of four cells, mounted over the content as a pack would be.
class GScenarioFullMapTest : public GScenarioTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pack_dir.ok());
        // Unlocked achievements are kept in the user folder: start from an empty one.
        eng::set_user_data_dir(pack_dir.file("user"));
        // Runs after the user folder is set, so whatever starts here finds the empty folder.
        GScenarioTest::SetUp();
        mount_repository();
        // Two rows of "##", with # standing for tile 0, fill the cells (0, 0) to (1, 1), which
        // makes the total of four.
        const std::string map = R"({"format": 1,
          "resources": {"cells": {"type": "TileSet", "props": {"tiles": [{"id": 0, "name": "cell", "region": [0, 0, 8, 8]}]}}},
          "root": {"name": "Map", "type": "Node2D", "children": [
            {"name": "BgColorTileMap", "type": "TileMap", "props": {"tile_set": {"$res": "cells"}, "cell_size": [8, 8],
             "cells": {"origin": [0, 0], "legend": {"#": 0}, "rows": ["##", "##"]}}}]}})";
        const std::vector<uint8_t> zip = eng::make_zip({{"stages/vask/map.scene.json", map}});
        pack = (pack_dir.path() / "map.pck").string();
        ASSERT_EQ(eng::write_file_atomic(pack, std::span<const uint8_t>(zip)), eng::Error::OK);
        // Mounted after the repository, so the pack's map is the one found at that path.
        ASSERT_EQ(eng::ResourceFS::mount_pack(pack), eng::Error::OK);
    }
    void TearDown() override {
        // The path is kept in a member for this call. pack_dir is a member too, so it is still
        // there while the pack is unmounted.
        eng::ResourceFS::unmount_pack(pack);
        GScenarioTest::TearDown();
        eng::set_user_data_dir("");
    }
    // Replaces the whole list instead of adding to it. visit(4) writes (0, 0) to (3, 0), although
    // the map's cells form a square of two by two: the tests rest on the number of entries, not on
    // their positions.
    void visit(int tiles) {
        eng::Array visited;
        for (int i = 0; i < tiles; ++i) visited.push_back(eng::Array{i, 0});
        data().set("visited_tiles", visited);
    }
    eng::TempDir pack_dir{"qv_full_map_test"};
    std::string pack;
};

TEST_F(GScenarioFullMapTest, TheWholeMapVisitedUnlocksItsAchievementAFrameAfterTheRoomStarts) {
    Achievments* ach = Achievments::singleton();
    ASSERT_NE(ach, nullptr);
    visit(3);
    bare_scenario("none");
    // The count comes after the room has started. Without these frames the achievement would be
    // locked simply because nothing had been counted yet.
    tree.step_frames(2);
    EXPECT_FALSE(ach->is_ach_unlocked("ach24")) << "three of four cells";

    // The second room also starts with three cells, so an unlock can come only from a count made
    // after the fourth is added.
    visit(3);
    GScenario* s = bare_scenario("none");
    // The map records the room it stands in during this frame; only then is it counted.
    visit(4);
    // Neither the room's entry nor the new list unlocks anything by itself; that takes the frames
    // below.
    EXPECT_FALSE(ach->is_ach_unlocked("ach24"));
    tree.step_frames(2);
    EXPECT_TRUE(ach->is_ach_unlocked("ach24"));
    s->free();
}

} // namespace
} // namespace qv::test
