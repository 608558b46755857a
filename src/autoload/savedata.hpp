#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Save files of play-throughs under user://saves, one per stage, slot and kind (normal or quick),
// in the engine's binary value format. Every write replaces the file atomically, so a failed
// save leaves the previous one loadable. Normal saves are mirrored to the cloud game services
// while the player is signed in.
class Savedata : public eng::Node {
    ENG_CLASS(Savedata, eng::Node)
public:
    static constexpr int SLOT_COUNT = 3;
    static constexpr const char* SAVE_DIR = "user://saves";
    static constexpr const char* GAME_VERSION = "1.0.0";
    // A readable save that belongs to another stage or is the other kind (quick or normal): what
    // load_game answers for it, apart from a damaged or hostile file.
    static constexpr eng::Error ERR_SAVE_MISMATCH = eng::Error::ERR_UNAUTHORIZED;

    Savedata();
    ~Savedata() override;
    static void bind_members(eng::ClassBinder<Savedata>& b);
    static Savedata* singleton();

    void _ready() override;

    // "user://saves/vask-0.quenvarsave", "user://saves/vask-quick-0.quenvarsave"; empty for a slot
    // out of range or a stage text that is not a plain name.
    static std::string save_path(int64_t slot, const std::string& stage, bool quick = false);

    // The file content for the live record.
    eng::Dictionary serialize_data(bool quick_save = false) const;
    eng::Error save_game(int64_t slot, const std::string& stage, const std::string& save_name, bool quicksave = false,
                         bool savesnapshot = true);
    // Selected slot and stage, the record's own save name.
    eng::Error save_game(bool quicksave = false);
    // Outside debug builds a file of another stage than the selected one, or of the other kind,
    // gives ERR_SAVE_MISMATCH. Room paths must lie under stages/<selected stage>/.
    eng::Error load_game(int64_t slot, const std::string& stage, bool quickload = false);
    bool game_exists(int64_t slot, const std::string& stage, bool is_quicksave = false) const;
    eng::Error delete_game(int64_t slot, const std::string& stage, bool is_quicksave = false);
    eng::Dictionary get_game_resume(int64_t slot, const std::string& stage) const;
    void update_flag_game(const std::string& new_flag);
    void increase_death_counter();
    // A cloud restore: the record, checked (its rooms under stages/<stage>/), becomes the slot's
    // normal save and the live record; the slot's quick save, of the play-through it replaces,
    // goes. A refused record writes nothing.
    eng::Error replace_gamedata_to_savefile(const eng::Dictionary& gamedata, int64_t slot = 0,
                                            const std::string& stage = "vask");

    // Reads and checks a save's bytes: the decoder's code for a damaged or foreign file,
    // ERR_INVALID_PARAMETER for missing or mistyped keys, a bad record or a room path that is
    // not a room scene under stages/. `out` is replaced only on success, with room paths
    // normalised and numbers held to their ranges (VarsGlobal::check_game_data).
    static eng::Error parse_save(std::span<const uint8_t> bytes, eng::Dictionary& out, std::string* why = nullptr);
    // The checks of parse_save for a bare record (a cloud restore), in place; with a stage, its
    // room paths must lie under stages/<stage>/.
    static eng::Error check_record(eng::Dictionary& record, const std::string& stage = "", std::string* why = nullptr);

    // Whether normal saves are uploaded as cloud snapshots (the sign-in answer sets it).
    bool snapshots_enabled() const { return _snapshots_enabled; }

private:
    // `changes` are laid over a dictionary inside `content` as it is encoded (none by default).
    eng::Error _write(const std::string& path, const eng::Dictionary& content,
                      const eng::DictionaryOverlay& changes = {}) const;
    eng::Error _read(const std::string& path, eng::Dictionary& out) const;
    void _upload_snapshot(int64_t slot, const std::string& stage, const eng::Dictionary& record);
    void _on_sign_in_result(bool signed_in) { _snapshots_enabled = signed_in; }
    void _on_snapshot_saved(int64_t error, const std::string& name);

    eng::Error _save_full(int64_t slot, const std::string& stage, const std::string& name, bool quick, bool snap) {
        return save_game(slot, stage, name, quick, snap);
    }

    bool _snapshots_enabled = false;
};

} // namespace qv
