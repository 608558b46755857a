// The game's texts: the start-up loads the translation tables, and every key the combat code,
// the tables, the prompts and their screens name has an English text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/csv.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/circuits_improve.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

// What of a text a translation has to keep, in order, for it to fill and draw the same: each "%"
// with its width or decimals and its letter ("%d", "%02d", "%.2f"), "%%", a lone "%" ("40% of"),
// each tag ("[color=yellow]", "[/color]") and each "{name}".
std::vector<std::string> markup_of(std::string_view text) {
    std::vector<std::string> out;
    // Each turn takes one whole piece of markup or skips one character, so "[b]40%[/b]" comes out
    // as "[b]", "%", "[/b]". An empty text or one without markup gives an empty list.
    for (size_t i = 0; i < text.size(); ++i) {
        // One past the piece, starting as a piece of a single character. A "%", "[" or "{" that
        // turns out to open nothing is still kept as that one character.
        size_t end = i + 1;
        if (text[i] == '%') {
            if (end < text.size() && text[end] == '%') {
                // Both signs go in as one piece. Otherwise the second would start a piece of its
                // own and could swallow the letter after it.
                ++end;
            } else {
                while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
                // The letter ends the placeholder, so "%.2f" is taken whole. Without a letter the
                // end goes back to just after the sign, which makes "40% of" give a lone "%",
                // while "40%de" gives "%d".
                if (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
                else end = i + 1;
            }
        } else if (text[i] == '[' || text[i] == '{') {
            // The search runs to the first matching bracket, so what stands inside a tag counts as
            // part of it: "[color=yellow]" and "[color=amarillo]" are two different pieces.
            const size_t close = text.find(text[i] == '[' ? ']' : '}', i);
            if (close != std::string_view::npos) end = close + 1;
        } else {
            // Plain text adds nothing to the list, which lets the wording and its length differ
            // freely between languages.
            continue;
        }
        out.emplace_back(text.substr(i, end - i));
        // The loop's own increment then lands on the first character after the piece, so nothing
        // inside a tag or placeholder is read twice.
        i = end - 1;
    }
    return out;
}

// Gives each test the source tree mounted, the texts as the start-up loads them, and English as
// the language. The translation server, the resource cache and the file system are shared by the
// whole process, so SetUp and TearDown have to leave nothing in them for the next test.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment variable wins over the path built into the test program, so the tests
        // can run against a tree in another place.
        const char* source = std::getenv("QV_SOURCE_DIR");
        // A fatal failure here ends SetUp, and GoogleTest then skips the test's body but still
        // runs TearDown.
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        // Texts left by an earlier test would hide a start-up that loads nothing, so the server
        // starts empty.
        eng::TranslationServer::get().clear();
        // The autoloads join the tree before Config::singleton() is first used below.
        add_autoloads(tree);
        // What the start-up does before anything else.
        Config::singleton()->init_config();
        // Set after init_config, so the language of the tests does not hang on what the
        // configuration chose. The tests that never set a locale themselves count on English.
        eng::TranslationServer::get().set_locale("en");
    }
    // Drops the texts and the cached resources while the file system is still up, then shuts that
    // down. The tree is a member of the fixture, so it is destroyed after this has run.
    void TearDown() override {
        eng::TranslationServer::get().clear();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
    }
    // Asks about the key alone. The tests that go through the languages often add that
    // eng::tr(key) differs from the key, so that a key standing as its own text counts as missing.
    static bool translated(const std::string& key) { return eng::TranslationServer::get().has_translation(key); }
    // Every keyed row of every table as it stands in its file, with the table's file name.
    static void for_each_row(const std::function<void(const std::string& table, const std::vector<std::string>& row)>& fn) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QV_SOURCE_DIR) / "localization")) {
            // Other files may lie in the same folder; what is not a .csv is passed over.
            if (entry.path().extension() != ".csv") continue;
            std::string text;
            ASSERT_EQ(eng::read_file_text(entry.path().string(), text), eng::Error::OK) << entry.path();
            std::vector<std::vector<std::string>> rows;
            ASSERT_EQ(eng::parse_csv(text, rows), eng::Error::OK) << entry.path();
            const std::string table = entry.path().filename().string();
            // Row 0 is the header with the column names, so the keys start at row 1. Blank lines
            // and rows with an empty first cell have no key and are left out, so the callback may
            // read row[0] without checking.
            for (size_t i = 1; i < rows.size(); ++i)
                if (!rows[i].empty() && !rows[i][0].empty()) fn(table, rows[i]);
        }
    }

    eng::SceneTree tree;
};

