// The options screen: what each build shows, the tab cycle and where the focus lands, the volume
// sliders, the freeze while a remap listens, the binding conflicts that keep the player in, the
// resets, the language notice with its pop-up and the gamepad tab.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/shell.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/screens/options.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "src/ui_elements/button_remap.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"
#include "tests/support/fake_platform_services.hpp"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

// Runs the options screen in the front-end fixture and judges it by injected taps, stepped frames,
// stored settings, sound counts and the notice text. Settings that must be in place when the
// screen opens are written between start() and reopen(). For a short time after opening, a moved
// slider is not stored, so tests that change values wait with past_guard(). Loops over several
// builds free the screen themselves and clear the pointer, because reopen() frees whatever
// `screen` still points to.
constexpr const char* SCREEN = "src/screens/options";

// reopen() sets `screen` and `tabs` together. The tab container belongs to the screen, so a `tabs`
// pointer or a control fetched earlier must not be used after the screen is freed or reopened.
class OptionsTest : public test::FrontEndTest {
protected:
    // Started under these tags, then the screen opens.
    void open_screen(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        start(present, absent);
        reopen();
    }
    void reopen() {
        // The old screen goes first, so that two of them do not both answer the next injected key.
        if (screen) screen->free();
        screen = open<Options>(SCREEN);
        ASSERT_NE(screen, nullptr);
        tabs = screen->get_tabs();
        ASSERT_NE(tabs, nullptr);
    }
    // Half a second outlasts the guard that follows opening; a value changed earlier is not
    // written to the settings.
    void past_guard() { tree->step_seconds(0.5); }
    // The screen has started its change back to the main menu.
    static bool leaving() { return SceneChanger::singleton()->changing_scene; }
    template <class T = eng::Control>
    T* named(const std::string& name) const {
        auto* node = screen->get_node_as<T>("%" + name);
        // EXPECT and not ASSERT, because gtest's fatal checks need a function returning void. A
        // missing node is reported by name and null is returned.
        EXPECT_NE(node, nullptr) << name;
        return node;
    }
    ButtonRemap* remap(int tab, int number) const {
        // The keyboard and gamepad pages lay out their grids alike, so the tab picks the device
        // and the number picks the button: (KEYBOARD_TAB, 1) ends in Grid/ButtonRemap1.
        return tabs->get_tab_control(tab)->get_node_as<ButtonRemap>(eng::cat("ScrollContainer/Margin/VBox/Grid/ButtonRemap", number));
    }
    void tap(const char* action) {
        inject_tap(action);
        settle();
    }
    std::string focused() const {
        eng::Control* owner = screen->get_focus_owner();
        // The parent's name is included because a name alone is ambiguous: both remap grids have a
        // ButtonRemap1. Without a focus owner the result is "-".
        return owner ? std::string(owner->get_parent()->get_name()) + "/" + std::string(owner->get_name()) : "-";
    }
    // Stores each pair of a section's keys as the same value, or the defaults back.
    void clash(const char* section, const char* first, const char* second) {
        // The first key's current value is copied onto the second and the first stays as it is.
        // After clash("keyboard", "ui_accept", "ui_cancel") the accept key also cancels.
        config->set_value(section, second, config->get_value(section, first));
    }

    Options* screen = nullptr;
    eng::TabContainer* tabs = nullptr;
};

// One build to imitate and what its options screen should show. The tags go to the start of the
// game; visual_mode and handheld are set up before the screen opens.
struct PlatformCase {
    const char* what;
    std::initializer_list<std::string> present;
    std::initializer_list<std::string> absent;
    const char* visual_mode;
    bool handheld;
    // Compared as a whole string, so the names must follow the order of RULED and be separated by
    // single spaces.
    const char* hidden; // the named controls hidden, in the order below
    bool keyboard_tab;
};

