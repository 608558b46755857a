// The marimba: free play's sample sets, a song's timing, catching and missing falling notes, the
// score bar, and leaving by the chord.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/progress_bar.hpp"
#include "src/ui_elements/marimba.hpp"
#include "src/ui_elements/marimba_btn.hpp"
#include "src/ui_elements/marimba_btn_note.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

using eng::MidiPlayer;

// Where the keys are on the 341 x 192 view: the free-play row, and the song row (left, down, up,
// right) with its spacing.
constexpr double KEY_TOP = 150, KEY_HEIGHT = 36;
// The middle of a key 24 px wide: note 4 gives x = 91 + 96 + 12 = 199. Despite its name, third is
// a fraction of the key's height from the top, so 0.1 gives y = 153.6 and 0.9 gives 182.4.
eng::Vector2 free_key(int note, double third) { return {91 + 24.0 * note + 12, KEY_TOP + KEY_HEIGHT * third}; }
// Keys stand 42 px apart and the point lies 16 px into each: lane 0 is at x = 112 and lane 3 at x
// = 238, both at y = 168.
eng::Vector2 song_key(int lane) { return {96 + 42.0 * lane + 16, KEY_TOP + KEY_HEIGHT / 2}; }

// Opens the marimba on a started front end and plays it through injected actions, touches and
// hand-made chart notes. Results are read from the score bar, the marimba's counters, the recorded
// signals and the sound starts counted by the null audio backend. Time moves only when a test
// steps the tree, so the waits below are exact to a frame or so.
class MarimbaTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        Audio::singleton()->load_bank(); // the game's own bank: the notes' sounds are in it
    }
    // Starts recording the two signals, then empties the list so that a test sees only what
    // happens after opening. Tests of touch play store their setting before calling this.
    void open_marimba() {
        marimba = open<Marimba>("src/ui_elements/marimba");
        ASSERT_NE(marimba, nullptr);
        record(marimba, "song_ended");
        record(marimba, "marimba_exited");
        events.clear();
    }
    MarimbaBtn* key(const char* name) const { return marimba->get_node_as<MarimbaBtn>(eng::cat("HbxKeys/", name)); }
    eng::ProgressBar* bar() const { return marimba->get_node_as<eng::ProgressBar>("HPScore"); }
    int score() const { return int(bar()->get_value()); }
    // A chart note on, as the chart player reports it.
    void chart(int note) { marimba->_on_MidiPlayer_midi_event(MidiPlayer::NOTE_ON, 0, note); }
    // Leaves out notes queued for deletion, which can still be in the group until they are freed.
    // The static_cast relies on the group holding nothing but MarimbaBtnNote nodes.
    std::vector<MarimbaBtnNote*> falling() const {
        std::vector<MarimbaBtnNote*> out;
        for (eng::Node* n : tree->get_nodes_in_group("marimba_note"))
            if (!n->is_queued_for_deletion()) out.push_back(static_cast<MarimbaBtnNote*>(n));
        return out;
    }
    // A running total of starts for one file, so tests compare it with a count taken just before
    // or clear the records in between. Without a null backend it is 0.
    static size_t samples(const std::string& path) {
        eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend();
        return null ? null->count_starts(path) : 0;
    }
    static size_t sfx(const char* name) { return samples(eng::cat("assets/sfx/", name, ".ogg")); }
    // A song starts from within an entered marimba, so the two calls go in this order.
    void song_started() {
        marimba->enter_marimba();
        marimba->start_song();
        settle();
    }
    // A note from the chart, brought down into the middle of the catch zone.
    void note_in_zone(int chart_note) {
        chart(chart_note);
        // The window is narrow: at 1.4 s a note can be caught, and by 1.6 s it has already counted
        // as a miss.
        tree->step_seconds(1.4);
    }

    Marimba* marimba = nullptr;
};

