// The on-screen gamepad in play (with a stand-in interface and heroine) and in its layout
// editor: when it shows, the set menu under several fingers, the whip commands, the steps and
// what Save and Reset store.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui_elements/virtual_gamepad.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/fake_heroine.hpp"
#include "tests/support/input_fixture.hpp"

namespace qv {
namespace {

class VirtualGamepadTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start({"mobile"}, {"pc"});
        Audio::singleton()->load_bank(R"({"sfx": ["ui_accept", "ui_cancel", "ui_success", "ui_subweapon_switch"], "music": [], "voice": []})");
    }
    void TearDown() override {
        // The fake device goes first, while the rest of the fixture is still up.
        joystick.reset();
        test::FrontEndTest::TearDown();
    }
    // The pad as a room's interface holds it, with a heroine in the room.
    void play_pad() {
        // The order matters: the interface and the heroine are in the tree, and Player points at
        // her, before the pad is added under the interface and gets ready.
        interface = new test::FakeGameInterface();
        root()->add_child(interface);
        heroine = new test::FakeHeroine();
        root()->add_child(heroine);
        VarsGlobal::singleton()->Player = heroine;
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/virtual_gamepad");
        pad = dynamic_cast<VirtualGamepad*>(scene->instance());
        ASSERT_NE(pad, nullptr);
        // Has to be set before add_child, because the pad gets ready there. The scene by itself
        // opens as the layout editor, which is what editor() relies on.
        pad->edit_mode = false;
        pad->set_name("VirtualGamepad");
        interface->add_child(pad);
        tree->step_seconds(0.6); // the pad connects to the interface once its timer ran out
    }
    void editor() {
        pad = open<VirtualGamepad>("src/ui_elements/virtual_gamepad");
        ASSERT_NE(pad, nullptr);
    }
    static void own(GVar::EC_ABILITY ability) {
        ElementalCircuits::singleton()->obtain(int64_t(GVar::EC_MODE::ABILITY), int64_t(ability));
    }
    // A reference to the live record, so what a test writes here is what the pad reads, and what
    // the pad stores can be read back.
    eng::Dictionary& record() { return VarsGlobal::singleton()->game_data; }
    // The centre of a touch button's picture, in view pixels.
    eng::Vector2 spot(const char* button) const {
        auto* b = dynamic_cast<eng::Node2D*>(pad->get_node_or_null(eng::cat("%", button)));
        auto* sprite = b ? dynamic_cast<eng::Node2D*>(b->get_node_or_null("Sprite")) : nullptr;
        // A missing button or picture gives (0, 0), so a finger meant for it lands in the view's
        // corner and the test's next check fails.
        return sprite ? sprite->get_global_position() : eng::Vector2();
    }
    void finger(int index, eng::Vector2 at, bool pressed) {
        touch(index, at, pressed);
        tree->step_frames(2); // the areas meet at the next physics step
    }
    void slide(int index, eng::Vector2 to) {
        drag(index, to);
        tree->step_frames(2);
    }
    // Reads the node's modulate. Buttons carry their opacity in self_modulate, which this does not
    // see.
    double alpha(const char* node) const { return pad->get_node_as<eng::CanvasItem>(eng::cat("%", node))->get_modulate().a; }
    // A key that was never stored reads as (0, 0).
    eng::Vector2 stored(const char* key) const { return config->get_value("touch_screen_btn", key, eng::Vector2()).to_vector2(); }

    test::FakeGameInterface* interface = nullptr;
    test::FakeHeroine* heroine = nullptr;
    VirtualGamepad* pad = nullptr;
    // A controller counts as connected for as long as this object lives; reset() unplugs it.
    std::unique_ptr<eng::FakeJoystick> joystick;
};

