// The credits and the licences: the title line by build, scrolling by held keys at a fixed
// speed whatever the frame rate, the end of the credits leading on to the licences only on a
// fresh press, the links pop-up, and the credits list's blocks.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/autoload/savedata.hpp"
#include "src/screens/credits.hpp"
#include "src/screens/licenses.hpp"
#include "src/ui_elements/credits_list.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

// Drives the credits and licences screens through a live scene tree, with injected actions and
// frames stepped by hand. A case starts the game afresh, opens a screen, sends input, lets it
// settle and then reads scroll offsets, focus, visibility, sound counts or the scene path. Held
// keys are pressed and released as two separate injections, so a test that presses one must also
// release it before it checks what a new press does. Scene changes are given time to finish before
// the path is read, also where no change is expected.
class CreditsTest : public test::ScreenTest {
protected:
    Credits* open_credits() {
        auto* credits = open<Credits>("src/screens/credits");
        settle();
        return credits;
    }
    // The default path is the credits' own container; the licences keep theirs under another name
    // and pass it in.
    static eng::ScrollContainer* scroll(eng::Node* screen, const char* path = "CreditsScroll") {
        return screen->get_node_as<eng::ScrollContainer>(path);
    }
    static bool shown(eng::Node* screen, const char* path) { return screen->get_node_as<eng::CanvasItem>(path)->is_visible(); }
    // Holds ui_down until the scroll stops moving (at most `frames`).
    void hold_down_to_the_end(eng::ScrollContainer* s, int frames = 3000) {
        // The action is still held when this returns, which lets the caller test what holding on
        // at the end does. The caller has to release it.
        inject("ui_down", true);
        // Starts at -1 because the offset starts at 0: with 0 here the loop would take the first
        // comparison for the end and never step a frame.
        int last = -1;
        // The end is recognised by a frame that leaves the offset as it was. At 3 px a step, 3000
        // frames of one step each cover up to 9000 px.
        for (int i = 0; i < frames && s->get_v_scroll() != last; ++i) {
            last = s->get_v_scroll();
            tree->step_frame();
        }
    }
};

TEST_F(CreditsTest, TheTitleLineAndTheLinksFollowTheBuild) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> present, absent;
        std::string title;
        bool links;
    };
    const std::string version = Savedata::GAME_VERSION;
    // The version and the channel word stand in the title only for the computer builds. The
    // console rows expect the bare name and no links.
    const Case cases[] = {
        {"a computer", {"pc"}, {"early", "beta"}, "Quenvar Ruzad: Ashgild - v" + version + " stable", true},
        {"early access", {"pc", "early"}, {"beta"}, "Quenvar Ruzad: Ashgild - v" + version + " early_access", true},
        {"a console", {"switch", "console"}, {"pc", "early"}, "Quenvar Ruzad: Ashgild", false},
        {"another console", {"ps", "console"}, {"pc", "early"}, "Quenvar Ruzad: Ashgild", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The features differ by row, so the game has to start again with them before the screen
        // is opened.
        begin_again(c.present, c.absent);
        Credits* credits = open_credits();
        EXPECT_EQ(credits->get_node_as<eng::Label>("LabelTitle")->get_text(), c.title);
        EXPECT_EQ(shown(credits, "HBxSocialButton"), c.links);
        // The same tap is sent on consoles too, where it must leave the pop-up closed.
        inject_tap("ui_accept");
        settle();
        EXPECT_EQ(credits->is_popup_open(), c.links) << "ui_accept opens the links only where there are some";
    }
}

TEST_F(CreditsTest, HoldingDownStopsAtTheEndAndOnlyAFreshPressOpensTheLicences) {
    begin();
    Credits* credits = open_credits();
    eng::ScrollContainer* s = scroll(credits);
    ASSERT_TRUE(s->has_focus());
    // Asks for more than 30 px beyond the view, so that reaching the end takes several steps of
    // held input and the press that began the scroll is clearly not a fresh one.
    ASSERT_GT(s->get_v_scrollbar()->get_max(), s->get_size().y + 30) << "the credits are longer than their view";
    hold_down_to_the_end(s);
    EXPECT_TRUE(Credits::at_end(*s));
    // The key is still down here, so the screen sees a whole second of held input at the end.
    // Letting changes finish afterwards would bring out a scene change that had started by
    // mistake.
    tree->step_seconds(1.0);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/credits") << "holding on at the end goes nowhere";
    // The release has to be seen before the tap, otherwise the tap would be no new press and the
    // licences would not open.
    inject("ui_down", false);
    settle();
    inject_tap("ui_down");
    settle();
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/licenses");
}