// Every control a build rule names, and the gamepad grid's four that consoles fix.
const char* const RULED[] = {"BtnIconAction",        "BtnVisualMode",     "BtnResolution",       "BtnScreenFilter",
                             "BtnGmpdVibrt",         "BtnUseVirtualJoystick", "BtnAlwaysShowVpad", "BtnEditTouchButtons",
                             "BtnPlayerJumpFloaty",  "BtnStrechMode",     "BtnFPSLimit",         "BtnGmpdMapping",
                             "BtnCustomIconsBtns",   "BtnChangeScheme",   "ButtonRemap8",        "ButtonRemap9",
                             "ButtonRemap14",        "ButtonRemap15"};

// Neighbouring rows isolate one rule each: full screen only adds BtnResolution to the desktop's
// hidden list, and the handheld only takes BtnStrechMode off it. The console row hides every ruled
// control except BtnScreenFilter.
const PlatformCase PLATFORM_CASES[] = {
    {"desktop, windowed", {"pc"}, {}, "windowed", false,
     "BtnUseVirtualJoystick BtnAlwaysShowVpad BtnEditTouchButtons BtnPlayerJumpFloaty BtnStrechMode", true},
    {"desktop, full screen", {"pc"}, {}, "fullscreen", false,
     "BtnResolution BtnUseVirtualJoystick BtnAlwaysShowVpad BtnEditTouchButtons BtnPlayerJumpFloaty BtnStrechMode", true},
    {"the handheld", {"pc"}, {}, "windowed", true,
     "BtnUseVirtualJoystick BtnAlwaysShowVpad BtnEditTouchButtons BtnPlayerJumpFloaty", true},
    {"a phone", {"mobile"}, {"pc"}, "windowed", false,
     "BtnIconAction BtnVisualMode BtnResolution BtnScreenFilter BtnGmpdVibrt BtnStrechMode", false},
    {"a browser", {"web"}, {"pc"}, "windowed", false,
     "BtnVisualMode BtnResolution BtnGmpdVibrt BtnUseVirtualJoystick BtnAlwaysShowVpad BtnEditTouchButtons BtnPlayerJumpFloaty "
     "BtnStrechMode", true},
    {"a console", {"switch"}, {"pc"}, "windowed", false,
     "BtnIconAction BtnVisualMode BtnResolution BtnGmpdVibrt BtnUseVirtualJoystick BtnAlwaysShowVpad BtnEditTouchButtons "
     "BtnPlayerJumpFloaty BtnStrechMode BtnFPSLimit BtnGmpdMapping BtnCustomIconsBtns BtnChangeScheme ButtonRemap8 ButtonRemap9 "
     "ButtonRemap14 ButtonRemap15", false},
};

TEST_F(OptionsTest, EachBuildShowsItsControls) {
    for (const PlatformCase& c : PLATFORM_CASES) {
        SCOPED_TRACE(c.what);
        std::optional<eng::test::ScopedPlatformFakes> fakes;
        if (c.handheld) {
            // The fakes are in place before the game starts again. The optional lives inside the
            // loop body, so the handheld setting ends with this row and does not reach the next
            // one.
            fakes.emplace();
            fakes->store().handheld = true;
        }
        start_again(c.present, c.absent, true);
        config->set_value("video", "visual_mode", c.visual_mode);
        screen = nullptr;
        reopen();
        std::string hidden;
        for (const char* name : RULED) {
            const std::string n = name;
            // "ButtonRemap" has 11 letters, so substr(11) of "ButtonRemap14" gives 14. These go
            // through the gamepad page, since the keyboard page has buttons of the same names; the
            // other names are looked up directly.
            auto* item = n.rfind("ButtonRemap", 0) == 0 ? remap(Options::GAMEPAD_TAB, std::stoi(n.substr(11))) : named(n);
            ASSERT_NE(item, nullptr) << name;
            // The hidden names are gathered into one string, so a failure shows the whole
            // difference for a build at once.
            if (!item->is_visible()) hidden += (hidden.empty() ? "" : " ") + n;
        }
        EXPECT_EQ(hidden, c.hidden);
        EXPECT_EQ(!tabs->get_tab_hidden(Options::KEYBOARD_TAB), c.keyboard_tab);
        EXPECT_TRUE(remap(Options::KEYBOARD_TAB, 8)->is_visible()) << "only the pad's grid loses them";
        // Freed before the next row restarts the game, and the pointer cleared so that reopen()
        // does not free it a second time.
        screen->free();
        screen = nullptr;
    }
}

