// The dialogue bridge, the notices and the titles of the interface scene, stepped headless.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/dialogue/dialogue_validator.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/ui/texture_rect.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "dialogue_events/dialogue_events.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui_elements/achievement_notif.hpp"
#include "src/ui_elements/progress_bar_mask.hpp"
#include "src/ui_elements/quick_text.hpp"
#include "src/ui_elements/tutorial_screen.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

// Puts the real interface scene into a test room and records the signals it sends, together with
// the state of the game at those moments. Tests call the interface directly, step frames or
// seconds, and compare the recorded lists with the order a room's script would see. Dialogues,
// titles, level-ups and lessons can all hold the pause, so many tests check who still holds it
// after one of them ends. Later tests build small widgets on their own, and one checks the game's
// timelines without a room.
constexpr double ENTRY_SECONDS = 1.0; // the ready timer and the black fade

// The fixture swaps the interface that WorldTest provides for the real scene and listens to it.
// heard keeps the signals as text, and states keeps the pause, dialogue and HUD flags seen when
// the signals of the first group arrived.
class InterfaceDialogueTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The base fixture's interface is removed before the real one is made, so the two are
        // never in the room together, and the pointer is cleared because its node is gone.
        ui->free();
        ui = nullptr;
        real = instance_as<GameInterface>("src/ui/game_interface");
        ASSERT_NE(real, nullptr);
        // Set before add_child(), because entering the tree is when the scene starts its own
        // setup.
        real->reparent_scenario = false;
        room->add_child(real);
        her = add_heroine({0, 0});
        for (const char* s : {"dialog_started", "dialog_ended", "item_inventory_selected", "select_item_inventory_closed",
                              "quick_text_ended"})
            real->connect(s, eng::Callable::from_function(real, [this, s](std::span<const eng::Value> args) {
                              // Stored as "name:argument", or as the bare name for a signal
                              // without arguments. s is captured by value because the loop
                              // variable changes with each pass.
                              heard.push_back(args.empty() ? std::string(s) : std::string(s) + ":" + args[0].to_string());
                              // What the game looks like at the moment each one arrives.
                              states.push_back({tree.is_paused(), real->dialog_active, hud_shown()});
                              return eng::Value();
                          }));
        // Relayed signals go into heard but not into states, so after one of them the two lists no
        // longer share indexes. Tests use the first or last state for that reason.
        real->connect("dialog_signal_emitted", eng::Callable::from_function(real, [this](std::span<const eng::Value> args) {
                          heard.push_back("signal:" + args[0].to_string() + "," + args[1].to_string());
                          return eng::Value();
                      }));
        tree.step_seconds(ENTRY_SECONDS);
        // Whatever the entry itself sent is dropped, so each test starts from empty lists.
        heard.clear();
        states.clear();
    }
    void TearDown() override {
        // The time scale belongs to the engine and not to the scene, so a test that slowed time
        // would otherwise slow the next one.
        eng::Engine::get().reset_time_scale();
        WorldTest::TearDown();
    }
    bool hud_shown() const {
        auto* hud = real->get_node_as<eng::CanvasItem>("HUDLayer");
        return hud && hud->is_visible();
    }
    eng::DialogueNode* dialogue() const {
        // A finished dialogue can still be in the group, so it is skipped and null means that
        // nothing is running.
        for (eng::Node* n : tree.get_nodes_in_group(eng::DialogueNode::GROUP))
            if (auto* d = dynamic_cast<eng::DialogueNode*>(n); d && !d->is_finished()) return d;
        return nullptr;
    }
    // Reads every line of the running timeline.
    void read_through() {
        // Twenty steps are the limit, so a timeline that never finishes fails the test's checks
        // instead of hanging the run.
        for (int i = 0; i < 20 && dialogue(); ++i) {
            dialogue()->advance();
            tree.step_frame();
        }
        // The end comes two frames after the timeline's.
        for (int i = 0; i < 3; ++i) tree.step_frame();
    }
    std::vector<eng::Node*> notices() const {
        std::vector<eng::Node*> out;
        // A node passed to queue_free() stays a child until the engine deletes it, so notices on
        // their way out are left out of the count.
        if (eng::Node* column = real->get_node_or_null("%VBxQuickNotif"))
            for (eng::Node* n : column->get_children())
                if (!n->is_queued_for_deletion()) out.push_back(n);
        return out;
    }
    // The action is held for one frame and released for another. Without the second frame, two
    // presses in a row could look like one long press.
    void press(const char* action) {
        eng::Input::get().action_press(action);
        tree.step_frame();
        eng::Input::get().action_release(action);
        tree.step_frame();
    }

    struct Seen {
        bool paused, active, hud;
        bool operator==(const Seen&) const = default;
    };
    GameInterface* real = nullptr;
    FakeHeroine* her = nullptr;
    std::vector<std::string> heard;
    std::vector<Seen> states;
};

