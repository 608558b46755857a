// The WebAssembly host: the module's memory, calls and frames, the key codes it is sent, and
// modules that are stopped for good while the tree around them goes on.
#include "stages/wasm/wasm_load.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/game_actions.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

using eng::InputEventJoypadButton;
using eng::InputEventJoypadMotion;
using eng::InputEventKey;
using eng::InputEventMouseButton;

// The directory is a macro that the build has to define, and the name goes without its extension:
// "recorder" becomes "<dir>/recorder.wasm".
std::string module_path(const std::string& name) { return std::string(QV_WASM_MODULE_DIR) + "/" + name + ".wasm"; }

// The recorder's pattern of frame `frame` at (x, y), as it draws it.
std::vector<uint8_t> pattern(int frame) {
    // Four bytes per pixel, row by row from the top. The casts keep the low eight bits, so values
    // wrap: at x = 300, y = 100 in frame 2 the first byte is 302 - 256 = 46 and the second 300 -
    // 256 = 44. Only the first byte depends on the frame, so that byte alone tells one frame from
    // the next, and frames 256 apart look the same.
    std::vector<uint8_t> out;
    out.reserve(WasmLoad::FRAME_BYTES);
    for (int y = 0; y < WasmLoad::SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < WasmLoad::SCREEN_WIDTH; ++x) {
            out.push_back(uint8_t(x + frame));
            out.push_back(uint8_t(y * 3));
            out.push_back(uint8_t(x ^ y));
            out.push_back(255);
        }
    }
    return out;
}

// Opens one host at a time and looks at it from both sides: from outside through its nodes and
// state, and from inside through the exports of the recorder module, which counts its calls and
// keeps the events it got.
class WasmLoadTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
    }

    // The ASSERTs leave only this helper, not the test that called it. When it returns after a
    // good load, main and the first step have already run, which the step counts in the tests rely
    // on.
    void open_host(const std::string& path) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/wasm/wasm_load");
        ASSERT_TRUE(scene);
        host = dynamic_cast<WasmLoad*>(scene->instance());
        ASSERT_NE(host, nullptr);
        // The path has to be set before the host enters the tree, since nothing hands it over
        // later.
        host->wasm_path = path;
        root()->add_child(host);
        settle();
    }
    void open_module(const std::string& name) { open_host(module_path(name)); }

    // A value the recorder keeps, read through one of its exports.
    int32_t recorded(const char* name, std::vector<int32_t> args = {}) {
        eng::WasmInstance* wasm = host->get_runtime();
        if (!wasm) {
            // ASSERT cannot be used in a function that returns a value, so a stopped module is
            // recorded as a failure and -1 stands in for the answer.
            ADD_FAILURE() << "the module is not running";
            return -1;
        }
        const eng::WasmCallResult r = wasm->call(name, args, 1000);
        EXPECT_TRUE(r.ok()) << name << ": " << r.message;
        return r.value;
    }
    // Every event the recorder got, as kind * 1000 + code.
    std::vector<int32_t> events() {
        std::vector<int32_t> out;
        // With no running module this is -1: the loop is skipped and the list is empty, with the
        // failure already recorded. A press of code 157 reads as 157 and its release as 1157, so
        // presses are kind 0 and releases kind 1.
        const int32_t n = recorded("recorded_events");
        for (int32_t i = 0; i < n; ++i) out.push_back(recorded("recorded_event", {i}));
        return out;
    }
    // Events enter through the engine's input, as from a device, so the input map and the host's
    // own handling are both part of what is tested.
    static void send(const eng::Ref<eng::InputEvent>& e) { eng::Input::get().push_device_event(e); }
    // A press and a release of one control.
    static void tap(const eng::Ref<eng::InputEvent>& down, const eng::Ref<eng::InputEvent>& up) {
        // No frame passes between the two, and the tests read the log straight afterwards. A host
        // that only looked at the held state once per frame would miss the whole tap.
        send(down);
        send(up);
    }
    static void tap_key(uint32_t key) { tap(InputEventKey::make(key, true), InputEventKey::make(key, false)); }
    // The message the display shows, with the stopped screen above it; "" while the game runs.
    std::string message() const {
        auto* label = host->get_node_as<eng::Label>("LblMessage");
        auto* screen = host->get_node_as<eng::CanvasItem>("StoppedScreen");
        // A missing node counts as hidden. Label and screen must agree, so a message without its
        // screen, or a screen without its message, fails in whichever test asks.
        const bool shown = label && label->is_visible();
        EXPECT_EQ(shown, screen && screen->is_visible());
        return shown ? label->get_text() : std::string();
    }

    WasmLoad* host = nullptr;
};