// Next from the last page wraps to the first, previous from the first to the last.
TEST_F(OptionsTest, TheTabsCycleOverFiveOrFourPages) {
    struct Case {
        std::initializer_list<std::string> present, absent;
        // Index of the last page: 4 when the keyboard page is there, 3 when the build hides it.
        // That page comes last, so hiding it only shortens the cycle.
        int last;
    };
    for (const Case& c : {Case{{"pc"}, {}, 4}, Case{{"mobile"}, {"pc"}, 3}, Case{{"ps"}, {"pc"}, 3}}) {
        SCOPED_TRACE(c.last);
        start_again(c.present, c.absent, true);
        // Phones show the touch pad, which would close the gamepad page without a pad.
        config->set_value("touch_screen_btn", "visible", false);
        screen = nullptr;
        reopen();
        ASSERT_EQ(tabs->get_current_tab(), 0);
        const size_t switches = sounds("ui_big_btn_focused");
        std::vector<int> seen;
        // Six steps are more than a full round of either length, so the wrap is seen and also the
        // step after it: 4, 0, 1 with five pages and 3, 0, 1, 2 with four.
        for (int i = 0; i < 6; ++i) {
            tap("ui_focus_next");
            seen.push_back(tabs->get_current_tab());
        }
        const std::vector<int> five = {1, 2, 3, 4, 0, 1}, four = {1, 2, 3, 0, 1, 2};
        EXPECT_EQ(seen, c.last == 4 ? five : four);
        // Back to the first page, so that one step backwards has to wrap to the last.
        tabs->set_current_tab(0);
        tap("ui_focus_prev");
        EXPECT_EQ(tabs->get_current_tab(), c.last);
        // Six steps forward and one back make 7. The direct set_current_tab(0) between them plays
        // nothing, so the sound belongs to switching by key.
        EXPECT_EQ(sounds("ui_big_btn_focused") - switches, 7u);
        screen->free();
        screen = nullptr;
    }
}

TEST_F(OptionsTest, EachPageOpensOnItsFirstControl) {
    open_screen();
    EXPECT_EQ(focused(), "VBox/BtnLang") << "a control";
    tabs->set_current_tab(2);
    EXPECT_EQ(focused(), "HBox_sfx/HSlider") << "a row gives its second child";
    tabs->set_current_tab(Options::KEYBOARD_TAB);
    EXPECT_EQ(focused(), "Grid/ButtonRemap1") << "a grid gives its first";
    // Down the page it scrolls; back on the page, it scrolls to the top a frame later.
    tabs->set_current_tab(0);
    named("BtnDifficultyOptions")->grab_focus();
    settle();
    auto* scroll = tabs->get_tab_control(0)->get_node_as<eng::ScrollContainer>("ScrollContainer");
    // Without a real scroll offset here, the return to the top checked below would prove nothing.
    ASSERT_GT(scroll->get_v_scroll(), 0);
    // Leaving the page and coming back makes it open anew, which moves both the focus and the
    // scroll position.
    tabs->set_current_tab(1);
    tabs->set_current_tab(0);
    settle();
    settle();
    const eng::Rect2 view = scroll->get_global_rect(), first = named("BtnLang")->get_global_rect();
    // The offset may be anything below one button's height and need not be exactly 0; what counts
    // is that the whole first button lies inside the view, as the next two checks require.
    EXPECT_LT(scroll->get_v_scroll(), first.size.y);
    EXPECT_GE(first.position.y, view.position.y);
    EXPECT_LE(first.position.y + first.size.y, view.position.y + view.size.y);
    EXPECT_EQ(focused(), "VBox/BtnLang");
}