TEST_F(MarimbaTest, StartsHiddenAndEntersFreePlayWithTheBarFullAndHidden) {
    open_marimba();
    EXPECT_FALSE(marimba->is_visible());
    EXPECT_FALSE(marimba->active);
    EXPECT_FALSE(marimba->get_node_as<eng::CanvasItem>("BtnReturn")->is_visible()) << "keys and pads leave by the chord";
    EXPECT_TRUE(marimba->get_node_as<eng::CanvasItem>("HbxHelperKeyShift")->is_visible());
    marimba->enter_marimba();
    EXPECT_TRUE(marimba->is_visible());
    EXPECT_TRUE(marimba->active);
    EXPECT_FALSE(marimba->playing_song);
    EXPECT_FALSE(bar()->is_visible());
    // The value is full even though the bar is hidden in free play.
    EXPECT_EQ(score(), 100);
    // Both rows of keys sit under HbxKeys and take turns: the plain and numbered names are the
    // free-play row, and the ones ending in L, D, U and R are the song row.
    for (const char* name : {"MarimbaBTN", "MarimbaBTN4", "MarimbaBTN7"}) EXPECT_TRUE(key(name)->is_visible()) << name;
    for (const char* name : {"MarimbaBTNL", "MarimbaBTND", "MarimbaBTNU", "MarimbaBTNR"}) EXPECT_FALSE(key(name)->is_visible()) << name;
    EXPECT_TRUE(key("MarimbaBTN")->is_active());
}

// Held action, shift button and touched height are the three things that might choose a sample
// set, and a row uses one of them at most, so a wrong set points to its cause.
struct SetCase {
    const char* name;
    const char* held;   // an action held while the key is played, or ""
    const char* shift;  // "lower" or "raise": a shift button held, or ""
    double touch_third; // < 0: played by its action; else touched at this height of the key
    int set;
};

// Set 5 is the resting one. ui_focus_prev and the raise button both lead to 4, ui_focus_next and
// the lower button both to 6. The touch row expects 5 although it hits the top of the key, because
// the height counts only in touch play, where the same spot gives 6.
TEST_F(MarimbaTest, EachPressPlaysTheSampleSetOfWhatIsHeld) {
    const std::vector<SetCase> cases = {
        {"plain", "", "", -1, 5},
        {"focus_prev held", "ui_focus_prev", "", -1, 4},
        {"focus_next held", "ui_focus_next", "", -1, 6},
        {"lower button", "", "lower", -1, 6},
        {"raise button", "", "raise", -1, 4},
        {"touch with prompts showing", "", "", 0.1, 5},
    };
    open_marimba();
    marimba->enter_marimba();
    settle();
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.held) inject(c.held, true);
        if (std::string(c.shift) == "lower") marimba->_on_BtnLower_button_down();
        if (std::string(c.shift) == "raise") marimba->_on_BtnRaise_button_down();
        // Counted once the shift is already held and before the key is played, so exactly one more
        // start has to come from this press.
        const size_t before = samples(MarimbaBtn::sample_path(4, c.set));
        if (c.touch_third < 0) {
            inject_tap("attack"); // note 4, "sol_g"
        } else {
            touch(0, free_key(4, c.touch_third), true);
            touch(0, free_key(4, c.touch_third), false);
        }
        settle();
        EXPECT_EQ(samples(MarimbaBtn::sample_path(4, c.set)), before + 1);
        // Names count from 1 and notes from 0, so note 4 is MarimbaBTN5.
        EXPECT_EQ(key("MarimbaBTN5")->get_last_set(), c.set);
        if (*c.held) inject(c.held, false);
        // Called after every row, including those that held no shift button, so that the next row
        // starts from set 5 again.
        marimba->_on_shift_released();
        settle();
    }
    EXPECT_EQ(MarimbaBtn::sample_path(4, 5), "assets/sfx/note_sol_g5.wav");
}