TEST_F(CreditsTest, TheScrollMovesThreePixelsAFixedStepAtAnyFrameRate) {
    begin();
    Credits* credits = open_credits();
    eng::ScrollContainer* s = scroll(credits);
    inject("ui_down", true);
    tree->step_frames(10); // 10 steps of 1/60 s
    EXPECT_EQ(s->get_v_scroll(), 30);
    // Five frames of 1/30 s hold ten fixed steps, so 10 x 3 = 30 px are added to the 30 already
    // there. A scroll that moved once a frame would stand at 45.
    for (int i = 0; i < 5; ++i) tree->iteration(1.0 / 30.0); // a 30 fps cap: two steps a frame
    EXPECT_EQ(s->get_v_scroll(), 60);
    // Down is let go before up is pressed, so only one direction counts: four steps back take 60
    // to 48. With both released the next four frames change nothing.
    inject("ui_down", false);
    inject("ui_up", true);
    tree->step_frames(4);
    EXPECT_EQ(s->get_v_scroll(), 48);
    inject("ui_up", false);
    tree->step_frames(4);
    EXPECT_EQ(s->get_v_scroll(), 48);
}

TEST_F(CreditsTest, ThePopUpTakesTheFocusAndGivesItBack) {
    begin();
    Credits* credits = open_credits();
    eng::ScrollContainer* s = scroll(credits);
    // Counts are taken before the input and compared as differences, so sounds played while the
    // screen opened do not matter.
    const size_t accept = sounds("ui_accept"), cancel = sounds("ui_cancel");
    inject_tap("ui_accept");
    settle();
    ASSERT_TRUE(credits->is_popup_open());
    EXPECT_EQ(sounds("ui_accept"), accept + 1);
    EXPECT_EQ(focus_owner(), credits->get_node("PopupSocial/SocialButtons/HbxMain/Btnweb"));
    EXPECT_FALSE(shown(credits, "CreditsPanelContainer")) << "the panel goes with the scroll's focus";
    EXPECT_FALSE(shown(credits, "HBxHelpers"));
    // Five frames would move the page 15 px if the scroll still listened.
    inject("ui_down", true);
    tree->step_frames(5);
    inject("ui_down", false);
    EXPECT_EQ(s->get_v_scroll(), 0) << "no scrolling under the pop-up";
    inject_tap("ui_cancel");
    settle();
    EXPECT_FALSE(credits->is_popup_open());
    EXPECT_EQ(sounds("ui_cancel"), cancel + 1);
    EXPECT_TRUE(s->has_focus());
    EXPECT_TRUE(shown(credits, "CreditsPanelContainer"));
    EXPECT_TRUE(shown(credits, "HBxHelpers"));
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/credits") << "closing the pop-up does not leave";
    // The second round goes by the buttons' signals instead of the actions. The state is read with
    // no frame between, so opening and closing must both take effect within the signal.
    credits->get_node("HBxSocialButton/BtnSeeSocialLinks")->emit_signal("pressed");
    EXPECT_TRUE(credits->is_popup_open());
    credits->get_node("PopupSocial/BtnClosePopup")->emit_signal("pressed");
    EXPECT_FALSE(credits->is_popup_open());
}