TEST_F(OptionsTest, ASliderStoresAFractionAndShowsThePercentage) {
    open_screen();
    auto* slider = named("HBox_sfx")->get_node_as<eng::HSlider>("HSlider");
    auto* number = named("HBox_sfx")->get_node_as<eng::Label>("LblNum");
    EXPECT_DOUBLE_EQ(slider->get_value(), 90) << "the stored 0.9";
    EXPECT_EQ(number->get_text(), "90");
    // Recording starts only after the screen is open, so `writes` holds just what the slider moves
    // cause.
    count_writes();
    // Moved while the guard is still on, so the 50 must not reach the settings.
    slider->set_value(50);
    EXPECT_TRUE(writes.empty()) << "the guard keeps the first values from being written";
    past_guard();
    slider->set_value(35);
    // The slider runs in percent and the setting is a fraction: 35 is stored as 0.35, just as the
    // stored 0.9 was shown as 90.
    EXPECT_DOUBLE_EQ(config->get_value("audio", "sfx").to_real(), 0.35);
    EXPECT_EQ(number->get_text(), "35");
    // A total of one since the start, so the move to 50 during the guard made no sound either.
    EXPECT_EQ(sounds("ui_changed_value"), 1u);
    EXPECT_EQ(writes, Strings{"audio/sfx"});
}

TEST_F(OptionsTest, ARemapFreezesTheTabsAndItsKeySwitchesNone) {
    open_screen();
    past_guard();
    tabs->set_current_tab(Options::KEYBOARD_TAB);
    ButtonRemap* jump = remap(Options::KEYBOARD_TAB, 1);
    // Opening the page already put the focus on this button, so the Enter below reaches it without
    // a grab_focus().
    ASSERT_TRUE(jump->has_focus());
    tap_key(eng::KEY_ENTER);
    settle();
    ASSERT_TRUE(jump->is_listening());
    EXPECT_FALSE(screen->can_change_tabs());
    EXPECT_TRUE(screen->get_node_as<eng::CanvasItem>("ColorRect")->is_visible());
    EXPECT_GT(jump->get_z_index(), screen->get_node_as<eng::CanvasItem>("ColorRect")->get_z_index()) << "above the dimming";
    // Space is the next-tab key: it becomes the binding and switches nothing.
    tap_key(eng::KEY_SPACE);
    // A few frames let the captured key be stored and any late tab switch show itself, while
    // staying under the 0.1 s for which the tabs remain frozen.
    for (int i = 0; i < 3; ++i) settle();
    EXPECT_EQ(config->get_value("keyboard", "jump"), int64_t(eng::KEY_SPACE));
    EXPECT_EQ(tabs->get_current_tab(), Options::KEYBOARD_TAB);
    EXPECT_FALSE(screen->can_change_tabs()) << "until 0.1 s have passed";
    tree->step_seconds(0.1);
    EXPECT_TRUE(screen->can_change_tabs());
    EXPECT_FALSE(screen->get_node_as<eng::CanvasItem>("ColorRect")->is_visible());
    EXPECT_EQ(tabs->get_current_tab(), Options::KEYBOARD_TAB);
    // The same action that was swallowed during the remap works again, and from the last page it
    // wraps to 0.
    tap("ui_focus_next");
    EXPECT_EQ(tabs->get_current_tab(), 0);
}

// Bindings to clash, by settings section and first key of the pair, and the one notice expected.
// An empty notice stands for no conflict.
struct ConflictCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> clashes; // section and first key; its pair follows
    const char* notice;                                       // "" for none
};

std::pair<const char*, const char*> partner(const char* key) {
    // The names are compared as a std::string because == on two char pointers compares addresses.
    // Any key but "ui_accept" gets the tab pair, so a table row may name only "ui_accept" or
    // "ui_focus_next".
    return std::string(key) == "ui_accept" ? std::pair{"ui_accept", "ui_cancel"} : std::pair{"ui_focus_next", "ui_focus_prev"};
}

