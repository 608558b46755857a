// The achievements screen: a card per achievement in table order, locked cards disabled but
// still focusable, the focused card's texts, the counter and the reward button (with the store's
// total while its client runs), and the row button other scenes place.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/achievments.hpp"
#include "src/screens/achievements.hpp"
#include "src/ui_elements/button_achievement.hpp"
#include "src/ui_elements/button_achievement_card.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

// Runs the achievements screen inside a started game with faked platform features and a faked
// store client. A test starts the game first, then sets the unlocks it needs through the
// Achievments singleton, and opens the screen last, since cards, counter and reward button are
// checked as the screen built them. The helpers reach the screen's nodes by path, so they depend
// on the node names in its scene. Sounds are counted as differences from a count taken just before
// the action, because opening the screen already plays some.
class AchievementsTest : public test::ScreenTest {
protected:
    // A fresh start with no achievements file.
    void start_screen(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        // Goes before begin_again, so that the game started there finds no unlocks from an earlier
        // round: several tests start the game more than once in the same directory.
        std::filesystem::remove(dir.file("ach.data"));
        begin_again(present, absent);
        Audio::singleton()->load_bank(R"({"sfx": ["ui_cancel", "paper_get2", "ui_achievement"], "music": [], "voice": []})");
    }
    // Settles before returning because the first card takes the focus only a frame after the
    // screen opens. Without the wait, the first card's texts and focus could not be checked.
    AchievementsScreen* open_screen() {
        auto* screen = open<AchievementsScreen>("src/screens/achievements");
        settle();
        return screen;
    }
    // Keeps the order of the grid's children, which is what the order test checks. A child of
    // another type would stay in the list as a null entry, so it would still count towards the
    // size.
    static std::vector<ButtonAchievementCard*> cards(AchievementsScreen* screen) {
        std::vector<ButtonAchievementCard*> out;
        for (eng::Node* n : screen->get_node("ScrollList/GridList")->get_children())
            out.push_back(dynamic_cast<ButtonAchievementCard*>(n));
        return out;
    }
    static std::string text(eng::Node* screen, const char* path) { return screen->get_node_as<eng::Label>(path)->get_text(); }
    static bool reward_on(eng::Node* screen) { return !screen->get_node_as<eng::Button>("BtnReward")->is_disabled(); }
    static void unlock(std::initializer_list<std::string> ids) {
        for (const std::string& id : ids) Achievments::singleton()->obtain_ach(id);
    }
    static void unlock_all() {
        // Held in a local so that the array outlives the loop. If raw() hands out a reference,
        // calling it on a temporary in the range-for would leave the loop reading a destroyed
        // array.
        const eng::Array ids = Achievments::singleton()->AchievsData.keys();
        for (const eng::Value& id : ids.raw()) Achievments::singleton()->obtain_ach(id.to_string());
    }
};

TEST_F(AchievementsTest, CardsFollowTheTableAndLockedOnesAreDisabledButFocusable) {
    struct Case {
        const char* what;
        // These only point at arrays that live as long as the cases table they are written in, so
        // a Case must not be kept beyond it.
        std::initializer_list<std::string> present, absent;
        size_t count;
        bool has_ach14;
    };
    // The console round lists pc as well and still has no ach14, so pc alone does not bring that
    // card. It is the one card that makes 28 into 27.
    const Case cases[] = {
        {"a computer", {"pc"}, {"console"}, 28, true},
        {"a phone", {"mobile"}, {"pc"}, 27, false},
        {"a console", {"switch", "console", "pc"}, {}, 27, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_screen(c.present, c.absent);
        // One unlocked id next to a locked one: ach1 at index 0 stays locked and ach2 at index 1
        // is open. Both come before ach14, so these indexes hold on every platform of the table.
        unlock({"ach2", "ach5"});
        auto* screen = open_screen();
        const std::vector<ButtonAchievementCard*> list = cards(screen);
        ASSERT_EQ(list.size(), c.count);
        std::vector<std::string> ids;
        for (ButtonAchievementCard* card : list) ids.push_back(card->achievement);
        EXPECT_EQ(ids.front(), "ach1");
        EXPECT_EQ(ids.back(), "ach28");
        EXPECT_EQ(std::find(ids.begin(), ids.end(), "ach14") != ids.end(), c.has_ach14);
        // Compares the numbers after the three letters of "ach". As plain text "ach10" would sort
        // before "ach2"; as numbers 10 comes after 2.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) {
            return std::stoi(a.substr(3)) < std::stoi(b.substr(3));
        }));
        EXPECT_TRUE(list[0]->is_disabled());
        EXPECT_FALSE(list[1]->is_disabled());
        EXPECT_EQ(list[1]->get_node_as<eng::TextureRect>("Img")->get_texture()->get_image_path(),
                  "res://assets/images/achievments/unk.png") << "no picture of its own: the shared one";
        EXPECT_EQ(list[0]->get_node_as<eng::TextureRect>("Img")->get_texture()->get_image_path(),
                  "res://assets/images/achievments/locked.png");
        EXPECT_TRUE(list[0]->has_focus()) << "the first card, locked, takes the focus a frame later";
        EXPECT_EQ(screen->get_unlocked_count(), 2);
    }
}

