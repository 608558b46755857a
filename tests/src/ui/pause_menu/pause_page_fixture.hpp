#pragma once

// A pause-menu page from its scene in the game's 341 x 192 view, with the repository mounted,
// the tables and texts loaded and a play-through record to fill, so a test sets what she owns
// and wears, shows the page and reads what the player would see.

#include <string>
#include <vector>

#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv::test {

class PausePageTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
        Audio::singleton()->load_bank(
            R"({"sfx": ["ui_success", "ui_changed_value", "ui_not_enough_mana", "ui_incorrect"], "music": [], "voice": []})");
        vars = VarsGlobal::singleton();
        ASSERT_NE(vars, nullptr);
    }

    eng::Dictionary& data() { return vars->game_data; }
    void own(std::initializer_list<GVar::EQUIPMENT> pieces) {
        eng::Array items;
        for (GVar::EQUIPMENT p : pieces) items.push_back(int64_t(p));
        data().set("player_equip_items", items);
    }
    void set_list(const char* key, std::initializer_list<int64_t> per_set) {
        eng::Array list;
        for (int64_t v : per_set) list.push_back(v);
        data().set(key, list);
    }
    std::vector<int64_t> set_entries(const char* key) {
        std::vector<int64_t> out;
        for (const eng::Value& v : data().get(key).to_array()) out.push_back(v.to_int());
        return out;
    }

    static std::vector<std::string> texts(const ListPage* list) {
        std::vector<std::string> out;
        for (size_t i = 0; i < list->entry_count(); ++i) out.push_back(list->entry_at(i)->get_text());
        return out;
    }
    static std::vector<int64_t> ids(const ListPage* list) {
        std::vector<int64_t> out;
        for (size_t i = 0; i < list->entry_count(); ++i) out.push_back(list->id_at(i));
        return out;
    }
    std::string text_of(eng::Node* page, const char* path) {
        auto* label = page->get_node_as<eng::Label>(path);
        EXPECT_NE(label, nullptr) << path;
        return label ? label->get_text() : std::string();
    }
    void focus_entry(ListPage* list, size_t index) {
        eng::BaseButton* b = list->button_at(index);
        ASSERT_NE(b, nullptr) << index;
        b->grab_focus();
    }

    VarsGlobal* vars = nullptr;
};

} // namespace qv::test
