// The interface as rooms carry it, from its scene: the entry into a room, the area titles, the
// room record, the view, the pause on focus loss, the HUD's rules and the statuses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/class_db.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/label.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/range.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv::test {
namespace {

// What the poison drain reaches of the heroine: her hurt box takes the hit points.
class WardHurtBox : public eng::Node {
    // Its method is bound under the name "reduce_hp", so a caller can reach it without knowing
    // this class.
    ENG_CLASS(WardHurtBox, eng::Node)
public:
    // Counts the hits apart from their effect, so a test can tell "no hit was made" from "a hit of
    // nothing".
    int calls = 0;
    static void bind_members(eng::ClassBinder<WardHurtBox>& b) { b.method("reduce_hp", &WardHurtBox::reduce_hp); }
    void reduce_hp(int64_t val) {
        ++calls;
        eng::Dictionary& d = VarsGlobal::singleton()->game_data;
        // There is deliberately no lower limit here. When poison leaves her at 1, the limit must
        // come from the interface's own handler.
        d.set("player_hp_now", d.get("player_hp_now").to_int() - val);
    }
};

// The heroine as the interface sees her: her vitals' signal and her hurt box.
class WardHeroine : public eng::Node2D {
    ENG_CLASS(WardHeroine, eng::Node2D)
public:
    // Filled in by make_ward() before the room enters the tree. The box is also her child and is
    // freed with her.
    WardHurtBox* HurtBox = nullptr;
    static void bind_members(eng::ClassBinder<WardHeroine>& b) {
        // Read through a getter because the bound property hands out a plain Node, whatever the
        // member's own type.
        b.property_readonly("HurtBox", &WardHeroine::_hurt_box);
        // The interface is expected to refresh its HUD on this signal when it has moved the
        // scenario into its view.
        b.signal("stats_changed");
    }

private:
    eng::Node* _hurt_box() const { return HurtBox; }
};

// The two area titles: what each was asked to show.
class TitleProbe : public eng::Control {
    ENG_CLASS(TitleProbe, eng::Control)
public:
    // Both probes of a room, and those of later rooms, write to the fixture's one list, so the
    // order of calls between them is kept. It has to be set before the room is entered.
    std::vector<std::string>* shown = nullptr;
    static void bind_members(eng::ClassBinder<TitleProbe>& b) {
        b.method("show_title", &TitleProbe::show_title);
        b.method("play", &TitleProbe::play);
    }
    // The prefix records which of the two methods was called: "title" for the full-screen title,
    // "banner" for the short one. The tests compare the whole string.
    void show_title(const std::string& text) { shown->push_back("title " + text); }
    void play(const std::string& text) { shown->push_back("banner " + text); }
};

// Something of the scenario that reads the handle in its own ready step, as the save statue does.
class HandleReader : public eng::Node {
    ENG_CLASS(HandleReader, eng::Node)
public:
    eng::Node* seen = nullptr;
    // Captures the handle at the very moment of this node's ready step; looking it up later would
    // not show whether it was set in time.
    void _ready() override { seen = VarsGlobal::singleton()->GameInterface.get(); }
};

constexpr double ENTRY_SECONDS = 1.0; // the ready timer, the black fade and the loading lock

// Adds the real interface scene to the room fixture. make_ward() builds a room, enter() swaps it
// in for the old one, and entered() also waits out its opening. The fixture keeps the latest room
// in `current`, where hud() and timer() look up their paths.
class InterfaceRoomTest : public RoomTest {
protected:
    void SetUp() override {
        // A failure here skips the test body, so nothing runs against the real user directory.
        ASSERT_TRUE(user_dir.ok());
        // Set before the base fixture starts, so that whatever it reads or writes of the user's
        // data goes to the temporary directory.
        eng::set_user_data_dir(user_dir.str());
        RoomTest::SetUp();
        mount_repository();
        // Only the sounds these tests need are listed. sounds() gives 0 for a name without a
        // player or stream, so a newly checked sound has to be added here too.
        Audio::singleton()->load_bank(R"({"sfx": ["ui_accept", "ui_cancel", "ui_incorrect", "heartbeat", "ec_ice_start2",
            "ec_charging", "ui_move_map"], "music": [], "voice": []})");
        // Full hit points, 50 of 50, are the baseline that later numbers start from, such as 48
        // after one poison tick.
        data().set("player_hp_now", int64_t(50));
        data().set("player_hp_max", int64_t(50));
    }
    void TearDown() override {
        // The base goes down first, while the temporary directory is still the user directory; the
        // setting is reset after that.
        RoomTest::TearDown();
        eng::set_user_data_dir("");
    }

    // Plain pointers that own nothing: the nodes belong to the room's tree. Once the room is freed
    // they must not be used, which is why a test that frees one also clears `current`.
    struct Ward {
        eng::Node* root = nullptr;
        GameInterface* ui = nullptr;
        GScenario* scenario = nullptr;
        WardHeroine* heroine = nullptr;
        HandleReader* reader = nullptr;
    };
    // A room named `name` with its interface first and its scenario second, the heroine in the
    // scenario; `before` sets the interface's exports. Not yet in the tree.
    Ward make_ward(const std::string& name, const std::string& area = "", bool reparent = true) {
        Ward w;
        w.root = new eng::Node();
        w.root->set_name(name);
        // No such file has to exist; the name merely gives the interface a room path to record.
        w.root->set_filename("res://stages/wards/" + name + ".scene.json");
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui/game_interface");
        EXPECT_TRUE(scene);
        w.ui = scene ? dynamic_cast<GameInterface*>(scene->instance()) : nullptr;
        EXPECT_NE(w.ui, nullptr);
        // The room comes back half built when the scene cannot be loaded. The expectations above
        // have already failed the test by then.
        if (!w.ui) return w;
        // Exports are set before the node enters the tree, since the entry into the room acts on
        // them.
        w.ui->area_title = area;
        w.ui->reparent_scenario = reparent;
        for (const char* title : {"DramaticTitle", "AreaTitle"}) {
            // The probes stand in for the scene's own titles.
            if (eng::Node* own = w.ui->get_node_or_null(title)) own->free();
            auto* probe = new TitleProbe();
            probe->set_name(title);
            probe->shown = &titles;
            w.ui->add_child(probe);
            // The owner is set after add_child(), because an owner has to be an ancestor. Owner
            // and unique name together let the interface find the probe by its "%" path, as it
            // would its own title.
            probe->set_owner(w.ui);
            probe->set_unique_name_in_owner(true);
        }
        // The order of the children matters: siblings become ready in tree order, so the interface
        // is ready before anything in the scenario.
        w.root->add_child(w.ui);
        w.scenario = new GScenario();
        w.scenario->set_name("GameScenario");
        w.root->add_child(w.scenario);
        w.heroine = new WardHeroine();
        w.heroine->set_name("Voduvez");
        w.heroine->HurtBox = new WardHurtBox();
        w.heroine->HurtBox->set_name("HurtBox");
        w.heroine->add_child(w.heroine->HurtBox);
        w.scenario->add_child(w.heroine);
        w.reader = new HandleReader();
        w.scenario->add_child(w.reader);
        return w;
    }
    // Enters a room as a room change does: the old room goes at the end of the frame, the new
    // one is ready at once.
    Ward enter(const std::string& name, const std::string& area = "", bool reparent = true) {
        Ward w = make_ward(name, area, reparent);
        // Deleting is put off to the end of the frame, so for a moment both rooms are in the tree.
        // The test of the handle depends on that overlap.
        if (eng::Node* old = current.root) old->queue_free();
        room->add_child(w.root);
        // The heroine is named after the room has become ready, so nothing in the interface's
        // ready step can count on finding her here.
        vars->Player = w.heroine;
        current = w;
        return w;
    }
    Ward entered(const std::string& name, const std::string& area = "", bool reparent = true) {
        Ward w = enter(name, area, reparent);
        // After this wait the cover and the loading lock are over. Use enter() instead when the
        // opening itself is under test.
        tree.step_seconds(ENTRY_SECONDS);
        return w;
    }
    template <class T = eng::Node>
    T* hud(const char* path) const {
        return current.ui->get_node_as<T>(path);
    }
    eng::Timer* timer(const char* path) const { return hud<eng::Timer>(path); }
    static size_t sounds(const char* name) {
        auto* p = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node(name));
        // Starts are counted by the stream's path in the silent audio backend. Tests compare two
        // readings, because the total includes what was played earlier.
        return p && p->get_stream() ? eng::AudioServer::get().get_null_backend()->count_starts(p->get_stream()->get_stream_path()) : 0;
    }
    eng::Array strings(const char* key) { return data().get(key).to_array(); }

    eng::TempDir user_dir{"qv_interface_room"};
    Ward current;
    // Lives in the fixture so that it outlasts the probes that point to it; the base's TearDown()
    // runs before members are destroyed.
    std::vector<std::string> titles;
};

