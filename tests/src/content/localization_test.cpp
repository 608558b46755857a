// The game's texts: the start-up loads the translation tables, and every key the combat code,
// the tables, the prompts and their screens name has an English text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/classes/gvar.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("QV_SOURCE_DIR");
        ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
        eng::TranslationServer::get().clear();
        add_autoloads(tree);
        // What the start-up does before anything else.
        Config::singleton()->init_config();
        eng::TranslationServer::get().set_locale("en");
    }
    void TearDown() override {
        eng::TranslationServer::get().clear();
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
    }
    static bool translated(const std::string& key) { return eng::TranslationServer::get().has_translation(key); }

    eng::SceneTree tree;
};

TEST_F(LocalizationTest, TheStartUpLoadsEveryLanguage) {
    const std::vector<std::string>& locales = eng::TranslationServer::get().get_loaded_locales();
    for (const char* locale : {"en", "es", "pt_BR"})
        EXPECT_NE(std::find(locales.begin(), locales.end(), locale), locales.end()) << locale;
    EXPECT_EQ(eng::tr("ELEMENT"), "Element");
    eng::TranslationServer::get().set_locale("es");
    EXPECT_EQ(eng::tr("ELEMENT"), "Elemento");
}

TEST_F(LocalizationTest, EveryKeyTheCombatCodeShowsHasAText) {
    for (const char* key : {"OBJECT", "ELEMENT", "INEEDSILVER_SO2"}) EXPECT_TRUE(translated(key)) << key;
    const auto& alloys = GVar::keys(GVar::Enum::ALLOYS);
    for (size_t i = 1; i < alloys.size(); ++i)
        for (const char* suffix : {"_TITLE", "_DESC"}) EXPECT_TRUE(translated(alloys[i] + suffix)) << alloys[i] << suffix;
}

TEST_F(LocalizationTest, EveryKeyTheWorldObjectsShowHasAText) {
    for (const char* key : {"GAME_SAVED", "HEALTH_RECOVERED", "NEEDJADEKEY", "NEEDAMETHYSTKEY", "OBJECT_KEY", "TREASURE",
                            "FINDINGS", "ATK_TITLE", "DEF_TITLE", "INT_TITLE", "HP_TITLE", "MP_TITLE", "SP_TITLE",
                            "POTIONMAX_TITLE", "QTY_INSUF", "GIVEOBJECT", "STAGE_VASK_TITLE", "STATION_RUINS",
                            "STATION_FURNACE"})
        EXPECT_TRUE(translated(key)) << key;
    for (GVar::Enum e : {GVar::Enum::KEYS_OBJECTS, GVar::Enum::TREASURES, GVar::Enum::NOTES})
        for (const std::string& member : GVar::keys(e))
            for (const char* suffix : {"_TITLE", "_DESC"}) EXPECT_TRUE(translated(member + suffix)) << member << suffix;
}

TEST_F(LocalizationTest, TheFireproofCaseSaysTheMedallionOrderOnceInEveryLanguage) {
    for (const char* locale : {"en", "es", "pt_BR"}) {
        SCOPED_TRACE(locale);
        eng::TranslationServer::get().set_locale(locale);
        const std::string text = eng::tr("FIREPROOF_CONTAINER_DESC");
        size_t placeholders = 0;
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) ++placeholders;
        EXPECT_EQ(placeholders, 1u) << text;
        EXPECT_NE(text.find("%s"), std::string::npos) << text;
    }
}

TEST_F(LocalizationTest, EveryEnemyAndWeaponRowNamesATranslatedText) {
    CSVDBLoader* tables = CSVDBLoader::singleton();
    ASSERT_NE(tables, nullptr);
    for (const char* table : {"enemies", "enemies_weapons"})
        for (const auto& [key, row] : tables->get_db(table)) {
            const std::string name = row.to_dictionary().get("name").to_string();
            EXPECT_TRUE(translated(name)) << table << "." << key.to_string() << ": " << name;
        }
}

TEST_F(LocalizationTest, EveryActionCaptionAndPromptScreenTextHasAText) {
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
    const eng::Array captions = button->get("items_text").to_array();
    EXPECT_EQ(captions.size(), 8u);
    for (const eng::Value& caption : captions) EXPECT_TRUE(translated(caption.to_string())) << caption.to_string();
    eng::delete_object(screen);
    // The editor's message takes the action's caption in every language.
    for (const char* locale : {"en", "es", "pt_BR"}) {
        eng::TranslationServer::get().set_locale(locale);
        const std::string text = eng::format_text(eng::tr("SELECT_NEW_ICON_FOR_ACTION"), {eng::tr("ACTION_JUMP")});
        EXPECT_NE(text.find(eng::tr("ACTION_JUMP")), std::string::npos) << locale << ": " << text;
        EXPECT_EQ(text.find('%'), std::string::npos) << locale << ": " << text;
    }
}

} // namespace
} // namespace qv
