#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/object.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

// The play-through record `game_data`, the handles to the live room, the unsaved state of the
// play-through and the story flags. Everything reads and writes it directly.
class VarsGlobal : public eng::Node {
    ENG_CLASS(VarsGlobal, eng::Node)
public:
    static constexpr int MAX_LEVEL = 255;
    static constexpr int SET_COUNT = 4;    // equipment and circuit sets
    static constexpr int SLOT_COUNT = 4;   // accessory, head, body, feet
    static constexpr const char* MEDALLION_FLAG_PREFIX = "medallion_order_";
    static constexpr const char* DEFAULT_MEDALLION_ORDER = "Si.H.S.O.N.Fe.Cl";

    // --- the play-through record (saved whole); keys and defaults: default_game_data()
    eng::Dictionary game_data;

    // --- the live room; each reads as null once its node is gone
    eng::ObjectRef<eng::Node> GameScenario;
    eng::ObjectRef<eng::Node> GameInterface;
    eng::ObjectRef<eng::Node> Player;

    // --- state of this run that is never saved
    int64_t selected_slot = 0;
    std::string selected_stage = "vask";
    std::string current_player_char = "voduvez";
    bool respawned_savestatue_no_hp_item = false;
    std::string current_building_door;
    std::string current_room_changer;
    eng::Array flags; // unsaved story flags (any type but 0)
    // Seconds left of each timed buff; above 0 means it runs.
    eng::Dictionary buffs{{"ATK", 0.0}, {"DEF", 0.0}, {"INT", 0.0}, {"LCK", 0.0}};
    eng::Dictionary mods_installed_info;
    bool on_console = false;
    bool alchemy_equip_disabled = false;
    bool inventory_disabled = false;
    bool map_button_disabled = false;
    int64_t reached_ending = -1; // 0 to 3 once the story reached an ending

    VarsGlobal();
    ~VarsGlobal() override;
    static void bind_members(eng::ClassBinder<VarsGlobal>& b);
    // The live singleton, or null when none exists.
    static VarsGlobal* singleton();

    void _ready() override;

    // --- the record
    // A new record of defaults: new lists and dictionaries every time.
    static eng::Dictionary default_game_data();
    // Back to a fresh play-through. Keeps the unsaved flags, the handles, the selected slot and
    // stage and the menu locks.
    void reset_data();
    // A record that comes from outside (a save, the cloud, the clipboard) must have the value type
    // of every key it holds; a wrong type is ERR_INVALID_PARAMETER with `why` naming the key.
    // Missing keys are allowed (older records) and unknown keys are left alone.
    static eng::Error validate_game_data(const eng::Dictionary& record, std::string* why = nullptr);
    // Every check of a record from outside, in place: the types above and room paths (a room
    // path that is not a room scene under stages/, or with `stage` given under stages/<stage>/,
    // is ERR_INVALID_PARAMETER too) refuse it; room paths are normalised, and a number outside
    // its sane range is brought into it (a list entry or a dictionary key out of range is left
    // out), with an error line naming the key, while the rest of the record stays.
    static eng::Error check_game_data(eng::Dictionary& record, std::string* why = nullptr, const std::string& stage = "");
    // The room rule of check_game_data for one key of a record about to be changed to: the path
    // must name a room scene under stages/ (under stages/<stage>/ with a stage); an empty one
    // is refused here too. `why` says what is wrong.
    static bool check_room_path(const eng::Dictionary& record, const char* key, const std::string& stage = "",
                                std::string* why = nullptr);
    // check_game_data on a copy, then makes it `game_data`: missing keys get their defaults and
    // whole numbers under real-valued keys become reals. A refused record leaves `game_data` as
    // it was.
    eng::Error set_game_data(const eng::Dictionary& record, std::string* why = nullptr, const std::string& stage = "");
    const eng::Dictionary& get_game_data() const { return game_data; }

    // --- story flags: type 0 is saved in the record, any other type lives in `flags`
    void add_flag(const std::string& flag, int64_t type = 0);
    bool has_flag(const std::string& flag, int64_t type = 0) const;
    void erase_flag(const std::string& flag, int64_t type = 0);
    bool has_item_inv(int64_t itemid) const;

    // --- equipment sets
    // `player_current_set`, or 0 when the record holds no valid set.
    int64_t get_current_set() const;
    // The EQUIPMENT value worn in a slot (0 accessory .. 3 feet) of the current set, -1 for none.
    int64_t get_equipped(int slot) const;
    bool is_equipped(int slot, GVar::EQUIPMENT item) const { return get_equipped(slot) == int64_t(item); }
    // The four entries of a per-set key (`player_equip_0`, `player_ec_alloy_selected`, ...), one
    // per set; made anew with -1 in every set, logged, when the record holds anything else.
    eng::Array get_set_list(const std::string& key);
    // The current set's entry of a per-set key, -1 when it is no whole number.
    int64_t get_set_choice(const std::string& key) const;

    // --- levels and statistics
    // Adds experience; true when at least one level was gained. A gain that passes several
    // thresholds gives every level it passes, with each level's gains.
    bool add_exp(int64_t expval);
    // Total experience at which the next level is reached: 2n + 5n^2 + 3n^3, n = lvl + 1.
    int64_t get_exp_required() const;
    int64_t get_exp_next() const;
    // stat "atk", "def" or "int"; get_val 0 base, 1 equipment, 2 both.
    int64_t get_stat(const std::string& stat, int64_t get_val = 2, bool ret_zero_neg = true) const;
    void set_diff_stats(int64_t diff = 1);

    // --- map, medallions, records from JSON, version
    // Share of the stage's map cells in percent for that many visited cells; 0 when the stage
    // has no map scene or its map has no cells.
    double get_map_percentage(int64_t total_visited_tiles = 0) const;
    // "stages/<stage>/map" for a stage named by lower-case letters, digits and underscores only;
    // "" for any other name, which has no map.
    static std::string stage_map_path(const std::string& stage);
    // Only such names ([a-z0-9_]+) are joined into a content path: a row or a record could hold
    // "../" or a drive.
    static bool is_plain_name(const std::string& name);
    std::string get_medallion_order() const;
    // The order that a save name deals: the symbols shuffled with the name as seed text.
    static std::string medallion_order_for(std::string_view save_name);
    // Repairs, in place, a record that went through JSON (every number a real, every key a text)
    // and returns it.
    static eng::Dictionary get_dict_parsed_fixed(eng::Dictionary dict);
    // "early_access", "beta" or "stable" by the build's features.
    static std::string get_version_status();

private:
    eng::Node* _get_game_scenario() const { return GameScenario.get(); }
    void _set_game_scenario(eng::Node* n) { GameScenario = n; }
    eng::Node* _get_game_interface() const { return GameInterface.get(); }
    void _set_game_interface(eng::Node* n) { GameInterface = n; }
    eng::Node* _get_player() const { return Player.get(); }
    void _set_player(eng::Node* n) { Player = n; }
    void _set_game_data_property(const eng::Dictionary& record) { set_game_data(record); }
    eng::Dictionary _get_dict_parsed_fixed(const eng::Dictionary& dict) const { return get_dict_parsed_fixed(dict); }
    std::string _get_version_status() const { return get_version_status(); }
    int64_t _group_count(const char* group) const;
};

} // namespace qv