// ---------------------------------------------------------------- entry

TEST_F(InterfaceRoomTest, AreaTitlesShowOncePerAreaAndTheBannerOnReturn) {
    struct Case {
        const char* room;
        const char* area;
        const char* shown; // what the titles were asked, "" for nothing
        const char* current_area;
    };
    // The rows are one play-through and depend on their order. At ward_e the area was visited
    // before but the current one is cryptOfWalkers, so the banner appears; at ward_f the current
    // area already matches and nothing is shown.
    const Case cases[] = {
        {"ward_a", "RUINS_ENTRANCE", "title Ruins Entrance", "RUINS_ENTRANCE"}, // first entry into an area
        {"ward_b", "RUINS_ENTRANCE", "", "RUINS_ENTRANCE"},                     // the same area
        {"ward_c", "", "", "RUINS_ENTRANCE"},                                   // a room that names none
        {"ward_d", "cryptOfWalkers", "title Crypt Of Walkers", "cryptOfWalkers"},
        {"ward_e", "RUINS_ENTRANCE", "banner Ruins Entrance", "RUINS_ENTRANCE"}, // back after another area
        {"ward_f", "RUINS_ENTRANCE", "", "RUINS_ENTRANCE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        titles.clear();
        Ward w = entered(c.room, c.area);
        // An empty text stands for an empty list, so a row without a title fails if either probe
        // was called.
        EXPECT_EQ(titles, *c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
        EXPECT_EQ(data().get("current_area_title").to_string(), c.current_area);
        // Taken from the expected text: "title ..." is a first entry, while "banner ..." and ""
        // are not.
        const bool first = std::string(c.shown).rfind("title", 0) == 0;
        EXPECT_EQ(w.ui->first_entry_area, first);
        EXPECT_EQ(w.ui->get_can_pause(), !first) << "the full-screen title holds the pause until it ends";
    }
    // Returning to RUINS_ENTRANCE adds no second entry, and the room without an area adds none.
    EXPECT_EQ(strings("visited_areas_title"), eng::Array({"RUINS_ENTRANCE", "cryptOfWalkers"}));
}

TEST_F(InterfaceRoomTest, EachRoomIsRecordedAndVisitedOnceAndThePlayTimeRuns) {
    Stopwatch* play_time = Stopwatch::singleton();
    ASSERT_NE(play_time, nullptr);
    ASSERT_FALSE(play_time->is_active);
    // The third entry repeats the first. The visited list must not grow, while the current room
    // must still go back to ward_a.
    for (const char* name : {"ward_a", "ward_b", "ward_a"}) {
        entered(name);
        EXPECT_TRUE(play_time->is_active) << name;
    }
    EXPECT_EQ(strings("visited_rooms"), eng::Array({"ward_a", "ward_b"}));
    EXPECT_EQ(data().get("current_room").to_string(), "ward_a");
    EXPECT_EQ(data().get("current_room_path").to_string(), "res://stages/wards/ward_a.scene.json");
}

TEST_F(InterfaceRoomTest, TheHandleIsSetBeforeTheScenarioIsReadyAndNamesTheNewRoomsInterface) {
    // enter() steps no frame, so the reader's value comes from its ready step and not from
    // anything set later.
    Ward first = enter("ward_a");
    EXPECT_EQ(first.reader->seen, first.ui);
    tree.step_seconds(ENTRY_SECONDS);
    Ward second = enter("ward_b");
    // The old interface is still in the tree at this point, waiting for the end of the frame, so
    // the handle must already have been replaced.
    EXPECT_EQ(second.reader->seen, second.ui) << "never the interface still on its way out";
    tree.step_frame();
    // The old interface left during that frame. Its leaving must not clear a handle that by then
    // belongs to its successor.
    EXPECT_EQ(vars->GameInterface.get(), second.ui);
    second.root->free();
    // These pointers died with the room, and the next enter() would otherwise queue a freed node
    // for deletion.
    current = {};
    EXPECT_EQ(vars->GameInterface.get(), nullptr);
}

TEST_F(InterfaceRoomTest, TheScenarioMovesIntoTheViewAndOnlyThenRefreshesTheHudOnHerSignal) {
    for (bool reparent : {true, false}) {
        SCOPED_TRACE(reparent ? "moved" : "kept");
        Ward w = entered(reparent ? "ward_a" : "ward_b", "", reparent);
        EXPECT_EQ(w.scenario->get_parent(), reparent ? static_cast<eng::Node*>(w.ui->get_game_view()) : w.root);
        int refreshed = 0;
        // Connected after the entry, so the refreshes of the opening are not counted and the
        // figure belongs to her signal alone.
        w.ui->connect("hud_updated", eng::Callable::from_function(w.ui, [&refreshed](std::span<const eng::Value>) {
                          ++refreshed;
                          return eng::Value();
                      }));
        w.heroine->emit_signal("stats_changed");
        // A scenario left in its place is not listened to: the same signal refreshes nothing.
        EXPECT_EQ(refreshed, reparent ? 1 : 0);
    }
}

TEST_F(InterfaceRoomTest, TheRoomStartsAtPlainSpeedWithNothingPaused) {
    GamePause::singleton()->hold(tree.get_root()->get_child(0));
    // This holder stays alive and does not release its hold. The hold can therefore only have been
    // cleared by the room's start.
    eng::Node* other = new eng::Node();
    room->add_child(other);
    GamePause::singleton()->hold(other);
    eng::Engine::get().set_time_scale(0.6);
    Ward w = make_ward("ward_a");
    // No frame is stepped between this and the checks, so pause and speed have to be reset while
    // the room becomes ready.
    room->add_child(w.root);
    current = w;
    EXPECT_FALSE(GamePause::singleton()->is_held_by(other));
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
    GamePause::singleton()->release(tree.get_root()->get_child(0));
}

// ---------------------------------------------------------------- view and pause

// Under a window, as the game runs: the tree's root is the window's view.
TEST(InterfaceViewTest, WithScalingTheViewTakesTheWindowsSizeAndKeepsItsLogicalOne) {
    eng::TempDir user_dir{"qv_interface_view"};
    ASSERT_TRUE(user_dir.ok());
    eng::set_user_data_dir(user_dir.str());
    const char* source = std::getenv("QV_SOURCE_DIR");
    // The environment variable takes precedence over the path compiled in, so the same binary can
    // be run against another source directory.
    ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
    eng::InputMap::get().load_default();
    {
        auto* window = new eng::Viewport();
        // The window is handed to the tree as its root. The block around it ends the tree before
        // the resources it uses are shut down below.
        eng::SceneTree tree(window);
        add_autoloads(tree);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui/game_interface");
        ASSERT_TRUE(scene);
        for (bool scaling : {false, true}) {
            SCOPED_TRACE(scaling ? "scaling" : "plain");
            // Set before the interface is instanced, because the scaling choice has to be known
            // when its view is set up.
            Config::singleton()->set_value("video", "screen_scaling", scaling);
            auto* room = new eng::Node();
            auto* ui = dynamic_cast<GameInterface*>(scene->instance());
            ASSERT_NE(ui, nullptr);
            room->add_child(ui);
            window->add_child(room);
            tree.step_seconds(ENTRY_SECONDS);
            // The window is resized after the room has opened, so this checks that the view
            // follows a change. 682 by 384 is exactly twice the logical 341 by 192.
            window->_set_window_size({682, 384});
            eng::Viewport* view = ui->get_game_view();
            ASSERT_NE(view, nullptr);
            // Without scaling the view keeps its logical size whatever the window does. With
            // scaling it takes the window's size, and the override keeps the contents laid out for
            // 341 by 192.
            EXPECT_EQ(view->get_size(), scaling ? eng::Vector2(682, 384) : eng::Vector2(341, 192));
            EXPECT_EQ(view->is_size_override_enabled(), scaling);
            if (scaling) {
                EXPECT_EQ(view->get_size_override(), eng::Vector2(341, 192));
            }
            // Back to the plain size, so that the second pass starts from the same window as the
            // first.
            window->_set_window_size({341, 192});
            room->free();
        }
    }
    // Undone in an order that respects what depends on what: cached resources go before the file
    // system they were loaded from.
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
    eng::InputMap::get().load_default();
    eng::set_user_data_dir("");
}

TEST_F(InterfaceRoomTest, LosingTheFocusPausesOutsideDebugBuildsOnceTheRoomHasLoaded) {
    struct Case {
        const char* name;
        bool debug;
        double wait; // seconds after the room's start
        bool paused;
        size_t refusals;
    };
    const Case cases[] = {
        {"release", false, ENTRY_SECONDS, true, 0},
        {"debug", true, ENTRY_SECONDS, false, 0},
        {"release, still loading", false, 0.2, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built in place, since the two kinds of case need different arguments. The tags last
        // until the end of the pass and cover everything below.
        std::optional<FeatureTags> tags;
        if (c.debug) tags.emplace(std::initializer_list<std::string>{"debug"});
        else tags.emplace(std::initializer_list<std::string>{}, std::initializer_list<std::string>{"debug"});
        enter(c.name);
        // At 0.2 seconds the loading lock still holds, so losing the focus gives a sounded refusal
        // instead of a pause. At ENTRY_SECONDS the lock is over.
        tree.step_seconds(c.wait);
        const size_t refused = sounds("ui_incorrect");
        tree.get_root()->propagate_notification(eng::NOTIFICATION_WM_FOCUS_OUT);
        EXPECT_EQ(tree.is_paused(), c.paused);
        EXPECT_EQ(hud<eng::CanvasItem>("CtrlPause")->is_visible(), c.paused);
        EXPECT_EQ(sounds("ui_incorrect") - refused, c.refusals);
        tree.get_root()->propagate_notification(eng::NOTIFICATION_WM_FOCUS_IN);
        EXPECT_EQ(tree.is_paused(), c.paused) << "coming back leaves the menu open";
        // Drops the menu's hold, so the next room does not begin with the tree still paused by
        // this one.
        GamePause::singleton()->clear();
    }
}

TEST_F(InterfaceRoomTest, AGamepadGoingAwayPausesAndOneComingDoesNot) {
    Ward w = entered("ward_a");
    w.ui->_on_gamepad_connection_changed(true);
    EXPECT_FALSE(tree.is_paused());
    // False means the pad has gone. The order matters: the arriving pad is tried first, while the
    // game is still running.
    w.ui->_on_gamepad_connection_changed(false);
    EXPECT_TRUE(tree.is_paused());
}

TEST_F(InterfaceRoomTest, TheLockHidesTheHudBehindTheLetterbox) {
    Ward w = entered("ward_a");
    auto* layer = hud<eng::CanvasItem>("HUDLayer");
    auto* bars = hud<eng::CanvasItem>("%ControlCinematicBlackBars");
    ASSERT_TRUE(layer && bars);
    for (bool on : {false, true}) {
        // Set by property name, as outside code would do it, so the HUD and the bars have to
        // follow from the property itself. The two are opposites: with the lock on, the HUD is
        // hidden and the bars are shown.
        w.ui->set("can_pause", on);
        EXPECT_EQ(layer->is_visible(), on);
        EXPECT_EQ(bars->is_visible(), !on);
    }
}

// Everything the callers' tests reach on the recording interface, the real one offers too.
TEST_F(InterfaceRoomTest, TheInterfaceOffersAllThatTheRecordingOneDoes) {
    // The comparison goes by registered name and in one direction. The real interface may offer
    // more, but a name added to the recording one and missing here fails. Types and arguments are
    // not compared.
    const eng::ClassInfo& fake = FakeGameInterface::class_info_static();
    const eng::ClassInfo& real = GameInterface::class_info_static();
    for (const eng::PropertyInfo* p : fake.property_list()) EXPECT_TRUE(real.find_property(p->name)) << p->name;
    for (const eng::MethodInfo* m : fake.method_list()) EXPECT_TRUE(real.find_method(m->name)) << m->name;
    for (const eng::SignalInfo* s : fake.signal_list()) EXPECT_TRUE(real.find_signal(s->name)) << s->name;
    // These three are asked of the real interface directly, whatever the recording one registers.
    for (const char* field : {"TimerNoNegStatusPoison", "TimerNoNegStatusCurse", "TimerNoNegStatusInjury"})
        EXPECT_TRUE(real.find_property(field)) << field;
}

// ---------------------------------------------------------------- the HUD

TEST_F(InterfaceRoomTest, TheHitPointWarningsHaveTheirBoundaries) {
    Ward w = entered("ward_a");
    struct Case {
        int64_t hp, max;
        bool warning;
        const char* overlay;
    };
    // Each limit is tried from both sides with a maximum of 50: the warning starts at 20 and is
    // off at 21, and the overlay turns to "heartbeat" at 9 but not yet at 10. The last row has a
    // maximum of 0, which must not upset the bars.
    const Case cases[] = {
        {21, 50, false, "RESET"}, {20, 50, true, "RESET"}, {10, 50, true, "RESET"},
        {9, 50, true, "heartbeat"}, {0, 0, true, "heartbeat"}, // an empty maximum draws empty bars
    };
    auto* hp = hud<eng::Range>("HUDLayer/HUD/Base/HP");
    auto* warning = hud<eng::Range>("HUDLayer/HUD/Base/HPWarning");
    auto* overlay = hud<eng::AnimationPlayer>("%AnimBloodLayout");
    ASSERT_TRUE(hp && warning && overlay);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        data().set("player_hp_now", c.hp);
        data().set("player_hp_max", c.max);
        w.ui->update_hud_values(false);
        EXPECT_EQ(warning->is_visible(), c.warning);
        EXPECT_EQ(std::string(overlay->get_assigned_animation().c_str()), c.overlay);
        EXPECT_EQ(hp->get_value(), double(c.hp));
        // The number is padded to three digits, so 9 reads "009".
        EXPECT_EQ(hud<eng::Label>("%LblHPQuick")->get_text(), eng::format_text("%03d", {c.hp}));
    }
    // Hit points are still 0 from the last row, where the overlay was "heartbeat"; the setting is
    // all that changes.
    Config::singleton()->set_value("gameplay", "low_health_alert", false);
    w.ui->update_hud_values(false);
    EXPECT_EQ(std::string(overlay->get_assigned_animation().c_str()), "RESET") << "the alert is off";
}

TEST_F(InterfaceRoomTest, TheTrailingBarShowsOnlyTheLastRefreshsLoss) {
    Ward w = entered("ward_a");
    auto* damage = hud<eng::Range>("HUDLayer/HUD/Base/HPDamage");
    data().set("player_hp_now", int64_t(30));
    // With true, the refresh leaves the trailing bar at the old 50 while the hit points are
    // already 30; the gap is the loss just taken.
    w.ui->update_hud_values(true);
    EXPECT_EQ(damage->get_value(), 50.0);
    tree.step_seconds(3.0);
    // The tolerance allows for the bar being moved in steps; three seconds cover both its delay
    // and its slide.
    EXPECT_NEAR(damage->get_value(), 30.0, 0.01) << "it slid down after its delay";
}

TEST_F(InterfaceRoomTest, BloodIsDimBelowTwentyAndGlowsWhenFull) {
    Ward w = entered("ward_a");
    auto* blade = hud<eng::Range>("HUDLayer/HUD/Base/Blade");
    auto* outline = hud<eng::AnimationPlayer>("HUDLayer/HUD/AnimBloodOutline");
    data().set("player_bl_max", int64_t(40));
    // 19 and 20 lie on either side of the dimming limit. The glow needs the full 40 set as
    // maximum, so 20 is bright but does not glow.
    const std::tuple<int64_t, double, const char*> cases[] = {{19, 0.4, "hide"}, {20, 1.0, "hide"}, {40, 1.0, "show"}};
    for (const auto& [blood, alpha, glow] : cases) {
        SCOPED_TRACE(blood);
        data().set("player_bl_now", blood);
        w.ui->update_hud_values(false);
        EXPECT_DOUBLE_EQ(blade->get_modulate().a, alpha);
        EXPECT_EQ(std::string(outline->get_assigned_animation().c_str()), glow);
    }
}

TEST_F(InterfaceRoomTest, TheWitchsHatRegeneratesManaByLevel) {
    Ward w = entered("ward_a");
    data().set("player_mp_max", int64_t(100));
    // Pairs of level and mana per tick, chosen at the edges of each band: up to 5 gives 1, 6 to 10
    // gives 2, 11 to 20 gives 4, 21 to 30 gives 6, and 31 gives 8. Without the hat each level
    // gives 1.
    const std::pair<int64_t, int64_t> levels[] = {{5, 1}, {6, 2}, {10, 2}, {11, 4}, {20, 4}, {21, 6}, {30, 6}, {31, 8}};
    for (bool hat : {true, false}) {
        wear(1, hat ? GVar::EQUIPMENT::WITCH_HAT : GVar::EQUIPMENT::NONE);
        for (const auto& [level, amount] : levels) {
            SCOPED_TRACE(level);
            data().set("lvl", level);
            // Put back to 10 for each level, so the amounts do not add up and run into the maximum
            // of 100.
            data().set("player_mp_now", int64_t(10));
            w.ui->_on_TimerRecoverMana_timeout();
            EXPECT_EQ(data().get("player_mp_now").to_int(), 10 + (hat ? amount : 1));
        }
    }
    // The level is still 31, so the hat would add 8 and reach 107; the result has to be cut to
    // 100. Being full also stops the timer.
    data().set("player_mp_now", int64_t(99));
    wear(1, GVar::EQUIPMENT::WITCH_HAT);
    w.ui->_on_TimerRecoverMana_timeout();
    EXPECT_EQ(data().get("player_mp_now").to_int(), 100) << "never past the maximum";
    EXPECT_TRUE(timer("HUDLayer/HUD/TimerRecoverMana")->is_stopped());
}

TEST_F(InterfaceRoomTest, StaminaRefillsAfterItsDelayAndTheBootsFillItInOneTick) {
    for (bool boots : {false, true}) {
        SCOPED_TRACE(boots ? "boots" : "plain");
        // Each pass uses a new room, so its stamina timers start untouched by the pass before.
        Ward w = entered(boots ? "ward_a" : "ward_b");
        wear(3, boots ? GVar::EQUIPMENT::VIGOR_BOOTS : GVar::EQUIPMENT::NONE);
        data().set("player_sp_max", int64_t(60));
        data().set("player_sp_now", int64_t(0));
        w.ui->update_hud_values(false);
        w.ui->update_stamina_stats();
        auto* start = timer("HUDLayer/HUD/TimerStartRecoverStamina");
        auto* tick = timer("HUDLayer/HUD/TimerRecoverStamina");
        // Stops 0.05 seconds short of the delay, to show that nothing is refilled early.
        tree.step_seconds(start->get_wait_time() - 0.05);
        EXPECT_EQ(data().get("player_sp_now").to_int(), 0) << "it waits its delay";
        // The rest of the delay, one tick and a small margin: long enough for the first tick and
        // too short for a second. That one tick gives 3 of 60, or all 60 with the boots.
        tree.step_seconds(0.05 + tick->get_wait_time() + 0.01);
        EXPECT_EQ(data().get("player_sp_now").to_int(), boots ? 60 : 3);
        EXPECT_DOUBLE_EQ(hud<eng::CanvasItem>("HUDLayer/HUD/Base/SP")->get_modulate().a, boots ? 1.0 : 0.5);
        // A full bar ends the ticking, while at 3 of 60 it has to go on.
        EXPECT_EQ(tick->is_stopped(), boots);
    }
}

// ---------------------------------------------------------------- statuses

TEST_F(InterfaceRoomTest, PoisonNeverKillsAndTakesNothingAtOneHitPoint) {
    Ward w = entered("ward_a");
    data().set("player_poisoned", true);
    // Hit points before, after, and the number of hits. A tick takes 2 from 50, but only 1 from 2,
    // because she must keep one. At 1 the hurt box is not called at all, so she is not even struck
    // for nothing.
    const std::tuple<int64_t, int64_t, int> cases[] = {{50, 48, 1}, {2, 1, 1}, {1, 1, 0}};
    for (const auto& [before, after, hits] : cases) {
        SCOPED_TRACE(before);
        w.heroine->HurtBox->calls = 0;
        data().set("player_hp_now", before);
        w.ui->_on_TimerReduceHPByPoison_timeout();
        EXPECT_EQ(data().get("player_hp_now").to_int(), after);
        EXPECT_EQ(w.heroine->HurtBox->calls, hits);
    }
}

TEST_F(InterfaceRoomTest, ACureStopsTheDrainsAtOnce) {
    Ward w = entered("ward_a");
    data().set("player_poisoned", true);
    data().set("player_cursed", true);
    data().set("player_mp_now", int64_t(50));
    data().set("player_mp_max", int64_t(50));
    w.ui->start_timers_negative_status();
    auto* poison = timer("HUDLayer/HUD/TimerReduceHPByPoison");
    auto* curse = timer("HUDLayer/HUD/TimerReduceMPByCurse");
    tree.step_seconds(poison->get_wait_time() + 0.01);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 48);
    // Only a loss is asked for, not an amount, because mana may regenerate between the curse's
    // ticks.
    EXPECT_LT(data().get("player_mp_now").to_int(), 50);
    // The flags are cleared in the game data alone and no handler is told. The running timers have
    // to notice it themselves at their next tick, take nothing and stop.
    data().set("player_poisoned", false);
    data().set("player_cursed", false);
    // Mana is compared with its value at the cure, since the curse has already lowered it by an
    // amount left open above.
    const int64_t mp = data().get("player_mp_now").to_int();
    tree.step_seconds(poison->get_wait_time() + 0.01);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 48);
    EXPECT_GE(data().get("player_mp_now").to_int(), mp) << "nothing drained, regeneration may run";
    EXPECT_TRUE(poison->is_stopped());
    EXPECT_TRUE(curse->is_stopped());
    // A curse never takes mana below nothing.
    data().set("player_cursed", true);
    // With a single point left, one tick must end at exactly 0 and not below.
    data().set("player_mp_now", int64_t(1));
    w.ui->_on_TimerReduceMPByCurse_timeout();
    EXPECT_EQ(data().get("player_mp_now").to_int(), 0);
}