// --- the dialogue bridge

TEST_F(InterfaceDialogueTest, ADialogueStartsPausedAndHiddenAndEndsTwoFramesAfterTheHudReturns) {
    real->start_dialog("test-signal");
    // No frame has been stepped yet: the start is told inside start_dialog() itself, after the
    // pause and the hiding of the HUD.
    ASSERT_EQ(heard, (std::vector<std::string>{"dialog_started:test-signal"}));
    EXPECT_EQ(states[0], (Seen{true, true, false})) << "paused and hidden before anyone hears of it";
    read_through();
    ASSERT_EQ(heard.back(), "dialog_ended:test-signal");
    EXPECT_EQ(states.back(), (Seen{false, false, true})) << "the game runs again when the room hears the end";
    EXPECT_FALSE(GamePause::singleton()->is_paused());
}

TEST_F(InterfaceDialogueTest, TheEndComesTwoFramesAfterTheHudIsShownAgain) {
    real->start_dialog("statue-obstacle");
    dialogue()->advance();
    // Stops at the first frame that shows the HUD, which is the starting point for the count of
    // frames below.
    for (int i = 0; i < 5 && !hud_shown(); ++i) tree.step_frame();
    ASSERT_TRUE(hud_shown());
    // The HUD comes back while the tree is still paused. The pause lasts until the end is told.
    EXPECT_TRUE(tree.is_paused());
    int frames = 0;
    // The start is already in heard, so a size of 2 means that the end has arrived. The limit of
    // five keeps a missing end from looping on.
    for (; frames < 5 && heard.size() < 2; ++frames) tree.step_frame();
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(heard.back(), "dialog_ended:statue-obstacle");
}

TEST_F(InterfaceDialogueTest, SignalsAreRelayedWithTheTimelineNameFirst) {
    real->start_dialog("test-signal");
    read_through();
    // The first argument is the timeline and the second the signal's own name, so one listener can
    // tell apart equal signals from different dialogues.
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog_started:test-signal", "signal:test-signal,test_signal",
                                               "dialog_ended:test-signal"}));
}

TEST_F(InterfaceDialogueTest, TheGamesOwnEventsRunAndTheTimelineGoesOn) {
    real->start_dialog("test-signal");
    tree.step_frame();
    dialogue()->advance();
    // A single advance leaves the first line. The events that follow it must run and pass on by
    // themselves, or the text below would not be reached.
    tree.step_frame();
    ASSERT_NE(dialogue(), nullptr);
    EXPECT_EQ(dialogue()->get_text(), "A line after it.");
    EXPECT_EQ(dialogue()->get_speaker_name(), "???") << "renamed over the line's own speaker";
}

TEST_F(InterfaceDialogueTest, AnUnknownTimelineStillStartsAndEnds) {
    eng::LogCapture log;
    real->start_dialog("no-such-timeline");
    // Even a timeline that cannot be found keeps the two-frame delay before its end, and four
    // frames leave room for it. A room waiting for the end is therefore not left stuck in a pause.
    for (int i = 0; i < 4; ++i) tree.step_frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog_started:no-such-timeline", "dialog_ended:no-such-timeline"}));
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(real->dialog_active);
}