TEST_F(OptionsTest, TheFourConflictsInTheirOrder) {
    // Only the first conflict found is announced. The last two rows fix the order: for the same
    // pair the gamepad comes before the keyboard, but accept and cancel on the keyboard still come
    // before the tabs on the gamepad.
    const ConflictCase cases[] = {
        {"none", {}, ""},
        {"pad accept and cancel", {{"gamepad", "ui_accept"}}, "Accept and cancel share a control (Gamepad)"},
        {"keys accept and cancel", {{"keyboard", "ui_accept"}}, "Accept and cancel share a control (Keyboard)"},
        {"pad tabs", {{"gamepad", "ui_focus_next"}}, "Next and previous tab share a control (Gamepad)"},
        {"key tabs", {{"keyboard", "ui_focus_next"}}, "Next and previous tab share a control (Keyboard)"},
        {"both devices show only the pad", {{"keyboard", "ui_accept"}, {"gamepad", "ui_accept"}}, "Accept and cancel share a control (Gamepad)"},
        {"accept and cancel come before the tabs", {{"gamepad", "ui_focus_next"}, {"keyboard", "ui_accept"}},
         "Accept and cancel share a control (Keyboard)"},
    };
    // One screen serves all the rows, because the conflict check reads the bindings afresh at each
    // call.
    open_screen();
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Both devices go back to their defaults first, otherwise a clash from an earlier row
        // would still be found.
        reset_keyboard_bindings();
        reset_gamepad_bindings();
        for (const auto& [section, key] : c.clashes) clash(section, partner(key).first, partner(key).second);
        // Cleared so that a row without a conflict reads "" and not the notice left by an earlier
        // row.
        Notification::singleton()->get_label()->set_text("");
        const size_t refused = sounds("ui_incorrect");
        EXPECT_EQ(screen->_ui_btns_have_conflict(), *c.notice != '\0');
        EXPECT_EQ(toast(), c.notice);
        EXPECT_EQ(sounds("ui_incorrect") - refused, *c.notice ? 1u : 0u);
    }
}

// Four unset bindings are all nil and so equal to one another. A plain comparison would report a
// conflict that holds the player on the screen, so nil must not count as shared.
TEST_F(OptionsTest, MissingBindingsNeverConflict) {
    start();
    for (const char* section : {"keyboard", "gamepad"})
        for (const char* key : {"ui_accept", "ui_cancel", "ui_focus_next", "ui_focus_prev"}) config->set_value(section, key, eng::Value());
    // Makes sure of the setup: the section still has other keys, while the four actions really
    // read back as nil.
    ASSERT_FALSE(config->get_section_keys("keyboard").empty());
    ASSERT_TRUE(config->get_value("keyboard", "ui_accept").is_nil());
    reopen();
    EXPECT_EQ(sounds("ui_incorrect"), 0u);
    tap("ui_cancel");
    EXPECT_TRUE(leaving()) << "the player can leave";
}

TEST_F(OptionsTest, AConflictKeepsThePlayerInUntilItIsGone) {
    start();
    // Stored before the screen opens, because the check on opening is part of the test.
    clash("keyboard", "ui_accept", "ui_cancel");
    reopen();
    EXPECT_EQ(sounds("ui_incorrect"), 1u) << "shown at once";
    EXPECT_EQ(toast(), "Accept and cancel share a control (Keyboard)");
    {
        tap("ui_cancel");
        tabs->set_current_tab(Options::GAMEPAD_TAB);
        named("BtnCustomIconsBtns")->grab_focus();
        tap("ui_accept");
        // One refusal on opening, one for ui_cancel and one for the icon editor's button make 3.
        // The button would lead off this screen too, so it is held back like the exit.
        EXPECT_EQ(sounds("ui_incorrect"), 3u) << "at every attempt";
        EXPECT_EQ(sounds("ui_cancel"), 0u);
        EXPECT_FALSE(leaving());
    }
    // Any key other than accept's ends the conflict. The open screen notices at the next attempt,
    // without being reopened.
    config->set_value("keyboard", "ui_cancel", int64_t('C'));
    tap("ui_cancel");
    EXPECT_TRUE(leaving());
    EXPECT_EQ(sounds("ui_cancel"), 1u);
}

