#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"
#include "src/ui/pause_menu/list_page.hpp"

namespace qv {

class AttrbIconElemental;

// The map screen's ENEMIES page: every enemy of the table, then every boss, each with a number
// it keeps for the room; one never defeated reads "???" and shows nothing of itself. The page
// only reads the table: what it skips and the numbers it gives live in its own entries.
class BestiaryPage : public eng::Control {
    ENG_CLASS(BestiaryPage, eng::Control)
public:
    static constexpr const char* PAGE_NAME = "ENEMIES";
    static constexpr const char* TABLE = "enemies";
    static constexpr const char* PORTRAITS_DIR = "assets/sprites/enemies_portraits/";
    static constexpr const char* DEFAULT_PORTRAIT = "unk";
    static constexpr const char* UNKNOWN = "???";
    static constexpr const char* NO_VALUE = "---";

    // --- state
    int64_t current_enemy_added_btn = 0; // the last number given

    static void bind_members(eng::ClassBinder<BestiaryPage>& b);

    // The page was shown: every listed row gets its entry, the first takes the focus.
    void refresh_page();
    // One row's entry in the filling under way: a row new to the page takes the next number, a
    // known one keeps its own and only its state is brought up to date.
    void _add_enemy_bestiary_btn(const std::string& enemy_id, const eng::Dictionary& enemy_data);
    void _on_enemy_bestary_focus_entered(const std::string& enemy_id, const eng::Dictionary& enemy_data);
    void _on_ScrollEnemyList_entry_focused(int64_t number);

    // New elemental icons for a row's weak, strong, invulnerable and absorb cells, in that order;
    // the caller places them (and frees them).
    static std::vector<AttrbIconElemental*> _get_attr_icons_nodes(const eng::Dictionary& enemydata);
    // Empties `row` (an icon row or grid) and puts the icons of a row of the table in it.
    static void fill_attr_icons(eng::Node* row, const eng::Dictionary& enemydata);
    // One new icon of `type_attr` for the element named `attr`; null for a name that is none.
    static AttrbIconElemental* _get_attr_icon(int64_t type_attr, const std::string& attr);

    // The two drop labels of a row's drop cell: "%.2f%% - <title>" or "---".
    static std::array<std::string, 2> drop_lines(const eng::Value& drop);
    // The portrait image an identifier shows: its own when it is a plain name with an image,
    // else the default one.
    static std::string portrait_path(const std::string& enemy_id);
    // Whether a row is listed at all.
    static bool is_listed(const std::string& enemy_id, const eng::Dictionary& enemy_data);

    ListPage* get_list() const;
    // The number of a listed identifier; 0 before it was listed in this room.
    int64_t number_of(const std::string& enemy_id) const;

private:
    struct Entry {
        std::string id;
        eng::Dictionary row;
        bool defeated = false;
    };

    void _reset_detail();
    const Entry* _entry(int64_t number) const;

    std::vector<Entry> _entries; // entry n - 1 has number n
    std::unordered_map<std::string, int64_t> _numbers;
    std::vector<ListPage::Item> _items; // the filling under way, in list order
};

} // namespace qv