TEST_F(InterfaceRoomTest, AStatusRunsItsWholeTimeAgainInEachRoom) {
    entered("ward_a");
    data().set("player_poisoned", true);
    current.ui->start_timers_negative_status();
    auto* removal = timer("TimerRemovePoison");
    const double period = removal->get_wait_time();
    // Half the time is used up first; otherwise a timer that carried on and one that began again
    // would look alike.
    tree.step_seconds(period / 2);
    entered("ward_b");
    tree.step_frame();
    EXPECT_TRUE(data().get("player_poisoned").to_bool());
    // Looked up again because the timer belongs to the interface. The earlier pointer refers to
    // the old room's, freed by now.
    removal = timer("TimerRemovePoison");
    // entered() has already used ENTRY_SECONDS of the new run. A timer carried over would show
    // only about half the period less that time.
    EXPECT_NEAR(removal->get_time_left(), period - ENTRY_SECONDS, 0.2);
    EXPECT_TRUE(hud<eng::CanvasItem>("HUDLayer/HUD/Base/NegativeStatsIcons/Poisoned")->is_visible());
    // Runs out the rest, after which both the flag and its icon must be gone.
    tree.step_seconds(removal->get_time_left() + 0.05);
    EXPECT_FALSE(data().get("player_poisoned").to_bool());
    EXPECT_FALSE(hud<eng::CanvasItem>("HUDLayer/HUD/Base/NegativeStatsIcons/Poisoned")->is_visible());
}

