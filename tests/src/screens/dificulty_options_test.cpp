// The assist options: the line that tells what the focused rule does, the reset that leaves the
// child form's rule alone, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/screens/dificulty_options.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Runs the assist options in a started front end and compares three views of the same rules: the
// description line, the value on each button and the stored config. Tests move the focus or tap
// real keys, then read the labels back. The return button holds the focus when the screen opens,
// which the last test relies on.
class DificultyOptionsTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        // The base set-up and start() come before the screen is opened. A failed assertion in
        // SetUp keeps the test body from running, so the tests may use the pointer unchecked.
        test::FrontEndTest::SetUp();
        start();
        screen = open<DificultyOptions>("src/screens/dificulty_options");
        ASSERT_NE(screen, nullptr);
    }
    eng::Control* control(const char* name) const { return screen->get_node_as<eng::Control>(eng::cat("VBoxContainer/", name)); }
    std::string description() const { return screen->get_node_as<eng::Label>("PanelDescription/Label")->get_text(); }
    std::string shown(const char* name) const { return control(name)->get_node_as<eng::Label>("LblVal")->get_text(); }

    DificultyOptions* screen = nullptr;
};

TEST_F(DificultyOptionsTest, TheFocusedRuleIsDescribed) {
    EXPECT_TRUE(control("BtnReturn")->has_focus());
    EXPECT_EQ(description(), "");
    const std::pair<const char*, const char*> cases[] = {
        {"BtnUnbreakableWill", "ABOUTUNBREAKABLEWILL"},
        {"BtnDynamicKnockback", "ABOUTDYNAMICKNOCKBACK"},
        {"BtnDesperationAttack", "ABOUTDESPERATIONATTACK"},
        {"BtnEnemyInfoRealtime", "ABOUTENEMYINFOREALTIME"},
        {"BtnSmolNoDeath", ""},
        {"BtnResetDefault", ""},
        {"BtnReturn", ""},
    };
    for (const auto& [button, about] : cases) {
        // Focus first goes to a rule that has a description, so a text left over from it would
        // show up as a mismatch on the next button.
        control("BtnUnbreakableWill")->grab_focus();
        control(button)->grab_focus();
        EXPECT_EQ(description(), about) << button;
    }
    // Moving with the keys reports the same way.
    control("BtnUnbreakableWill")->grab_focus();
    tap_key(eng::KEY_DOWN);
    settle();
    EXPECT_EQ(description(), "ABOUTDYNAMICKNOCKBACK");
    // The label is compared by translation key, so this checks separately that the key has a
    // translation.
    EXPECT_TRUE(eng::TranslationServer::get().has_translation("ABOUTDYNAMICKNOCKBACK"));
}

TEST_F(DificultyOptionsTest, TheResetLeavesTheChildFormsRule) {
    // Every rule is set to the opposite of its default, so each expected value needs the reset to
    // act. The child form's rule is set to true, and that has to survive.
    for (const char* key : {"unbreakable_will", "dynamic_knockback", "desperation_attack"}) config->set_value("difficulty", key, false);
    config->set_value("difficulty", "enemyinforealtime", true);
    config->set_value("difficulty", "smolvoduvez_nodeath", true);
    // Shows that the button had followed the config before the reset; otherwise the YES further
    // down would prove little.
    ASSERT_EQ(shown("BtnUnbreakableWill"), "NO");
    control("BtnResetDefault")->grab_focus();
    tap_key(eng::KEY_ENTER);
    settle();
    EXPECT_EQ(config->get_value("difficulty", "unbreakable_will"), true);
    EXPECT_EQ(config->get_value("difficulty", "dynamic_knockback"), true);
    EXPECT_EQ(config->get_value("difficulty", "desperation_attack"), true);
    EXPECT_EQ(config->get_value("difficulty", "enemyinforealtime"), false);
    EXPECT_EQ(config->get_value("difficulty", "smolvoduvez_nodeath"), true) << "kept";
    EXPECT_EQ(sounds("ui_success"), 1u);
    EXPECT_EQ(toast(), "Defaults restored");
    // The buttons follow at once.
    EXPECT_EQ(shown("BtnUnbreakableWill"), "YES");
    EXPECT_EQ(shown("BtnEnemyInfoRealtime"), "NO");
    EXPECT_EQ(shown("BtnSmolNoDeath"), "YES");
}

TEST_F(DificultyOptionsTest, ReturnGoesBackToTheOptions) {
    // No focus change is needed, since the return button already has it.
    tap_key(eng::KEY_ENTER);
    EXPECT_EQ(sounds("ui_cancel"), 1u);
    tree->step_seconds(1.0);
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "Options");
}

} // namespace
} // namespace qv