TEST_F(AchievementsTest, TheFocusedCardsTextsShowWithTheirSound) {
    start_screen();
    auto* screen = open_screen();
    EXPECT_EQ(text(screen, "LblTitle"), "First Steps");
    EXPECT_EQ(text(screen, "LblDesc"), "Leave the Rivorire prologue behind.");
    // Opening has already focused the first card and so played the sound at least once. The exact
    // number is left open, and the next check counts from here.
    const size_t focused = sounds("paper_get2");
    EXPECT_GE(focused, 1u);
    // Index 5 is the sixth card, still locked because this test unlocks nothing. Its title and the
    // sound must come all the same.
    cards(screen)[5]->grab_focus();
    settle();
    EXPECT_EQ(text(screen, "LblTitle"), "Transmuter");
    EXPECT_EQ(sounds("paper_get2"), focused + 1);
    inject_tap("ui_right");
    settle();
    EXPECT_TRUE(cards(screen)[6]->has_focus()) << "the cursor walks over locked cards too";
    EXPECT_EQ(text(screen, "LblTitle"), "Traveller");
}

TEST_F(AchievementsTest, TheCounterAndTheRewardFollowTheUnlocks) {
    struct Case {
        const char* what;
        bool all;
        bool store;
        const char* counter;
        bool reward;
    };
    // In the last round the store knows the 28 game ids and two extras, so the total becomes 30.
    // All 28 are unlocked, yet 28 is short of 30 and the reward stays off.
    const Case cases[] = {
        {"none", false, false, "0 / 28", false},
        {"all but one", false, false, "27 / 28", false},
        {"all", true, false, "28 / 28", true},
        {"the store's total differs", true, true, "28 / 30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fakes->store().running = c.store;
        // The fake store is kept across the rounds, so entries from an earlier one are dropped
        // before this round adds its own.
        fakes->store().achievements.clear();
        if (c.store) {
            for (int i = 1; i <= 28; ++i) fakes->store().achievements[eng::cat("ach", i)] = true;
            fakes->store().achievements["extra_1"] = false;
            fakes->store().achievements["extra_2"] = false;
        }
        start_screen({"pc"}, {"console"});
        // The "all but one" round is picked by its label, so a changed label must be changed here
        // too, or the round would unlock nothing and show 0 / 28. It unlocks all 28 and takes ach9
        // back, which leaves 27.
        if (c.all) unlock_all();
        else if (std::string(c.what) == "all but one") {
            unlock_all();
            Achievments::singleton()->erase_ach("ach9");
        }
        auto* screen = open_screen();
        EXPECT_EQ(text(screen, "LblCounter"), c.counter);
        EXPECT_EQ(reward_on(screen), c.reward);
        if (c.reward) {
            // The scene is noted before the press and compared after let_changes_finish, so a
            // scene change that starts late would still be seen.
            const std::string scene = scene_path();
            screen->get_node_as<eng::Button>("BtnReward")->emit_signal("pressed");
            let_changes_finish();
            EXPECT_EQ(scene_path(), scene) << "the reward grants nothing and goes nowhere";
        }
    }
}

TEST_F(AchievementsTest, CancelAndReturnGoBackToTheMenu) {
    // The two ways out must do the same: one ui_cancel sound and the main menu. Each gets a game
    // and a screen of its own, as the first one leaves the screen.
    for (const bool by_button : {false, true}) {
        SCOPED_TRACE(by_button ? "the button" : "ui_cancel");
        start_screen();
        auto* screen = open_screen();
        const size_t before = sounds("ui_cancel");
        if (by_button) screen->get_node_as<eng::Button>("BtnReturn")->emit_signal("pressed");
        else inject_tap("ui_cancel");
        settle();
        let_changes_finish();
        EXPECT_EQ(scene_path(), "res://src/screens/main_menu");
        EXPECT_EQ(sounds("ui_cancel"), before + 1);
    }
}

TEST_F(AchievementsTest, TheRowButtonShowsItsAchievementAndStaysOutOfTheFocusInANotice) {
    start_screen();
    unlock({"ach3"});
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/button_achievement");
    ASSERT_TRUE(scene);
    for (const bool notice : {false, true}) {
        SCOPED_TRACE(notice ? "in a notice" : "in a list");
        for (const char* id : {"ach3", "ach4"}) {
            auto* row = dynamic_cast<ButtonAchievement*>(scene->instance());
            ASSERT_NE(row, nullptr);
            // Both fields are set before add_child, and the texts, the disabled state and the
            // focus mode are read right after it with no frame between. The row therefore has to
            // take them up as it enters the tree.
            row->achievement = id;
            row->is_for_notif = notice;
            root()->add_child(row);
            const bool unlocked = std::string(id) == "ach3";
            EXPECT_EQ(row->get_node_as<eng::Label>("LblTitle")->get_text(), unlocked ? "Alchemist" : "Collector");
            EXPECT_EQ(row->get_node_as<eng::Label>("LblDesc")->get_text(),
                      unlocked ? "Cast your first elemental circuit." : "Gather ten treasures.");
            EXPECT_EQ(row->is_disabled(), !unlocked);
            // Compares two truth values, so it checks both ways: no focus in a notice, and some
            // focus mode in a list even for the locked ach4.
            EXPECT_EQ(row->get_focus_mode() == eng::Control::FOCUS_NONE, notice);
            row->queue_free();
            settle();
        }
    }
}

} // namespace
} // namespace qv
