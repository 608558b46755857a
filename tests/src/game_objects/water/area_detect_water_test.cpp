/*
 * Checks what water does to a character through the detectors hung on it: the one for the head
 * switches swimming, the gauge, the sound and the music, while the one for the feet makes
 * splashes. The second argument of add_detector chooses between them, true for the head and false
 * for the feet. A test builds the pool, the character and a detector, steps a little so that they
 * settle, then moves the character in and out of the water and reads her modes, the bar, the
 * splashes and the audio state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "tests/src/game_objects/water/water_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

class AreaDetectWaterTest : public WaterTest {
protected:
    void TearDown() override {
        // Input state is global, so an action left pressed by one test would otherwise reach the
        // next.
        eng::Input::get().reset();
        WaterTest::TearDown();
    }
    // How many times the named effect of the bank started.
    static size_t starts(const char* sfx) {
        auto* p = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node(sfx));
        // An effect that is missing or has no stream is reported and counts as 0. Starts are
        // counted by stream path, so two effects playing the same file would share one count.
        EXPECT_TRUE(p && p->get_stream()) << sfx;
        if (!p || !p->get_stream()) return 0;
        return eng::AudioServer::get().get_null_backend()->count_starts(p->get_stream()->get_stream_path());
    }
    bool muffled() const {
        const Audio* audio = Audio::singleton();
        // True only when the effect is on for both buses. A false result therefore needs just one
        // of them to be off.
        return eng::AudioServer::get().is_bus_effect_enabled(audio->effects_idx, 1) &&
               eng::AudioServer::get().is_bus_effect_enabled(audio->voice_idx, 2);
    }
    FakeGameInterface* add_interface() {
        auto* ui = new FakeGameInterface();
        ui->set_name("GameInterface");
        room->add_child(ui);
        // The interface is put into vars as well as into the room, so that code which looks it up
        // there finds the fake.
        vars->GameInterface = ui;
        return ui;
    }
};

TEST_F(AreaDetectWaterTest, TheHeadGoingUnderSwitchesSwimmingGaugeAndSound) {
    add_water();
    Swimmer* her = add_swimmer();
    add_detector(her, true);
    FakeGameInterface* ui = add_interface();
    tree.step_frames(2);
    ASSERT_TRUE(her->modes.empty());

    move_to(her, WET);
    EXPECT_EQ(her->modes, (std::vector<std::string>{"water"}));
    EXPECT_EQ(bar->type, "underwater");
    EXPECT_EQ(bar->mode_stat, "add");
    EXPECT_TRUE(bar->is_active());
    EXPECT_TRUE(muffled());
    // The first dive explains swimming, once for the whole play-through.
    EXPECT_TRUE(vars->has_flag(AreaDetectWater::FIRST_DIVE_FLAG));
    EXPECT_EQ(ui->log.count("start_dialog"), 1u);
    EXPECT_EQ(ui->log.last_args("start_dialog")[0].to_string(), "about-water");
    // The dialog is closed before she moves on, so the second dive below is not judged with the
    // first dialog still open.
    ui->finish_dialog();

    move_to(her, DRY);
    EXPECT_EQ(her->modes, (std::vector<std::string>{"water", "normal"}));
    EXPECT_EQ(bar->mode_stat, "minus");
    EXPECT_EQ(bar->type, "underwater");
    EXPECT_FALSE(muffled());

    // On the second dive the flag is already set, so the count of dialogs has to stay at 1.
    move_to(her, WET);
    EXPECT_EQ(ui->log.count("start_dialog"), 1u);
}

// A room that says only its climate.
class ClimateRoom : public eng::Node {
    ENG_CLASS(ClimateRoom, eng::Node)
public:
    // Bound by name below, so the climate can be read from a plain node and a test can change it
    // between dives.
    std::string thermal_condition = "none";
    static void bind_members(eng::ClassBinder<ClimateRoom>& b) { b.property("thermal_condition", &ClimateRoom::thermal_condition); }
};
ENG_REGISTER_CLASS(ClimateRoom);

TEST_F(AreaDetectWaterTest, ComingUpGivesTheRoomItsOwnGaugeBack) {
    struct Case {
        const char* climate;
        const char* type_after;
        const char* mode_after;
    };
    // With heat or cold, coming up hands the bar back to that climate, which fills it. With "none"
    // there is nothing to hand back to, so the underwater gauge stays and runs down.
    const Case cases[] = {
        {"heat", "heat", "add"},
        {"cold", "cold", "add"},
        {"none", "underwater", "minus"},
    };
    add_water();
    Swimmer* her = add_swimmer();
    add_detector(her, true);
    auto* climate = new ClimateRoom();
    room->add_child(climate);
    vars->GameScenario = climate;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climate);
        climate->thermal_condition = c.climate;
        // Clears what the previous case left, then starts the gauge that a room of this climate
        // would already have running.
        bar->stop();
        if (std::string(c.climate) != "none") bar->start(c.climate, 40);
        tree.step_frames(2);
        move_to(her, WET);
        ASSERT_EQ(bar->type, "underwater");
        // A partly filled gauge, so the 0 expected after coming up cannot be reached by simply
        // keeping the old value.
        bar->value = 30;
        move_to(her, DRY);
        EXPECT_EQ(bar->type, c.type_after);
        EXPECT_EQ(bar->mode_stat, c.mode_after);
        EXPECT_TRUE(bar->is_active());
        if (std::string(c.climate) != "none") {
            EXPECT_EQ(bar->value, 0) << "the room's gauge starts over";
        }
    }
}

TEST_F(AreaDetectWaterTest, DivingDuringHeatStartsTheUnderwaterGaugeFromZero) {
    add_water();
    Swimmer* her = add_swimmer();
    add_detector(her, true);
    // If the heat value were carried into the dive, the gauge would read 60 and not 0.
    bar->start("heat", 60);
    tree.step_frames(2);
    move_to(her, WET);
    EXPECT_EQ(bar->type, "underwater");
    EXPECT_EQ(bar->value, 0);
}

TEST_F(AreaDetectWaterTest, ACharacterThatCannotSwimIsLeftAlone) {
    add_water();
    auto* stand_in = add_player(DRY); // the placeholder: no change_physics_params
    // Head and feet are both fitted, so neither the gauge and the muffling nor the splashes may
    // appear for this character.
    add_detector(stand_in, true);
    add_detector(stand_in, false);
    tree.step_frames(2);
    move_to(stand_in, WET);
    EXPECT_FALSE(bar->is_active());
    EXPECT_FALSE(muffled());
    EXPECT_TRUE(splashes().empty());
    EXPECT_FALSE(vars->has_flag(AreaDetectWater::FIRST_DIVE_FLAG));
}

TEST_F(AreaDetectWaterTest, TheMusicGoesLowUnderWaterUnlessTheWaterSaysNot) {
    for (bool change_music : {true, false}) {
        SCOPED_TRACE(change_music ? "water that changes the music" : "water that keeps it");
        Audio* audio = Audio::singleton();
        // The music is put back to "high" on each pass, so the second one does not depend on how
        // the first ended.
        audio->play_music("eztilia", "high", 0.0);
        WaterAreaTilemap* water = make_water();
        // Set before the water enters the room. In both cases the style must be "high" once she is
        // out again.
        water->change_music_mode = change_music;
        room->add_child(water);
        Swimmer* her = add_swimmer();
        add_detector(her, true);
        tree.step_frames(2);
        move_to(her, WET);
        EXPECT_EQ(audio->get_music("eztilia")->get_style(), change_music ? "low" : "high");
        move_to(her, DRY);
        EXPECT_EQ(audio->get_music("eztilia")->get_style(), "high");
        // Character and pool are removed and the tree is stepped, so the next pass has only its
        // own pool to react to.
        her->free();
        water->free();
        tree.step_frames(2);
    }
}

TEST_F(AreaDetectWaterTest, TwoTouchingPoolsAreOneDive) {
    add_water({0, 0});
    // The second pool begins at x = COLS * CELL, exactly where the first one ends.
    add_water({COLS * CELL, 0});
    Swimmer* her = add_swimmer();
    add_detector(her, true);
    tree.step_frames(2);
    // She starts 20 pixels before the seam, stops on it, and ends 40 pixels past it. Leaving the
    // first pool while still in the second must not count as coming up, so "normal" may appear
    // only after she rises out of both.
    move_to(her, {COLS * CELL - 20, 32});
    move_to(her, {COLS * CELL, 32});   // on the seam: in both
    move_to(her, {COLS * CELL + 40, 32}); // out of the first only
    EXPECT_EQ(her->modes, (std::vector<std::string>{"water"}));
    move_to(her, {COLS * CELL + 40, -100});
    EXPECT_EQ(her->modes, (std::vector<std::string>{"water", "normal"}));
}

TEST_F(AreaDetectWaterTest, TheFeetSplashGoingInAndComingOut) {
    add_water();
    Swimmer* her = add_swimmer();
    AreaDetectWater* feet = add_detector(her, false);
    tree.step_frames(2);
    move_to(her, WET);
    // The feet say nothing about breath or swimming.
    EXPECT_TRUE(her->modes.empty());
    EXPECT_FALSE(bar->is_active());
    EXPECT_EQ(starts("water_splash_in"), 1u);
    ASSERT_EQ(splashes().size(), 1u);
    EXPECT_EQ(splashes()[0]->get_amount(), 80);
    // The splash going in is placed 10 pixels below her position, and the one coming out 7 pixels
    // above it.
    EXPECT_EQ(splashes()[0]->get_global_position(), WET + eng::Vector2(0, 10));
    // Going in starts the wade timer and coming out must stop it, or splashes would go on over dry
    // land.
    EXPECT_FALSE(feet->TimerSplashMove->is_stopped());

    const eng::Vector2 out(80, -40);
    move_to(her, out);
    EXPECT_EQ(starts("water_splash_out"), 1u);
    ASSERT_EQ(splashes().size(), 2u);
    EXPECT_EQ(splashes()[1]->get_amount(), 80);
    EXPECT_EQ(splashes()[1]->get_global_position(), out + eng::Vector2(0, -7));
    EXPECT_TRUE(feet->TimerSplashMove->is_stopped());
}

TEST_F(AreaDetectWaterTest, WadingSplashesOnlyWhileWalkingThroughTheWater) {
    struct Case {
        const char* name;
        double velocity_x;
        const char* mode;
        bool splashes;
    };
    const Case cases[] = {
        {"walking through shallow water", 90, "normal", true},
        {"walking the other way", -90, "normal", true},
        {"standing still", 0, "normal", false},
        {"swimming", 90, "water", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaterAreaTilemap* water = add_water();
        Swimmer* her = add_swimmer();
        AreaDetectWater* feet = add_detector(her, false);
        tree.step_frames(2);
        move_to(her, WET);
        // Going in has already made a splash, so the wading splash is measured against this count.
        const size_t before = splashes().size();
        // Velocity and mode are set after the last step, so nothing in the tree can change them
        // before the handler reads them.
        her->velocity = {c.velocity_x, 0};
        her->physics_param = c.mode;
        // The signal is sent by hand, which runs the handler now without waiting for the timer. A
        // timeout that makes a splash leaves the timer running; one that does not stops it.
        feet->TimerSplashMove->emit_signal("timeout");
        EXPECT_EQ(feet->TimerSplashMove->is_stopped(), !c.splashes);
        ASSERT_EQ(splashes().size(), before + (c.splashes ? 1 : 0));
        if (c.splashes) {
            EXPECT_EQ(splashes().back()->get_amount(), 5);
            EXPECT_EQ(splashes().back()->get_global_position(), WET + eng::Vector2(0, -15));
            EXPECT_TRUE(Audio::singleton()->sfx_is_playing("water_splash_move"));
        }
        her->free();
        water->free();
        // Splashes outlive the character and the pool, so they are freed as well before the next
        // case.
        for (WaterSplash* s : splashes()) s->free();
        tree.step_frames(2);
    }
}

TEST_F(AreaDetectWaterTest, AFreshPressRestartsTheWadeTimerOnlyInWater) {
    add_water();
    Swimmer* her = add_swimmer();
    AreaDetectWater* feet = add_detector(her, false);
    tree.step_frames(2);
    eng::Input::get().action_press("ui_right");
    tree.step_frames(1);
    EXPECT_TRUE(feet->TimerSplashMove->is_stopped()) << "dry land starts nothing";
    eng::Input::get().action_release("ui_right");

    move_to(her, WET);
    // Going in started the timer by itself. It is stopped here and again before each action, so
    // only the press can have restarted it.
    feet->TimerSplashMove->stop();
    for (const char* action : {"jump", "ui_focus_prev", "ui_left", "ui_right"}) {
        SCOPED_TRACE(action);
        feet->TimerSplashMove->stop();
        eng::Input::get().action_press(action);
        tree.step_frames(1);
        EXPECT_FALSE(feet->TimerSplashMove->is_stopped());
        eng::Input::get().action_release(action);
    }
    // Holding is not pressing again.
    eng::Input::get().action_press("ui_left");
    tree.step_frames(1);
    feet->TimerSplashMove->stop();
    tree.step_frames(1);
    EXPECT_TRUE(feet->TimerSplashMove->is_stopped());
}

TEST_F(AreaDetectWaterTest, TintedWaterTintsTheSplashes) {
    auto ramp = eng::Ref<eng::Gradient>::make();
    ramp->set_color(0, eng::Color(0.9, 0.2, 0.1));
    WaterAreaTilemap* lava = make_water();
    lava->custom_splash_color = ramp;
    room->add_child(lava);
    Swimmer* her = add_swimmer();
    AreaDetectWater* feet = add_detector(her, false);
    // Already known before she has touched the water or a frame has passed, so the pool has to be
    // in the room before the detector is added.
    EXPECT_EQ(feet->get_splash_gradient().get(), ramp.get());
    tree.step_frames(2);
    move_to(her, WET);
    ASSERT_EQ(splashes().size(), 1u);
    // The very same gradient object has to arrive at the splash, not just equal colours.
    EXPECT_EQ(splashes()[0]->get_param_color_ramp().get(), ramp.get());
}

} // namespace
} // namespace qv::test