// Tables load one after another, so a key in two of them would show whichever came last.
TEST_F(LocalizationTest, EachKeyHasItsTextInOneTableOnly) {
    // Maps each key to the first table it was met in. Directory order is not fixed, so which of
    // two tables gets named first in a failure can vary.
    std::map<std::string, std::string> owner;
    for_each_row([&](const std::string& table, const std::vector<std::string>& row) {
        // emplace leaves an existing entry as it is, so on a repeated key fresh is false and
        // it->second still names the earlier table. A key written twice in one file fails too,
        // with the same name shown twice.
        auto [it, fresh] = owner.emplace(row[0], table);
        EXPECT_TRUE(fresh) << row[0] << " is in " << it->second << " and in " << table;
    });
}

TEST_F(LocalizationTest, TheStartUpLoadsEveryLanguage) {
    // The three languages must be among the loaded ones. A further language does not break this
    // test.
    const std::vector<std::string>& locales = eng::TranslationServer::get().get_loaded_locales();
    for (const char* locale : {"en", "es", "pt_BR"})
        EXPECT_NE(std::find(locales.begin(), locales.end(), locale), locales.end()) << locale;
    EXPECT_EQ(eng::tr("ELEMENT"), "Element");
    // The same key must now give another text, which shows that the lookup follows the current
    // language and that the Spanish column really arrived.
    eng::TranslationServer::get().set_locale("es");
    EXPECT_EQ(eng::tr("ELEMENT"), "Elemento");
}

TEST_F(LocalizationTest, EveryKeyTheCombatCodeShowsHasAText) {
    // These keys are written out by hand, so a new one in the combat code has to be added here to
    // be covered.
    for (const char* key : {"OBJECT", "ELEMENT", "INEEDSILVER_SO2"}) EXPECT_TRUE(translated(key)) << key;
    // The names of the enum's members double as the stems of their text keys. The loop starts at
    // 1, so the first member needs no text.
    const auto& alloys = GVar::keys(GVar::Enum::ALLOYS);
    for (size_t i = 1; i < alloys.size(); ++i)
        for (const char* suffix : {"_TITLE", "_DESC"}) EXPECT_TRUE(translated(alloys[i] + suffix)) << alloys[i] << suffix;
}

TEST_F(LocalizationTest, EveryCircuitTheGlyphsAndThePanelNameHasAText) {
    for (GVar::Enum kind : {GVar::Enum::EC_ACTION, GVar::Enum::EC_ABILITY}) {
        // Here the bare member name is itself a key, next to the one with "_DESC". As with the
        // alloys, the member at index 0 is left out.
        const auto& names = GVar::keys(kind);
        for (size_t i = 1; i < names.size(); ++i)
            for (const std::string& key : {names[i], names[i] + "_DESC"}) EXPECT_TRUE(translated(key)) << key;
    }
    for (const char* key : {"CIRCUITREQUIRED", "IMPROVECIRCUIT", "OBTAINED", "QTYNOW"}) EXPECT_TRUE(translated(key)) << key;
    // Goes through the recipes from 0 to RECIPE_COUNT - 1, so a recipe added within that count is
    // covered without a change here.
    for (int64_t key = 0; key < CircuitsImprove::RECIPE_COUNT; ++key)
        for (const CircuitsImprove::Material& m : CircuitsImprove::recipe(key).materials) {
            // A material holds the number of an item, so it is turned back into the enum member's
            // name before "_TITLE" is added. Renaming an inventory item therefore renames the key
            // its text needs.
            const std::string title = GVar::name_of(GVar::Enum::INVENTORY_ITEM, m.item) + "_TITLE";
            EXPECT_TRUE(translated(title)) << title;
        }
}