TEST_F(InterfaceRoomTest, StatusPopUpsStackAboveTheHeroine) {
    Ward w = entered("ward_a");
    const char* statuses[] = {"POISONED", "CURSED", "INJURED"};
    const char* flags[] = {"player_poisoned", "player_cursed", "player_injured"};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(statuses[n]);
        w.ui->apply_negative_status(statuses[n]);
        // Gives the pop-up time to arrive; it is then expected as the heroine's last child.
        tree.step_frames(2);
        auto* popup = dynamic_cast<eng::Node2D*>(w.heroine->get_child(w.heroine->get_child_count() - 1));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->get("status").to_string(), statuses[n]);
        // Each status already set raises the next pop-up by 15: the heights are 60, 75 and 90
        // above her. Upwards is negative.
        EXPECT_EQ(popup->get_position().y, -(60.0 + 15.0 * n));
        // Set after the pop-up was read, so the status counts for the next one and not for its own
        // height.
        data().set(flags[n], true);
    }
    const size_t count = w.heroine->get_child_count();
    // Three ways to show nothing: a status she already has, the word for none, and a name that is
    // not among the three.
    for (const char* again : {"POISONED", "NONE", "BURNED"}) w.ui->apply_negative_status(again);
    tree.step_frames(2);
    EXPECT_EQ(w.heroine->get_child_count(), count) << "a status already set, or none, shows nothing";
}

