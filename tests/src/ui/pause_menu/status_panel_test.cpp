/*
 * Opens the status panel from its scene and checks the words it shows. Each test writes values
 * into the play-through record, calls update_stats_pause() and only then reads the labels, since
 * that call carries the record to the screen. Play time has a second source, the shared Stopwatch,
 * which the set-up puts at zero.
 */
#include <gtest/gtest.h>

#include "engine/ui/range.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/ui/pause_menu/status_panel.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

class StatusPanelTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        panel = open<StatusPanel>("src/ui/pause_menu/status_panel");
        ASSERT_NE(panel, nullptr);
        Stopwatch::singleton()->millis_elapsed = 0.0;
    }
    StatusPanel* panel = nullptr;
};

TEST_F(StatusPanelTest, VitalsLevelAndMoneyArePaddedWithZeros) {
    data().set("player_hp_now", 45);
    data().set("player_hp_max", 120);
    data().set("lvl", 5);
    data().set("player_money", 1234);
    panel->update_stats_pause();
    // Padding is three digits for health, two for the level and six for money, so 1234 reads
    // 001234.
    EXPECT_EQ(text_of(panel, "%LblStatsHP"), "045/120");
    auto* bar = panel->get_node_as<eng::Range>("%InvProgressHP");
    EXPECT_EQ(bar->get_max(), 120.0);
    EXPECT_EQ(bar->get_value(), 45.0);
    EXPECT_EQ(text_of(panel, "%LblLVL"), "LVL 05");
    EXPECT_EQ(text_of(panel, "%LblStatsMONEY"), "C$ 001234");
    EXPECT_EQ(text_of(panel, "%LblExpToNext"), eng::cat(vars->get_exp_next()));
}

TEST_F(StatusPanelTest, PlayTimeAddsTheStopwatchToTheStoredTime) {
    struct Case {
        double stored, counted;
        const char* text;
    };
    // Both values count seconds, whatever their names say: 3600 + 125.5 is 3725.5, shown as
    // 01:02:05 with the half dropped. Hours run past 99 without wrapping.
    for (const Case& c : {Case{3600.0, 125.5, "Time: 01:02:05"}, Case{123 * 3600.0 + 59, 0.0, "Time: 123:00:59"},
                          Case{0.0, 0.0, "Time: 00:00:00"}}) {
        data().set("millis_elapsed", c.stored);
        Stopwatch::singleton()->millis_elapsed = c.counted;
        panel->update_stats_pause();
        EXPECT_EQ(text_of(panel, "%LblStatsTIME"), c.text);
    }
}

TEST_F(StatusPanelTest, TheStatusLineNamesTheStatusesSetInTheirOrder) {
    struct Case {
        bool injured, poisoned, cursed;
        const char* text; // "" hides the line
    };
    for (const Case& c : {Case{false, false, false, ""}, Case{false, true, false, "( ! ) Poisoned."},
                          Case{true, true, true, "( ! ) Injured, Poisoned, Cursed."}}) {
        SCOPED_TRACE(c.text);
        data().set("player_injured", c.injured);
        data().set("player_poisoned", c.poisoned);
        data().set("player_cursed", c.cursed);
        panel->update_stats_pause();
        auto* line = panel->get_node_as<eng::Label>("%LblNegativeStatus");
        // The text is a char pointer, so it becomes a string to compare contents and not
        // addresses.
        EXPECT_EQ(line->is_visible(), std::string(c.text) != "");
        if (line->is_visible()) {
            EXPECT_EQ(line->get_text(), c.text);
        }
    }
}

} // namespace
} // namespace qv::test