TEST_F(LocalizationTest, EveryKeyTheWorldObjectsShowHasAText) {
    for (const char* key : {"GAME_SAVED", "HEALTH_RECOVERED", "NEEDJADEKEY", "NEEDAMETHYSTKEY", "OBJECT_KEY", "TREASURE",
                            "FINDINGS", "ATK_TITLE", "DEF_TITLE", "INT_TITLE", "HP_TITLE", "MP_TITLE", "SP_TITLE",
                            "POTIONMAX_TITLE", "QTY_INSUF", "GIVEOBJECT", "STAGE_VASK_TITLE", "STATION_RUINS",
                            "STATION_FURNACE", "HOWCUTE", "IGOTYOU"})
        EXPECT_TRUE(translated(key)) << key;
    // Unlike the alloys and circuits, these enums are walked from their very first member, so each
    // member needs both a title and a description.
    for (GVar::Enum e : {GVar::Enum::KEYS_OBJECTS, GVar::Enum::TREASURES, GVar::Enum::NOTES})
        for (const std::string& member : GVar::keys(e))
            for (const char* suffix : {"_TITLE", "_DESC"}) EXPECT_TRUE(translated(member + suffix)) << member << suffix;
}

TEST_F(LocalizationTest, EveryTextTheInterfaceAndItsStatusPopUpShowHasATextInEachLanguage) {
    for (const char* locale : {"en", "es", "pt_BR"}) {
        // eng::tr takes no language, so the current one has to be switched before the keys are
        // checked.
        eng::TranslationServer::get().set_locale(locale);
        for (const char* key : {"STATS", "NOTAVAILABLE", "QTY_INSUF", "POISONED", "CURSED", "INJURED", "LOADERROR_CONTINUE",
                                "REVIVE", "ABOUT_REVIVE", "REVIVE_COST", "ABOUT_REVIVE_COST", "CONTINUE_FROM_SAVE",
                                "DEATH_TITLE", "QUICKSAVE_EXIT", "CHANGE_SET", "NONE", "MEDALLION_SLOT_HINT", "TRAVEL_GO"})
            EXPECT_TRUE(translated(key) && eng::tr(key) != key) << locale << ": " << key;
    }
}

TEST_F(LocalizationTest, EveryPauseTabIsTitledInEachLanguage) {
    // The instance is not added to the tree: the test needs just the node names and the children,
    // and so deletes it by hand at the end.
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui/game_interface");
    ASSERT_TRUE(scene);
    eng::Node* ui = scene->instance();
    ASSERT_NE(ui, nullptr);
    // The paths are those of the scene. Moving or renaming a container stops the test at the
    // ASSERT below instead of letting it pass with no tabs checked.
    for (const char* container : {"CtrlPause/Equip/EquipTabContainer", "CtrlPause/Map/MapTabContainer"}) {
        auto* tabs = ui->get_node_as<eng::TabContainer>(container);
        ASSERT_NE(tabs, nullptr) << container;
        for (eng::Node* page : tabs->get_children())
            for (const char* locale : {"en", "es", "pt_BR"}) {
                eng::TranslationServer::get().set_locale(locale);
                // The page's node name is the text key, so renaming a page in the scene calls for
                // a row of the same name in the tables.
                const std::string key = page->get_name().str();
                EXPECT_TRUE(translated(key) && eng::tr(key) != key) << locale << ": " << key;
            }
    }
    eng::delete_object(ui);
}