TEST_F(OptionsTest, TheSchemeChooserOpensDespiteAConflict) {
    start();
    // A tab conflict on the gamepad, of the kind that refuses the other ways out; the scheme
    // chooser is exempt.
    clash("gamepad", "ui_focus_next", "ui_focus_prev");
    reopen();
    tabs->set_current_tab(Options::GAMEPAD_TAB);
    named("BtnChangeScheme")->grab_focus();
    tap("ui_accept");
    EXPECT_EQ(sounds("ui_accept"), 1u);
    // Time for the scene change to run to its end; the result is then read from the tree and not
    // from `screen`.
    tree->step_seconds(2.0);
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "ChangeSchemeHelper");
}

TEST_F(OptionsTest, FullScreenHidesTheWindowSize) {
    start();
    // Set before opening, so the first check sees the rule applied on opening; the key presses
    // further down check it on a live change.
    config->set_value("video", "visual_mode", "fullscreen");
    reopen();
    past_guard();
    auto* resolution = named("BtnResolution");
    EXPECT_FALSE(resolution->is_visible());
    tabs->set_current_tab(1);
    auto* mode = named<ButtonOptionsMenu>("BtnVisualMode");
    // The visual mode is the first control of page 1, so opening the page gives it the focus and
    // the arrow keys below change its value.
    ASSERT_TRUE(mode->has_focus());
    tap_key(eng::KEY_RIGHT);
    settle();
    EXPECT_EQ(config->get_value("video", "visual_mode"), "windowed");
    EXPECT_TRUE(resolution->is_visible());
    tap_key(eng::KEY_LEFT);
    settle();
    EXPECT_FALSE(resolution->is_visible());
}

TEST_F(OptionsTest, AResetChangesAShownRemapIconAtOnce) {
    open_screen();
    tabs->set_current_tab(Options::KEYBOARD_TAB);
    // Gives the text drawn on the first remap button's key icon, which is what the player sees and
    // not the stored binding.
    auto key_on = [this] {
        auto* icon = remap(Options::KEYBOARD_TAB, 1)->get_node_as<HelperIconBtn>("HelperIconBtn");
        return icon->get_node_as<eng::Label>("Texture/Label")->get_text();
    };
    config->set_value("keyboard", "jump", int64_t('M'));
    ASSERT_EQ(key_on(), "M");
    named("BtnResetKeyboardConf")->grab_focus();
    // No settle() follows, on purpose: the icon has to show the default X again while the key
    // press is being handled.
    tap_key(eng::KEY_ENTER);
    EXPECT_EQ(key_on(), "X") << "before any frame";
    EXPECT_EQ(toast(), "Defaults restored");
    EXPECT_EQ(sounds("ui_success"), 1u);
}

