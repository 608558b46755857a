/*
 * Tests the debug menu's commands by calling them directly, without its controls. run_command()
 * returns whether it accepted the line; its effects are read from the game record, the
 * achievements, the current character or the clipboard, through which the record travels as JSON.
 * Refused input must leave the record as it was. The last test stands outside the fixture because
 * it needs the opposite build tags.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/bug_report.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// The build tags must hold before the singletons are added, so the tree is made afterwards.
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        eng::set_user_data_dir(dir.str());
        tree = std::make_unique<eng::SceneTree>();
        add_autoloads(*tree);
        vars = VarsGlobal::singleton();
        menu = DebugMenu::singleton();
        ASSERT_NE(vars, nullptr);
        ASSERT_NE(menu, nullptr);
    }
    // The tree goes first, so the singletons are destroyed while the data folder is still set.
    void TearDown() override {
        tree.reset();
        eng::set_user_data_dir("");
    }
    // Returns the live record by reference: what a test writes here is what the next command
    // finds.
    eng::Dictionary& data() { return vars->game_data; }

    // Parentheses: braces would make one list of both tags.
    test::FeatureTags tags = test::FeatureTags({"debug"}, {"release"});
    // Declared before the tree because members are destroyed in reverse order, so the folder
    // outlasts it.
    eng::TempDir dir{"qv_debug_menu_test"};
    std::unique_ptr<eng::SceneTree> tree;
    // This pointer and the next refer to singletons that live with the tree; they own nothing and
    // dangle once it is reset.
    VarsGlobal* vars = nullptr;
    DebugMenu* menu = nullptr;
};

TEST_F(DebugMenuTest, StatCommandsReadTheNumberAfterTheirName) {
    struct Case {
        const char* line;
        const char* key;
        int64_t value;
    };
    // The number is built from the digits after the name, and other characters are skipped: "3x4"
    // gives 34. No blank is needed, so "setint7" gives 7, and no digits at all give 0. "onehp"
    // takes no number and sets 1.
    const Case cases[] = {
        {"sethp 250", "player_hp_now", 250}, {"sethp", "player_hp_now", 0}, {"setatk 3x4", "player_atk", 34},
        {"setdef 12", "player_def", 12},     {"setint7", "player_int", 7},   {"setlvl 99", "lvl", 99},
        {"setexp 1000", "exp", 1000},        {"onehp", "player_hp_now", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // No row expects -5, so even the row that ends at 0 proves that the command wrote its key.
        data().set(c.key, int64_t(-5));
        EXPECT_TRUE(menu->run_command(c.line));
        EXPECT_EQ(data().get(c.key).to_int(), c.value);
    }
}

TEST_F(DebugMenuTest, SetAchWithOrWithoutABlankUnlocks) {
    Achievments* ach = Achievments::singleton();
    ASSERT_NE(ach, nullptr);
    // Both spellings must leave "ach5" once "set ach" and any blank after it are removed.
    for (const char* line : {"set achach5", "set ach ach5"}) {
        SCOPED_TRACE(line);
        // Locks the achievement again, so the second spelling cannot pass on the unlock made by
        // the first.
        ach->clear_ach();
        ASSERT_FALSE(ach->is_ach_unlocked("ach5"));
        EXPECT_TRUE(menu->run_command(line));
        EXPECT_TRUE(ach->is_ach_unlocked("ach5"));
    }
    EXPECT_TRUE(menu->run_command("clear achievements"));
    EXPECT_FALSE(ach->is_ach_unlocked("ach5"));
}

TEST_F(DebugMenuTest, CharTakesTheTrimmedRestAndUnknownTextIsRefused) {
    // Two blanks before the name and one after it are dropped, while the name itself is kept
    // unchanged.
    EXPECT_TRUE(menu->run_command("char  smol_voduvez "));
    EXPECT_EQ(vars->current_player_char, "smol_voduvez");
    EXPECT_FALSE(menu->run_command("hello"));
    EXPECT_FALSE(menu->run_command("onehp please")); // whole-text commands are not prefixes
}

TEST_F(DebugMenuTest, GamedataRoundTripsThroughTheClipboard) {
    data().set("player_money", int64_t(4321));
    ASSERT_TRUE(menu->run_command("get gamedata"));
    const std::string copied = eng::OS::get().get_clipboard();
    // Changes the value after the copy, so that finding 4321 again shows the import really wrote
    // the record.
    data().set("player_money", int64_t(0));
    ASSERT_TRUE(menu->run_command("set gamedata"));
    EXPECT_EQ(data().get("player_money").to_int(), 4321);
    EXPECT_EQ(eng::OS::get().get_clipboard(), copied);
}

TEST_F(DebugMenuTest, BadClipboardLeavesTheRecordAlone) {
    data().set("player_money", int64_t(777));
    // The whole record is compared as text, so a refused import that had changed even one key
    // would show up.
    const std::string before = eng::to_json(eng::Value(data()));
    // Not JSON, not an object, and an object a loaded save would refuse.
    for (const char* clip : {"{not json", "[1, 2, 3]", "42", R"({"player_hp_now": "lots"})"}) {
        SCOPED_TRACE(clip);
        eng::OS::get().set_clipboard(clip);
        EXPECT_FALSE(menu->run_command("set gamedata"));
        EXPECT_EQ(eng::to_json(eng::Value(data())), before);
    }
}

// The clipboard's record is held to the checks of a loaded save: rooms under stages/ only, and
// numbers in their ranges.
TEST_F(DebugMenuTest, SetGamedataRunsTheChecksOfALoadedSave) {
    data().set("player_money", int64_t(777));
    const std::string before = eng::to_json(eng::Value(data()));
    // "stages/../src/ui/button" begins with the right folder but resolves to src/ui/button, and
    // the last path lies under stages/ but names an image. Checking only how a path starts would
    // let both through.
    for (const char* room : {"res://src/screens/title", "../../etc/passwd", "user://saves/vask-0.quenvarsave",
                             "stages/../src/ui/button", "res://stages/vask/map.png"}) {
        for (const char* key : {"current_room_path", "last_save_room_used"}) {
            SCOPED_TRACE(std::string(key) + " = " + room);
            // A deep copy, so the live record stays untouched and the clipboard differs from it in
            // one key only.
            eng::Dictionary record = data().duplicate(true);
            record.set(key, room);
            eng::OS::get().set_clipboard(eng::to_json(eng::Value(record)));
            EXPECT_FALSE(menu->run_command("set gamedata"));
            EXPECT_EQ(eng::to_json(eng::Value(data())), before);
        }
    }
    eng::Dictionary record = data().duplicate(true);
    record.set("current_room_path", "stages/vask/./rooms//r01");
    record.set("millis_elapsed", 1e20);
    record.set("lvl", 9000);
    eng::OS::get().set_clipboard(eng::to_json(eng::Value(record)));
    ASSERT_TRUE(menu->run_command("set gamedata"));
    EXPECT_EQ(data().get("current_room_path"), eng::Value("res://stages/vask/rooms/r01"));
    EXPECT_EQ(data().get("lvl"), eng::Value(VarsGlobal::MAX_LEVEL));
    EXPECT_LE(data().get("millis_elapsed").to_real(), 1e10);
    EXPECT_EQ(data().get("player_money"), eng::Value(777));
}

TEST_F(DebugMenuTest, GoToPathOnlyOpensScenesInsideTheContent) {
    for (const char* path : {"../../etc/passwd", "res://../x", "user://save1", "/etc/passwd", "", "http://x/y"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(menu->go_to_path(path));
    }
}

// These are the same paths that BtnGoToTest and BtnGoToClocktowertop ask for.
TEST_F(DebugMenuTest, GoToValuesNameTheirScenes) {
    EXPECT_EQ(DebugMenu::goto_scene_for("test"), "stages/dev_room/test_room");
    EXPECT_EQ(DebugMenu::goto_scene_for("clocktowertop"), "stages/vask/clock_tower/clocktower_top");
    EXPECT_EQ(DebugMenu::goto_scene_for("nowhere"), "");
}

TEST(DebugMenuReleaseTest, ReleaseBuildHasNeitherToolNorItsEffects) {
    // Set before anything is created, and declared before the tree so that the tags still hold
    // while it is destroyed.
    test::FeatureTags tags({"release"}, {"debug"});
    EXPECT_EQ(DebugMenu::create(), nullptr);
    EXPECT_EQ(BugReport::create(), nullptr);
    eng::SceneTree tree;
    add_autoloads(tree);
    EXPECT_EQ(tree.get_root()->get_node_or_null("DebugMenu"), nullptr);
    EXPECT_EQ(tree.get_root()->get_node_or_null("BugReport"), nullptr);
    EXPECT_EQ(DebugMenu::singleton(), nullptr);

    // A stray instance stays inert.
    VarsGlobal* vars = VarsGlobal::singleton();
    // Only the debug tools are left out of a release build; the game record is still there to be
    // checked.
    ASSERT_NE(vars, nullptr);
    // Built directly, past create(), which returns null in this build. run_command() therefore has
    // to refuse by itself, and the health stays at 40.
    DebugMenu stray;
    vars->game_data.set("player_hp_now", int64_t(40));
    EXPECT_FALSE(stray.run_command("sethp 250"));
    EXPECT_EQ(vars->game_data.get("player_hp_now").to_int(), 40);
    BugReport form;
    // Contact and message are filled in, so the refusal to send does not come from a blank form.
    form.set_contact("me");
    form.set_message("hello there");
    EXPECT_FALSE(form.send());
}

} // namespace
} // namespace qv