TEST_F(InterfaceRoomTest, TheHeartbeatSoundsOnlyAfterTheRoomsQuietMomentAndWhileSheLives) {
    Ward w = entered("ward_a");
    auto* quiet = timer("TimerPlaySnd");
    // This timer marks the quiet moment. If it had already run out, the silence checked below
    // would prove nothing.
    ASSERT_FALSE(quiet->is_stopped()) << "the room starts quiet";
    const size_t before = sounds("heartbeat");
    data().set("player_hp_now", int64_t(5));
    // The handler is called directly, as the overlay's animation would do at a beat, so the count
    // does not depend on that animation's timing.
    w.ui->_on_LowHP_BloodLayoutAnim();
    EXPECT_EQ(sounds("heartbeat"), before);
    tree.step_seconds(quiet->get_time_left() + 0.05);
    w.ui->_on_LowHP_BloodLayoutAnim();
    EXPECT_EQ(sounds("heartbeat"), before + 1);
    data().set("player_hp_now", int64_t(0));
    // The quiet moment is over, so having no hit points left is the only reason for silence here.
    w.ui->_on_LowHP_BloodLayoutAnim();
    EXPECT_EQ(sounds("heartbeat"), before + 1);
}

// ---------------------------------------------------------------- the gauge

TEST_F(InterfaceRoomTest, EachGaugeShowsItsOwnBarIconAndFrost) {
    Ward w = entered("ward_a");
    ThermalBar* gauge = ThermalBar::singleton();
    ASSERT_NE(gauge, nullptr);
    auto* heat = hud<eng::Range>("%ThermalBarHeat");
    auto* cold = hud<eng::Range>("%ThermalBarCold");
    auto* frost = hud<eng::CanvasItem>("%TextureIceLayout");
    ASSERT_TRUE(heat && cold && frost);
    auto icon = [](eng::Node* bar) { return bar->get_node_as<eng::CanvasItem>("Icon")->is_visible(); };
    EXPECT_FALSE(heat->is_visible()) << "hidden until the gauge moves";

    // The gauge is not started. Its public fields are set by hand and the handlers called
    // directly, which puts each state in front of the interface without waiting for the gauge to
    // fill.
    gauge->mode_stat = "add";
    gauge->max_reached = false;
    w.ui->_on_ThermalBar_value_changed(30, "cold");
    EXPECT_TRUE(cold->is_visible());
    EXPECT_EQ(cold->get_value(), 30.0);
    EXPECT_FALSE(heat->is_visible());
    EXPECT_FALSE(icon(cold));
    EXPECT_FALSE(frost->is_visible());

    const size_t chill = sounds("ec_ice_start2");
    // The flag is set before the handler runs, so that the gauge's state agrees with the signal
    // being imitated.
    gauge->max_reached = true;
    w.ui->_on_ThermalBar_max_reached("cold");
    EXPECT_TRUE(icon(cold));
    EXPECT_TRUE(frost->is_visible());
    EXPECT_EQ(sounds("ec_ice_start2"), chill + 1);
    // The maximum flag is still set, so a mere change of value is enough to show the heat icon.
    // The frost is left from the cold gauge.
    w.ui->_on_ThermalBar_value_changed(100, "heat");
    EXPECT_TRUE(icon(heat));
    EXPECT_TRUE(frost->is_visible()) << "heat leaves the frost alone";

    // One stop clears both bars and both icons, whichever of the gauges was running.
    w.ui->_on_ThermalBar_stopped();
    for (eng::Range* bar : {heat, cold}) {
        EXPECT_FALSE(bar->is_visible());
        EXPECT_FALSE(icon(bar));
    }
    // The gauge is an autoload and not part of the room, so the fields changed by hand are put
    // back.
    gauge->max_reached = false;
    gauge->mode_stat = "add";
}

} // namespace
} // namespace qv::test