TEST_F(WasmLoadTest, ModuleGetsTheGrownMemoryAndMainOnceThenOneStepPerFrame) {
    open_module("recorder");
    ASSERT_TRUE(host->is_running()) << host->get_stop_message();
    // A WebAssembly page is 65,536 bytes, so 108 pages are 7,077,888 bytes. The module's own view
    // and the host's view of the size must match.
    EXPECT_EQ(recorded("memory_pages"), 108);
    EXPECT_EQ(host->get_runtime()->memory_size(), 7'077'888u);
    EXPECT_EQ(recorded("main_calls"), 1);
    EXPECT_EQ(recorded("steps"), 1);
    tree->step_frames(5);
    EXPECT_EQ(recorded("main_calls"), 1);
    // One step came with opening the module and five with the frames stepped here.
    EXPECT_EQ(recorded("steps"), 6);
    EXPECT_TRUE(host->get_node_as<eng::MidiPlayer>("MidiPlayer")->is_playing());
    EXPECT_EQ(message(), "");
}

TEST_F(WasmLoadTest, DisplayShowsTheFrameTheModuleDrewLast) {
    open_module("recorder");
    auto* rect = host->get_node_as<eng::TextureRect>("TextureRect");
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->get_texture(), host->get_screen_texture());
    tree->step_frames(2);
    const eng::Ref<eng::Image>& image = host->get_screen_image();
    ASSERT_EQ(image->width(), 640);
    ASSERT_EQ(image->height(), 400);
    // The frame number is read from the module after the steps, so the expected picture follows
    // however many steps opening took. A display one frame behind would differ in the first byte
    // of every pixel.
    EXPECT_TRUE(image->data() == pattern(recorded("steps")));
    EXPECT_EQ(host->get_screen_texture()->get_image(), image);
}