TEST_F(MarimbaTest, InTouchPlayTheTouchedThirdOfAKeyPicksItsSet) {
    config->set_value("touch_screen_btn", "visible", true); // an on-screen pad and no pad in hand
    open_marimba();
    marimba->enter_marimba();
    settle();
    // Hidden prompts are the sign of touch play; without this state the heights below would all
    // give set 5.
    ASSERT_FALSE(key("MarimbaBTN")->get_node_as<eng::CanvasItem>("HelperIconBtn")->is_visible());
    EXPECT_FALSE(marimba->get_node_as<eng::CanvasItem>("HbxHelperKeyShift")->is_visible());
    EXPECT_FALSE(marimba->get_node_as<eng::CanvasItem>("HbxHelper/Hbx")->is_visible());
    // The key spans y 150 to 186, so its thirds are 12 px each. The touches land at 153.6, 168 and
    // 182.4, one in each third, and expect sets 6, 5 and 4 from top to bottom.
    for (auto [third, set] : std::vector<std::pair<double, int>>{{0.1, 6}, {0.5, 5}, {0.9, 4}}) {
        SCOPED_TRACE(third);
        const size_t before = samples(MarimbaBtn::sample_path(0, set));
        touch(1, free_key(0, third), true);
        settle();
        touch(1, free_key(0, third), false);
        settle();
        EXPECT_EQ(samples(MarimbaBtn::sample_path(0, set)), before + 1);
    }
    // Held actions do not choose in touch play.
    inject("ui_focus_prev", true);
    touch(1, free_key(0, 0.5), true);
    settle();
    // ui_focus_prev would make this 4 when playing by keys; the touch in the middle third decides
    // instead.
    EXPECT_EQ(key("MarimbaBTN")->get_last_set(), 5);
}

TEST_F(MarimbaTest, AnInactiveKeyDarkensButStaysSilent) {
    open_marimba();
    MarimbaBtn* k = key("MarimbaBTN3");
    k->set_active(false);
    // The marimba has not been entered in this test, so the key is shown by hand.
    k->show();
    const size_t before = samples(MarimbaBtn::sample_path(2, 5));
    k->press();
    EXPECT_TRUE(k->is_pressed());
    // The red part of the modulate colour stands in for brightness: below half while pressed, and
    // back to 1.0 after the release.
    EXPECT_LT(k->get_modulate().r, 0.5);
    EXPECT_EQ(samples(MarimbaBtn::sample_path(2, 5)), before);
    k->release();
    EXPECT_EQ(k->get_modulate().r, 1.0);
}

TEST_F(MarimbaTest, TheChartStartsAfterOneSecondAndTheMusicAfterTwoAndAHalfLess) {
    open_marimba();
    song_started();
    auto* chart_player = marimba->get_node_as<MidiPlayer>("MidiPlayer");
    auto* music = marimba->get_node_as<MidiPlayer>("Song");
    EXPECT_TRUE(bar()->is_visible());
    EXPECT_TRUE(marimba->get_node_as<eng::CanvasItem>("HSeparatorPressRange")->is_visible());
    EXPECT_EQ(marimba->get_node_as<eng::CanvasItem>("HbxHelperKeyShift")->get_modulate().a, 0.0);
    tree->step_seconds(0.95);
    EXPECT_FALSE(chart_player->is_playing());
    tree->step_seconds(0.1);
    EXPECT_TRUE(chart_player->is_playing());
    // The checks fall at 0.95, 1.05, 2.35 and 2.45 s, plus the few frames of settling, which puts
    // the chart's start near 1 s and the music's near 2.4 s. That lead of about 1.4 s matches the
    // time a note needs to fall into the catch zone.
    tree->step_seconds(1.3);
    EXPECT_FALSE(music->is_playing());
    tree->step_seconds(0.1);
    EXPECT_TRUE(music->is_playing());
}