TEST_F(LocalizationTest, TheFireproofCaseAndTheFlowerLetterSayTheMedallionOrderOnceInEveryLanguage) {
    for (const char* key : {"FIREPROOF_CONTAINER_DESC", "XOCHILTLETTER_DESC"})
        for (const char* locale : {"en", "es", "pt_BR"}) {
            // The checks below print the text alone, so the trace adds which key and language it
            // belongs to.
            SCOPED_TRACE(eng::cat(key, " ", locale));
            eng::TranslationServer::get().set_locale(locale);
            const std::string text = eng::tr(key);
            size_t placeholders = 0;
            // Counts every percent sign, not just placeholders. With exactly one sign allowed and
            // "%s" required, a second "%s", a "%%" or a "50%" beside it fails.
            for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) ++placeholders;
            EXPECT_EQ(placeholders, 1u) << text;
            EXPECT_NE(text.find("%s"), std::string::npos) << text;
        }
}

// The map screen's lists show every key object, treasure and note in the player's language.
TEST_F(LocalizationTest, EveryKeyObjectTreasureAndNoteHasItsOwnTextInEachLanguage) {
    // find_in_locale looks in the language it is given, so the current language plays no part. A
    // text missing in Spanish shows up here, where eng::tr could cover it with the English one.
    const eng::TranslationServer& texts = eng::TranslationServer::get();
    for (GVar::Enum e : {GVar::Enum::KEYS_OBJECTS, GVar::Enum::TREASURES, GVar::Enum::NOTES})
        for (const std::string& member : GVar::keys(e))
            for (const char* suffix : {"_TITLE", "_DESC"})
                for (const char* locale : {"en", "es", "pt_BR"})
                    EXPECT_NE(texts.find_in_locale(locale, member + suffix), nullptr) << locale << ": " << member << suffix;
}

TEST_F(LocalizationTest, EveryTextOfTheMapScreenHasATextInEachLanguage) {
    for (const char* locale : {"en", "es", "pt_BR"}) {
        // find_in_locale asks for a text in this very language, and eng::tr, which follows the
        // current language, must then give something other than the key. Both have to be about the
        // same locale, hence the switch first.
        eng::TranslationServer::get().set_locale(locale);
        for (const char* key : {"ZOOMIN", "ZOOMOUT", "CENTERMAP", "ADDMARKER", "MARKER_MENU", "SAVEMARKER", "DELETEMARKER",
                                "CLOSE", "MOVE_MAP", "CHANGE_PAGE", "SCROLL_TEXT", "EMPTY_LIST", "EMPTY", "SOLD"})
            EXPECT_TRUE(eng::TranslationServer::get().find_in_locale(locale, key) && eng::tr(key) != key) << locale << ": " << key;
    }
}

TEST_F(LocalizationTest, EveryEnemyAndWeaponRowNamesATranslatedText) {
    // The rows come from the game's own data loader, so an enemy or weapon added to the data is
    // checked without a change here.
    CSVDBLoader* tables = CSVDBLoader::singleton();
    ASSERT_NE(tables, nullptr);
    for (const char* table : {"enemies", "enemies_weapons"})
        for (const auto& [key, row] : tables->get_db(table)) {
            // The "name" column holds a text key and not the text itself. A row whose name is
            // empty or misspelt is reported with its table and row key.
            const std::string name = row.to_dictionary().get("name").to_string();
            EXPECT_TRUE(translated(name)) << table << "." << key.to_string() << ": " << name;
        }
}

// The bestiary shows these of every enemy it lists: a name and a description, and the titles of
// its first drops, in every language.
TEST_F(LocalizationTest, EveryListedEnemyHasItsDescriptionAndItsDropsTheirTitlesInEachLanguage) {
    CSVDBLoader* tables = CSVDBLoader::singleton();
    ASSERT_NE(tables, nullptr);
    for (const char* locale : {"en", "es", "pt_BR"}) {
        eng::TranslationServer::get().set_locale(locale);
        // The two captions stand on the page itself and not in an enemy's row, so they are checked
        // once for each language.
        for (const char* key : {"BESTIARY_DEFEATED", "BESTIARY_DROPS"})
            EXPECT_TRUE(translated(key) && eng::tr(key) != key) << locale << ": " << key;
        for (const auto& [key, row] : tables->get_db("enemies")) {
            const std::string id = key.to_string();
            // The page's own rule decides who is listed, so the test and the bestiary cannot
            // disagree. An enemy left out needs no description.
            if (!BestiaryPage::is_listed(id, row.to_dictionary())) continue;
            std::string desc = id + "_DESC";
            // Table ids may be in lower case while text keys are in capitals: an id "red_bat"
            // would need "RED_BAT_DESC". Underscores and digits pass through unchanged.
            for (char& c : desc) c = char(std::toupper(static_cast<unsigned char>(c)));
            EXPECT_TRUE(translated(desc) && eng::tr(desc) != desc) << locale << ": " << desc;
            // The lines come back ready to show, so a title with no text is noticed by its key,
            // whose "_TITLE" is still in the line. drop_lines is given no language, so it relies
            // on the one set at the top of the loop.
            for (const std::string& line : BestiaryPage::drop_lines(row.to_dictionary().get("drop")))
                EXPECT_EQ(line.find("_TITLE"), std::string::npos) << locale << ": " << id << ": " << line;
        }
    }
}