TEST_F(WasmLoadTest, TimeIsTheEnginesClockSinceStart) {
    // Moved before the module opens: 90,000,000 microseconds are the 90,000 milliseconds expected
    // below. A clock that began with the module would report a start near 0.
    eng::clock().advance_usec(90'000'000); // the game has run a minute and a half
    open_module("recorder");
    const uint32_t start = uint32_t(recorded("start_time"));
    EXPECT_GE(start, 90'000u);
    tree->step_frames(6);
    // Exports return signed 32-bit values, so both sides are compared as unsigned; otherwise times
    // past 2^31 ms, about 25 days, would turn negative. Equality holds because reading the value
    // does not step the tree.
    EXPECT_EQ(uint32_t(recorded("step_time")), uint32_t(eng::clock().ticks_msec()));
    EXPECT_GT(uint32_t(recorded("step_time")), start);
}

TEST_F(WasmLoadTest, KeyCodesWithBothPresets) {
    struct Case {
        KeyboardPreset preset;
        const char* control;
        eng::Ref<eng::InputEvent> down, up;
        int code; // 0: nothing is sent
    };
    // The return types are spelled out so that each kind of event becomes the common reference
    // type that Case holds.
    const auto key = [](uint32_t k, bool pressed) -> eng::Ref<eng::InputEvent> { return InputEventKey::make(k, pressed); };
    const auto mouse = [](int b, bool pressed) -> eng::Ref<eng::InputEvent> { return InputEventMouseButton::make(b, pressed); };
    const auto pad = [](int b, bool pressed) -> eng::Ref<eng::InputEvent> { return InputEventJoypadButton::make(b, pressed); };
    const KeyboardPreset ARROWS = KeyboardPreset::ARROW_KEYS, MOUSE = KeyboardPreset::KEYS_AND_MOUSE;
    // Codes belong to actions, not to keys. Shift gives 9 with one preset and 184 with the other,
    // while C, the left button and pad x all give 157.
    const std::vector<Case> cases = {
        // C is ui_cancel and attack, Z ui_focus_prev and backdash: one code each.
        {ARROWS, "C", key('C', true), key('C', false), 157},
        {ARROWS, "Z", key('Z', true), key('Z', false), 184},
        {ARROWS, "X", key('X', true), key('X', false), 13},
        {ARROWS, "Space", key(eng::KEY_SPACE, true), key(eng::KEY_SPACE, false), 16},
        {ARROWS, "Shift", key(eng::KEY_SHIFT, true), key(eng::KEY_SHIFT, false), 9},
        {ARROWS, "F", key('F', true), key('F', false), 32},
        {ARROWS, "Left", key(eng::KEY_LEFT, true), key(eng::KEY_LEFT, false), 172},
        {ARROWS, "Down", key(eng::KEY_DOWN, true), key(eng::KEY_DOWN, false), 175},
        {MOUSE, "left button", mouse(eng::MOUSE_BUTTON_LEFT, true), mouse(eng::MOUSE_BUTTON_LEFT, false), 157},
        {MOUSE, "right button", mouse(eng::MOUSE_BUTTON_RIGHT, true), mouse(eng::MOUSE_BUTTON_RIGHT, false), 16},
        {MOUSE, "Shift", key(eng::KEY_SHIFT, true), key(eng::KEY_SHIFT, false), 184},
        {MOUSE, "Tab", key(eng::KEY_TAB, true), key(eng::KEY_TAB, false), 27},
        {MOUSE, "M", key('M', true), key('M', false), 9},
        {MOUSE, "W", key('W', true), key('W', false), 173},
        {MOUSE, "D", key('D', true), key('D', false), 174},
        // E is only ui_focus_next, Q only ui_focus_prev: neither is in the table.
        {MOUSE, "E", key('E', true), key('E', false), 0},
        {MOUSE, "Q", key('Q', true), key('Q', false), 0},
        // The default gamepad: x is attack, b ui_cancel and quickmenu, start ui_start.
        {ARROWS, "pad x", pad(2, true), pad(2, false), 157},
        {ARROWS, "pad b", pad(1, true), pad(1, false), 32},
        {ARROWS, "pad start", pad(11, true), pad(11, false), 27},
    };
    open_module("recorder");
    // One module serves all the cases and its log only grows, so this marks where the next case
    // begins. After the first case it is 2, and the second case looks at entries 2 and 3; a case
    // that sends nothing leaves it as it was.
    size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The preset changes while the module runs, so the host has to follow new bindings without
        // being opened again.
        write_keyboard_preset(c.preset);
        settle();
        tap(c.down, c.up);
        const std::vector<int32_t> got = events();
        const std::vector<int32_t> sent(got.begin() + long(seen), got.end());
        seen = got.size();
        if (c.code) EXPECT_EQ(sent, (std::vector<int32_t>{c.code, 1000 + c.code}));
        else EXPECT_TRUE(sent.empty());
    }
}

TEST_F(WasmLoadTest, EchoesAreNeverSent) {
    write_keyboard_preset(KeyboardPreset::ARROW_KEYS);
    open_module("recorder");
    send(InputEventKey::make(eng::KEY_LEFT, true));
    // The third argument marks an echo. Five events go in and only the first press and the release
    // come out.
    for (int i = 0; i < 3; ++i) send(InputEventKey::make(eng::KEY_LEFT, true, true));
    send(InputEventKey::make(eng::KEY_LEFT, false));
    EXPECT_EQ(events(), (std::vector<int32_t>{172, 1172}));
}

TEST_F(WasmLoadTest, EventOfTwoTableActionsIsNotSent) {
    write_keyboard_preset(KeyboardPreset::ARROW_KEYS);
    // X already belongs to ui_accept. With attack added it matches two actions of the table, and
    // neither its press nor its release is sent.
    eng::InputMap::get().action_add_event("attack", InputEventKey::make('X'));
    open_module("recorder");
    tap_key('X'); // ui_accept and attack
    tap_key('C'); // attack alone still goes
    EXPECT_EQ(events(), (std::vector<int32_t>{157, 1157}));
}

TEST_F(WasmLoadTest, HeldStickSendsOnePressAndOneRelease) {
    eng::InputMap::get().action_add_event("ui_left", InputEventJoypadMotion::make(0, -1.0));
    open_module("recorder");
    // Six positions on the way left make a single press between them, although several are far
    // enough to count as pressed. The frames stepped afterwards add nothing while the stick is
    // held.
    for (double v : {-0.3, -0.6, -0.7, -0.9, -1.0, -0.8}) send(InputEventJoypadMotion::make(0, v));
    tree->step_frames(3);
    EXPECT_EQ(events(), (std::vector<int32_t>{172}));
    for (double v : {-0.4, -0.2, 0.0}) send(InputEventJoypadMotion::make(0, v));
    EXPECT_EQ(events(), (std::vector<int32_t>{172, 1172}));
}