TEST_F(MarimbaTest, ASongFinishedEarlyStartsNothingAndItsWaitsNeverStartTheNextSong) {
    open_marimba();
    auto* chart_player = marimba->get_node_as<MidiPlayer>("MidiPlayer");
    auto* music = marimba->get_node_as<MidiPlayer>("Song");
    song_started();
    tree->step_seconds(0.5);
    marimba->finish_song();
    // Long enough for both waits of the finished song to run out, the chart's and the music's.
    tree->step_seconds(3.0);
    EXPECT_FALSE(chart_player->is_playing());
    EXPECT_FALSE(music->is_playing());

    // Finished and started again within the second: only the new song's own waits count.
    song_started();
    tree->step_seconds(0.6);
    // The first song began 0.6 s before the second. At the checks below, the second song's clock
    // reads 0.6, 1.1, 2.0 and 2.6 s and the first one's 1.2, 1.7, 2.6 and 3.2 s. At 0.6 and 2.0
    // only the first song's waits would be over, so anything playing then was started by a stale
    // wait.
    marimba->finish_song();
    marimba->start_song();
    tree->step_seconds(0.6); // the first song's second is over
    EXPECT_FALSE(chart_player->is_playing());
    tree->step_seconds(0.5);
    EXPECT_TRUE(chart_player->is_playing());
    tree->step_seconds(0.9); // the first song's music would have started by now
    EXPECT_FALSE(music->is_playing());
    tree->step_seconds(0.6);
    EXPECT_TRUE(music->is_playing());
}

// The notes to drop, the one action tapped once they are in the zone, and how many are caught and
// where the bar ends.
struct CatchCase {
    const char* name;
    std::vector<int> chart; // notes placed together
    const char* press;      // "" for none
    int caught;
    int score;
};

// Chart notes 84 to 87 are left, down, up and right. One press catches every note of its direction
// in the zone. With 87 there, pressing down catches nothing but is free, since the zone is not
// empty; pressing with an empty zone takes five, so 100 becomes 95.
TEST_F(MarimbaTest, PressesInTheCatchZone) {
    const std::vector<CatchCase> cases = {
        {"a caught note at a full bar", {84}, "ui_left", 1, 100},
        {"two notes of one direction, one press", {86, 86}, "ui_up", 2, 100},
        {"another direction costs nothing", {87}, "ui_down", 0, 100},
        {"a stray press costs five, once", {}, "ui_right", 0, 95},
    };
    open_marimba();
    for (const CatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        song_started();
        // Every row starts from a full bar, so the score shows only what the press cost. A catch
        // cannot lift it past 100.
        bar()->set_value(100);
        for (int n : c.chart) chart(n);
        tree->step_seconds(1.4);
        EXPECT_EQ(marimba->notes_in_zone(), c.chart.size());
        inject_tap(c.press);
        settle();
        // The count has to start again with each song: the third row expects 0 after the second
        // one caught 2.
        EXPECT_EQ(marimba->notes_pressed, c.caught);
        EXPECT_EQ(score(), c.score);
        EXPECT_EQ(marimba->score_reached, c.score);
        EXPECT_EQ(sfx("marimba_hit") > 0, c.caught > 0);
        // The third row leaves its note uncaught, and the fourth expects an empty zone, so the old
        // song's notes must not outlive it.
        marimba->finish_song();
        settle();
        // Sound starts add up over the test. Without clearing them, the hits of the first two rows
        // would make the later ones look like catches.
        eng::AudioServer::get().get_null_backend()->clear_records();
    }
}

TEST_F(MarimbaTest, ANoteLeftUncaughtIsAMissAndIsFreedBelow) {
    open_marimba();
    song_started();
    chart(85);
    ASSERT_EQ(marimba->notes_spawned, 1);
    MarimbaBtnNote* note = falling().at(0);
    EXPECT_EQ(note->dir, "down");
    // The reference turns invalid when the note is freed. The raw pointer must not be used after
    // that, so the last check goes through the reference alone.
    eng::ObjectRef<MarimbaBtnNote> ref(note);
    // The note's life in steps: catchable at 1.4 s, missed at 1.6 s with the bar down from 100 to
    // 95, and gone at 1.8 s.
    tree->step_seconds(1.4);
    EXPECT_TRUE(note->can_press);
    tree->step_seconds(0.2);
    EXPECT_FALSE(note->can_press);
    EXPECT_EQ(score(), 95);
    EXPECT_EQ(sfx("ui_close_quickmenu"), 1u);
    EXPECT_EQ(note->get_colour(), note->colour_missed);
    tree->step_seconds(0.2);
    EXPECT_FALSE(ref.is_valid()) << "the bottom zone frees it";
    EXPECT_EQ(score(), 95) << "a miss counts once";
}