TEST_F(VirtualGamepadTest, TheSettingsDecideWhetherItShows) {
    struct Case {
        bool in_use, always, pad_connected, shown;
    };
    // The pad shows only when it is in use, and then either without a controller or with "always"
    // set. So {false, true, false} stays hidden, as "always" alone is not enough; {true, false,
    // true} hides because of the controller, and the last row shows despite it.
    const Case cases[] = {
        {false, false, false, false}, {false, true, false, false}, {true, false, false, true},
        {true, false, true, false},   {true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.in_use << ", always " << c.always << ", pad " << c.pad_connected);
        config->set_value("touch_screen_btn", "visible", c.in_use);
        config->set_value("touch_screen_btn", "always_visible", c.always);
        // The controller must be there before the pad is made, because its visibility is checked
        // right at the start.
        if (c.pad_connected) joystick = std::make_unique<eng::FakeJoystick>();
        play_pad();
        EXPECT_EQ(pad->is_visible(), c.shown) << "at start";
        // Hiding and showing is what the interface does around a cutscene; the second call must
        // not bring back a pad that the settings keep hidden.
        interface->set_visible_vgamepad(false);
        interface->set_visible_vgamepad(true); // after a cutscene
        EXPECT_EQ(pad->is_visible(), c.shown) << "the interface cannot override the settings";
        // queue_free takes effect only as frames pass, so the two steps below clear this row's
        // nodes before the next row adds its own.
        interface->queue_free();
        heroine->queue_free();
        joystick.reset();
        tree->step_frames(2);
    }
}

TEST_F(VirtualGamepadTest, TheJoystickPressesTheDirectionsItPointsTo) {
    play_pad();
    eng::Input& input = eng::Input::get();
    struct Case {
        eng::Vector2 at;
        bool left, right, up, down;
    };
    // The y axis points down, so (0, 1) presses down, and (-0.7, -0.7) presses left and up
    // together.
    const Case cases[] = {{{1, 0}, false, true, false, false}, {{-0.7, -0.7}, true, false, true, false}, {{0, 1}, false, false, false, true}};
    for (const Case& c : cases) {
        // There is no release between the rows, so each position must also let go of the
        // directions it no longer points to: ui_right from the first row has to be up in the
        // second.
        pad->_on_VirtualJoystick_position_changed(c.at);
        EXPECT_EQ(input.is_action_pressed("ui_left"), c.left);
        EXPECT_EQ(input.is_action_pressed("ui_right"), c.right);
        EXPECT_EQ(input.is_action_pressed("ui_up"), c.up);
        EXPECT_EQ(input.is_action_pressed("ui_down"), c.down);
    }
    pad->_on_VirtualJoystick_released();
    for (const char* a : {"ui_left", "ui_right", "ui_up", "ui_down"}) EXPECT_FALSE(input.is_action_pressed(a)) << a;
}

TEST_F(VirtualGamepadTest, BOpensTheSetMenuOnlyWithMultipleSets) {
    // The d-pad takes the joystick's place, as the test presses its Left button further down.
    config->set_value("touch_screen_btn", "joystick", false);
    play_pad();
    record().set("player_current_set", int64_t(2));
    const eng::Vector2 b = spot("B");
    finger(0, b, true);
    EXPECT_FALSE(pad->is_set_menu_open()) << "without the ability";
    finger(0, b, false);
    EXPECT_EQ(record().get("player_current_set").to_int(), 2);

    // The pad is already running when the ability is gained, so it has to look for it at the press
    // and not just at its start.
    own(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT);
    finger(0, b, true);
    ASSERT_TRUE(pad->is_set_menu_open());
    // A second finger steers the menu, a third works the d-pad meanwhile.
    auto* set_b = pad->get_node_as<eng::Node2D>("%SetB");
    auto* set_a = pad->get_node_as<eng::Node2D>("%SetA");
    finger(1, set_b->get_global_position(), true);
    // Sets count from 0 in the order of their letters, so SetB is 1 and SetA is 0.
    EXPECT_EQ(pad->get_set_selected(), 1);
    slide(1, set_a->get_global_position());
    EXPECT_EQ(pad->get_set_selected(), 0);
    // Each finger is followed by its own index: 0 holds the menu open, 1 steers it and 2 presses
    // the d-pad. Were they mixed up, this touch would clear the lit set.
    finger(2, spot("Left"), true);
    EXPECT_TRUE(eng::Input::get().is_action_pressed("ui_left"));
    EXPECT_EQ(pad->get_set_selected(), 0) << "the d-pad finger does not steer the menu";
    finger(2, spot("Left"), false);
    // Letting go of B closes the menu and applies the lit set, so the record goes from 2 to 0. The
    // checks below want a single sound and a single update of each part of the interface.
    finger(0, b, false);
    EXPECT_FALSE(pad->is_set_menu_open());
    EXPECT_EQ(record().get("player_current_set").to_int(), 0);
    EXPECT_EQ(sounds("ui_subweapon_switch"), 1u);
    EXPECT_EQ(interface->log.count("update_set_info_quick"), 1u);
    EXPECT_EQ(interface->log.count("update_sets_labels"), 1u);
    // The steering finger is still down after the menu closed. It is lifted here so that no set is
    // lit at the next opening.
    finger(1, set_a->get_global_position(), false);

    // Released with no set lit: nothing changes.
    finger(0, b, true);
    finger(0, b, false);
    EXPECT_EQ(record().get("player_current_set").to_int(), 0);
    EXPECT_EQ(sounds("ui_subweapon_switch"), 1u);
}