TEST_F(InterfaceDialogueTest, TheMusicGoesBackToTheStyleItHadWhenTheDialogueBegan) {
    Audio* audio = Audio::singleton();
    const std::vector<std::string> tracks = audio->names("music");
    ASSERT_FALSE(tracks.empty());
    struct Case {
        const char* room_style;
        bool change;
        const char* during;
        const char* after;
    };
    // A room at "low" has nothing to switch. A room at "high" goes to "low" and back when changes
    // are allowed, and stays at "high" throughout when they are not.
    for (const Case& c : {Case{"low", true, "low", "low"}, Case{"high", true, "low", "high"}, Case{"high", false, "high", "high"}}) {
        SCOPED_TRACE(std::string(c.room_style) + (c.change ? " changing" : " kept"));
        audio->play_music(tracks[0], c.room_style, 0.0, true);
        // Read when the dialogue starts, so it has to be set before start_dialog().
        real->dialogs_change_music = c.change;
        real->start_dialog("statue-obstacle");
        EXPECT_EQ(audio->get_music(tracks[0])->get_style(), c.during);
        read_through();
        for (int i = 0; i < 3; ++i) tree.step_frame();
        EXPECT_EQ(audio->get_music(tracks[0])->get_style(), c.after);
    }
}

TEST_F(InterfaceDialogueTest, EndingADialogueLeavesAnotherOwnersPauseInPlace) {
    // This pause is taken outside the dialogue. The dialogue's end may give back only its own
    // hold, and the tree stays paused while another one remains.
    real->pause_game(0);
    ASSERT_TRUE(tree.is_paused());
    real->start_dialog("statue-obstacle");
    read_through();
    for (int i = 0; i < 3; ++i) tree.step_frame();
    EXPECT_EQ(heard.back(), "dialog_ended:statue-obstacle");
    EXPECT_TRUE(tree.is_paused()) << "the pause menu still holds it";
}

TEST_F(InterfaceDialogueTest, TheDramaticTitlePausesFromStartedToEnded) {
    auto* title = real->get_widget("%DramaticTitle");
    ASSERT_NE(title, nullptr);
    title->call("show_title", "Ruins");
    EXPECT_TRUE(tree.is_paused());
    // While the title holds the game, the player must not be able to open the pause menu on top of
    // it.
    EXPECT_FALSE(real->get_can_pause());
    tree.step_seconds(10.0);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(real->get_can_pause());
}

// --- pickers, notes

TEST_F(InterfaceDialogueTest, AHandOverIsToldBeforeThePickerCloses) {
    // Item 0 starts at three and the request is for two, so one is left after the hand-over.
    data().get("player_inventory").to_dictionary().set(int64_t(0), int64_t(3));
    real->show_select_item_inventory(0, "GIVEOBJECT", 2);
    // The picker needs time to open before it takes a key, so accept is pressed only after this
    // wait.
    tree.step_seconds(1.3);
    tap("ui_accept");
    tree.step_seconds(0.5);
    // A listener that waits for the picker to close can rely on the choice having been told
    // already.
    EXPECT_EQ(heard, (std::vector<std::string>{"item_inventory_selected", "select_item_inventory_closed"}));
    EXPECT_EQ(data().get("player_inventory").to_dictionary().get(int64_t(0)).to_int(), 1);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(InterfaceDialogueTest, ANoteAlreadyOwnedShowsNothing) {
    real->get_paper(1);
    EXPECT_EQ(played("paper_get"), 1u);
    real->get_paper(1);
    EXPECT_EQ(played("paper_get"), 1u);
    // The second call neither plays the sound nor adds the note again, so the array holds a single
    // 1.
    EXPECT_EQ(data().get("player_notes").to_array(), eng::Array({int64_t(1)}));
    eng::LogCapture log;
    // A number with no note behind it must not be stored as owned, so the size stays at 1.
    real->get_paper(99999);
    EXPECT_EQ(data().get("player_notes").to_array().size(), 1u);
}

// --- notices

TEST_F(InterfaceDialogueTest, AnEnemyNameIsReplacedByTheNextNoticeOfEitherKind) {
    real->show_notif_item_obtained("Bat", 1);
    real->show_notif_item_obtained("Skeleton", 1);
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0]->get("text").to_string(), "Skeleton");
    // Kind 1 is an enemy's name and gives way to whatever comes next, while kind 0 stays. Skeleton
    // replaces Bat, Herb replaces Skeleton, and the money notice then joins Herb, which makes two.
    real->show_notif_item_obtained("Object: Herb", 0);
    real->show_notif_item_obtained("C$ 30", 0);
    ASSERT_EQ(notices().size(), 2u);
    EXPECT_EQ(notices()[0]->get("text").to_string(), "Object: Herb");
}