TEST_F(MarimbaTest, EachNoteFallsFromItsLaneOntoItsOwnKey) {
    open_marimba();
    song_started();
    const std::vector<std::pair<int, const char*>> lanes = {{84, "left"}, {85, "down"}, {86, "up"}, {87, "right"}};
    const std::vector<const char*> keys = {"MarimbaBTNL", "MarimbaBTND", "MarimbaBTNU", "MarimbaBTNR"};
    for (size_t i = 0; i < lanes.size(); ++i) {
        SCOPED_TRACE(lanes[i].second);
        chart(lanes[i].first);
        // The last entry is taken as the note just placed, which relies on the group listing nodes
        // in the order they joined it.
        MarimbaBtnNote* n = falling().back();
        EXPECT_EQ(n->dir, lanes[i].second);
        MarimbaBtn* k = key(keys[i]);
        EXPECT_NEAR(n->get_global_position().x, k->get_global_rect().get_center().x, 0.5);
    }
    // Only notes 84-87 place notes; other events are not notes.
    chart(83);
    chart(88);
    marimba->_on_MidiPlayer_midi_event(MidiPlayer::NOTE_OFF, 0, 84);
    // Four from the loop; the notes on either side of the range and the note-off add none.
    EXPECT_EQ(marimba->notes_spawned, 4);
}

TEST_F(MarimbaTest, ATouchedSongKeyCatchesOnceAndCostsFiveOnceWithNothingToCatch) {
    open_marimba();
    song_started();
    note_in_zone(84);
    touch(0, song_key(0), true);
    settle();
    settle();
    EXPECT_EQ(marimba->notes_pressed, 1);
    // The finger stays down over two settles. If holding counted as pressing anew, the zone, now
    // without a note to catch, would already have cost five.
    EXPECT_EQ(score(), 100);
    touch(0, song_key(0), false);
    settle();
    // Gives the caught note time to leave, so the next touch finds nothing and pays five, once,
    // however long it is held.
    tree->step_seconds(0.5);
    touch(0, song_key(0), true);
    settle();
    settle();
    EXPECT_EQ(score(), 95);
    touch(0, song_key(0), false);
    settle();
}

TEST_F(MarimbaTest, TheBarStaysWithinItsRange) {
    open_marimba();
    song_started();
    marimba->update_progress(3);
    EXPECT_EQ(score(), 100);
    // 25 times 5 is 125, more than the full 100, so the bar reaches 0 after twenty steps and the
    // last five must not push it below.
    for (int i = 0; i < 25; ++i) marimba->update_progress(-5);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(marimba->score_reached, 0);
}

TEST_F(MarimbaTest, TheChordLeavesInBothModesAndOnlyBothActionsTogether) {
    open_marimba();
    // The same marimba is entered twice, so the second round also shows that it can be entered
    // again after leaving by the chord.
    for (bool song : {false, true}) {
        SCOPED_TRACE(song ? "song" : "free play");
        events.clear();
        marimba->enter_marimba();
        if (song) marimba->start_song();
        settle();
        inject("ui_start", true);
        // One action of the chord held alone for a few frames must not leave.
        tree->step_frames(3);
        EXPECT_TRUE(marimba->active);
        inject("ui_select", true);
        settle();
        EXPECT_FALSE(marimba->active);
        EXPECT_FALSE(marimba->playing_song);
        EXPECT_FALSE(marimba->is_visible());
        // Comparing the whole list also rules out a second marimba_exited.
        EXPECT_EQ(events, (std::vector<std::string>{"Marimba:marimba_exited"})) << "no song_ended when leaving";
        // Both actions are let go before the next round, which would otherwise begin with the
        // chord still held.
        inject("ui_start", false);
        inject("ui_select", false);
        settle();
    }
}