TEST_F(VirtualGamepadTest, TheMousePicksASetAsAFingerDoes) {
    config->set_value("touch_screen_btn", "joystick", false);
    own(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT);
    play_pad();
    const eng::Vector2 b = spot("B");
    // The three helpers give a set's position, tell whether its light is on, and move the mouse.
    // The mask names the buttons held during the move, none by default, and the two frames let the
    // areas notice the pointer.
    auto at = [this](const char* set) { return pad->get_node_as<eng::Node2D>(eng::cat("%", set))->get_global_position(); };
    auto lit = [this](const char* set) { return pad->get_node_as<eng::CanvasItem>(eng::cat("%", set, "/LightSet"))->is_visible(); };
    auto point = [this](eng::Vector2 to, int mask = 0) {
        move_mouse(to, mask);
        tree->step_frames(2);
    };

    // A finger holds B, the mouse points.
    finger(0, b, true);
    point(at("SetC"));
    EXPECT_EQ(pad->get_set_selected(), 2);
    EXPECT_TRUE(lit("SetC"));
    // 30 pixels off in both directions lies outside the set's area, so the selection drops to -1,
    // the value for none.
    point(at("SetC") + eng::Vector2(30, 30));
    EXPECT_EQ(pad->get_set_selected(), -1) << "leaving the set clears it";
    EXPECT_FALSE(lit("SetC"));
    point(at("SetB"));
    finger(0, b, false);
    EXPECT_EQ(record().get("player_current_set").to_int(), 1);
    EXPECT_FALSE(lit("SetB"));

    // Moved while the menu was shut, the mouse counts once it opens under it.
    point(at("SetA"));
    // The pointer already rests on SetA, but a shut menu selects nothing; the set is picked up at
    // the opening below without a further move.
    EXPECT_EQ(pad->get_set_selected(), -1);
    finger(0, b, true);
    EXPECT_EQ(pad->get_set_selected(), 0);
    finger(0, b, false);
    EXPECT_EQ(record().get("player_current_set").to_int(), 0);

    // The mouse alone, as a finger: press B, drag to a set, let go there.
    eng::Input::get().set_emulate_touch_from_mouse(true);
    point(b);
    mouse_button(b, true);
    tree->step_frames(2);
    ASSERT_TRUE(pad->is_set_menu_open());
    // The mask marks the left button as held, which makes the move a drag of the emulated finger
    // that pressed B.
    point(at("SetC"), eng::mouse_button_mask(eng::MOUSE_BUTTON_LEFT));
    mouse_button(at("SetC"), false);
    tree->step_frames(2);
    EXPECT_FALSE(pad->is_set_menu_open());
    EXPECT_EQ(record().get("player_current_set").to_int(), 2);
    // One sound for each of the three changes: to set 1, to set 0 and to set 2.
    EXPECT_EQ(sounds("ui_subweapon_switch"), 3u);
}