TEST_F(InterfaceDialogueTest, ANoticeSlidesOutAndFreesItself) {
    real->show_notif_item_obtained("Object: Herb");
    ASSERT_EQ(notices().size(), 1u);
    tree.step_seconds(10.0);
    EXPECT_TRUE(notices().empty());
}

TEST_F(InterfaceDialogueTest, ALevelUpInSlowMotionLeavesTheGameRunning) {
    // In slow motion a level-up must not pause: the notice appears, but the game goes on.
    eng::Engine::get().set_time_scale(0.07);
    real->show_levelup_reached();
    tree.step_frame();
    ASSERT_EQ(tree.get_node_count_in_group("levelup_notif"), 1);
    EXPECT_FALSE(tree.is_paused());
    // Back to plain speed, so that the five seconds below are enough for the notice to play out
    // and free itself.
    eng::Engine::get().reset_time_scale();
    tree.step_seconds(5.0);
    EXPECT_EQ(tree.get_node_count_in_group("levelup_notif"), 0);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(InterfaceDialogueTest, ALevelUpAtPlainSpeedPausesUntilItsAnimationEnds) {
    real->show_levelup_reached();
    tree.step_frame();
    // The notice holds the pause for as long as it plays, and it must go on playing while the tree
    // is paused, or the pause would never be given back.
    EXPECT_TRUE(tree.is_paused());
    tree.step_seconds(5.0);
    EXPECT_EQ(tree.get_node_count_in_group("levelup_notif"), 0);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(InterfaceDialogueTest, ALevelUpDuringADialogueKeepsThePauseToTheDialoguesEnd) {
    real->start_dialog("statue-obstacle");
    real->show_levelup_reached();
    // Long enough for the notice to finish. Its own hold ends here, but the dialogue's remains, so
    // the tree may not run until the last line has been read.
    tree.step_seconds(5.0);
    EXPECT_EQ(tree.get_node_count_in_group("levelup_notif"), 0);
    EXPECT_TRUE(tree.is_paused()) << "the dialogue still runs";
    read_through();
    for (int i = 0; i < 3; ++i) tree.step_frame();
    EXPECT_FALSE(tree.is_paused());
}

// --- speech bubbles

TEST_F(InterfaceDialogueTest, ABubbleHoldsItsTextBySizeButNeverUnderThreeSeconds) {
    struct Case {
        size_t chars;
        double hold;
    };
    // These values fit one second for every eight full characters, with a floor of three: 40 / 8
    // is 5, 47 / 8 still gives 5, and 23 / 8 gives 2, which is raised to 3. An empty text gets the
    // floor as well.
    for (const Case& c : {Case{23, 3.0}, Case{40, 5.0}, Case{47, 5.0}, Case{0, 3.0}}) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(QuickText::hold_time(std::string(c.chars, 'a')), c.hold);
        heard.clear();
        real->show_quick_text(std::string(c.chars, 'a'), her, -75);
        tree.step_frame();
        eng::Node* bubble = tree.get_nodes_in_group(QuickText::GROUP).at(0);
        auto* label = bubble->get_node_as<eng::Label>("Label");
        auto* hold = bubble->get_node_as<eng::Timer>("TimerToHide");
        // The hold timer does not start with the bubble, so frames are stepped until it runs. The
        // limit of 600 ends the wait if it never does.
        for (int i = 0; i < 600 && hold->is_stopped(); ++i) tree.step_frame();
        EXPECT_EQ(label->get_text().size(), c.chars);
        // The timer may already have lost part of a frame when it is read, hence the tolerance.
        EXPECT_NEAR(hold->get_time_left(), c.hold, 0.05);
        tree.step_seconds(c.hold - 0.1);
        EXPECT_TRUE(heard.empty()) << "still held";
        // Covers the last 0.1 s of the hold, the fade after it and a small margin. The end is told
        // once the bubble has gone.
        tree.step_seconds(0.1 + 0.5 + 0.1);
        EXPECT_EQ(heard.size(), 1u);
    }
}

TEST_F(InterfaceDialogueTest, HidingABubbleFadesAtOnceAndTellsItsEndOnce) {
    real->show_quick_text("HELLO_THERE_KEY", her, -75);
    tree.step_frame();
    std::vector<eng::Node*> bubbles = tree.get_nodes_in_group(QuickText::GROUP);
    ASSERT_EQ(bubbles.size(), 1u);
    tree.call_group(QuickText::GROUP, "hide_text");
    tree.step_seconds(0.2);
    // A second request in the middle of the fade must neither start it again nor tell the end
    // twice.
    tree.call_group(QuickText::GROUP, "hide_text");
    tree.step_seconds(0.4);
    // The text is reported as it was passed in, so a script can compare it with its own key
    // whatever the language is.
    EXPECT_EQ(heard, (std::vector<std::string>{"quick_text_ended:HELLO_THERE_KEY"})) << "the untranslated key, once";
    EXPECT_EQ(tree.get_node_count_in_group(QuickText::GROUP), 0);
}

TEST_F(InterfaceDialogueTest, ABubbleOnAFreedNodeIsNotShown) {
    auto* gone = new eng::Node2D();
    room->add_child(gone);
    const eng::Value handle(gone); // what a room's script keeps of it
    gone->queue_free();
    // The queued node is deleted during this frame, so the handle refers to nothing when the call
    // below is made.
    tree.step_frame();
    // Called by name with the handle, as a script would do it, so the interface has to notice by
    // itself that the node is gone.
    real->call("show_quick_text", "HELLO", handle, -75);
    tree.step_seconds(10.0);
    EXPECT_EQ(tree.get_node_count_in_group(QuickText::GROUP), 0);
    EXPECT_TRUE(heard.empty());
}

// --- small widgets

TEST_F(InterfaceDialogueTest, TheBarMaskSlidesItsSpriteByHalfItsWidth) {
    auto* mask = instance_as<ProgressBarMask>("src/ui_elements/progress_bar_mask");
    ASSERT_NE(mask, nullptr);
    room->add_child(mask);
    ASSERT_EQ(mask->get_texture()->get_width(), 64);
    auto* sprite = mask->get_node_as<eng::Node2D>("Sprite");
    // With a texture 64 wide the sprite moves between -32 and 0, so x = 32 * (v / 100 - 1): 50
    // gives -16, 100 gives 0 and 0 gives -32.
    for (auto [v, x] : {std::pair{50.0, -16.0}, {100.0, 0.0}, {0.0, -32.0}}) {
        mask->set_value(v);
        EXPECT_DOUBLE_EQ(sprite->get_position().x, x) << v;
    }
    mask->set_texture(nullptr);
    // The loop above ended at 0, so reading 0 after this call shows that the 20 was not taken.
    mask->set_value(20);
    EXPECT_EQ(mask->get_value(), 0.0) << "without a texture the value stays";
}

TEST_F(InterfaceDialogueTest, TheTrailingBarWaitsForTheHitsToPause) {
    eng::Node* bar = real->get_widget("%BossBar");
    ASSERT_NE(bar, nullptr);
    auto* front = bar->get_node_as<eng::Range>("BarProgress");
    auto* trail = bar->get_node_as<eng::Range>("BarDamage");
    bar->call("start_bar", 100);
    bar->call("set_value", 80);
    EXPECT_EQ(front->get_value(), 80);
    tree.step_seconds(0.5);
    bar->call("set_value", 60);
    tree.step_seconds(0.5);
    // One second has passed since the first hit but only half a second since the second. The trail
    // still at 100 shows that each hit starts the delay again.
    EXPECT_EQ(trail->get_value(), 100) << "hits closer than the delay keep it still";
    tree.step_seconds(1.0);
    const double sliding = trail->get_value();
    EXPECT_LT(sliding, 100);
    // This hit lands while the trail is already sliding. The trail must wait and then go on to the
    // new value instead of stopping at 60.
    bar->call("set_value", 40);
    tree.step_seconds(5.0);
    EXPECT_DOUBLE_EQ(trail->get_value(), 40);
}

TEST_F(InterfaceDialogueTest, EitherBossesHitRestartsBothTrailingBars) {
    eng::Node* bars = real->get_widget("%BossBarDouble");
    ASSERT_NE(bars, nullptr);
    bars->call("start_bar", 100, 50);
    bars->call("set_value", 70, 50);
    tree.step_seconds(0.5);
    // set_value() takes both bosses' values, so boss 1 is passed again with its unchanged 70 and
    // only boss 2 loses health.
    bars->call("set_value", 70, 30);
    tree.step_seconds(0.5);
    EXPECT_EQ(bars->get_node_as<eng::Range>("Bar1/BarDamage")->get_value(), 100) << "boss 2's hit held bar 1 too";
    tree.step_seconds(5.0);
    EXPECT_DOUBLE_EQ(bars->get_node_as<eng::Range>("Bar1/BarDamage")->get_value(), 70);
    EXPECT_DOUBLE_EQ(bars->get_node_as<eng::Range>("Bar2/BarDamage")->get_value(), 30);
}

TEST_F(InterfaceDialogueTest, TheAreaBannerKeepsItsShaderOnlyInEnglish) {
    for (const char* lang : {"en", "es", "pt_BR"}) {
        SCOPED_TRACE(lang);
        // The language is set before the banner is made and played, so each pass gets a fresh
        // banner that starts out in that language.
        Config::singleton()->set_value("gameplay", "lang", lang);
        auto* banner = instance_as<eng::Control>("src/ui_elements/area_title");
        ASSERT_NE(banner, nullptr);
        room->add_child(banner);
        banner->call("play", "Ruins");
        const bool english = std::string(lang) == "en";
        EXPECT_EQ(banner->get_node_as<eng::CanvasItem>("Label")->get_material().is_valid(), english);
        // The label's material and the animation have to change together: outside English the
        // material is removed and the animation without the shader is played.
        EXPECT_EQ(banner->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->get_current_animation(),
                  english ? "show" : "show_noshader");
        banner->free();
    }
    // Config is shared with the tests that follow, so the language is put back.
    Config::singleton()->set_value("gameplay", "lang", "en");
}

TEST_F(InterfaceDialogueTest, NoticesTitlesAndBossBarsAreBuiltTheFirstTimeOneIsWanted) {
    // In this state each name finds a placeholder, so a lookup that needs the real widget has to
    // go through get_widget(), which builds it.
    for (const char* name : {"%BossBar", "%BossBarDouble", "%BossTitle", "%AreaTitle", "%LevelUpMessage", "%AchievementNotif",
                             "%DramaticTitle"})
        EXPECT_NE(dynamic_cast<eng::InstancePlaceholder*>(real->get_node_or_null(name)), nullptr) << name << " waits";
    real->_on_achievement_obtained("ach1");
    eng::Node* notif = real->get_node_or_null("%AchievementNotif");
    ASSERT_NE(notif, nullptr);
    EXPECT_EQ(dynamic_cast<eng::InstancePlaceholder*>(notif), nullptr) << "built, under the same unique name";
    EXPECT_NE(notif->get_node_as<eng::Label>("LblTitle")->get_text(), "") << "and shown";
    // A second request returns the node that is already there. A new one would lose what the first
    // is showing.
    EXPECT_EQ(real->get_widget("%AchievementNotif"), notif) << "built once";
}

TEST_F(InterfaceDialogueTest, AnAchievementPictureOutsideTheContentShowsTheDefaultIcon) {
    auto* notif = real->get_widget("%AchievementNotif");
    ASSERT_NE(notif, nullptr);
    notif->call("show_notif", "ach1");
    auto* icon = notif->get_node_as<eng::TextureRect>("IconAchievement");
    ASSERT_TRUE(icon->get_texture());
    EXPECT_NE(notif->get_node_as<eng::Label>("LblTitle")->get_text(), "");
    // An unknown id still fills the notice: the title names the id and the icon keeps a texture,
    // so a wrong id is visible on the screen.
    notif->call("show_notif", "nope");
    EXPECT_EQ(notif->get_node_as<eng::Label>("LblTitle")->get_text(), "Achievement unknown: nope");
    ASSERT_TRUE(icon->get_texture());
}

// --- the tutorial screen

TEST_F(InterfaceDialogueTest, AOnePageLessonClosesWithOneNextOnceUnlocked) {
    real->show_tuto_screen(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog_started:tuto_1"}));
    EXPECT_TRUE(tree.is_paused());
    TutorialScreen* screen = nullptr;
    // The lesson is added straight under the interface, so it is found by its type among the
    // children.
    for (eng::Node* c : real->get_children())
        if (auto* s = dynamic_cast<TutorialScreen*>(c)) screen = s;
    ASSERT_NE(screen, nullptr);
    auto* prev = screen->get_node_as<eng::Button>("ButtonPrev");
    auto* next = screen->get_node_as<eng::Button>("ButtonNext");
    EXPECT_TRUE(prev->is_disabled());
    EXPECT_EQ(next->get_text(), eng::tr("CLOSE"));
    EXPECT_TRUE(next->is_disabled());
    tree.step_seconds(1.0);
    press("ui_right");
    // Full opacity means that the closing fade has not begun, so the key had no effect.
    EXPECT_EQ(screen->get_modulate().a, 1.0) << "locked for 1.5 s";
    // Together with the second before it this makes 1.6 s, just past the lock of 1.5 s.
    tree.step_seconds(0.6);
    EXPECT_FALSE(next->is_disabled());
    press("ui_right");
    press("ui_right"); // during the fade: nothing more
    tree.step_seconds(1.0);
    // The end follows the close by two frames, as it does for a dialogue, so three are stepped.
    for (int i = 0; i < 3; ++i) tree.step_frame();
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog_started:tuto_1", "dialog_ended:tuto_1"}));
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(hud_shown());
}

TEST_F(InterfaceDialogueTest, KeysDuringTheFadeInDoNothingAndPagesStepThrough) {
    // The second argument asks for the HUD to stay hidden after the lesson, which the last check
    // confirms.
    real->show_tuto_screen(0, false);
    TutorialScreen* screen = nullptr;
    for (eng::Node* c : real->get_children())
        if (auto* s = dynamic_cast<TutorialScreen*>(c)) screen = s;
    ASSERT_NE(screen, nullptr);
    // max_page is the index of the last page, so 1 stands for two pages, numbered 0 and 1.
    ASSERT_EQ(screen->max_page, 1);
    press("ui_left");
    press("ui_right");
    EXPECT_EQ(screen->current_page, 0);
    // Longer than the 1.5 s lock, so the keys count from here on.
    tree.step_seconds(1.6);
    press("ui_right");
    EXPECT_EQ(screen->current_page, 1);
    EXPECT_EQ(screen->get_node_as<eng::Button>("ButtonNext")->get_text(), eng::tr("CLOSE"));
    press("ui_left");
    EXPECT_EQ(screen->current_page, 0);
    // The first press goes to page 1. The second finds no further page and closes the lesson, and
    // current_page must not run past max_page.
    press("ui_right");
    press("ui_right");
    EXPECT_EQ(screen->current_page, 1) << "the last page stays while it fades";
    tree.step_seconds(1.0);
    EXPECT_EQ(heard.back(), "dialog_ended:tuto_0");
    EXPECT_FALSE(hud_shown()) << "opened with the HUD kept hidden";
}

TEST_F(InterfaceDialogueTest, ObtainingTheSetsOpensTheirLessonAsACircuitDescription) {
    real->show_circuit_desc(int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT), int64_t(GVar::EC_MODE::ABILITY));
    // This ability opens a lesson in place of a plain description, and its dialogue is named
    // tuto_circuit where show_tuto_screen() uses the lesson's number.
    EXPECT_EQ(heard, (std::vector<std::string>{"dialog_started:tuto_circuit"}));
    for (eng::Node* c : real->get_children())
        if (auto* s = dynamic_cast<TutorialScreen*>(c)) {
            EXPECT_EQ(s->selected_content, TutorialScreen::SETS_LESSON);
        }
}

// --- content

TEST(DialogueContentTest, EveryTimelineOfTheGamePassesTheChecks) {
    // The variables are a singleton, so definitions left by other tests are cleared before the
    // game's own are loaded.
    eng::DialogueVariables::get().clear();
    // The game's events are registered before the validation, so the timelines that use them can
    // be checked against known events.
    register_dialogue_events();
    std::string bad;
    // Read straight from the repository, as the game mounts it.
    ASSERT_EQ(eng::ResourceFS::init(QV_SOURCE_DIR), eng::Error::OK);
    // Needs the resource file system from the line above. The message left in bad says what was
    // wrong with the definitions.
    ASSERT_EQ(eng::DialogueVariables::get().load_definitions(eng::DialogueVariables::DEFINITIONS_PATH, &bad), eng::Error::OK) << bad;
    const eng::DialogueValidationReport report = eng::validate_dialogue_timelines();
    eng::ResourceFS::shutdown();
    // A folder with no timelines would give no errors either, so a minimum number of files is
    // required as well.
    EXPECT_GE(report.files, 3u);
    // ADD_FAILURE does not stop the test, so one run lists all the errors.
    for (const std::string& e : report.errors) ADD_FAILURE() << e;
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

TEST_F(InterfaceDialogueTest, AStatusPopUpTakesItsStatussColourAndSound) {
    struct Case {
        const char* status;
        const char* colour;
    };
    for (const Case& c : {Case{"POISONED", "f69cff"}, Case{"CURSED", "9cffdc"}, Case{"INJURED", "ff7163"}}) {
        SCOPED_TRACE(c.status);
        // Taken again for each status, so every pop-up has to play the sound once itself.
        const size_t before = played("negative_status");
        auto* popup = instance_as<eng::Node2D>("src/ui_elements/negative_status_indication");
        ASSERT_NE(popup, nullptr);
        // The status is set before the pop-up enters the tree, because it picks its colour and
        // plays its sound on entering. Set later, it would come too late for the checks below.
        popup->set("status", c.status);
        room->add_child(popup);
        EXPECT_EQ(popup->get_node_as<eng::CanvasItem>("Label")->get_modulate(), eng::Color::html(c.colour));
        EXPECT_EQ(popup->get_node_as<eng::Light2D>("Light")->get_color(), eng::Color::html(c.colour));
        EXPECT_EQ(played("negative_status"), before + 1);
    }
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

TEST_F(InterfaceDialogueTest, AnAchievementPictureIsLoadedOnlyFromTheContent) {
    const std::string fallback = AchievementNotif::icon_for(eng::Value(AchievementNotif::DEFAULT_ICON))->get_path();
    // The comparisons below are made against this path. If it were empty, a texture without a path
    // would pass as the default icon.
    ASSERT_FALSE(fallback.empty());
    // Among these are an absolute path, one that climbs out of the content and one inside it that
    // has no file. All have to end at the default icon, never at a null texture.
    for (const char* refused : {"/etc/passwd", "../../outside.png", "assets/images/achievments/none_such.png", ""}) {
        SCOPED_TRACE(refused);
        eng::LogCapture log;
        eng::Ref<eng::Texture> tex = AchievementNotif::icon_for(eng::Value(refused));
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->get_path(), fallback);
    }
    EXPECT_EQ(AchievementNotif::icon_for(eng::Value(int64_t(7)))->get_path(), fallback) << "not even a text";
    // The counterpart to the refusals: a picture that exists in the content keeps its own path, so
    // the function does not simply return the default each time.
    EXPECT_NE(AchievementNotif::icon_for(eng::Value("assets/images/achievments/locked.png"))->get_path(), fallback);
}

} // namespace
} // namespace qv::test