TEST_F(MarimbaTest, InTouchPlayTheReturnButtonLeavesASongWithoutSongEnded) {
    config->set_value("touch_screen_btn", "visible", true);
    open_marimba();
    auto* back = marimba->get_node_as<eng::BaseButton>("BtnReturn");
    EXPECT_TRUE(back->is_visible());
    song_started();
    // Emits the button's signal directly, and the checks follow without a settle, so leaving has
    // to be complete when the call returns.
    back->emit_signal("pressed");
    EXPECT_FALSE(marimba->active);
    EXPECT_FALSE(marimba->playing_song);
    EXPECT_EQ(events, (std::vector<std::string>{"Marimba:marimba_exited"}));
}

TEST_F(MarimbaTest, TouchesSparkleAndDragsAtMostEveryTenthOfASecond) {
    open_marimba();
    marimba->enter_marimba();
    settle();
    // Counts by the start of the name, since several sparkles can be alive together, and leaves
    // out those already on their way out.
    auto sparkles = [&] {
        int n = 0;
        for (eng::Node* child : marimba->get_children())
            if (child->get_name().str().starts_with("ShineParticle") && !child->is_queued_for_deletion()) ++n;
        return n;
    };
    touch(0, {20, 60}, true);
    settle();
    EXPECT_EQ(sparkles(), 1);
    // Three drags with no time between them add one sparkle in all: the touch's own and this one
    // make 2.
    for (int i = 0; i < 3; ++i) drag(0, {22.0 + i, 60});
    settle();
    EXPECT_EQ(sparkles(), 2);
    tree->step_seconds(0.12);
    drag(0, {30, 60});
    settle();
    // Only a lower bound, as the earlier sparkles may or may not have finished by this frame.
    EXPECT_GE(sparkles(), 1);
    tree->step_seconds(1.0);
    EXPECT_EQ(sparkles(), 0) << "each sparkle goes after twinkling";
}

// The whole song with every note caught: the chart's own notes, each caught in its zone.
TEST_F(MarimbaTest, TheWholeSongCaughtNoteForNoteEndsOnceWithAFullBar) {
    if (!MidiPlayer::is_available()) GTEST_SKIP() << "no FluidSynth library here";
    open_marimba();
    song_started();
    int ended = 0;
    // The callback counts through a reference to ended, which is also what stops the loop below.
    marimba->connect("song_ended", eng::Callable::from_function(nullptr, [&ended](std::span<const eng::Value>) {
                         ++ended;
                         return eng::Value();
                     }, "marimba-test-ended"));
    // 60 times 40 frames is 40 s of play at 60 frames a second, a limit that ends the loop even if
    // song_ended does not come.
    for (int frame = 0; frame < 60 * 40 && ended == 0; ++frame) {
        // Checks was_pressed as well as can_press because a caught note can remain in the list; a
        // second tap for it would be a stray press and cost five. The action is built from the
        // note's direction, so "left" becomes ui_left.
        for (MarimbaBtnNote* n : falling())
            if (n->can_press && !n->was_pressed) inject_tap(eng::cat("ui_", n->dir).c_str());
        tree->step_frame();
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(marimba->notes_spawned, 34);
    // Compared with the number placed, so a single missed note fails the test even if the bar had
    // time to fill up again.
    EXPECT_EQ(marimba->notes_pressed, marimba->notes_spawned);
    EXPECT_EQ(marimba->score_reached, 100);
    tree->step_seconds(4.0); // the music's own end, later, is the same song's
    EXPECT_EQ(ended, 1);
}

} // namespace
} // namespace qv