TEST_F(VirtualGamepadTest, WhipCommandsLightWithBloodAndWorkOnlyLit) {
    own(GVar::EC_ABILITY::WHIP_SPIN);
    own(GVar::EC_ABILITY::WHIP_CRUSH);
    play_pad();
    record().set("player_bl_max", int64_t(100));
    struct Case {
        int64_t blood;
        double spin, crush;
    };
    // With a maximum of 100, the spin is dimmed to 0.4 at 19 blood and lit at 20, so its limit is
    // exactly 20 and included. The crush is still dim at 20 and lit at 100.
    const Case cases[] = {{19, 0.4, 0.4}, {20, 1.0, 0.4}, {100, 1.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blood);
        record().set("player_bl_now", c.blood);
        // The buttons take their light from this signal, so it has to follow the new blood value
        // before the alphas are read.
        interface->emit_signal("hud_updated");
        EXPECT_DOUBLE_EQ(alpha("BtnWhipSpin"), c.spin);
        EXPECT_DOUBLE_EQ(alpha("BtnWhipCrush"), c.crush);
        // Emptied for each row, so the count below covers just this row's two presses.
        heroine->log = {};
        pad->_on_BtnWhipSpin_pressed();
        pad->_on_BtnWhipCrush_pressed();
        // Each lit command adds one call: none at 19 blood, one at 20 and two at 100. A dimmed
        // button passes nothing on to the heroine.
        EXPECT_EQ(heroine->log.count("execute_command"), size_t(c.spin == 1.0) + size_t(c.crush == 1.0));
    }
    // The crush was pressed last in the last row, where both were lit, so this is its command.
    EXPECT_EQ(heroine->log.last_args("execute_command")[0].to_string(), "whip_h");
    pad->_on_X2_pressed();
    EXPECT_EQ(heroine->log.last_args("whip_attack")[0].to_string(), "atk-m");
    EXPECT_FALSE(pad->get_node_as<eng::CanvasItem>("%Commands")->is_visible());
    pad->_on_C_pressed();
    EXPECT_TRUE(pad->get_node_as<eng::CanvasItem>("%Commands")->is_visible());
}

