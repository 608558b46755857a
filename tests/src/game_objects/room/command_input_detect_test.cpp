/*
 * Tests the node that turns taps into named commands, and how the heroine answers those commands.
 * The two sides meet in the "command_executed" signal. The first three tests tap actions and read
 * the names collected in commands; the last one emits the signal by hand, so it depends on no key
 * sequence or timing. foo_bars counts the room signal that the long code sets off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/game_objects/room/command_input_detect.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

class CommandInputTest : public HeroineTest {
protected:
    void SetUp() override {
        HeroineTest::SetUp();
        // The plain room plays the scenario in these tests, and the handle is set before the
        // detector enters the tree.
        vars->GameScenario = room;
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/room/command_input_detect");
        ASSERT_TRUE(scene);
        detect = dynamic_cast<CommandInputDetect*>(scene->instance());
        ASSERT_NE(detect, nullptr);
        room->add_child(detect);
        detect->connect("command_executed", eng::Callable::from_function(detect, [this](std::span<const eng::Value> a) {
                            // An emission without an argument is kept as an empty name, so it
                            // fails the comparison instead of reading past the span.
                            commands.push_back(a.empty() ? std::string() : a[0].to_string());
                            return eng::Value();
                        }));
        // The signal has to be added by hand before the connect below, because this room is not a
        // real scenario.
        room->add_user_signal("foo_bar");
        room->connect("foo_bar", eng::Callable::from_function(room, [this](std::span<const eng::Value>) {
                          ++foo_bars;
                          return eng::Value();
                      }));
    }
    // Taps each action in turn, a few frames apart: well inside the timer.
    void press(std::initializer_list<const char*> actions) {
        for (const char* a : actions) {
            tap(a);
            frames(2);
        }
    }
    FakeGameInterface* add_interface() {
        auto* ui = new FakeGameInterface();
        ui->set_name("GameInterface");
        room->add_child(ui);
        vars->GameInterface = ui;
        return ui;
    }
    // Read from the scene's own timer, so the waits in the tests follow it if the scene is given
    // another time.
    double pause() const { return detect->get_node_as<eng::Timer>("Timer")->get_wait_time(); }

    CommandInputDetect* detect = nullptr;
    std::vector<std::string> commands;
    int foo_bars = 0;
};

TEST_F(CommandInputTest, SequencesWithinTheTimerEmitTheirCommandOnce) {
    struct Case {
        // The fireball and the crush are accepted in both directions, which is why each has a
        // mirrored pair of rows.
        std::initializer_list<const char*> presses;
        const char* command;
    } cases[] = {
        {{"ui_down", "ui_right", "attack"}, "hadouken"},
        {{"ui_down", "ui_left", "attack"}, "hadouken"},
        {{"ui_right", "ui_up", "ui_left", "ui_down", "attack"}, "whip_h"},
        {{"ui_left", "ui_up", "ui_right", "ui_down", "attack"}, "whip_h"},
        {{"ui_left", "ui_left", "attack"}, "whip_spin"},
        // Earlier presses before the sequence do not matter while no pause was too long.
        {{"jump", "ui_up", "ui_down", "ui_right", "attack"}, "hadouken"},
    };
    for (const Case& c : cases) {
        commands.clear();
        press(c.presses);
        // The whole list is compared, so a second command or a repeated one fails as well.
        EXPECT_EQ(commands, std::vector<std::string>{c.command});
        EXPECT_EQ(detect->get_commands(), "") << "a command empties the text";
        // Lets the timer run out, so the taps of one row cannot become the start of the next.
        tree.step_seconds(pause() + 0.1);
    }
}

TEST_F(CommandInputTest, TheLongSequenceIsOnlyTheCodeAndHoldingAddsNothing) {
    press({"ui_up", "ui_up", "ui_down", "ui_down", "ui_left", "ui_right", "ui_left", "ui_right", "attack"});
    // A list of one entry also shows that no shorter sequence fires along the way.
    EXPECT_EQ(commands, std::vector<std::string>{"k_code"});
    commands.clear();
    // A held left is one press: were it two, left, left, attack would be the spin.
    tree.step_seconds(pause() + 0.1);
    hold("ui_left");
    frames(5);
    release("ui_left");
    press({"attack"});
    EXPECT_TRUE(commands.empty());
}

TEST_F(CommandInputTest, APauseLongerThanTheTimerStartsANewText) {
    press({"ui_down"});
    tree.step_seconds(pause() + 0.05);
    press({"ui_right", "attack"});
    EXPECT_TRUE(commands.empty());
    // The pause dropped the down. Had it stayed, down, right, attack would have been "hadouken";
    // what is left matches no command and stays as text, in which the attack is written "whip".
    EXPECT_EQ(detect->get_commands(), "right_whip");
}

TEST_F(CommandInputTest, TheHeroineAnswersTheCrushAndTheCodeButNotTheFireball) {
    obtain(GVar::EC_ABILITY::WHIP_CRUSH);
    FakeGameInterface* ui = add_interface();
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    // Without this connection the emissions below would reach no one, and the checks that nothing
    // happens would prove nothing.
    ASSERT_TRUE(detect->is_connected("command_executed", v, "execute_command"));

    detect->emit_signal("command_executed", std::string("hadouken"));
    // The detector knows this command, but she has no answer to it and stays idle.
    EXPECT_EQ(v->get_state_name(), "idle");

    // The crush with the gauge one short is refused with a sound...
    set_stat("player_bl_now", stat("player_bl_max") - 1);
    // The count runs on through the whole test, so the refusal is measured as a difference.
    const size_t refused = starts("ui_not_enough_mana");
    detect->emit_signal("command_executed", std::string("whip_h"));
    EXPECT_EQ(starts("ui_not_enough_mana") - refused, 1u);
    EXPECT_EQ(v->get_state_name(), "idle");
    // ...and with it full she performs it.
    set_stat("player_bl_now", stat("player_bl_max"));
    detect->emit_signal("command_executed", std::string("whip_h"));
    EXPECT_EQ(anim_name(v), "atk-h");
    // The crush takes the whole gauge, not a part of it: from the maximum down to 0.
    EXPECT_EQ(stat("player_bl_now"), 0);

    // The code: once while its text shows, again once it is gone.
    detect->emit_signal("command_executed", std::string("k_code"));
    detect->emit_signal("command_executed", std::string("k_code"));
    EXPECT_EQ(ui->log.count("show_quick_text"), 1u);
    EXPECT_EQ(ui->log.last_args("show_quick_text").get(0).to_string(),
              "I am the morning sun, come to vanquish this horrible night!");
    EXPECT_EQ(foo_bars, 1);
    ui->finish_quick_text();
    detect->emit_signal("command_executed", std::string("k_code"));
    EXPECT_EQ(ui->log.count("show_quick_text"), 2u);
    EXPECT_EQ(foo_bars, 2);

    // Nothing while a story event holds her.
    ui->finish_quick_text();
    // The text was finished just above, so only the blocked input can explain why foo_bars stays
    // at 2.
    v->set_enabled_input(false);
    detect->emit_signal("command_executed", std::string("k_code"));
    EXPECT_EQ(foo_bars, 2);
}

} // namespace
} // namespace qv::test