TEST_F(LocalizationTest, EveryActionCaptionAndPromptScreenTextHasAText) {
    // The captions in the table are text keys, so an action added there needs a row in the tables
    // before this passes.
    for (const RebindableAction& a : rebindable_action_table()) EXPECT_TRUE(translated(a.caption)) << a.caption;
    for (const char* key : {"YES", "NO", "SAVE", "RETURN", "CHANGESSAVED", "CONF_BY_DEFAULT_DONE", "GAMEPAD_CONNECTED",
                            "GAMEPAD_DISCONNECTED", "ICON_SCHEME_TITLE", "ICON_SCHEME", "EDIT_ICONS_CHOOSE_ACTION",
                            "SELECT_NEW_ICON_FOR_ACTION"})
        EXPECT_TRUE(translated(key)) << key;
    // The scheme button's captions, as its scene lists them.
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/screens/change_scheme_helper");
    ASSERT_TRUE(scene);
    eng::Node* screen = scene->instance();
    eng::Node* button = screen->get_node_or_null("VBoxContainer/BtnScheme");
    ASSERT_NE(button, nullptr);
    // Read as a property by its name, so the test needs no knowledge of the button's class.
    const eng::Array captions = button->get("items_text").to_array();
    // Guards against an empty or shortened list, over which the loop below would pass too easily.
    // Adding or removing a caption in the scene means changing this number.
    EXPECT_EQ(captions.size(), 8u);
    for (const eng::Value& caption : captions) EXPECT_TRUE(translated(caption.to_string())) << caption.to_string();
    // The screen was never given a parent, so nothing else would delete it.
    eng::delete_object(screen);
    // The editor's message takes the action's caption in every language.
    for (const char* locale : {"en", "es", "pt_BR"}) {
        eng::TranslationServer::get().set_locale(locale);
        const std::string text = eng::format_text(eng::tr("SELECT_NEW_ICON_FOR_ACTION"), {eng::tr("ACTION_JUMP")});
        // Two things must hold: the caption, itself translated, stands in the message, and no "%"
        // is left over, which a placeholder the formatter did not fill would leave behind.
        EXPECT_NE(text.find(eng::tr("ACTION_JUMP")), std::string::npos) << locale << ": " << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << locale << ": " << text;
    }
}

