// Every text the pause menu's pages show, from their scenes and their code, has its words in
// each of the game's languages, and every piece and alloy has its name and description.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "src/ui/pause_menu/alchemy_page.hpp"
#include "src/ui/pause_menu/equip_page.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

class PausePagesTextsTest : public PausePageTest {};

TEST_F(PausePagesTextsTest, EveryKeyOfThePagesHasATextInEachLanguage) {
    std::vector<std::string> keys = {"NONE", "ABOUT_ALLOY", "ABOUT_ACTION", "ABOUT_ABILITY", "SCS", "WHILECIRUITBTNPRESSED",
                                     "TIME", "INJURED", "POISONED", "CURSED"};
    for (const char* k : EquipPage::selectable_type_equips) keys.push_back(k);
    for (int64_t t = 0; t < AlchemyPage::SHOWN_TYPES; ++t) keys.push_back(AlchemyPage::selectable_type_circuits[size_t(t)]);
    std::function<void(eng::Node*)> walk = [&](eng::Node* n) {
        std::string text;
        if (auto* label = dynamic_cast<eng::Label*>(n); label && label->is_translating()) text = label->get_text();
        if (auto* button = dynamic_cast<eng::Button*>(n)) text = button->get_text();
        if (!text.empty()) keys.push_back(text);
        for (eng::Node* child : n->get_children()) walk(child);
    };
    for (const char* path : {"src/ui/pause_menu/equip_page", "src/ui/pause_menu/alchemy_page", "src/ui/pause_menu/status_panel"}) {
        eng::Node* page = eng::ResourceLoader::load_scene(path)->instance();
        walk(page);
        eng::delete_object(page);
    }
    for (const char* locale : {"en", "es", "pt_BR"}) {
        eng::TranslationServer::get().set_locale(locale);
        for (const std::string& key : keys)
            EXPECT_TRUE(eng::TranslationServer::get().has_translation(key) && eng::tr(key) != key) << locale << ": " << key;
    }
}

TEST_F(PausePagesTextsTest, EveryPieceAndAlloyHasANameAndADescription) {
    for (GVar::Enum kind : {GVar::Enum::EQUIPMENT, GVar::Enum::ALLOYS}) {
        const auto& members = GVar::keys(kind);
        for (size_t i = 1; i < members.size(); ++i)
            for (const char* suffix : {"_TITLE", "_DESC"})
                EXPECT_TRUE(eng::TranslationServer::get().has_translation(members[i] + suffix)) << members[i] << suffix;
    }
    // And every row of the table is a piece the page can list.
    for (const auto& [key, row] : CSVDBLoader::singleton()->get_db("equipment_objects"))
        EXPECT_TRUE(GVar::value_of(GVar::Enum::EQUIPMENT, key.to_string()).has_value()) << key.to_string();
}

} // namespace
} // namespace qv::test