TEST_F(OptionsTest, AFanTranslationShowsTheNoticeAndItsPage) {
    start();
    // Adds a language the game does not ship, and its own name for the menu. It has to be loaded
    // before reopen(), since the screen's list of languages is checked right after opening.
    ASSERT_EQ(eng::TranslationServer::get().load_csv("keys,fr\nLANGUAGE_NAME,Français\n", "fan.csv"), eng::Error::OK);
    config->set_value("gameplay", "lang", "fr");
    reopen();
    auto* lang = named<ButtonOptionsMenu>("BtnLang");
    // The added language comes after the game's own three, which the wrap at the end of this test
    // depends on.
    EXPECT_EQ(lang->items_values, (eng::Array{"en", "es", "pt_BR", "fr"}));
    EXPECT_EQ(lang->get_node_as<eng::Label>("LblVal")->get_text(), "Français");
    auto* notice = named("LblLangNotice");
    EXPECT_TRUE(notice->is_visible());
    EXPECT_TRUE(named("HSeparatorLang")->is_visible());

    // A stand-in browser writes down what it was asked to open.
    eng::TempDir tools{"qv_fake_opener"};
    // With only the temporary directory searched, the script below is found as xdg-open, and no
    // real browser starts.
    eng::Shell::get().set_search_path(tools.str());
    const std::string opened = tools.file("opened.txt");
    {
        // The inner block closes the stream before the script is used: its text must be on disk,
        // and Linux refuses to run a file that is still open for writing.
        std::ofstream script(tools.file("xdg-open"));
        script << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened << "'\n";
    }
    ::chmod(tools.file("xdg-open").c_str(), 0755);

    const std::string page = "https://translations.example/fr";
    ASSERT_EQ(eng::write_file_atomic("user://links.json", std::string_view(eng::cat(R"({"fan_translation": ")", page, R"("})"))),
              eng::Error::OK);
    // Points the screen at the table just written; this has to happen before the page button is
    // pressed.
    screen->links_table = "user://links.json";

    notice->grab_focus();
    tap("ui_accept");
    auto* popup = screen->get_node_as<eng::Popup>("PopupAboutFanmadeTranslation");
    ASSERT_TRUE(popup->is_visible());
    EXPECT_FALSE(screen->can_change_tabs());
    EXPECT_EQ(focused(), "HBox/BtnClosePopup");
    tap("ui_focus_next");
    EXPECT_EQ(tabs->get_current_tab(), 0) << "no tab switching behind the pop-up";
    popup->get_node_as<eng::Button>("VBox/HBox/BtnOpenTranslationPage")->grab_focus();
    tap("ui_accept");
    // The opener runs as a separate process, so it is collected before its output file is read;
    // otherwise the file could still be missing or empty.
    eng::Shell::get().reap_helpers(true);
    // The search path belongs to the shared Shell object, which outlives this test, so it is put
    // back for the tests that follow.
    eng::Shell::get().set_search_path(std::nullopt);
    std::ifstream in(opened);
    std::string url;
    std::getline(in, url);
    EXPECT_EQ(url, page) << "the page comes from the links table";

    const size_t cancels = sounds("ui_cancel");
    // While the pop-up is open, cancel closes it and does not leave the screen. The focus then
    // goes to the language button, not back to the notice that opened it.
    tap("ui_cancel");
    EXPECT_FALSE(popup->is_visible());
    EXPECT_EQ(focused(), "VBox/BtnLang");
    EXPECT_EQ(sounds("ui_cancel"), cancels + 1);
    EXPECT_TRUE(screen->can_change_tabs());

    // Back to a language of the game's own: the notice goes.
    past_guard();
    // "fr" is the last entry, so one step to the right wraps round to "en".
    tap_key(eng::KEY_RIGHT);
    settle();
    EXPECT_EQ(config->get_value("gameplay", "lang"), "en");
    EXPECT_FALSE(notice->is_visible());
    EXPECT_FALSE(named("HSeparatorLang")->is_visible());
}

TEST_F(OptionsTest, TheGamepadTabNeedsAPadWhileTheTouchPadIsOn) {
    start();
    reopen();
    EXPECT_FALSE(tabs->get_tab_disabled(Options::GAMEPAD_TAB)) << "the rule sleeps with the touch pad off";
    config->set_value("touch_screen_btn", "visible", true);
    // Reopened with the touch pad on and no gamepad connected, the case in which the page is
    // closed.
    reopen();
    EXPECT_TRUE(tabs->get_tab_disabled(Options::GAMEPAD_TAB));
    tabs->set_current_tab(2);
    tap("ui_focus_next");
    // From page 2 the next would be the gamepad page, 3; being disabled, it is passed over for the
    // keyboard page, 4.
    EXPECT_EQ(tabs->get_current_tab(), Options::KEYBOARD_TAB) << "the cycle skips it";
    // Plugging in and unplugging must change the tab on the open screen, so there is no reopen()
    // from here on.
    eng::FakeJoystick pad("PS4 Controller");
    settle();
    EXPECT_FALSE(tabs->get_tab_disabled(Options::GAMEPAD_TAB));
    pad.unplug();
    settle();
    EXPECT_TRUE(tabs->get_tab_disabled(Options::GAMEPAD_TAB));
}

} // namespace
} // namespace qv