TEST_F(CreditsTest, CancelAndTheButtonsLeadWhereTheySay) {
    struct Case {
        const char* what;
        const char* button; // null: ui_cancel
        const char* to;
    };
    const Case cases[] = {
        {"ui_cancel", nullptr, "res://src/screens/main_menu"},
        {"the exit button", "BtnExit", "res://src/screens/main_menu"},
        {"the licences button", "BtnSeeLicenses", "res://src/screens/licenses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row ended on another screen, so each one starts over.
        begin_again();
        Credits* credits = open_credits();
        if (c.button) credits->get_node(c.button)->emit_signal("pressed");
        else inject_tap("ui_cancel");
        settle();
        let_changes_finish();
        EXPECT_EQ(scene_path(), c.to);
    }
}

TEST_F(CreditsTest, TheLicencesScrollAsTheCreditsDoAndGoBackToThem) {
    // Both ways back must play the cancel sound exactly once, which a button that also triggered
    // the action would break.
    for (const bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "the button" : "ui_cancel");
        begin_again();
        auto* licenses = open<Licenses>("src/screens/licenses");
        eng::ScrollContainer* s = scroll(licenses, "LicenseScroll");
        ASSERT_GT(s->get_v_scrollbar()->get_max(), s->get_size().y) << "every licence makes a long page";
        inject("ui_down", true);
        tree->step_frames(10);
        inject("ui_down", false);
        // Ten steps down give 30 px, and two steps up then give 24, the same 3 px a step as on the
        // credits.
        EXPECT_EQ(s->get_v_scroll(), 30);
        inject("ui_up", true);
        tree->step_frames(2);
        inject("ui_up", false);
        EXPECT_EQ(s->get_v_scroll(), 24);
        const size_t cancel = sounds("ui_cancel");
        if (by_button) licenses->get_node("BtnReturn")->emit_signal("pressed");
        else inject_tap("ui_cancel");
        settle();
        let_changes_finish();
        EXPECT_EQ(scene_path(), "res://src/screens/credits");
        EXPECT_EQ(sounds("ui_cancel"), cancel + 1);
    }
}

// Every library and asset the game ships has its licence on the page.
TEST_F(CreditsTest, TheLicencesNameEverythingTheGameShips) {
    begin();
    auto* licenses = open<Licenses>("src/screens/licenses");
    std::string page;
    // Children that are not labels are skipped by the failed cast. The line break keeps the end of
    // one text and the start of the next from forming a name together.
    for (eng::Node* n : licenses->get_node("LicenseScroll/VBxLicenses")->get_children())
        if (auto* label = dynamic_cast<eng::Label*>(n)) page += label->get_text() + "\n";
    // The comma after the first name matters: without it, the entries for SDL2_image and the
    // others would satisfy the search.
    for (const char* shipped : {"SDL2,", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "PhysicsFS", "Box2D", "nlohmann-json", "libcurl",
                                "OpenSSL", "Nettle", "FluidSynth", "WABT", "libwebp", "libogg", "libvorbis", "libtheora", "libpng",
                                "libjpeg-turbo", "zlib", "FreeType", "HarfBuzz", "DejaVu", "Droid Sans Fallback", "TimGM6mb"})
        EXPECT_NE(page.find(shipped), std::string::npos) << shipped;
}

TEST_F(CreditsTest, TheListShowsItsAlternativeBlockAndThePublishersOnItsConsole) {
    struct Case {
        const char* what;
        bool alt;
        std::initializer_list<std::string> present, absent;
        bool publisher;
    };
    const Case cases[] = {
        {"the main menu's credits", false, {"pc"}, {"switch"}, false},
        {"the closing credits", true, {"pc"}, {"switch"}, false},
        {"on the publisher's console", false, {"switch", "console"}, {"pc"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin_again(c.present, c.absent);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/credits_list");
        auto* list = dynamic_cast<CreditsList*>(scene->instance());
        ASSERT_NE(list, nullptr);
        // Set before the list enters the tree, so the choice of block is in place when the list
        // gets ready.
        list->alt_main_credits = c.alt;
        root()->add_child(list);
        EXPECT_EQ(shown(list, "VbxMainAlt"), c.alt);
        // The main rows and the alternative block exclude each other, while the publisher's block
        // follows the console feature.
        for (const char* main : {"HBxMain1", "HBxMain2", "HBxMain3", "HSeparator2"}) EXPECT_EQ(shown(list, main), !c.alt) << main;
        EXPECT_EQ(shown(list, "VBxBrenic"), c.publisher);
    }
}

} // namespace
} // namespace qv