// Every text key a front-end scene shows (labels and buttons that translate) has a text in each
// language, and so have the keys the screens' code writes.
TEST_F(LocalizationTest, TheFrontEndsScenesAndScreensHaveTheirTexts) {
    // The walk below covers what is in these scenes, so a new front-end scene has to be added
    // here.
    const char* scenes[] = {
        "src/screens/splashscreen", "src/screens/initial_pc_config_wizard", "src/game_objects/first_run_map_control",
        "src/screens/title_screen", "src/screens/main_menu", "src/screens/manage_savegame",
        "src/screens/installed_mods_info", "src/ui_elements/custom_spin_box",
        "src/ui_elements/marimba", "src/ui_elements/prism_puzzle_screen", "src/screens/achievements",
        "src/screens/gallery", "src/screens/credits", "src/screens/licenses", "src/screens/finales_check",
        "src/screens/end_early_access",
    };
    // Keys written by code do not appear in a scene file, so the walk cannot find them and they
    // are listed by hand.
    std::vector<std::string> keys = {"YES", "NO", "PRESS", "NEW_GAME", "TIME", "LOCKED", "ACTION_UI_ACCEPT", "DATA_ERASE",
                                     "LOADING", "NO_DATA", "DATA_RESTORED", "STAGE_VASK_TITLE"};
    for (int i = 0; i < 3; ++i) keys.push_back(eng::cat("DIFFICULTY_DESCRIPTION_", i));
    // The achievements' titles and descriptions, and the endings tally's title.
    for (int i = 1; i <= 28; ++i) {
        // Numbers count from 1 and carry no leading zero: ACH1TITLE and ACH1DESC up to ACH28TITLE
        // and ACH28DESC.
        keys.push_back(eng::cat("ACH", i, "TITLE"));
        keys.push_back(eng::cat("ACH", i, "DESC"));
    }
    keys.push_back("FINALES");
    // A std::function and not a plain auto lambda, because the body calls itself by name for the
    // children.
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        std::string text;
        // A label that does not translate shows its text as written, so it names no key and is
        // passed over.
        if (auto* label = dynamic_cast<eng::Label*>(n); label && label->is_translating()) text = label->get_text();
        if (auto* button = dynamic_cast<eng::Button*>(n)) text = button->get_text();
        // Scenes also hold plain sample text, so a text counts as a key if it has two or more
        // characters, all of them capitals, digits or underscores. "NEW_GAME" is taken; "X",
        // "Back" and "1.0" are not.
        const bool key = text.size() > 1 && std::all_of(text.begin(), text.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (key) keys.push_back(text);
        for (eng::Node* child : n->get_children()) walk(child);
    };
    for (const char* path : scenes) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        ASSERT_TRUE(scene) << path;
        eng::Node* node = scene->instance();
        walk(node);
        eng::delete_object(node);
    }
    EXPECT_GT(keys.size(), 60u);
    for (const char* locale : {"en", "es", "pt_BR"}) {
        eng::TranslationServer::get().set_locale(locale);
        // A key that several scenes share is in the list more than once and is simply checked
        // again.
        for (const std::string& key : keys) {
            const std::string text = eng::tr(key);
            EXPECT_TRUE(translated(key) && text != key) << locale << ": " << key;
        }
    }
}

// Every caption, value, button, label and tab of the settings screens, and every notice their
// code shows, in each of the game's languages.
TEST_F(LocalizationTest, EveryTextOfTheSettingsScreensHasATextInEachLanguage) {
    // Notices and values that the code sets while the screen runs, which a walk over the fresh
    // scene would not meet.
    std::vector<std::string> keys = {"PRESS_NEW_KEY", "PRESS_NEW_BTN", "INPUT_DEVICE_INCORRECT", "ACCEPT_CANCEL_CONFLICT",
                                     "FOCUS_BTN_CONFLICT", "GAMEPAD", "KEYBOARD", "CONF_BY_DEFAULT_DONE", "LANGUAGE_NAME",
                                     "ABOUTUNBREAKABLEWILL", "ABOUTDYNAMICKNOCKBACK", "ABOUTDESPERATIONATTACK",
                                     "ABOUTENEMYINFOREALTIME"};
    std::function<void(eng::Node*)> walk = [&](eng::Node* node) {
        // Comes first so that an options button gives its title and every value it can switch to,
        // not just a single text. The three branches exclude one another.
        if (auto* option = dynamic_cast<ButtonOptionsMenu*>(node)) {
            keys.push_back(option->title_btn);
            for (const eng::Value& caption : option->items_text) keys.push_back(caption.to_string());
        } else if (auto* button = dynamic_cast<eng::Button*>(node); button && !button->get_text().empty()) {
            // There is no test for the shape of a key here, unlike in the front-end walk: whatever
            // a button of these screens says must be a key in the tables.
            keys.push_back(button->get_text());
        } else if (auto* label = dynamic_cast<eng::Label*>(node); label && label->is_translating() && !label->get_text().empty()) {
            keys.push_back(label->get_text());
        }
        // Stands apart from the chain above, so the tab titles are added whatever else the node
        // is.
        if (auto* tabs = dynamic_cast<eng::TabContainer*>(node))
            for (int i = 0; i < tabs->get_tab_count(); ++i) keys.push_back(tabs->get_tab_title(i));
        for (eng::Node* child : node->get_children()) walk(child);
    };
    for (const char* path : {"src/screens/options", "src/screens/dificulty_options"}) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        ASSERT_TRUE(scene) << path;
        eng::Node* screen = scene->instance();
        walk(screen);
        eng::delete_object(screen);
    }
    // The list starts with 13 keys, so more than 67 must come out of the two scenes. That catches
    // a walk that finds next to nothing.
    ASSERT_GT(keys.size(), 80u);
    for (const std::string& key : keys)
        for (const char* locale : {"en", "es", "pt_BR"})
            EXPECT_NE(eng::TranslationServer::get().find_in_locale(locale, key), nullptr) << locale << ": " << key;
}

