// The button prompts: which picture an action shows for each device, scheme and build, how they
// follow the bindings and the pads, and the small node that shows hints only with a pad.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"
#include "src/ui_elements/show_hide_elements_with_gamepad_and_touch.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Instances the prompt scene, adds it to the running tree and reads back the frame, key text and
// font size it chose. Settings written before the prompt is made test its first choice; settings
// written afterwards test that a living prompt follows them. A large table covers the mix of
// scheme, mode, build and binding, and the other tests take wrong settings, pads that come and go,
// hiding, the picture sheet and the room prompt that contains the same widget.
constexpr const char* ICON_SCENE = "src/ui_elements/helper_icon_btn";

class HelperIconBtnTest : public test::FrontEndTest {
protected:
    // The four fields are set before add_child, so the prompt has them when it enters the tree. A
    // scene that does not load, or whose root is of another type, records a failure and gives
    // null, so the test does not crash inside the helper itself.
    HelperIconBtn* icon(const std::string& action, const std::string& specific = "automatic", int custom = -1,
                        const std::string& hide = "no_hide") {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(ICON_SCENE);
        auto* i = scene ? dynamic_cast<HelperIconBtn*>(scene->instance()) : nullptr;
        if (!i) {
            ADD_FAILURE() << "no prompt scene";
            return nullptr;
        }
        i->action = action;
        i->show_specific_icon = specific;
        i->show_custom_frame = custom;
        i->hide_method_touch = hide;
        root()->add_child(i);
        return i;
    }
    // Writes each button's frame of the named scheme into controller_helper, one setting at a
    // time. The name must be one prompt_scheme knows, because its result is dereferenced at once.
    void use_scheme(const std::string& scheme) {
        for (const auto& [button, frame] : *Config::prompt_scheme(scheme)) config->set_value("controller_helper", button, int64_t(frame));
    }
    static eng::Label* label(HelperIconBtn* i) { return i->get_node_as<eng::Label>("Texture/Label"); }
    // The key name written on the blank key, or "-" while the label is hidden.
    static std::string written(HelperIconBtn* i) { return label(i)->is_visible() ? label(i)->get_text() : "-"; }
    static int written_size(HelperIconBtn* i) { return label(i)->get_font("font")->get_size(); }
    static int pressed_frame(HelperIconBtn* i) { return i->get_node_as<eng::Sprite>("Texture/Pressed")->get_frame(); }
};

// One row holds the settings to store, the overrides on the prompt and the expected picture. Rows
// name just the fields that differ from the defaults, and designated initialisers have to follow
// the declaration order, so moving a field here means reordering the rows that use it.
struct FrameCase {
    const char* what;
    const char* build = "";       // an extra build tag
    const char* scheme;           // stored in controller_helper
    const char* mode;             // gameplay/icons_buttons
    const char* action;
    const char* specific = "automatic";
    // -1 stands for no fixed frame. 0 is a real frame and has to win too: the quickmenu row with
    // custom 0 expects frame 0 and not the blank key with an F.
    int custom = -1;
    // Touch pictures belong to keyboard mode: jump shows 66 there, but 14 once the mode is
    // gamepad, even with the on-screen pad on.
    bool touch = false;           // the on-screen gamepad is shown
    // Positive values are key codes, with modifier masks or-ed in for chords; -1 to -5 are the
    // mouse buttons, left, right, middle, 4 and 5. With 0 nothing is written and the action keeps
    // the binding it started with.
    int64_t key = 0;              // keyboard/<action> stored first (0: the arrow keys)
    // -1 writes nothing. A chosen icon replaces the pad picture only: with 33 stored, gamepad mode
    // shows 33, while keyboard mode still shows the blank key with X.
    int chosen = -1;              // helper_btn_icon/<action> stored first
    bool unbound = false;         // the action has no key or mouse button
    int frame = 0;
    const char* text = "-";       // the key name written on the blank key
    // The expected font size falls as the text grows: 11 for one letter, 8 for F10, 4 for Shift+A.
    // 0 skips the check, for rows where no text is written.
    int size = 0;
};

