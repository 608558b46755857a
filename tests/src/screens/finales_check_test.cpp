// The endings tally and its gallery instance, and the end of the early-access build: its texts'
// timing, its video to the end or skipped, and a video that is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/video_player.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/achievments.hpp"
#include "src/screens/end_early_access.hpp"
#include "src/screens/finales_check.hpp"
#include "tests/src/screens/screen_fixture.hpp"
#include "tests/support/clip_writer.hpp"

namespace qv {
namespace {

// Checks the endings tally in both of its scenes by setting which achievements are unlocked,
// opening the scene and reading the title, the carousel's locks, the sounds and the exit. A second
// fixture below steps the early-access ending through its phases by the clock, with a short clip
// written for the test or the scene's own. In both, the state a screen reads on opening is
// prepared before the screen enters the tree.
class FinalesCheckTest : public test::ScreenTest {
protected:
    void start_with(std::initializer_list<std::string> unlocked) {
        // The saved achievements go before the restart, so that unlocks from an earlier round of a
        // loop cannot be loaded again. The new ones are granted only once the game has begun
        // again.
        std::filesystem::remove(dir.file("ach.data"));
        begin_again();
        Audio::singleton()->load_bank(R"({"sfx": ["ui_cancel", "ui_achievement"], "music": ["main_menu_theme"], "voice": []})");
        for (const std::string& id : unlocked) Achievments::singleton()->obtain_ach(id);
    }
    // A lock counts as open when the item has no node of that name, not when the node is hidden.
    static bool locked(FinalesCheck* tally, int i) {
        return tally->get_node_as<eng::Carousel>("CarouselMenu")->get_item(i)->get_node_or_null("Lock") != nullptr;
    }
};

TEST_F(FinalesCheckTest, TwoEndingsReachedLoseTheirLocksAndCountInTheTitle) {
    // The third id is no ending: three unlocks must still give a count of 2.
    start_with({"ach18", "ach23", "ach5"});
    // Counted after the unlocks, so a sound they cause is left out. The tally plays the jingle
    // once, not once per ending.
    const size_t jingle = sounds("ui_achievement");
    auto* tally = open<FinalesCheck>("src/screens/finales_check");
    settle();
    EXPECT_EQ(tally->get_reached(), 2);
    EXPECT_EQ(tally->get_node_as<eng::Label>("Title")->get_text(), "Endings [2/4]");
    EXPECT_FALSE(locked(tally, 0));
    EXPECT_TRUE(locked(tally, 1));
    EXPECT_TRUE(locked(tally, 2));
    EXPECT_FALSE(locked(tally, 3));
    EXPECT_EQ(sounds("ui_achievement"), jingle + 1);
}

TEST_F(FinalesCheckTest, TheArrowButtonsMoveTheCarouselOnceAsTheKeysWould) {
    start_with({});
    auto* tally = open<FinalesCheck>("src/screens/finales_check");
    settle();
    auto* carousel = tally->get_node_as<eng::Carousel>("CarouselMenu");
    EXPECT_EQ(tally->get_node_as<eng::Label>("Title")->get_text(), "Endings [0/4]");
    EXPECT_EQ(carousel->get_selected_index(), 0);
    // From index 0 a step left wraps to 3, the last of four. The extra frames would let a press
    // that stayed down move the carousel again, and the check on ui_left makes sure it did not
    // stay down.
    tally->get_node("BtnLeft")->emit_signal("pressed");
    tree->step_frames(3);
    EXPECT_EQ(carousel->get_selected_index(), 3) << "once, wrapping to the last";
    EXPECT_FALSE(eng::Input::get().is_action_pressed("ui_left")) << "released at once";
    tally->get_node("BtnRight")->emit_signal("pressed");
    tree->step_frames(3);
    EXPECT_EQ(carousel->get_selected_index(), 0);
}

TEST_F(FinalesCheckTest, ArrowTextsGoWhenTheirPromptShows) {
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch buttons, no pad: no prompt" : "keys: a prompt");
        start_with({});
        // Set after the restart and before the screen opens, so the screen finds the value when it
        // starts.
        config->set_value("touch_screen_btn", "visible", touch);
        auto* tally = open<FinalesCheck>("src/screens/finales_check");
        settle();
        // Asks about the whole chain of ancestors, because the icon is only on screen if its
        // parents are too. The word and the icon replace each other on the button.
        EXPECT_EQ(tally->get_node_as<eng::CanvasItem>("BtnLeft/HelperIconBtn")->is_visible_in_tree(), !touch);
        EXPECT_EQ(tally->get_node_as<eng::Button>("BtnLeft")->get_text(), touch ? "PREVIOUS" : "");
        EXPECT_EQ(tally->get_node_as<eng::Button>("BtnRight")->get_text(), touch ? "NEXT" : "");
    }
}

TEST_F(FinalesCheckTest, CancelLeavesForTheSplashOrThePathGiven) {
    struct Case {
        const char* scene;
        const char* exit;
        bool jingle;
    };
    // The same class serves both scenes. The gallery's instance leaves for the gallery and stays
    // silent, even with an ending reached.
    const Case cases[] = {
        {"src/screens/finales_check", "res://src/screens/splashscreen", true},
        {"src/screens/gallery_endings", "res://src/screens/gallery", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        start_with({"ach20"});
        const size_t jingle = sounds("ui_achievement");
        auto* tally = open<FinalesCheck>(c.scene);
        settle();
        EXPECT_EQ(sounds("ui_achievement"), jingle + (c.jingle ? 1 : 0));
        EXPECT_EQ(tally->get_node_as<eng::Label>("Title")->get_text(), "Endings [1/4]");
        inject_tap("ui_cancel");
        settle();
        let_changes_finish();
        EXPECT_EQ(scene_path(), c.exit);
    }
    // The exit button is tried with no endings reached, and must lead to the same place as
    // ui_cancel.
    start_with({});
    auto* tally = open<FinalesCheck>("src/screens/finales_check");
    tally->get_node("BtnExit")->emit_signal("pressed");
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/splashscreen");
}

class EndEarlyAccessTest : public test::ScreenTest {
protected:
    // The screen, with its clip replaced by `clip` when given.
    EndEarlyAccess* open_screen(const std::string& clip = "") {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/screens/end_early_access");
        auto* screen = dynamic_cast<EndEarlyAccess*>(scene->instance());
        // An EXPECT, since gtest's fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_NE(screen, nullptr);
        // The clip is replaced before the screen enters the tree, so the player never starts with
        // the scene's own file.
        if (!clip.empty()) screen->get_node_as<eng::VideoPlayer>("VideoPlayer")->set_stream_path(clip);
        root()->add_child(screen);
        // Makes this the current scene, which is what the later checks of the scene path look at.
        tree->set_current_scene(screen);
        return screen;
    }
    static double alpha(EndEarlyAccess* s) { return s->get_node_as<eng::CanvasItem>("Label1")->get_modulate().a; }
    static bool shown(EndEarlyAccess* s, const char* path) { return s->get_node_as<eng::CanvasItem>(path)->is_visible(); }
    // One second: 30 frames at 30 per second.
    std::string write_clip() {
        std::vector<test::ClipFrame> frames;
        for (int i = 0; i < 30; ++i) frames.push_back(test::solid_frame(16, 9, 0x304050ff, i % 16));
        test::ClipOptions options;
        options.fps_numerator = 30;
        const std::vector<uint8_t> bytes = test::encode_clip(16, 9, frames, options);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(eng::write_file_atomic(dir.file("clip.ogv"), bytes), eng::Error::OK);
        return dir.file("clip.ogv");
    }
};

TEST_F(EndEarlyAccessTest, TheTextFadesInHoldsAndFadesOutThenTheVideoStarts) {
    begin();
    // Music is started so that the silence expected at the end is a real change.
    Audio::singleton()->play_music("main_menu_theme", "high", 0.0);
    EndEarlyAccess* s = open_screen(write_clip());
    auto* video = s->get_node_as<eng::VideoPlayer>("VideoPlayer");
    tree->step_frame();
    EXPECT_LT(alpha(s), 0.1);
    // The waits add up from here: 1.5, 3.1, 3.9, 4.9 and 6.1 s. The text is about half visible at
    // the first, opaque at the next two, fading at the fourth and gone at the last, when the video
    // has taken over.
    tree->step_seconds(1.5);
    EXPECT_GT(alpha(s), 0.3);
    EXPECT_LT(alpha(s), 0.7);
    tree->step_seconds(1.6); // 3.1 s: opaque, held
    EXPECT_DOUBLE_EQ(alpha(s), 1.0);
    tree->step_seconds(0.8); // 3.9 s
    EXPECT_DOUBLE_EQ(alpha(s), 1.0);
    EXPECT_FALSE(video->is_playing());
    EXPECT_FALSE(shown(s, "HBxSkip"));
    // Tapped at 3.9 s and checked a second later, so a skip that came late would be caught as
    // well.
    inject_tap("ui_start");
    tree->step_seconds(1.0); // 4.9 s: fading out
    EXPECT_LT(alpha(s), 1.0);
    EXPECT_EQ(s->get_phase(), EndEarlyAccess::Phase::TEXT) << "ui_start does nothing during the text";
    tree->step_seconds(1.2); // 6.1 s
    EXPECT_DOUBLE_EQ(alpha(s), 0.0);
    EXPECT_EQ(s->get_phase(), EndEarlyAccess::Phase::VIDEO);
    EXPECT_TRUE(video->is_playing());
    EXPECT_TRUE(shown(s, "Label2"));
    EXPECT_TRUE(shown(s, "HBxSkip"));
    EXPECT_EQ(Audio::singleton()->current_music(), "silence");
}

TEST_F(EndEarlyAccessTest, TheVideoPlaysToItsEndThenTheSplashScreen) {
    begin();
    EndEarlyAccess* s = open_screen(write_clip());
    auto* video = s->get_node_as<eng::VideoPlayer>("VideoPlayer");
    tree->step_seconds(6.1);
    ASSERT_TRUE(video->is_playing());
    // The one-second clip starts at about 6 s: at 6.9 s it still runs, and at 7.3 s it is over.
    tree->step_seconds(0.8);
    EXPECT_EQ(scene_path(), "res://src/screens/end_early_access") << "still playing";
    tree->step_seconds(0.4);
    // Read before the scene change is allowed to finish, because the player belongs to the screen
    // being left. All 30 frames must have been shown, none dropped at the end.
    EXPECT_EQ(video->get_frames_shown(), 30);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/splashscreen");
}

TEST_F(EndEarlyAccessTest, UiStartSkipsTheVideo) {
    begin();
    EndEarlyAccess* s = open_screen(write_clip());
    tree->step_seconds(6.2);
    ASSERT_EQ(s->get_phase(), EndEarlyAccess::Phase::VIDEO);
    inject_tap("ui_start");
    settle();
    // Leaving is a phase of its own, entered before the splash screen has replaced this one.
    EXPECT_EQ(s->get_phase(), EndEarlyAccess::Phase::LEAVING);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/splashscreen");
}

TEST_F(EndEarlyAccessTest, AMissingVideoEndsAtOnceAndStillReachesTheSplash) {
    begin();
    // Capturing begins before the screen is opened, so the message is caught whether it comes on
    // loading or on playing.
    eng::LogCapture log;
    open_screen(dir.file("no_such_clip.ogv"));
    tree->step_seconds(6.1);
    EXPECT_TRUE(log.contains("cannot play"));
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/splashscreen");
}

TEST_F(EndEarlyAccessTest, TheShippedClipPlays) {
    begin();
    // Without an argument the scene keeps its own clip, so this covers the file in the game's
    // data.
    EndEarlyAccess* s = open_screen();
    tree->step_seconds(6.1);
    auto* video = s->get_node_as<eng::VideoPlayer>("VideoPlayer");
    EXPECT_TRUE(video->is_playing());
    // Fatal, because the next line dereferences the texture.
    ASSERT_TRUE(video->get_video_texture());
    EXPECT_EQ(video->get_video_texture()->get_size(), eng::Vector2(112, 64));
}

} // namespace
} // namespace qv