// The default layout as the frame shows it: each piece drawn (its own pixels, from its own
// picture), inside the view, on no other piece.
TEST_F(VirtualGamepadTest, TheDefaultLayoutFitsTheViewWithoutOverlaps) {
    for (const bool joystick : {true, false}) {
        SCOPED_TRACE(joystick ? "joystick" : "d-pad");
        config->set_value("touch_screen_btn", "visible", true);
        config->set_value("touch_screen_btn", "joystick", joystick);
        play_pad();
        ASSERT_TRUE(pad->is_visible());
        // The checks below compare real pixels, so the view has to draw.
        view()->set_render_disabled(false);
        auto piece = [this](const char* name) { return pad->get_node_as<eng::CanvasItem>(eng::cat("%", name)); };
        auto frame = [this] {
            view()->render();
            return view()->get_texture_image();
        };
        // With every piece hidden, the frame taken next is the background that each piece is
        // compared with.
        for (const char* name : VirtualGamepad::PIECES) piece(name)->hide();
        const eng::Ref<eng::Image> empty = frame();
        const int w = empty->width(), h = empty->height();
        auto same = [&empty, w](const eng::Image& image, int x, int y) {
            // Four bytes make a pixel and rows follow one another: in a view 320 wide, pixel (2,
            // 1) starts at byte (320 + 2) * 4 = 1288.
            const long at = (long(y) * w + x) * 4;
            return std::equal(image.data().begin() + at, image.data().begin() + at + 4, empty->data().begin() + at);
        };
        // Holds for each pixel the index of the last piece that drew there, or -1 while none has.
        std::vector<int> owner(size_t(w * h), -1);
        for (int i = 0; i < 10; ++i) {
            const char* name = VirtualGamepad::PIECES[i];
            SCOPED_TRACE(name);
            // Just one piece is visible at a time, so whatever differs from the empty frame was
            // drawn by it.
            piece(name)->show();
            const eng::Ref<eng::Image> alone = frame();
            piece(name)->hide();
            int drawn = 0, shared = 0, edge = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Only a visible change counts as drawn; a pixel that comes out just like the
                    // background is left out.
                    if (same(*alone, x, y)) continue;
                    ++drawn;
                    // If piece 3 drew a pixel and piece 5 draws it too, the owner is 3 when 5
                    // arrives, so 5 gets one shared pixel and becomes the new owner.
                    int& o = owner[size_t(y * w + x)];
                    if (o >= 0) ++shared;
                    o = i;
                    // Something drawn on the outermost row or column may go on beyond the view, so
                    // touching it already counts as cut off.
                    if (x == 0 || y == 0 || x == w - 1 || y == h - 1) ++edge;
                }
            EXPECT_GT(drawn, 60) << "hardly drawn";
            EXPECT_EQ(shared, 0) << "drawn over another piece";
            EXPECT_EQ(edge, 0) << "cut off by the view's edge";
        }
        // The loop left them all hidden, and the picture saved below should show the whole layout.
        for (const char* name : VirtualGamepad::PIECES) piece(name)->show();
        // A picture to look at: QV_LAYOUT_SHOTS=folder.
        if (const char* shots = std::getenv("QV_LAYOUT_SHOTS")) frame()->save_png(eng::cat(shots, "/virtual_gamepad_", joystick ? "joystick" : "dpad", ".png"));
        // The second round builds its own interface, pad and heroine, so these must be gone before
        // it starts.
        interface->queue_free();
        heroine->queue_free();
        tree->step_frames(2);
    }
}