TEST_F(WasmLoadTest, PistolOnTheAttackPressOnly) {
    write_keyboard_preset(KeyboardPreset::ARROW_KEYS);
    open_module("recorder");
    send(InputEventKey::make('C', true));
    EXPECT_EQ(sounds("shoot_pistol"), 1u);
    // Neither the echo, the release nor another action's key may add a shot; the count moves again
    // only with the next real press of C.
    send(InputEventKey::make('C', true, true));
    send(InputEventKey::make('C', false));
    tap_key('X');
    EXPECT_EQ(sounds("shoot_pistol"), 1u);
    tap_key('C');
    EXPECT_EQ(sounds("shoot_pistol"), 2u);
}

TEST_F(WasmLoadTest, BadModulesAreStoppedWithTheirMessageWhileTheTreeGoesOn) {
    const std::string garbage = dir.file("garbage.wasm");
    std::ofstream(garbage, std::ios::binary) << "\x00" "asm this is not a module at all";
    const std::string empty = dir.file("empty.wasm");
    // Opening the stream is enough to create the file, with nothing in it.
    std::ofstream(empty, std::ios::binary).flush();
    struct Case {
        const char* name;
        std::string path;
        const char* message;
        int calls; // into the module before it stopped
    };
    const char* LOAD = "The game could not be loaded.";
    const char* TRAP = "The game stopped after an error.";
    // The load cases stop before any export is called, the trap cases during their second call.
    const Case cases[] = {
        {"garbage", garbage, LOAD, 0},
        {"empty file", empty, LOAD, 0},
        {"missing file", dir.file("none.wasm"), LOAD, 0},
        {"wrong signature", module_path("wrong_signature"), LOAD, 0},
        {"frame at 0xFFFFFFFF", module_path("range_draw_far"), TRAP, 2},
        {"frame past the end", module_path("range_draw_past_end"), TRAP, 2},
        {"text at 0xFFFFFFFF", module_path("range_log_far"), TRAP, 2},
        {"text too long", module_path("range_stdout_long"), TRAP, 2},
        {"text past the end", module_path("range_stderr_past_end"), TRAP, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_host(c.path);
        EXPECT_EQ(host->get_state(), WasmLoad::State::STOPPED);
        EXPECT_EQ(message(), c.message);
        EXPECT_EQ(host->get_export_calls(), c.calls);
        EXPECT_FALSE(host->get_node_as<eng::MidiPlayer>("MidiPlayer")->is_playing());
        // Nothing of it runs again: no steps, no events.
        const uint64_t frame = tree->get_frame();
        tree->step_frames(10);
        tap_key('C');
        EXPECT_EQ(tree->get_frame(), frame + 10);
        EXPECT_EQ(host->get_export_calls(), c.calls);
        // The stopped host has to be gone before the next case opens its own; queue_free() only
        // asks for it, and settle() lets it happen.
        host->queue_free();
        settle();
    }
}

// The limit itself is allowed: in a memory of 7,077,888 bytes a frame of 1,024,000 may start at
// 6,053,888 and end exactly with the memory. A check that refused an end equal to the size would
// stop these modules.
TEST_F(WasmLoadTest, FrameAndTextAtTheVeryEndOfMemoryAreFine) {
    for (const char* name : {"range_draw_last", "range_stderr_last"}) {
        SCOPED_TRACE(name);
        open_module(name);
        tree->step_frames(2);
        EXPECT_TRUE(host->is_running()) << host->get_stop_message();
        host->queue_free();
        settle();
    }
}

TEST_F(WasmLoadTest, EndlessStepIsStoppedWithinOneFrame) {
    open_module("endless");
    EXPECT_EQ(host->get_state(), WasmLoad::State::STOPPED);
    EXPECT_EQ(message(), "The game stopped: it stopped answering.");
    // The call that was cut off counts too, and the count must not move in the frames that follow.
    EXPECT_EQ(host->get_export_calls(), 2); // main, then the one step
    tree->step_frames(3);
    EXPECT_EQ(host->get_export_calls(), 2);
}

} // namespace
} // namespace qv
