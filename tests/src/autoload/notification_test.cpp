// Toasts: the drop-in and the leaving on the tree's clock, a new toast replacing the one showing,
// and the by-name call the other singletons make.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/audio/audio_server.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/notification.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace qv {
namespace {

class NotificationTest : public eng::TreeFixture {
protected:
    void SetUp() override {
        eng::TreeFixture::SetUp();
        notif = new Notification();
        root()->add_child(notif);
    }
    double panel_y() const { return notif->get_panel()->get_position().y; }
    double shadow_a() const { return notif->get_shadow()->get_modulate().a; }
    std::string text() const { return notif->get_label()->get_text(); }
    bool timer_running() const { return !notif->get_timer()->is_stopped(); }

    Notification* notif = nullptr;
};

TEST_F(NotificationTest, DropsInWaitsItsDurationThenLeaves) {
    EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
    notif->show_notif("GAME_SAVED", 2.0);
    EXPECT_EQ(text(), "GAME_SAVED");
    EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
    EXPECT_DOUBLE_EQ(shadow_a(), 0.0);

    tree->step_seconds(0.25);
    EXPECT_NEAR(shadow_a(), 0.5, 0.05); // linear fade-in over half a second
    EXPECT_FALSE(timer_running());
    tree->step_seconds(0.35);
    EXPECT_DOUBLE_EQ(shadow_a(), 1.0);
    EXPECT_FALSE(timer_running()) << "the timer waits for the panel as well";

    tree->step_seconds(0.45); // 1.05 s: landed
    EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
    ASSERT_TRUE(timer_running());
    EXPECT_NEAR(notif->get_timer()->get_time_left(), 2.0 - 0.05, 0.02);

    tree->step_seconds(1.85); // 2.9 s: still up
    EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
    EXPECT_DOUBLE_EQ(shadow_a(), 1.0);

    tree->step_seconds(0.3); // 3.2 s: leaving
    EXPECT_LT(panel_y(), Notification::SHOWN_Y);
    EXPECT_LT(shadow_a(), 1.0);

    tree->step_seconds(1.4); // past the longer of the two leaving tweens
    EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
    EXPECT_DOUBLE_EQ(shadow_a(), 0.0);
    // The leaving tween must not start another wait.
    EXPECT_FALSE(timer_running());
    tree->step_seconds(5.0);
    EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
}

TEST_F(NotificationTest, ANewToastReplacesTheOneShowing) {
    struct Case {
        const char* name;
        double first_shown_for; // seconds the first toast was up before the second came
    };
    const Case cases[] = {{"during the drop-in", 0.3}, {"while waiting", 2.5}, {"while leaving", 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notif->hide_notif();
        tree->step_seconds(2.0);
        notif->show_notif("first", 2.0);
        tree->step_seconds(c.first_shown_for);

        notif->show_notif("second", 2.0);
        EXPECT_EQ(text(), "second");
        EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y) << "drops in again from the top";
        EXPECT_DOUBLE_EQ(shadow_a(), 0.0);
        EXPECT_FALSE(timer_running()) << "the first toast's wait is gone";

        // The second toast keeps its own full time, whatever was left of the first one's.
        tree->step_seconds(1.05);
        EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
        tree->step_seconds(1.85);
        EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
        EXPECT_DOUBLE_EQ(shadow_a(), 1.0);
        tree->step_seconds(1.6);
        EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
    }
}

TEST_F(NotificationTest, KeepsTimeWhileTheTreeIsPausedAndFollowsTheTimeScale) {
    tree->set_pause(true);
    notif->show_notif("SAVED", 1.0);
    tree->step_seconds(1.05);
    EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
    tree->set_pause(false);

    // Half speed: the same toast takes twice as long on the wall clock.
    eng::Engine::get().set_time_scale(0.5);
    notif->show_notif("SLOW", 1.0);
    tree->step_seconds(1.05);
    EXPECT_LT(panel_y(), Notification::SHOWN_Y);
    tree->step_seconds(1.05);
    EXPECT_DOUBLE_EQ(panel_y(), Notification::SHOWN_Y);
}

TEST_F(NotificationTest, HidingOrAZeroDurationNeverLeavesItStuck) {
    // Hidden during the drop-in: the panel goes back up and no wait starts afterwards.
    notif->show_notif("x", 2.0);
    tree->step_seconds(0.4);
    notif->hide_notif();
    tree->step_seconds(1.5);
    EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y);
    EXPECT_DOUBLE_EQ(shadow_a(), 0.0);
    EXPECT_FALSE(timer_running());

    // No time to stay: leaves as soon as it has landed.
    for (double duration : {0.0, -1.0}) {
        notif->show_notif("y", duration);
        tree->step_seconds(1.05);
        EXPECT_FALSE(timer_running());
        tree->step_seconds(1.3);
        EXPECT_DOUBLE_EQ(panel_y(), Notification::HIDDEN_Y) << duration;
    }
}

TEST_F(NotificationTest, ByNameCallsUseTheDefaults) {
    EXPECT_TRUE(notif->call("show_notif").is_nil());
    EXPECT_EQ(text(), "Hello;World");
    tree->step_seconds(1.05);
    EXPECT_NEAR(notif->get_timer()->get_time_left(), 2.0 - 0.05, 0.02);
    notif->call("show_notif", "GAMEPAD_CONNECTED", 4.0);
    EXPECT_EQ(text(), "GAMEPAD_CONNECTED");
    tree->step_seconds(1.05);
    EXPECT_NEAR(notif->get_timer()->get_time_left(), 4.0 - 0.05, 0.02);
}

TEST(NotificationAutoload, SettingsNoticeReachesTheToast) {
    eng::TempDir dir{"qv_notif_test"};
    ASSERT_TRUE(dir.ok());
    eng::set_user_data_dir(dir.str());
    eng::OS::get().set_locale_override("en_US");
    eng::AudioServer::get().reset();
    eng::InputMap::get().load_default();
    {
        eng::SceneTree tree;
        add_autoloads(tree);
        auto* notif = dynamic_cast<Notification*>(tree.get_root()->get_node_or_null("Notification"));
        ASSERT_NE(notif, nullptr);
        // A folder where the file should be: the settings cannot be written.
        std::filesystem::create_directory(dir.file("settings.json"));
        eng::LogCapture log;
        Config::singleton()->init_config();
        Config::singleton()->check_file();
        EXPECT_EQ(notif->get_label()->get_text(), Config::NOT_SAVED_NOTICE);
        EXPECT_TRUE(log.contains(Config::NOT_SAVED_NOTICE));
    }
    eng::OS::get().set_locale_override(std::nullopt);
    eng::set_user_data_dir("");
    eng::InputMap::get().load_default();
    eng::AudioServer::get().reset();
}

} // namespace
} // namespace qv
