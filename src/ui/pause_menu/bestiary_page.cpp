/*
 * Builds the list of enemies from their table and shows the details of the focused one. A refresh
 * walks the table, gives new enemies a number and collects list items, then hands these to the
 * list and dresses its buttons. A focus comes back as a number, is looked up in _entries and fills
 * the detail side, but only for a defeated enemy. Numbers and entries outlive a refresh, while
 * _items is filled and emptied within one. Whether an enemy is defeated is noted at refresh, so
 * new kills unlock an entry at the next one.
 */
#include "src/ui/pause_menu/bestiary_page.hpp"

#include <cctype>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/scripts/item_drop.hpp"
#include "src/ui_elements/attrb_icon_elemental.hpp"

namespace qv {

namespace {

constexpr const char* PLACEHOLDER_ROW = "missingno";
constexpr const char* NOT_LISTED_MARK = "ignore"; // anywhere in a row's notes
constexpr const char* BOSS_PREFIX = "boss";
// Stands in for a drop or attribute cell that the row lacks, so that absence is not logged as a
// wrong type.
constexpr const char* NO_LIST = "*";
constexpr const char* ENTRY_PREFIX = "EnemyBtn";
constexpr const char* ATTRB_ICON_SCENE = "src/ui_elements/attrb_icon_elemental";
// Must not exceed the two lines that drop_lines() returns, as it is the bound on writing into that
// array.
constexpr size_t SHOWN_DROPS = 2;

using IconType = AttrbIconElemental::Type;

// Rows whose pictures go by their enemy's scene name, as their sprite sheets do.
struct PortraitName {
    const char* row;
    const char* file;
};
constexpr PortraitName PORTRAIT_NAMES[] = {{"spectral_hound", "phantom_hound"}, {"spectral_lady", "phantom_lady"}};

// For most rows the result points into enemy_id itself, so it is valid only while that string
// lives; portrait_path() uses it up within one expression.
const char* portrait_file(const std::string& enemy_id) {
    for (const PortraitName& n : PORTRAIT_NAMES)
        if (enemy_id == n.row) return n.file;
    return enemy_id.c_str();
}

struct AttrColumn {
    const char* column;
    IconType type;
};
constexpr AttrColumn ATTR_COLUMNS[] = {
    {"weak", IconType::WEAK},
    {"strong", IconType::STRONG},
    {"invulnerable", IconType::INVULNERABLE},
    {"absorb", IconType::ABSORB}};

std::string upper(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A coin key's amount ("coin_50" gives 50); none for anything else.
std::optional<int64_t> coin_amount(const std::string& key) {
    // Skips the five characters of "coin_". The caller checks the prefix first; on a key shorter
    // than five, substr would throw.
    const std::string digits = key.substr(5);
    // Eighteen digits stay below 10^18 and so fit int64_t; a longer run could overflow the sum
    // below.
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    int64_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

std::string drop_title(const std::string& key) {
    // The ending is cut off before the lookup, so "X_IN" shares the title "X_TITLE". The size
    // check keeps a bare "_IN" from losing its whole name.
    if (key.size() > 3 && key.ends_with("_IN")) return eng::tr(key.substr(0, key.size() - 3) + "_TITLE");
    // "coin_50" becomes "C$ 50". A key such as "coin_x" has no amount and falls through to the
    // translated title.
    if (key.starts_with("coin_"))
        if (const std::optional<int64_t> amount = coin_amount(key)) return eng::format_text("%s %d", {"C$", *amount});
    return eng::tr(key + "_TITLE");
}

// The statistics, as shown and as the reset (or a bad cell) leaves them.
struct Stat {
    const char* label;
    const char* column;
    const char* shown;
    const char* unknown;
};
constexpr Stat STATS[] = {{"%LblEnemyATK", "atk", "ATK: %d", "ATK: ???"},
                          {"%LblEnemyHP", "hp", "HP: %d", "HP: ???"},
                          {"%LblEnemyDEF", "def", "DEF: %d", "DEF: ???"},
                          {"%LblEnemyXP", "exp", "EXP: %d", "XP: ???"}};

// Missing game data or a value of another type gives an empty dictionary, which leaves each enemy
// undefeated.
eng::Dictionary enemies_deaths() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const eng::Value v = vars ? vars->game_data.get("enemies_deaths") : eng::Value();
    return v.type() == eng::ValueType::DICTIONARY ? v.to_dictionary() : eng::Dictionary();
}

// Out of the grid at once, so the next icons take their places this frame.
void free_children(eng::Node* parent) {
    // Walks a copy, because remove_child changes the parent's own list during the loop.
    const std::vector<eng::Node*> old = parent->get_children();
    for (eng::Node* child : old) {
        parent->remove_child(child);
        child->queue_free();
    }
}

void set_label(const eng::Node* page, const char* path, const std::string& text) {
    if (auto* label = page->get_node_as<eng::Label>(path)) label->set_text(text);
}

} // namespace

void BestiaryPage::bind_members(eng::ClassBinder<BestiaryPage>& b) {
    b.property("current_enemy_added_btn", &BestiaryPage::current_enemy_added_btn);
    b.method("refresh_page", &BestiaryPage::refresh_page);
    b.method("_add_enemy_bestiary_btn", &BestiaryPage::_add_enemy_bestiary_btn);
    b.method("_on_enemy_bestary_focus_entered", &BestiaryPage::_on_enemy_bestary_focus_entered);
    b.method("_on_ScrollEnemyList_entry_focused", &BestiaryPage::_on_ScrollEnemyList_entry_focused);
}

ListPage* BestiaryPage::get_list() const { return get_node_as<ListPage>("%ScrollEnemyList"); }

// Numbers start at 1, so 0 is free to mean unknown, and _entry() answers it with null.
int64_t BestiaryPage::number_of(const std::string& enemy_id) const {
    const auto it = _numbers.find(enemy_id);
    return it == _numbers.end() ? 0 : it->second;
}

const BestiaryPage::Entry* BestiaryPage::_entry(int64_t number) const {
    return number >= 1 && number <= int64_t(_entries.size()) ? &_entries[size_t(number - 1)] : nullptr;
}

bool BestiaryPage::is_listed(const std::string& enemy_id, const eng::Dictionary& enemy_data) {
    if (enemy_id == PLACEHOLDER_ROW) return false;
    const eng::Value notes = enemy_data.get("notes", "");
    // The mark is found inside longer notes as well, in lower case only. A row without notes is
    // listed.
    return notes.to_string().find(NOT_LISTED_MARK) == std::string::npos;
}

void BestiaryPage::refresh_page() {
    ListPage* list = get_list();
    CSVDBLoader* tables = CSVDBLoader::singleton();
    if (!list || !tables) return;
    // Read only: the table is the one every other reader sees.
    const eng::Dictionary table = tables->get_db(TABLE);
    _items.clear();
    // Two passes put ordinary enemies first and bosses after them, each group in table order. As
    // numbers are handed out along the way, the first refresh numbers the bosses last.
    for (const bool bosses : {false, true})
        for (const auto& [key, row] : table) {
            const std::string id = key.to_string();
            if (id.starts_with(BOSS_PREFIX) != bosses) continue;
            if (row.type() != eng::ValueType::DICTIONARY) {
                eng::log_error(eng::cat("BestiaryPage: ", TABLE, " row ", id, " is no row"));
                continue;
            }
            if (is_listed(id, row.to_dictionary())) _add_enemy_bestiary_btn(id, row.to_dictionary());
        }
    // The buttons are named and disabled after this call because it is what creates the entries;
    // list positions are then led back to enemies through their numbers.
    list->rebuild(_items, std::nullopt, false);
    for (size_t i = 0; i < list->entry_count(); ++i)
        if (const Entry* e = _entry(list->id_at(i)))
            if (eng::Button* button = list->entry_at(i)) {
                button->set_name(eng::cat(ENTRY_PREFIX, e->id));
                button->set_disabled(!e->defeated);
            }
    _items.clear();
    // With no entry there is nothing to focus, so no handler would clear the detail side.
    if (list->entry_count() == 0) _reset_detail();
}

void BestiaryPage::_add_enemy_bestiary_btn(const std::string& enemy_id, const eng::Dictionary& enemy_data) {
    // An enemy seen in an earlier refresh keeps its number and just gets its row and defeat state
    // renewed. One first seen later takes the next free number, even if its place in the list is
    // further up.
    int64_t number = number_of(enemy_id);
    if (number == 0) {
        number = ++current_enemy_added_btn;
        _numbers.emplace(enemy_id, number);
        _entries.resize(size_t(number));
    }
    Entry& entry = _entries[size_t(number - 1)];
    entry.id = enemy_id;
    entry.row = enemy_data;
    // The key alone decides, whatever count is stored under it.
    entry.defeated = enemies_deaths().has(enemy_id);
    const std::string name = eng::tr(enemy_data.get("name", "").to_string());
    if (!entry.defeated) eng::log_debug(eng::cat("enemy left to defeat: ", name));
    _items.push_back({number, entry.defeated ? name : std::string(UNKNOWN)});
}

void BestiaryPage::_on_ScrollEnemyList_entry_focused(int64_t number) {
    if (const Entry* e = _entry(number)) _on_enemy_bestary_focus_entered(e->id, e->row);
}

// Also the fallback for what follows: the focus handler overwrites just the fields it has good
// values for, and the rest keep these placeholders.
void BestiaryPage::_reset_detail() {
    if (auto* kills = get_node_as<eng::CanvasItem>("%HBxNumDeathsEnemy")) kills->set_visible(false);
    if (auto* portrait = get_node_as<eng::TextureRect>("%LblEnemyPortrait"))
        portrait->set_texture(eng::Texture::load_or_placeholder(portrait_path("")));
    set_label(this, "%LblEnemyDesc", NO_VALUE);
    for (const Stat& stat : STATS) set_label(this, stat.label, stat.unknown);
    set_label(this, "%LblEnemyDrop1", NO_VALUE);
    set_label(this, "%LblEnemyDrop2", NO_VALUE);
    set_label(this, "%LblNumEnemy", "");
    if (eng::Node* icons = get_node_or_null("%GridEnemyAttrbs")) free_children(icons);
}

void BestiaryPage::_on_enemy_bestary_focus_entered(const std::string& enemy_id, const eng::Dictionary& enemy_data) {
    _reset_detail();
    const int64_t number = number_of(enemy_id);
    const Entry* entry = _entry(number);
    // Runs after the reset, so an undefeated enemy shows unknowns and not the details of the one
    // focused before it.
    if (!entry || !entry->defeated) return;

    if (auto* portrait = get_node_as<eng::TextureRect>("%LblEnemyPortrait"))
        portrait->set_texture(eng::Texture::load_or_placeholder(portrait_path(enemy_id)));
    set_label(this, "%LblEnemyDesc", eng::tr(upper(enemy_id) + "_DESC"));
    if (auto* kills = get_node_as<eng::CanvasItem>("%HBxNumDeathsEnemy")) kills->set_visible(true);
    const eng::Value count = enemies_deaths().get(enemy_id);
    set_label(this, "%LblNumDeathsEnemy", count.type() == eng::ValueType::INT ? eng::format_text("%d", {count}) : UNKNOWN);
    for (const Stat& stat : STATS) {
        const eng::Value v = enemy_data.get(stat.column);
        if (v.type() == eng::ValueType::INT) set_label(this, stat.label, eng::format_text(stat.shown, {v}));
        else
            eng::log_error(eng::cat("BestiaryPage: ", TABLE, " row ", enemy_id, " has ", stat.column, " ", v, ", no whole number"));
    }
    set_label(this, "%LblNumEnemy", eng::format_text("#%d", {number}));
    const std::array<std::string, 2> drops = drop_lines(enemy_data.get("drop", NO_LIST));
    set_label(this, "%LblEnemyDrop1", drops[0]);
    set_label(this, "%LblEnemyDrop2", drops[1]);
    if (eng::Node* grid = get_node_or_null("%GridEnemyAttrbs")) fill_attr_icons(grid, enemy_data);
}

void BestiaryPage::fill_attr_icons(eng::Node* row, const eng::Dictionary& enemydata) {
    if (!row) return;
    free_children(row);
    // The icons arrive without a parent; adding them to the row hands them to the scene tree.
    for (AttrbIconElemental* icon : _get_attr_icons_nodes(enemydata)) row->add_child(icon);
}

std::array<std::string, 2> BestiaryPage::drop_lines(const eng::Value& drop) {
    std::array<std::string, 2> lines{NO_VALUE, NO_VALUE};
    if (drop.type() != eng::ValueType::STRING) {
        eng::log_error(eng::cat("BestiaryPage: drop cell ", drop, " is no list"));
        return lines;
    }
    const std::vector<Drop::Entry> entries = Drop::parse_list(drop.to_string());
    int64_t total = 0;
    // The weight of "none" counts towards the total though it gets no line. Weights of 50 for
    // "none", 30 and 20 total 100, so the lines read 30.00% and 20.00%.
    for (const Drop::Entry& e : entries) total += e.second;
    // A cell whose weights are all 0 drops nothing; there is no share to show.
    if (total <= 0) return lines;
    size_t at = 0;
    for (const auto& [key, weight] : entries) {
        if (key == "none") continue;
        // The first two drops in cell order are shown, not the two likeliest; unused lines keep
        // NO_VALUE.
        if (at == SHOWN_DROPS) break;
        lines[at++] = eng::format_text("%.2f%% - %s", {double(weight) / double(total) * 100.0, drop_title(key)});
    }
    return lines;
}

std::string BestiaryPage::portrait_path(const std::string& enemy_id) {
    const std::string fallback = eng::cat(PORTRAITS_DIR, DEFAULT_PORTRAIT);
    // The reset passes an empty name to get the default picture, so this case is not logged.
    if (enemy_id.empty()) return fallback;
    // The name becomes part of a file path, so it is checked before the path is put together.
    if (!VarsGlobal::is_plain_name(enemy_id)) {
        eng::log_error(eng::cat("BestiaryPage: \"", enemy_id, "\" is no plain name; the default portrait shows"));
        return fallback;
    }
    const std::string own = eng::cat(PORTRAITS_DIR, portrait_file(enemy_id));
    return eng::ResourceLoader::exists(own) ? own : fallback;
}

std::vector<AttrbIconElemental*> BestiaryPage::_get_attr_icons_nodes(const eng::Dictionary& enemydata) {
    std::vector<AttrbIconElemental*> icons;
    for (const AttrColumn& c : ATTR_COLUMNS) {
        const eng::Value cell = enemydata.get(c.column, NO_LIST);
        if (cell.type() != eng::ValueType::STRING) {
            eng::log_error(eng::cat("BestiaryPage: ", c.column, " cell ", cell, " is no list of elements"));
            // Only this column is given up; the others still yield their icons, in the order of
            // ATTR_COLUMNS.
            continue;
        }
        for (const eng::Value& name : ElementalCircuits::split_elements(cell.to_string()))
            if (AttrbIconElemental* icon = _get_attr_icon(int64_t(c.type), name.to_string())) icons.push_back(icon);
    }
    return icons;
}

// Returns an icon the caller must take over, or null when the element is unknown or the scene does
// not yield one. The name is raised to capitals for the lookup, so "fire" is sought as "FIRE".
AttrbIconElemental* BestiaryPage::_get_attr_icon(int64_t type_attr, const std::string& attr) {
    const std::optional<int> element =
        VarsGlobal::is_plain_name(attr) ? GVar::value_of(GVar::Enum::ATTRB_ELEMENTAL, upper(attr)) : std::nullopt;
    if (!element) {
        eng::log_error(eng::cat("BestiaryPage: \"", attr, "\" is no element"));
        return nullptr;
    }
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(ATTRB_ICON_SCENE);
    eng::Node* node = scene ? scene->instance() : nullptr;
    auto* icon = dynamic_cast<AttrbIconElemental*>(node);
    if (!icon) {
        // A scene with another root type was still instantiated and has no parent to free it, so
        // it is deleted here.
        if (node) eng::delete_object(node);
        return nullptr;
    }
    // Both fields are set before fill_attr_icons() adds the icon to the tree, so they are in place
    // when it enters.
    icon->type = type_attr;
    icon->attrb_elemental = *element;
    return icon;
}

ENG_REGISTER_SCRIPT(BestiaryPage, "src/ui/pause_menu/bestiary_page");

} // namespace qv
