/*
 * Drives the bug report form with key chords and button presses, then checks its visibility,
 * signals, pause state, field limits and pictures. The fixture supplies the tree, the form, the
 * menu and the input helpers; a test calls start() before it uses form, then usually opens the
 * form with chord(). The fields and signals are read back from the live nodes, so a check covers
 * the scene as well as the class behind it. In the release build form stays null, and only the
 * last test runs that way.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keys.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/text_edit.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/game_pause.hpp"
#include "tests/src/autoload/debug_tools_fixture.hpp"

namespace qv {
namespace {

// The second value carries the modifier bit of the key already held, as a real key event would:
// Alt pressed while Control is down arrives as KEY_ALT with KEY_MASK_CTRL. Each order of pressing
// therefore needs its own pair.
constexpr uint32_t CHORD_CONTROL_THEN_ALT[] = {eng::KEY_CONTROL, eng::KEY_ALT | eng::KEY_MASK_CTRL};
constexpr uint32_t CHORD_ALT_THEN_CONTROL[] = {eng::KEY_ALT, eng::KEY_CONTROL | eng::KEY_MASK_ALT};

// Allows 0.02 per channel, about five steps of 255, so rounding to 8-bit pixels does not fail a
// check. Alpha is not compared. The two colours used below differ by 0.6 in red alone, so they
// cannot be mistaken for each other.
bool near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02;
}

class BugReportFormTest : public test::DebugToolsTest {
protected:
    // Holds both keys across a settle() so the form can see them down together, then lets go in
    // reverse order. KEY_CODE_MASK strips the modifier bit from the second key, because its
    // release names the bare key; the first key has no such bit.
    void chord(const uint32_t (&keys)[2]) {
        key(keys[0], true);
        key(keys[1], true);
        settle();
        key(keys[1] & eng::KEY_CODE_MASK, false);
        key(keys[0], false);
        settle();
    }
    // Needs form, so it comes after start(). The lambdas capture the fixture and raise its two
    // counters, which a test sets back to zero itself before each case.
    void count_signals() {
        form->connect("opened", eng::Callable::from_function(nullptr, [this](std::span<const eng::Value>) -> eng::Value {
                          ++opened;
                          return {};
                      }, "test-opened"));
        form->connect("closed", eng::Callable::from_function(nullptr, [this](std::span<const eng::Value>) -> eng::Value {
                          ++closed;
                          return {};
                      }, "test-closed"));
    }
    int opened = 0, closed = 0;
};

// One form goes through all three cases, so each has to leave it closed for the next. The third
// case is the one that tells "put the pause back" from "always unpause": the tree must still be
// paused once the form has closed.
TEST_F(BugReportFormTest, ChordOpensAndPausesAndClosingPutsThePauseBack) {
    struct Case {
        const char* name;
        const uint32_t (&keys)[2];
        bool paused_before;
    };
    const Case cases[] = {
        {"Control then Alt, game running", CHORD_CONTROL_THEN_ALT, false},
        {"Alt then Control, game running", CHORD_ALT_THEN_CONTROL, false},
        {"Control then Alt, game already paused", CHORD_CONTROL_THEN_ALT, true},
    };
    start();
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Form, nullptr) << "the form scene did not load";
    count_signals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened = closed = 0;
        // Something else of the game holds the pause already, or nothing does.
        GamePause* pause = GamePause::singleton();
        ASSERT_NE(pause, nullptr);
        // The root node plays the other holder of the pause. Its hold is separate from the form's,
        // so closing the form must leave it in force.
        c.paused_before ? pause->hold(tree->get_root()) : pause->release(tree->get_root());
        EXPECT_EQ(tree->is_paused(), c.paused_before);
        ASSERT_FALSE(form->is_visible());
        chord(c.keys);
        EXPECT_TRUE(form->is_visible());
        EXPECT_EQ(opened, 1);
        EXPECT_TRUE(tree->is_paused());
        EXPECT_TRUE(form->LnNickname->has_focus());

        chord(c.keys); // open already: nothing more happens
        EXPECT_EQ(opened, 1);
        tap_key(eng::KEY_ESCAPE);
        settle();
        EXPECT_FALSE(menu->is_menu_open()) << "the debug menu must not open under the form";

        press(node<eng::Button>(form, "BtnClose"));
        EXPECT_FALSE(form->is_visible());
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(tree->is_paused(), c.paused_before);
    }
}

// Near misses of the chord: one modifier alone, Control with a letter, and Alt with Shift. The
// checks run after the release, and nothing here closes the form, so an opening at any moment of
// the press would still show.
TEST_F(BugReportFormTest, ModifierKeysAloneOrWithOtherKeysDoNotOpen) {
    start();
    const std::vector<std::vector<uint32_t>> presses = {
        {eng::KEY_CONTROL},
        {eng::KEY_ALT},
        {eng::KEY_CONTROL, 'A' | eng::KEY_MASK_CTRL},
        {eng::KEY_SHIFT, eng::KEY_ALT | eng::KEY_MASK_SHIFT},
    };
    for (const auto& keys : presses) {
        for (uint32_t k : keys) key(k, true);
        settle();
        for (uint32_t k : keys) key(k & eng::KEY_CODE_MASK, false);
        settle();
        EXPECT_FALSE(form->is_visible());
        EXPECT_FALSE(tree->is_paused());
    }
}

// The rows sit on both sides of each limit: a contact of 1 to 100 characters and a message of 5 to
// 700. The counter is 700 minus the message length, so 20 gives (680) and 701 gives (-1) in red.
// An empty contact blocks sending but is not red; only one that is too long is.
TEST_F(BugReportFormTest, FieldsDecideSendAndTheCounter) {
    start();
    chord(CHORD_CONTROL_THEN_ALT);
    auto* send = node<eng::Button>(form, "BtnSend");
    auto* counter = form->LblCharLimit;
    const eng::Color red(1, 0, 0), white(1, 1, 1);
    struct Case {
        int contact, message;
        bool enabled;
        const char* counter;
        bool counter_red, contact_red;
    };
    const Case cases[] = {
        {0, 20, false, "(680)", false, false},   {1, 4, false, "(696)", false, false},
        {1, 5, true, "(695)", false, false},     {100, 700, true, "(0)", false, false},
        {1, 701, false, "(-1)", true, false},    {101, 50, false, "(650)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.contact << " / " << c.message);
        form->LnNickname->set_text("");
        // The text goes in at the cursor, as typing does, because the case also checks that typed
        // text reaches the form's own copy of the message.
        form->LnNickname->append_at_cursor(std::string(size_t(c.contact), 'c'));
        form->TxtMsg->set_text("");
        form->TxtMsg->insert_text_at_cursor(std::string(size_t(c.message), 'm'));
        settle();
        EXPECT_EQ(form->get_message().size(), size_t(c.message)) << "typing reaches the form";
        EXPECT_EQ(send->is_disabled(), !c.enabled);
        EXPECT_EQ(counter->get_text(), c.counter);
        EXPECT_EQ(counter->get_color("font_color"), c.counter_red ? red : white);
        EXPECT_EQ(form->LnNickname->get_color("font_color"), c.contact_red ? red : white);
    }
}

// The scene is a 341 by 192 field of sky with a 4-pixel band along its top. In an upright picture
// row 1 is band and row 190 is sky; a flipped one would swap them. The form's centre must show
// sky, which proves the form was out of the frame.
TEST_F(BugReportFormTest, ScreenshotIsTheCurrentFrameUprightWithoutTheForm) {
    // Pixels are read back from the view, so drawing has to be switched on before anything is
    // built.
    view()->set_render_disabled(false);
    add_scene();
    eng::Node* scene = tree->get_current_scene();
    const eng::Color sky = eng::Color::html("#3366cc"), band = eng::Color::html("#cc3322");
    auto* back = make<eng::ColorRect>("Back", scene);
    back->set_size({341, 192});
    back->set_frame_color(sky);
    auto* top = make<eng::ColorRect>("TopBand", scene);
    top->set_size({341, 4});
    top->set_frame_color(band);
    start();
    chord(CHORD_CONTROL_THEN_ALT);
    ASSERT_TRUE(form->is_visible());
    settle();
    const eng::Vector2 middle = form->Form->get_global_rect().get_center();
    // Proves the form covers this pixel beforehand; otherwise finding sky there in the picture
    // would mean nothing.
    ASSERT_FALSE(near(view()->get_frame().get_pixel(int(middle.x), int(middle.y)), sky)) << "the form is drawn";

    press(node<eng::Button>(form, "BtnScreenshot"));
    // The picture takes some frames to arrive. Five rounds at most, so one that never comes fails
    // the assertion below and does not hang the run.
    for (int i = 0; i < 5 && form->is_taking_screenshot(); ++i) settle();
    ASSERT_FALSE(form->is_taking_screenshot());

    eng::Ref<eng::Image> shot = form->get_image();
    ASSERT_TRUE(shot.is_valid());
    EXPECT_EQ(shot->width(), 341);
    EXPECT_EQ(shot->height(), 192);
    EXPECT_TRUE(near(shot->get_pixel(int(middle.x), int(middle.y)), sky)) << "the form is not in its own picture";
    EXPECT_TRUE(near(shot->get_pixel(10, 1), band)) << "the top of the game is the top of the picture";
    EXPECT_TRUE(near(shot->get_pixel(10, 190), sky));
    EXPECT_EQ(form->LnImgPath->get_text(), BugReport::SCREENSHOT_PATH);
    ASSERT_TRUE(form->ImgPreview->get_texture().is_valid());
    // Compares pointers: the preview shows the very image that would be sent, not a copy of it.
    EXPECT_EQ(form->ImgPreview->get_texture()->get_image().get(), shot.get());
    EXPECT_EQ(form->Form->get_modulate().a, 1.0);
    EXPECT_TRUE(form->BtnClearImage->is_visible());
    EXPECT_TRUE(tree->is_paused()) << "taking the picture keeps the game paused";

    press(form->BtnClearImage);
    EXPECT_FALSE(form->get_image().is_valid());
    EXPECT_EQ(form->LnImgPath->get_text(), "");
    EXPECT_FALSE(form->ImgPreview->get_texture().is_valid());
    EXPECT_FALSE(form->BtnClearImage->is_visible());
}

// Makes a 6 by 4 image of four bytes per pixel, 96 bytes in all, and saves it under a name with a
// space, so the path must come back from the dialog in one piece. The fake dialog tool has to
// exist before the button is pressed.
TEST_F(BugReportFormTest, ChosenImageFillsThePathAndThePreview) {
    auto picture = eng::Ref<eng::Image>::make();
    ASSERT_EQ(picture->create_from_data(6, 4, std::vector<uint8_t>(6 * 4 * 4, 200)), eng::Error::OK);
    const std::string file = dir.file("bug shot.png");
    ASSERT_EQ(picture->save_png(file), eng::Error::OK);
    start();
    chord(CHORD_CONTROL_THEN_ALT);
    test::FakeDialogTool tool(file);
    press(node<eng::Button>(form, "BtnOpenImage"));
    form->FileDialog->wait_until_closed(); // its answer may already have come during the press
    settle();
    EXPECT_EQ(form->LnImgPath->get_text(), file);
    EXPECT_EQ(form->get_image_path(), file);
    ASSERT_TRUE(form->ImgPreview->get_texture().is_valid());
    EXPECT_EQ(form->ImgPreview->get_texture()->get_width(), 6);
    EXPECT_TRUE(form->BtnClearImage->is_visible());
}

TEST_F(BugReportFormTest, ReleaseBuildHasNoFormAndTheChordDoesNothing) {
    start({"release", "pc"}, {"debug"});
    EXPECT_EQ(form, nullptr);
    chord(CHORD_CONTROL_THEN_ALT);
    EXPECT_FALSE(tree->is_paused());
}

} // namespace
} // namespace qv
