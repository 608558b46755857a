// The title screen and the main menu: labels and entries by build, the ring of entries, the
// intro skip, where each entry leads (the stores' overlays, the cloud's views, the URL opener),
// and the mods overlay that stays out of the way without mods.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/screens/installed_mods_info.hpp"
#include "src/screens/main_menu.hpp"
#include "src/screens/title_screen.hpp"
#include "src/ui_elements/button_list_vertical_scroll.hpp"
#include "src/ui_elements/social_buttons.hpp"
#include "tests/src/screens/screen_fixture.hpp"
#include "tests/support/fake_tools.hpp"

namespace qv {
namespace {

// Fixture for both screens. The tests set up the fakes and the feature tags first, then open a
// screen, because the screens choose their nodes and entries from that state as they open.
class TitleAndMenuTest : public test::ScreenTest {
protected:
    // The path has to lead to a label, since the result is used without a null test.
    static std::string label(eng::Node* screen, const char* path) { return screen->get_node_as<eng::Label>(path)->get_text(); }
    // A node that is missing counts as not shown, so a false result covers both a hidden row and
    // one that the build doesn't have. Tests that care about the difference ask get_node_or_null
    // instead.
    static bool shown(eng::Node* screen, const char* path) {
        auto* item = screen->get_node_as<eng::CanvasItem>(path);
        return item && item->is_visible();
    }
    // The ids a list holds, in order.
    static std::vector<std::string> ids(ButtonListVerticalScroll* list) {
        std::vector<std::string> out;
        // Each item is an [id, label] array and element 0 is the id, so a comparison with the
        // result checks the order of the entries but not their texts.
        for (const eng::Value& pair : list->get_items()) out.push_back(pair.to_array()[0].to_string());
        return out;
    }
    // A menu whose intro has run to its end.
    MainMenu* open_menu() {
        // Six seconds outlast the intro, so an accept given afterwards acts on the list and isn't
        // spent on skipping. Tests of the intro itself open the menu directly.
        auto* menu = open<MainMenu>("src/screens/main_menu");
        tree->step_seconds(6.0);
        return menu;
    }
    // It returns void because ASSERT_EQ needs that. A failed write ends only this helper, and the
    // calling test runs on with the failure recorded.
    void write_links(const std::string& text) {
        eng::Error e = eng::write_file_atomic("user://links.json", std::string_view(text));
        ASSERT_EQ(e, eng::Error::OK);
    }
};

TEST_F(TitleAndMenuTest, TheTitleShowsVersionStatusAndPromptsByBuild) {
    // One row per build. The present and absent tags go to begin_again(), and the rest is what the
    // title must then show. Version and status are plain pointers, so the strings behind them must
    // outlive the table.
    struct Case {
        const char* what;
        std::initializer_list<std::string> present, absent;
        const char* version;
        const char* status;
        bool touch_button, touch_row;
    };
    // Kept in a local because four rows hold its c_str(); a temporary would leave them dangling.
    const std::string version = eng::cat("v", Savedata::GAME_VERSION);
    const Case cases[] = {
        {"a computer", {"pc"}, {}, version.c_str(), "stable", true, false},
        {"early access", {"pc", "early"}, {}, version.c_str(), "early_access", true, false},
        {"a beta", {"pc", "beta"}, {}, version.c_str(), "beta", true, false},
        {"a phone", {"mobile"}, {"pc"}, version.c_str(), "stable", true, true},
        {"a console", {"ps", "console"}, {"pc"}, "1.0", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin_again(c.present, c.absent);
        auto* title = open<TitleScreen>("src/screens/title_screen");
        settle();
        EXPECT_EQ(label(title, "LblVersion"), c.version);
        EXPECT_EQ(label(title, "LblStatus"), c.status);
        // This asks whether the node exists, not whether it is visible: on the console row the
        // touch button must be gone from the tree altogether.
        EXPECT_EQ(title->get_node_or_null("TouchBtnLogo") != nullptr, c.touch_button);
        // The two prompt rows exclude each other. The phone shows the touch row alone, and the
        // other four builds, the console among them, show the keys row alone.
        EXPECT_EQ(shown(title, "HBxPromptTouch"), c.touch_row);
        EXPECT_EQ(shown(title, "HBxPromptKeys"), !c.touch_row);
    }
}

TEST_F(TitleAndMenuTest, TheTitleAsksThePhoneServicesToSignInAndGoesOnWithAccept) {
    // The service has to be running before the title opens, as the title asks for the sign-in
    // while opening: the count is checked before a single further step.
    fakes->cloud().running = true;
    begin();
    open<TitleScreen>("src/screens/title_screen");
    EXPECT_EQ(std::count(fakes->cloud().calls.begin(), fakes->cloud().calls.end(), "show_sign_in"), 1);
    // A second without input must leave the title in place; only the accept that follows moves on
    // to the menu.
    tree->step_seconds(1.0);
    EXPECT_EQ(scene_path(), "res://src/screens/title_screen") << "it waits for the player";
    inject_tap("ui_accept");
    settle();
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/main_menu");
}

TEST_F(TitleAndMenuTest, TheMenuHoldsTheEntriesOfItsBuild) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> present, absent;
        std::vector<std::string> entries;
    };
    // The rows differ in a few entries. The debug build adds dev_room after start, nostore adds
    // website before exit, and the browser has no exit. The console has neither prequel nor exit,
    // and no website either although its row carries nostore.
    const Case cases[] = {
        {"a store build", {"pc", "release"}, {"nostore", "web"},
         {"start", "gallery", "achievements", "options", "credits", "prequel", "exit"}},
        {"sold outside the stores", {"pc", "release", "nostore"}, {"web"},
         {"start", "gallery", "achievements", "options", "credits", "prequel", "website", "exit"}},
        {"a developer build", {"pc", "debug"}, {"release", "nostore", "web"},
         {"start", "dev_room", "gallery", "achievements", "options", "credits", "prequel", "exit"}},
        {"a browser build", {"web", "release"}, {"pc", "nostore"},
         {"start", "gallery", "achievements", "options", "credits", "prequel"}},
        {"a console", {"switch", "console", "release", "nostore"}, {"pc"}, {"start", "gallery", "achievements", "options", "credits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin_again(c.present, c.absent);
        auto* menu = open<MainMenu>("src/screens/main_menu");
        auto* list = menu->get_node_as<ButtonListVerticalScroll>("ButtonListVerticalScroll");
        // Vectors compare element by element, so an entry in the wrong place fails as surely as a
        // missing one.
        EXPECT_EQ(ids(list), c.entries);
        EXPECT_EQ(list->get_item_current_id(), "start");
        // The flag is taken from the row's name, so renaming that row without changing this text
        // would turn the next two checks round.
        const bool console = std::string(c.what) == "a console";
        // Both sides are booleans: the node must be absent on the console and present on the other
        // builds.
        EXPECT_EQ(menu->get_node_or_null("PanelLinks") == nullptr, console);
        EXPECT_EQ(list->get_node_or_null("PolygonAccept") == nullptr, console);
        EXPECT_FALSE(shown(menu, "HBxAndroidPlayGamesLogin")) << "no phone services here";
        EXPECT_EQ(Audio::singleton()->current_music(), "main_menu_theme");
    }
}

TEST_F(TitleAndMenuTest, TheRingWrapsAndAShortOneShowsItsEntriesAgain) {
    begin();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/button_list_vertical_scroll");
    auto* list = dynamic_cast<ButtonListVerticalScroll*>(scene->instance());
    // Five items go in and three stay: "bad" is no pair, and the label of "d" is a number. The
    // list is filled before it enters the tree, so it has its entries when it becomes ready.
    list->set_items(eng::Array{eng::Array{"a", "ALPHA"}, eng::Array{"b", "BETA"}, eng::Array{"c", "GAMMA"}, "bad",
                               eng::Array{"d", 4}});
    root()->add_child(list);
    settle();
    EXPECT_EQ(list->item_count(), 3u) << "entries that are not [id, label] texts are left out";
    // Label 3 shows the current entry and lower numbers show the ones before it, wrapping round.
    // With ALPHA current, label 2 is one back, GAMMA, and label 1 is two back, BETA.
    EXPECT_EQ(list->get_shown(3), "ALPHA");
    EXPECT_EQ(list->get_shown(2), "GAMMA");
    EXPECT_EQ(list->get_shown(1), "BETA");
    inject_tap("ui_up");
    settle();
    EXPECT_EQ(list->get_item_current_id(), "c") << "up from the first goes to the last";
    EXPECT_EQ(sounds("ui_big_btn_focused"), 1u);
    // Both taps fall before the same settle. From "c" one move down wraps to "a"; if both counted,
    // the list would stand on "b".
    inject_tap("ui_down");
    inject_tap("ui_down");
    settle();
    EXPECT_EQ(list->get_item_current_id(), "a") << "one move per frame";
    // Removing an entry that isn't current leaves the current one selected. Two entries now fill
    // five labels, so they alternate around label 3: ALPHA on 1, 3 and 5, BETA on 2 and 4.
    list->remove_by_id("c");
    EXPECT_EQ(list->get_item_current_id(), "a");
    for (int label : {1, 3, 5}) EXPECT_EQ(list->get_shown(label), "ALPHA") << label;
    for (int label : {2, 4}) EXPECT_EQ(list->get_shown(label), "BETA") << label;
    // With input off the tap must not move the list, which would otherwise go on to "b".
    list->input_enabled = false;
    inject_tap("ui_down");
    settle();
    EXPECT_EQ(list->get_item_current_id(), "a");
    // This removes the current entry and then the last one left. An empty ring must answer with
    // empty texts and not fail on an index.
    list->remove_by_id("a");
    list->remove_by_id("b");
    EXPECT_EQ(list->get_item_current_id(), "");
    EXPECT_EQ(list->get_shown(3), "");
}

TEST_F(TitleAndMenuTest, AcceptDuringTheIntroOnlySkipsIt) {
    begin();
    // Opened directly, since open_menu() would already have run the intro to its end.
    auto* menu = open<MainMenu>("src/screens/main_menu");
    auto* intro = menu->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    ASSERT_TRUE(intro->is_playing());
    tree->step_seconds(1.0);
    inject_tap("ui_accept");
    settle();
    // At or past the mark, not equal to it, because the animation may play on during the settle
    // that handles the tap.
    EXPECT_GE(intro->get_current_animation_position(), MainMenu::INTRO_SKIP_TO);
    // No sound and no change of scene show that the first accept was used up by the skip and
    // didn't also choose the current entry.
    EXPECT_EQ(sounds("ui_success"), 0u);
    EXPECT_EQ(scene_path(), "res://src/screens/main_menu");
    // The rest of the intro after the skip mark fits into 0.6 seconds. From here on the same key
    // chooses the current entry, "start".
    tree->step_seconds(0.6);
    EXPECT_FALSE(intro->is_playing());
    inject_tap("ui_accept");
    settle();
    EXPECT_EQ(sounds("ui_success"), 1u);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/manage_savegame");
    EXPECT_EQ(vars()->selected_stage, "vask");
}

TEST_F(TitleAndMenuTest, EachEntryLeadsWhereItShould) {
    // The debug tags match the build whose list holds dev_room, so that entry can be tried with
    // the others.
    begin({"pc", "debug"}, {"release"});
    struct Case {
        const char* id;
        const char* scene;
        const char* stage;
    };
    // Only start and dev_room write the selected stage. The other rows expect "other", the marker
    // set before each entry is opened, to be left alone.
    const Case cases[] = {
        {"start", "res://src/screens/manage_savegame", "vask"},
        {"dev_room", "res://src/screens/manage_savegame", "dev_room"},
        {"options", "res://src/screens/options", "other"},
        {"gallery", "res://src/screens/gallery", "other"},
        {"credits", "res://src/screens/credits", "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Each entry leaves the menu, so every row needs a new one.
        auto* menu = open_menu();
        vars()->selected_stage = "other";
        menu->open_entry(c.id);
        let_changes_finish();
        EXPECT_EQ(scene_path(), c.scene);
        EXPECT_EQ(vars()->selected_stage, c.stage);
    }
    auto* menu = open_menu();
    eng::LogCapture log;
    menu->open_entry("no_such_entry");
    EXPECT_TRUE(log.records().empty()) << "an unknown entry does nothing";
    // Exit only puts a request to the tree, which the test can read back; the process doesn't end
    // here.
    menu->open_entry("exit");
    EXPECT_TRUE(tree->is_quit_requested());
}

TEST_F(TitleAndMenuTest, AchievementsOpenInTheStoreTheCloudOrTheirScreen) {
    // The first three flags set up the services, and the last three fields say which of the three
    // places opened: the store's overlay, the cloud's view or the game's own screen.
    struct Case {
        const char* what;
        bool store, cloud, signed_in;
        size_t overlays, cloud_views;
        bool screen;
    };
    // The order of preference shows in the rows. The store wins even when the cloud is signed in,
    // the cloud comes next but only when signed in, and the game's own screen takes the rest.
    const Case cases[] = {
        {"under the store client", true, true, true, 1, 0, false},
        {"signed in on a phone", false, true, true, 0, 1, false},
        {"signed out on a phone", false, true, false, 0, 0, true},
        {"neither", false, false, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New fakes for each row, so the overlays and views counted below start from zero. They
        // are configured before begin_again() and the menu that uses them.
        fakes.reset();
        fakes.emplace();
        fakes->store().running = c.store;
        fakes->cloud().running = c.cloud;
        fakes->cloud().sign_in = c.signed_in ? eng::SignInState::SIGNED_IN : eng::SignInState::SIGNED_OUT;
        begin_again();
        auto* menu = open_menu();
        // The callbacks run, and a settle follows, before the menu is asked about the sign-in.
        eng::run_platform_callbacks();
        settle();
        EXPECT_EQ(menu->is_signed_in(), c.signed_in);
        // The login row depends on the cloud running, not on the sign-in, so it also shows for the
        // player who is signed out.
        EXPECT_EQ(shown(menu, "HBxAndroidPlayGamesLogin"), c.cloud);
        menu->open_entry("achievements");
        EXPECT_EQ(fakes->store().overlays_shown.size(), c.overlays);
        EXPECT_EQ(size_t(fakes->cloud().achievement_views), c.cloud_views);
        let_changes_finish();
        // Two booleans are compared, so rows that open an overlay or a view also check that the
        // achievements screen stays closed.
        EXPECT_EQ(scene_path() == "res://src/screens/achievements", c.screen);
    }
}

TEST_F(TitleAndMenuTest, ThePhoneLoginShowsThePlayersName) {
    fakes->cloud().running = true;
    fakes->cloud().sign_in = eng::SignInState::SIGNED_IN;
    fakes->cloud().player_display_name = "Ilse";
    begin();
    auto* menu = open_menu();
    // Several rounds of callbacks and frames, so that results arriving one after the other have
    // all reached the button before its text is read.
    for (int i = 0; i < 3; ++i) {
        eng::run_platform_callbacks();
        settle();
    }
    auto* login = menu->get_node_as<eng::Button>("HBxAndroidPlayGamesLogin/BtnLoginPlaygamesAndroid");
    EXPECT_EQ(login->get_text(), "Ilse");
    // Counted just before the press, so calls made while the menu opened don't matter. The press
    // still sounds, but must reach the cloud with nothing new.
    const auto calls_before = fakes->cloud().calls.size();
    login->emit_signal("pressed");
    EXPECT_EQ(sounds("ui_success"), 1u);
    EXPECT_EQ(fakes->cloud().calls.size(), calls_before) << "signed in already: no second sign-in";
}

// The links table's values decide what opens; an empty one opens nothing.
TEST_F(TitleAndMenuTest, LinksOpenThroughTheStoreOrTheSystemsOpener) {
    // Stands in for the desktop's opener and records its arguments in a file, so no browser
    // starts.
    eng::test::FakeTools tools;
    tools.add("xdg-open");
    begin({"pc", "nostore"});
    write_links(R"({"web": "https://maker.example/", "prequel_pc": "", "website": "https://game.example/",
                    "prequel_store_id": 4242, "steam": "https://store.example/game"})");
    auto* menu = open_menu();
    menu->links_table = "user://links.json";
    menu->open_entry("website");
    // The opener runs as a helper process, so it is reaped before its recorded arguments are read.
    eng::Shell::get().reap_helpers(true);
    EXPECT_EQ(tools.argv_of("xdg-open"), eng::test::FakeTools::Strings{"https://game.example/"});
    // Removing the record makes the next check see only what the next entry starts.
    std::filesystem::remove(tools.dir().file("xdg-open.argv"));
    menu->open_entry("prequel");
    eng::Shell::get().reap_helpers(true);
    EXPECT_EQ(tools.argv_of("xdg-open"), eng::test::FakeTools::Strings{"https://maker.example/"})
        << "sold outside the stores, the prequel is found on the maker's page";
    std::filesystem::remove(tools.dir().file("xdg-open.argv"));

    // The same menu now finds the store running, and the same entries take another way: the
    // prequel opens store page 4242 from the table, and the website opens in the store's own web
    // view.
    fakes->store().running = true;
    menu->open_entry("prequel");
    menu->open_entry("website");
    EXPECT_EQ(fakes->store().store_pages_shown, (std::vector<uint64_t>{4242}));
    EXPECT_EQ(fakes->store().web_pages_shown, (std::vector<std::string>{"https://game.example/"}));

    // The link buttons wait for their timer, then open; a key without a link opens nothing.
    auto* links = menu->get_node_as<SocialButtons>("PanelLinks/SocialButtons");
    ASSERT_NE(links, nullptr);
    // The link buttons have a table path of their own; setting the menu's doesn't reach them.
    links->links_table = "user://links.json";
    links->get_node_as<eng::Button>("HbxMain/Btnsteam")->emit_signal("pressed");
    // The sound comes at once with the press, while the opener has to wait for the timer.
    EXPECT_EQ(sounds("ui_accept"), 1u);
    eng::Shell::get().reap_helpers(true);
    EXPECT_FALSE(tools.ran("xdg-open")) << "not before the timer";
    tree->step_seconds(0.5);
    eng::Shell::get().reap_helpers(true);
    EXPECT_EQ(tools.argv_of("xdg-open"), eng::test::FakeTools::Strings{"https://store.example/game"});
    std::filesystem::remove(tools.dir().file("xdg-open.argv"));
    // The table written above has no link for this button, so nothing may start even after the
    // timer has had its time.
    links->get_node_as<eng::Button>("HbxSocial/Btnyt")->emit_signal("pressed");
    tree->step_seconds(0.5);
    eng::Shell::get().reap_helpers(true);
    EXPECT_FALSE(tools.ran("xdg-open"));
}

TEST_F(TitleAndMenuTest, TheModsOverlayStaysOutOfTheWayWithoutMods) {
    begin();
    auto* title = open<TitleScreen>("src/screens/title_screen");
    auto* mods = title->get_node_as<InstalledModsInfo>("InstalledModsInfo");
    EXPECT_FALSE(mods->is_visible());
    inject_tap("ui_select");
    // Two settles, because with mods the overlay opens one frame after the key. A single one would
    // pass without proving that it stays closed.
    settle();
    settle();
    EXPECT_FALSE(tree->is_paused());
    EXPECT_FALSE(mods->is_open());
    EXPECT_EQ(sounds("ui_accept"), 0u);
}

TEST_F(TitleAndMenuTest, TheModsOverlayListsModsPlainAndPausesWhileOpen) {
    begin();
    // Set before the title opens, because the overlay's visibility and its lines are checked
    // straight after, with no frame in between.
    vars()->mods_installed_info = eng::Dictionary{
        {"m1", eng::Dictionary{{"author", "Ana"}, {"description", "NEW_GAME"}, {"version_string", "2.1"}}}};
    auto* title = open<TitleScreen>("src/screens/title_screen");
    auto* mods = title->get_node_as<InstalledModsInfo>("InstalledModsInfo");
    EXPECT_TRUE(mods->is_visible());
    eng::Node* list = mods->get_node_or_null("Panel/FlowContainer");
    ASSERT_EQ(list->get_child_count(), 1);
    auto* line = dynamic_cast<eng::Label*>(list->get_child(0));
    // The displayed text is compared, not the raw one, as that is where a translation would show.
    EXPECT_EQ(line->get_displayed_text(), "\u2666 NEW_GAME by Ana v2.1") << "a mod's words are never translated";
    inject_tap("ui_select");
    settle();
    EXPECT_FALSE(mods->is_open()) << "it opens one frame later";
    settle();
    EXPECT_TRUE(mods->is_open());
    EXPECT_TRUE(tree->is_paused());
    // On a title that isn't paused this tap would lead to the main menu.
    inject_tap("ui_accept");
    settle();
    EXPECT_EQ(scene_path(), "res://src/screens/title_screen") << "the title waits while paused";
    inject_tap("ui_select");
    settle();
    settle();
    EXPECT_FALSE(mods->is_open());
    EXPECT_FALSE(tree->is_paused());
    // One sound for opening and one for closing; the accept tapped during the pause adds none.
    EXPECT_EQ(sounds("ui_accept"), 2u);
}

} // namespace
} // namespace qv