TEST_F(VirtualGamepadTest, WhipButtonsAskNothingOfAPlayerWithoutTheWhip) {
    own(GVar::EC_ABILITY::WHIP_SPIN);
    own(GVar::EC_ABILITY::WHIP_CRUSH);
    play_pad();
    record().set("player_bl_max", int64_t(100));
    // Full blood lights both commands, so the presses below get as far as the player and are not
    // stopped by a dimmed button.
    record().set("player_bl_now", int64_t(100));
    interface->emit_signal("hud_updated");
    // The child form has no whip operations at all.
    auto* child = new eng::Node2D();
    root()->add_child(child);
    // Exchanged after the pad has started, so the pad must look up the current player at each
    // press.
    VarsGlobal::singleton()->Player = child;
    eng::LogCapture log;
    pad->_on_BtnWhipSpin_pressed();
    pad->_on_BtnWhipCrush_pressed();
    pad->_on_X2_pressed();
    // Other log levels are let through; only an error fails the test.
    for (const eng::LogRecord& r : log.records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;
}

TEST_F(VirtualGamepadTest, StepsStopAtTheirLimits) {
    editor();
    EXPECT_DOUBLE_EQ(pad->get_opacity(), 0.6) << "the stored value, unchanged";
    EXPECT_DOUBLE_EQ(pad->get_size(), 1.3);
    // Twelve steps run past the end of the range, so the value shows the limit and not the sum of
    // the steps. The same count is used both ways, for opacity between 0.1 and 1.0 and for size
    // between 1.0 and 2.0.
    for (int i = 0; i < 12; ++i) pad->change_opacity(1);
    EXPECT_DOUBLE_EQ(pad->get_opacity(), 1.0);
    for (int i = 0; i < 12; ++i) pad->change_opacity(-1);
    EXPECT_DOUBLE_EQ(pad->get_opacity(), 0.1);
    EXPECT_DOUBLE_EQ(alpha("Dpad"), 0.1);
    EXPECT_DOUBLE_EQ(pad->get_node_as<eng::CanvasItem>("%A")->get_self_modulate().a, 0.1) << "a button's own alpha";
    for (int i = 0; i < 12; ++i) pad->change_size(1);
    EXPECT_DOUBLE_EQ(pad->get_size(), 2.0);
    for (int i = 0; i < 12; ++i) pad->change_size(-1);
    EXPECT_DOUBLE_EQ(pad->get_size(), 1.0);
    // The size is used as the scale of a piece, so the smallest size leaves the button at its
    // natural scale.
    EXPECT_EQ(pad->get_node_as<eng::Node2D>("%X")->get_scale(), eng::Vector2(1.0, 1.0));
}

TEST_F(VirtualGamepadTest, TheEditorDragsPiecesAndADirectionDragsTheDpad) {
    editor();
    const eng::Vector2 to(120, 100);
    finger(0, spot("Left"), true);
    slide(0, to);
    // The whole d-pad follows a finger that took it by one arrow, and its origin lands on the
    // finger; the distance between the arrow and the origin is not kept.
    EXPECT_EQ(pad->get_node_as<eng::Node2D>("%Dpad")->get_global_position(), to);
    EXPECT_FALSE(eng::Input::get().is_action_pressed("ui_left")) << "the editor presses nothing";
    finger(0, to, false);
    finger(0, spot("A"), true);
    slide(0, to);
    // A button's position is not its centre, so it ends up 15 * 1.3 = 19.5 pixels up and left of
    // the finger, at (100.5, 80.5). The 1.3 is the size the editor opens with.
    EXPECT_EQ(pad->get_node_as<eng::Node2D>("%A")->get_global_position(), to - eng::Vector2(15 * 1.3, 15 * 1.3));
    finger(0, to, false);
}

TEST_F(VirtualGamepadTest, ResetThenSaveStoresTheDefaults) {
    // All three values differ from the defaults, so the checks below can only pass if the reset
    // took effect. They are stored before the editor opens, since it reads them then.
    config->set_value("touch_screen_btn", "opacity", 0.9);
    config->set_value("touch_screen_btn", "size", 1.8);
    config->set_value("touch_screen_btn", "A", eng::Vector2(-60, -60));
    editor();
    pad->reset_layout();
    pad->save_layout();
    EXPECT_DOUBLE_EQ(config->get_value("touch_screen_btn", "opacity", 0).to_real(), 0.6);
    EXPECT_DOUBLE_EQ(config->get_value("touch_screen_btn", "size", 0).to_real(), 1.3);
    // The default table's keys are also the config's keys, so each piece is looked up under its
    // own name. A's (-60, -60) must have been replaced as well.
    for (const auto& [piece, offset] : Config::default_virtualpad_positions()) EXPECT_EQ(stored(piece.c_str()), offset) << piece;
    EXPECT_EQ(sounds("ui_success"), 1u);
}

TEST_F(VirtualGamepadTest, OpeningAndSavingStoresWhatWasStored) {
    struct Case {
        double opacity, size, opened_opacity, opened_size;
    };
    // Values beyond the pad's limits are clamped; the rest come back as they were.
    const Case cases[] = {{0.8, 1.7, 0.8, 1.7}, {0.6, 1.3, 0.6, 1.3}, {0.05, 3.5, 0.1, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        config->set_value("touch_screen_btn", "opacity", c.opacity);
        config->set_value("touch_screen_btn", "size", c.size);
        // The offset must come back unchanged at each of the sizes, so saving may not store a
        // position that still has the scale in it.
        config->set_value("touch_screen_btn", "C", eng::Vector2(-90, 2));
        editor();
        pad->save_layout();
        EXPECT_DOUBLE_EQ(config->get_value("touch_screen_btn", "opacity", 0).to_real(), c.opened_opacity);
        EXPECT_DOUBLE_EQ(config->get_value("touch_screen_btn", "size", 0).to_real(), c.opened_size);
        EXPECT_EQ(stored("C"), eng::Vector2(-90, 2));
        // Each row opens an editor of its own, so this one is freed and gone before the next reads
        // its values.
        pad->queue_free();
        settle();
    }
}

} // namespace
} // namespace qv