// A translation that drops, adds or reorders a placeholder fills the wrong value or shows a raw
// "%d"; one that translates a tag shows the tag as text. Every table's every text in every
// language keeps the English one's placeholders and tags, in the same order.
TEST_F(LocalizationTest, EveryTranslationKeepsTheEnglishPlaceholdersAndTagsInOrder) {
    // The comparison itself, on texts that look alike but draw differently.
    struct Case {
        const char* en;
        const char* other;
        // Whether markup_of should give equal lists for the two texts. The wording plays no part:
        // "[color=yellow]%s[/color]" may move within the sentence, but its pieces may not change
        // places with each other.
        bool same;
    } cases[] = {
        {"%s transmuted (x%d).", "%s transmutado (x%d).", true},
        {"Restores 40% of your hit points.", "Restaura el 40% de tus puntos de vida.", true},
        {"[color=yellow]%s[/color] found", "Encontraste [color=yellow]%s[/color]", true},
        {"%s hits %s for %d", "%d de daño de %s a %s", false},
        {"Hold still: %d", "No te muevas", false},
        {"Volume %02d%%", "Volumen %2d%%", false},
        {"%.2f s", "%.1f s", false},
        {"[b]Vask[/b]", "[n]Vask[/n]", false},
        {"[color=yellow]Ashgild[/color]", "[color=amarillo]Ashgild[/color]", false},
        {"{name} joins", "{nombre} se une", false},
        {"40% off", "40%de descuento", false},
    };
    // For example, "%s hits %s for %d" gives "%s", "%s", "%d" and its partner "%d", "%s", "%s":
    // the same pieces in another order, so not equal. "%02d" and "%2d" differ by the zero alone.
    for (const Case& c : cases) EXPECT_EQ(markup_of(c.en) == markup_of(c.other), c.same) << c.en << " | " << c.other;

    const eng::TranslationServer& texts = eng::TranslationServer::get();
    // Counts the pairs really compared, so that the test cannot pass because no rows or no other
    // languages were found.
    size_t compared = 0;
    for_each_row([&](const std::string& table, const std::vector<std::string>& row) {
        const std::string& key = row[0];
        const std::string* en = texts.find_in_locale("en", key);
        // Inside the lambda this leaves the lambda alone: the row without an English text is
        // reported and the walk goes on with the next one.
        ASSERT_NE(en, nullptr) << table << ": " << key;
        const std::vector<std::string> expected = markup_of(*en);
        // Takes the languages from the server and not from a fixed list, so a newly added language
        // is held to the same rule at once.
        for (const std::string& locale : texts.get_loaded_locales()) {
            if (locale == "en") continue;
            const std::string* other = texts.find_in_locale(locale, key);
            if (other == nullptr) continue; // an empty cell falls back to the English text
            ++compared;
            EXPECT_EQ(markup_of(*other), expected) << table << " " << key << " " << locale << ": " << *other;
        }
    });
    EXPECT_GT(compared, 1000u);
}

} // namespace
} // namespace qv