// scheme x mode x action, the build, the overrides, touch, keys and mouse buttons.
const FrameCase FRAME_CASES[] = {
    {.what = "default scheme", .scheme = "xb2_scheme", .mode = "gamepad", .action = "ui_accept", .frame = 14},
    {.what = "saved ps scheme", .scheme = "ps5_scheme", .mode = "gamepad", .action = "ui_accept", .frame = 10},
    {.what = "swapped letters", .scheme = "sw_scheme", .mode = "gamepad", .action = "ui_cancel", .frame = 14},
    {.what = "generic start", .scheme = "generic_scheme", .mode = "gamepad", .action = "ui_start", .frame = 31},
    {.what = "shoulder", .scheme = "ps4_scheme", .mode = "gamepad", .action = "ui_focus_prev", .frame = 32},
    {.what = "a console shows the pad", .build = "ps", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_accept", .frame = 14},
    {.what = "xbox console", .build = "xbox", .scheme = "xb_scheme", .mode = "keyboard", .action = "jump", .frame = 0},
    {.what = "forced keyboard on a console", .build = "switch", .scheme = "sw_scheme", .mode = "gamepad", .action = "ui_accept", .specific = "keyboard", .frame = 99, .text = "X", .size = 11},
    {.what = "forced gamepad", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_focus_next", .specific = "gamepad", .frame = 21},
    {.what = "fixed frame", .scheme = "xb2_scheme", .mode = "gamepad", .action = "ui_accept", .custom = 42, .frame = 42},
    {.what = "fixed frame, keyboard", .scheme = "xb2_scheme", .mode = "keyboard", .action = "quickmenu", .custom = 0, .frame = 0},
    {.what = "touch start", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_start", .touch = true, .frame = 59},
    {.what = "touch jump", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .touch = true, .frame = 66},
    {.what = "touch attack", .scheme = "xb2_scheme", .mode = "keyboard", .action = "attack", .touch = true, .frame = 70},
    {.what = "touch prev", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_focus_prev", .touch = true, .frame = 40},
    {.what = "touch with a pad in use", .scheme = "xb2_scheme", .mode = "gamepad", .action = "jump", .touch = true, .frame = 14},
    {.what = "arrow left", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_left", .frame = 92},
    {.what = "arrow up", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_up", .frame = 93},
    {.what = "arrow right", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_right", .frame = 94},
    {.what = "arrow down", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_down", .frame = 95},
    {.what = "enter", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_start", .frame = 91},
    {.what = "shift", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_select", .frame = 88},
    {.what = "space", .scheme = "xb2_scheme", .mode = "keyboard", .action = "circuit", .frame = 87},
    {.what = "tab", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_TAB, .frame = 89},
    {.what = "backspace", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_BACKSPACE, .frame = 90},
    {.what = "escape", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_ESCAPE, .frame = 98},
    {.what = "control", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_CONTROL, .frame = 97},
    {.what = "alt", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_ALT, .frame = 96},
    {.what = "left mouse", .scheme = "xb2_scheme", .mode = "keyboard", .action = "attack", .key = -1, .frame = 84},
    {.what = "right mouse", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_cancel", .key = -2, .frame = 85},
    {.what = "middle mouse", .scheme = "xb2_scheme", .mode = "keyboard", .action = "attack", .key = -3, .frame = 86},
    {.what = "mouse 4", .scheme = "xb2_scheme", .mode = "keyboard", .action = "attack", .key = -4, .frame = 82},
    {.what = "mouse 5", .scheme = "xb2_scheme", .mode = "keyboard", .action = "attack", .key = -5, .frame = 83},
    {.what = "a letter", .scheme = "xb2_scheme", .mode = "keyboard", .action = "quickmenu", .frame = 99, .text = "F", .size = 11},
    {.what = "three letters", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = eng::KEY_F1 + 9, .frame = 99, .text = "F10", .size = 8},
    {.what = "a chord", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .key = 'A' | eng::KEY_MASK_SHIFT, .frame = 99, .text = "Shift+A", .size = 4},
    {.what = "chosen icon", .scheme = "xb2_scheme", .mode = "gamepad", .action = "ui_accept", .chosen = 33, .frame = 33},
    {.what = "chosen icon, keyboard", .scheme = "xb2_scheme", .mode = "keyboard", .action = "ui_accept", .chosen = 33, .frame = 99, .text = "X", .size = 11},
    {.what = "unbound", .scheme = "xb2_scheme", .mode = "keyboard", .action = "jump", .unbound = true, .frame = 99, .text = "", .size = 11},
};

// Each row restarts first, then stores its settings, and makes the prompt last, so the frame is
// the prompt's first choice and not a reaction to a change. The restart also has to drop the row
// before: after the touch rows, the arrow rows expect keyboard pictures again.
TEST_F(HelperIconBtnTest, FrameByModeSchemeBuildAndBinding) {
    for (const FrameCase& c : FRAME_CASES) {
        SCOPED_TRACE(c.what);
        restart();
        // Only the prompt asks which build it is in; the settings are the desktop's.
        if (*c.build) eng::OS::get().set_feature_override(c.build, true);
        // A row that names the scheme already in force writes nothing, so it tests the settings as
        // they start and not a fresh copy of them.
        if (std::string(c.scheme) != config->active_scheme_name()) use_scheme(c.scheme);
        config->set_value("gameplay", "icons_buttons", c.mode);
        if (c.touch) config->set_value("touch_screen_btn", "visible", true);
        if (c.key) config->set_value("keyboard", c.action, c.key);
        if (c.chosen >= 0) config->set_value("helper_btn_icon", c.action, int64_t(c.chosen));
        // Takes away keys and mouse buttons alike and leaves the pad's buttons bound. The row then
        // expects frame 99 with an empty text, which differs from "-": the label is shown but has
        // nothing to say.
        if (c.unbound)
            for (const auto& ev : eng::InputMap::get().get_action_list(c.action))
                if (!dynamic_cast<const eng::InputEventJoypadButton*>(ev.get())) eng::InputMap::get().action_erase_event(c.action, ev);
        HelperIconBtn* i = icon(c.action, c.specific, c.custom);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->get_frame(), c.frame);
        EXPECT_EQ(pressed_frame(i), c.frame) << "both sprites show the same frame";
        EXPECT_EQ(written(i), c.text);
        if (c.size) {
            EXPECT_EQ(written_size(i), c.size);
        }
    }
}

// A wrong value in the settings is no reason to show something odd or to fail: the reader's
// default stands in, with a line saying which value was wrong.
TEST_F(HelperIconBtnTest, BadSettingsShowTheDefaults) {
    // The value is an eng::Value so that one table can hold numbers out of range next to texts
    // where a number or a flag belongs.
    struct Case {
        const char* section;
        const char* key;
        eng::Value value;
        const char* mode;
        int frame;
    };
    // The fallback depends on which setting is wrong. A bad frame for button a gives 0, not the 14
    // of the scheme, because the scheme's own entry is the one that was overwritten; a bad chosen
    // icon leaves that entry alone, so 14 shows. 100 is just past the end, as the frames run from
    // 0 to 99.
    const Case cases[] = {
        {"controller_helper", "a", 120, "gamepad", 0},          // no such frame
        {"controller_helper", "a", -3, "gamepad", 0},
        {"gamepad", "ui_accept", "nose", "gamepad", 19},        // no such button: the start button's
        {"helper_btn_icon", "ui_accept", 100, "gamepad", 14},   // a chosen frame off the sheet: the scheme's
        {"touch_screen_btn", "visible", "yes", "keyboard", 99}, // a text for a flag: off, so the key X
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(c.section, "/", c.key));
        restart();
        config->set_value("gameplay", "icons_buttons", c.mode);
        config->set_value(c.section, c.key, c.value);
        // The capture opens after the bad value is stored and before the prompt is made, so the
        // line it must find comes from reading the value, not from writing it.
        eng::LogCapture log;
        HelperIconBtn* i = icon("ui_accept");
        EXPECT_EQ(i->get_frame(), c.frame);
        EXPECT_TRUE(log.contains(eng::cat("config: ", c.section, "/", c.key))) << "a debug line names the value";
    }
}

// One prompt lives through all the steps, and each step builds on the settings left by those
// before it, so the order of the rows is part of the test.
TEST_F(HelperIconBtnTest, FollowsEveryChangeOfBindingsAndDevice) {
    start();
    HelperIconBtn* i = icon("jump");
    // 99 is the blank key: the key jump starts with has no picture of its own.
    EXPECT_EQ(i->get_frame(), 99);
    struct Step {
        const char* section;
        const char* key;
        eng::Value value;
        int frame;
    };
    // Space gives 87, gamepad mode the button's 14, and the new binding to the right shoulder 21.
    // The chosen icon 5 then wins over that binding. Back in keyboard mode the chosen icon no
    // longer counts and the stored Space shows 87 again.
    const Step steps[] = {
        {"keyboard", "jump", int64_t(eng::KEY_SPACE), 87},
        {"gameplay", "icons_buttons", "gamepad", 14},
        {"gamepad", "jump", "rightshoulder", 21},
        {"helper_btn_icon", "jump", 5, 5},
        {"gameplay", "icons_buttons", "keyboard", 87},
    };
    for (const Step& s : steps) {
        // There is no settle between the change and the check, so the prompt has to redraw while
        // set_value is still running.
        config->set_value(s.section, s.key, s.value);
        EXPECT_EQ(i->get_frame(), s.frame) << s.section << "/" << s.key;
    }
    // Unplugging a pad switches the prompts through the same signal.
    config->set_value("gameplay", "icons_buttons", "gamepad");
    {
        // The pad exists only within these braces. Frame 5 is the icon chosen in the steps above,
        // and the 87 afterwards is their Space key.
        eng::FakeJoystick pad("PS4 Controller");
        EXPECT_EQ(i->get_frame(), 5);
    }
    EXPECT_EQ(i->get_frame(), 87) << "keyboard again once the pad is gone";
}

// Two prompts from one scene are alive together and need different font sizes, which only works if
// each one resizes a font of its own.
TEST_F(HelperIconBtnTest, EachPromptWritesItsKeyInItsOwnSize) {
    start();
    config->set_value("keyboard", "attack", int64_t('S' | eng::KEY_MASK_CTRL));
    HelperIconBtn* chord = icon("attack");
    HelperIconBtn* letter = icon("quickmenu");
    EXPECT_EQ(written(chord), "Control+S");
    // Read after the letter prompt was made: with a font in common, the later prompt would have
    // turned this 4 into 11.
    EXPECT_EQ(written_size(chord), 4);
    EXPECT_EQ(written_size(letter), 11);
    // A fresh label shows the font that labels get by default. Had a prompt resized that one, its
    // size would have moved away from DEFAULT_SIZE.
    EXPECT_EQ(eng::Label().get_font("font")->get_size(), eng::Font::DEFAULT_SIZE) << "the shared font is untouched";
}

// On a phone the prompts stand for the on-screen buttons: with a hiding method they only show
// while a pad stands in for them.
TEST_F(HelperIconBtnTest, TouchHidingFollowsThePads) {
    start({"mobile"}, {"pc"});
    // The hiding checks below mean nothing unless the on-screen pad is on, so the test stops here
    // if this start did not turn it on.
    ASSERT_TRUE(config->get_value("touch_screen_btn", "visible").to_bool());
    HelperIconBtn* by_visibility = icon("jump", "automatic", -1, "visible");
    HelperIconBtn* by_alpha = icon("attack", "automatic", -1, "modulate");
    // Keeps the helper's default, no_hide, and so has to stay visible in every state below.
    HelperIconBtn* never = icon("circuit");
    auto* hint = make<eng::Node2D>("Hint", root());
    // The path is relative to the helper node itself. Hint is already its sibling-to-be under the
    // root, and objs is filled before add_child, so both are there when the node enters the tree.
    auto* show_hide = new ShowHideElementsWithGamepadAndTouch();
    show_hide->objs = eng::Array{eng::NodePath("../Hint")};
    root()->add_child(show_hide);
    // Puts four facts into one string so that a single comparison covers them: the first prompt's
    // visibility, the second one's alpha, the visibility of the prompt that does not hide, and
    // that of the hint. The modulate method fades to alpha 0 instead of hiding the node, hence the
    // number in the second place.
    auto state = [&] {
        return eng::cat(by_visibility->is_visible(), by_alpha->get_modulate().a, never->is_visible(), hint->is_visible());
    };
    EXPECT_EQ(state(), eng::cat(false, 0.0, true, false));
    EXPECT_EQ(by_visibility->get_frame(), 66) << "keyboard mode shows the on-screen buttons";
    {
        eng::FakeJoystick pad("PS4 Controller");
        EXPECT_EQ(state(), eng::cat(true, 1.0, true, true));
    }
    EXPECT_EQ(state(), eng::cat(false, 0.0, true, false));
    config->set_value("touch_screen_btn", "always_visible", true);
    // Plugged in after always_visible is set, and still in place at the check, so what hides the
    // prompts here is the setting and not the lack of a pad.
    eng::FakeJoystick pad("PS4 Controller");
    EXPECT_EQ(state(), eng::cat(false, 0.0, true, false)) << "the on-screen pad stays, so do not point at the other";
}

// The same hiding method and the same helper node as in the test above, but the start leaves the
// on-screen pad off. The method alone must then hide neither the prompt nor the hint.
TEST_F(HelperIconBtnTest, NothingHidesWhileTheOnScreenPadIsOff) {
    start();
    HelperIconBtn* i = icon("jump", "automatic", -1, "visible");
    auto* hint = make<eng::Node2D>("Hint", root());
    auto* show_hide = new ShowHideElementsWithGamepadAndTouch();
    show_hide->objs = eng::Array{eng::NodePath("../Hint")};
    root()->add_child(show_hide);
    eng::FakeJoystick pad("PS4 Controller");
    EXPECT_TRUE(i->is_visible());
    EXPECT_TRUE(hint->is_visible());
}

// The sheet is drawn at the size the scenes cut it by: a hundred frames of 16 px.
TEST_F(HelperIconBtnTest, TheSheetHasEveryFrameThePromptsUse) {
    start();
    HelperIconBtn* i = icon("jump");
    auto* sprite = i->get_node_as<eng::Sprite>("Texture/Normal");
    // Asserted, not just expected, because the lines below dereference the texture.
    ASSERT_TRUE(sprite->get_texture().is_valid());
    EXPECT_TRUE(sprite->get_texture()->has_image()) << "assets/sprites/ui/helper_icons.pxt";
    // 160 by 160 px cut into 16 px cells is ten rows of ten, frames 0 to 99. The blank key is the
    // last of them, so the frame count has to be its number plus one.
    EXPECT_EQ(sprite->get_texture()->get_size(), eng::Vector2(160, 160));
    EXPECT_EQ(sprite->get_frame_count(), HelperIconBtn::BLANK_KEY_FRAME + 1);
}

// The room's interaction prompt is the real widget: it shows what Up (or Down) is bound to.
TEST_F(HelperIconBtnTest, TheInteractionPromptShowsTheBoundKey) {
    start();
    struct Case {
        bool down_action;
        const char* mode;
        int frame;
    };
    // The keyboard frames 93 and 95 are the same arrows that ui_up and ui_down give in the big
    // table; 63 and 65 are their pad pictures.
    for (const Case& c : {Case{false, "keyboard", 93}, Case{true, "keyboard", 95}, Case{false, "gamepad", 63}, Case{true, "gamepad", 65}}) {
        config->set_value("gameplay", "icons_buttons", c.mode);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/room/interactable_area_2d_indicator");
        ASSERT_TRUE(scene);
        auto* prompt = dynamic_cast<InteractableArea2DIndicator*>(scene->instance());
        ASSERT_NE(prompt, nullptr);
        // Set before add_child, like the fields in icon, so the inner prompt gets the right action
        // when it enters the tree.
        prompt->down_action = c.down_action;
        root()->add_child(prompt);
        auto* i = prompt->get_node_as<HelperIconBtn>("HelperIconBtn");
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->get_frame(), c.frame) << c.mode << (c.down_action ? " down" : " up");
        // The frame is checked while the prompt is hidden: it has to be right before anyone sees
        // it.
        EXPECT_FALSE(i->is_visible()) << "hidden until the heroine comes";
        // queue_free only marks the prompt, and settling lets it go before the next case adds
        // another to the same root.
        prompt->queue_free();
        settle();
    }
}

} // namespace
} // namespace qv
