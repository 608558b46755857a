/*
 * Writes the play-through to one file per stage, slot and kind of save, and reads it back into
 * VarsGlobal. Saving goes through serialize_data and _write, loading through _read and parse_save,
 * so what comes from disk is checked before the live record is touched. Paths come from save_path,
 * whose empty result means that the slot or stage was refused. Some calls change only one value in
 * the stored file and leave unsaved progress out of it. After a full save, the record may also go
 * to the cloud service as a snapshot.
 */
#include "src/autoload/savedata.hpp"

#include <cstdio>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/text_case.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

eng::ObjectID g_singleton;

using eng::Error;

// A stage name becomes part of a file name, so it may hold no separator, colon or null character
// and may not be a directory reference. "vask" passes, "a/b" does not.
bool plain_stage_name(const std::string& stage) {
    if (stage.empty() || stage == "." || stage == "..") return false;
    for (char c : stage)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

// Sets the reason when the caller wants one and gives back the error, so a failed check can be
// left in a single return.
Error refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return Error::ERR_INVALID_PARAMETER;
}

} // namespace

Savedata::Savedata() {
    g_singleton = get_instance_id();
    set_name("Savedata");
}

Savedata::~Savedata() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

Savedata* Savedata::singleton() { return dynamic_cast<Savedata*>(eng::ObjectDB::get(g_singleton)); }

void Savedata::bind_members(eng::ClassBinder<Savedata>& b) {
    b.method("serialize_data", &Savedata::serialize_data, {eng::Value(false)});
    // save_game has two overloads, and its address alone does not say which is meant; the bound
    // name goes to _save_full.
    b.method("save_game", &Savedata::_save_full, {eng::Value(false), eng::Value(true)});
    b.method("load_game", &Savedata::load_game, {eng::Value(false)});
    b.method("game_exists", &Savedata::game_exists, {eng::Value(false)});
    b.method("delete_game", &Savedata::delete_game, {eng::Value(false)});
    b.method("get_game_resume", &Savedata::get_game_resume);
    b.method("update_flag_game", &Savedata::update_flag_game);
    b.method("increase_death_counter", &Savedata::increase_death_counter);
    b.method("replace_gamedata_to_savefile", &Savedata::replace_gamedata_to_savefile,
             {eng::Value(0), eng::Value("vask")});
}

void Savedata::_ready() {
    eng::CloudGameServices& cloud = eng::cloud_services();
    // Without a running cloud service nothing is connected, and saving works on local files alone.
    if (!cloud.is_running()) return;
    cloud.connect("sign_in_result", eng::callable_mp(this, &Savedata::_on_sign_in_result));
    cloud.connect("snapshot_saved", eng::callable_mp(this, &Savedata::_on_snapshot_saved));
    _snapshots_enabled = cloud.get_sign_in_state() == eng::SignInState::SIGNED_IN;
    // Asked after the connections are made, so that an answer given at once still reaches the
    // handler.
    cloud.query_signed_in();
}

// Slot 1 of "vask" gives "vask-1.quenvarsave" in SAVE_DIR, and its quick save
// "vask-quick-1.quenvarsave". Slots run from 0 to SLOT_COUNT - 1. Callers that write or delete
// must test for the empty result first.
std::string Savedata::save_path(int64_t slot, const std::string& stage, bool quick) {
    if (slot < 0 || slot >= SLOT_COUNT || !plain_stage_name(stage)) return {};
    return eng::cat(SAVE_DIR, "/", stage, quick ? "-quick" : "", "-", slot, ".quenvarsave");
}

// The keys and their types have to match the table in parse_save, or the file written here would
// be refused on loading. A missing VarsGlobal or ThermalBar leaves empty or inactive values in
// place, so every key is present in any case.
eng::Dictionary Savedata::serialize_data(bool quick_save) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    bool thermal_active = false;
    std::string thermal_type;
    if (ThermalBar* bar = ThermalBar::singleton()) {
        thermal_active = bar->is_active();
        thermal_type = bar->type;
    }
    return eng::Dictionary{
        {"game_version", GAME_VERSION},
        {"game_version_status", VarsGlobal::get_version_status()},
        {"quick_save", quick_save},
        {"stage_name", vars ? vars->selected_stage : std::string()},
        {"thermal_bar_is_active", thermal_active},
        {"thermal_bar_type", thermal_type},
        {"game_data", vars ? vars->game_data : eng::Dictionary()},
    };
}

Error Savedata::_write(const std::string& path, const eng::Dictionary& content,
                       const eng::DictionaryOverlay& changes) const {
    std::vector<uint8_t> bytes;
    // Encoding comes before any work on the disk; content that cannot be encoded leaves the old
    // file as it was.
    if (Error e = eng::encode_value(content, bytes, changes); e != Error::OK) return e;
    // An error from making the directory counts only if the directory is not there afterwards.
    if (Error e = eng::make_dir_recursive(SAVE_DIR); e != Error::OK && !eng::dir_exists(SAVE_DIR)) return e;
    return eng::write_file_atomic(path, bytes);
}

Error Savedata::_read(const std::string& path, eng::Dictionary& out) const {
    // An empty slot is an ordinary case and is reported without a warning; only a file that exists
    // and is refused gets logged.
    if (!eng::file_exists(path)) return Error::ERR_FILE_NOT_FOUND;
    std::vector<uint8_t> bytes;
    if (Error e = eng::read_file(path, bytes); e != Error::OK) return e;
    std::string why;
    Error e = parse_save(bytes, out, &why);
    if (e != Error::OK) eng::log_warning(eng::cat("Savedata: ", path, " refused: ", why));
    return e;
}

Error Savedata::check_record(eng::Dictionary& record, const std::string& stage, std::string* why) {
    return VarsGlobal::check_game_data(record, why, stage);
}

// Checks from the outside in: decodable, a dictionary, all keys present with the right type, and
// last the game record itself. `out` is set only when everything passed, so after an error the
// caller still has its old value.
Error Savedata::parse_save(std::span<const uint8_t> bytes, eng::Dictionary& out, std::string* why) {
    eng::Value decoded;
    if (Error e = eng::decode_value(bytes, decoded); e != Error::OK) {
        if (why) *why = eng::cat("not a readable save (", eng::error_name(e), ")");
        return e;
    }
    if (decoded.type() != eng::ValueType::DICTIONARY) return refuse(why, "the content is not a dictionary");
    eng::Dictionary content = decoded.to_dictionary();
    struct Field {
        const char* key;
        eng::ValueType type;
    };
    // Each key listed here is required, and its type must match exactly; keys that are not listed
    // are let through. A new entry would therefore refuse the saves written before it existed.
    static constexpr Field fields[] = {
        {"game_version", eng::ValueType::STRING},       {"game_version_status", eng::ValueType::STRING},
        {"quick_save", eng::ValueType::BOOL},           {"stage_name", eng::ValueType::STRING},
        {"thermal_bar_is_active", eng::ValueType::BOOL}, {"thermal_bar_type", eng::ValueType::STRING},
        {"game_data", eng::ValueType::DICTIONARY},
    };
    for (const Field& f : fields) {
        const eng::Value* v = content.find(f.key);
        if (!v) return refuse(why, eng::cat("missing key ", f.key));
        if (v->type() != f.type)
            return refuse(why, eng::cat(f.key, " should be ", eng::value_type_name(f.type), ", not ",
                                        eng::value_type_name(v->type())));
    }
    eng::Dictionary record = content.get("game_data").to_dictionary();
    if (Error e = check_record(record, "", why); e != Error::OK) return e;
    out = content;
    return Error::OK;
}

Error Savedata::save_game(bool quicksave) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return Error::ERR_UNCONFIGURED;
    return save_game(vars->selected_slot, vars->selected_stage, vars->game_data.get("save_name").to_string(), quicksave);
}

Error Savedata::save_game(int64_t slot, const std::string& stage, const std::string& save_name, bool quicksave,
                          bool savesnapshot) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return Error::ERR_UNCONFIGURED;
    const std::string path = save_path(slot, stage, quicksave);
    if (path.empty()) return Error::ERR_INVALID_PARAMETER;

    // The file gets the record as it will be after the save: the live one with the two changes
    // laid over it as it is written. The live record only takes them once the file is safely in
    // place, so a failed save moves no play time.
    Stopwatch* watch = Stopwatch::singleton();
    // With 60000 ms in the record and 5000 on a running stopwatch, the file gets 65000. A stopped
    // watch adds nothing.
    const double counted = watch && watch->is_active ? watch->millis_elapsed : 0.0;
    const eng::Dictionary::Entry changes[] = {
        {"millis_elapsed", vars->game_data.get("millis_elapsed").to_real() + counted},
        {"save_name", save_name},
    };
    const eng::Dictionary content = serialize_data(quicksave);

    const Error e = _write(path, content, {&vars->game_data, changes});
    if (e != Error::OK) {
        eng::log_error(eng::cat("Savedata: cannot write ", path, ": ", eng::error_name(e)));
        return e;
    }
    // The time counted above is now part of the live record, so a running stopwatch is started
    // anew; otherwise the next save would add the same stretch again.
    for (const auto& [key, value] : changes) vars->game_data.set(key, value);
    if (watch && watch->is_active) watch->start();
    // Comes after the loop above, so the snapshot carries the new play time and name. A quick save
    // is never uploaded.
    if (!quicksave && savesnapshot && _snapshots_enabled) _upload_snapshot(slot, stage, vars->game_data);
    return Error::OK;
}

void Savedata::_upload_snapshot(int64_t slot, const std::string& stage, const eng::Dictionary& record) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The share of the map is worked out from the number of visited tiles, not from the tiles
    // themselves.
    const double percent = vars ? vars->get_map_percentage(int64_t(record.get("visited_tiles").to_array().size())) : 0.0;
    char percent_text[64];
    // 42.5 is written as "42.50% " in the description, while the progress below is cut to the
    // whole number 42.
    std::snprintf(percent_text, sizeof percent_text, "%.2f%% ", percent);
    eng::SnapshotMetadata meta;
    // _on_snapshot_saved builds the same "stage_slot" name, such as "vask_0", to recognise its own
    // upload; change both together.
    meta.name = eng::cat(stage, "_", slot);
    meta.description = eng::cat(record.get("save_name").to_string(), " ", record.get("current_area_title").to_string(),
                                " ", percent_text);
    meta.played_time_msec = Stopwatch::convert_to_milli_int(record.get("millis_elapsed").to_real());
    meta.progress = int64_t(percent);
    const Error e = eng::cloud_services().save_snapshot(meta, eng::to_json(record));
    // A failed upload is only logged: the local file is already written, and the save counts as
    // done.
    if (e != Error::OK) eng::log_warning(eng::cat("Savedata: snapshot upload failed: ", eng::error_name(e)));
}

void Savedata::_on_snapshot_saved(int64_t error, const std::string& name) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || error != 0) return;
    // The answer may come after the player has moved to another slot or stage; the notice is shown
    // only for the one now selected.
    if (name != eng::cat(vars->selected_stage, "_", vars->selected_slot)) return;
    if (eng::Node* ui = vars->GameInterface.get()) ui->call_if_exists("show_notif_item_obtained", "SAVEDATABACKED");
}

Error Savedata::load_game(int64_t slot, const std::string& stage, bool quickload) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return Error::ERR_UNCONFIGURED;
    const std::string path = save_path(slot, stage, quickload);
    if (path.empty()) return Error::ERR_INVALID_PARAMETER;
    eng::Dictionary content;
    if (Error e = _read(path, content); e != Error::OK) return e;
    // Outside debug, the content must agree with what was asked for, so a file renamed from
    // another stage or from a quick save is refused. Both tests come before the live record
    // changes.
    if (!Features::check("debug")) {
        if (content.get("stage_name").to_string() != vars->selected_stage) return ERR_SAVE_MISMATCH;
        if (content.get("quick_save").to_bool() != quickload) return ERR_SAVE_MISMATCH;
    }
    std::string why;
    // From here on the live record may change; the thermal bar and the player character follow
    // only once the record was accepted.
    if (Error e = vars->set_game_data(content.get("game_data").to_dictionary(), &why, vars->selected_stage); e != Error::OK) {
        eng::log_warning(eng::cat("Savedata: ", path, " refused: ", why));
        return e;
    }
    if (content.get("thermal_bar_is_active").to_bool())
        if (ThermalBar* bar = ThermalBar::singleton()) bar->start(content.get("thermal_bar_type").to_string());
    vars->current_player_char = vars->game_data.get("character").to_string();
    return Error::OK;
}

bool Savedata::game_exists(int64_t slot, const std::string& stage, bool is_quicksave) const {
    const std::string path = save_path(slot, stage, is_quicksave);
    return !path.empty() && eng::file_exists(path);
}

Error Savedata::delete_game(int64_t slot, const std::string& stage, bool is_quicksave) {
    const std::string path = save_path(slot, stage, is_quicksave);
    if (path.empty()) return Error::ERR_INVALID_PARAMETER;
    // Nothing to delete is an error of its own, so a caller can tell an empty slot from a failed
    // removal.
    if (!eng::file_exists(path)) return Error::ERR_FILE_NOT_FOUND;
    return eng::remove_file(path);
}

// Reads the file for a slot menu without touching the live record. An empty dictionary stands for
// a slot with no readable save.
eng::Dictionary Savedata::get_game_resume(int64_t slot, const std::string& stage) const {
    eng::Dictionary content;
    if (_read(save_path(slot, stage), content) != Error::OK) return {};
    const eng::Dictionary record = content.get("game_data").to_dictionary();
    const std::string area = record.get("current_area_title").to_string();
    std::string shown = eng::tr(area);
    // A title that comes back from tr unchanged is taken to have no translation, and is made
    // presentable with capitalize instead.
    if (shown == area) shown = eng::capitalize(area);
    return eng::Dictionary{
        {"save_name", record.get("save_name", "").to_string()},
        {"scenario_name", shown},
        {"millis_elapsed", record.get("millis_elapsed", 0.0).to_real()},
        {"total_visited_rooms", int64_t(record.get("visited_rooms").to_array().size())},
        {"total_visited_tiles", int64_t(record.get("visited_tiles").to_array().size())},
    };
}

// Puts one flag into the stored save without saving the rest. If the file holds flags a and the
// live record a and b, adding c leaves a and c in the file and a, b and c in the live record.
void Savedata::update_flag_game(const std::string& new_flag) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const std::string path = save_path(vars->selected_slot, vars->selected_stage);
    if (path.empty() || !eng::file_exists(path)) {
        // With no save file yet, the flag lives in the live record alone until the next save
        // writes it.
        vars->add_flag(new_flag);
        return;
    }
    eng::Dictionary content;
    if (_read(path, content) != Error::OK) return;
    eng::Dictionary record = content.get("game_data").to_dictionary();
    eng::Array stored = record.get("flags").to_array();
    if (stored.has(new_flag)) return;
    stored.push_back(new_flag);
    // The array goes back into the record and the record into the content, so the change reaches
    // the file even where a value taken out is a copy.
    record.set("flags", stored);
    content.set("game_data", record);
    if (Error e = _write(path, content); e != Error::OK) {
        eng::log_error(eng::cat("Savedata: cannot store flag ", new_flag, ": ", eng::error_name(e)));
        return;
    }
    // The live record follows only after the write, so a failed write leaves the flag in neither
    // place.
    vars->add_flag(new_flag);
}

void Savedata::increase_death_counter() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    // The live count goes up first and stands even if there is no file or the write fails. The
    // stored count is raised as well, so that loading the last save after a death does not lose
    // it.
    vars->game_data.set("total_deaths", vars->game_data.get("total_deaths").to_int() + 1);
    const std::string path = save_path(vars->selected_slot, vars->selected_stage);
    if (path.empty() || !eng::file_exists(path)) return;
    eng::Dictionary content;
    if (_read(path, content) != Error::OK) return;
    eng::Dictionary record = content.get("game_data").to_dictionary();
    // Adds one to the file's own count and does not copy the live one: 3 in the file and 5 in
    // memory become 4 and 6.
    record.set("total_deaths", record.get("total_deaths", 0).to_int() + 1);
    content.set("game_data", record);
    if (Error e = _write(path, content); e != Error::OK)
        eng::log_error(eng::cat("Savedata: cannot store the death counter: ", eng::error_name(e)));
}

// Puts a given record into the slot and makes it the live one. It is checked, made live,
// serialized from there and written; a failure before the write leaves the file as it was.
Error Savedata::replace_gamedata_to_savefile(const eng::Dictionary& gamedata, int64_t slot, const std::string& stage) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return Error::ERR_UNCONFIGURED;
    const std::string path = save_path(slot, stage);
    if (path.empty()) return Error::ERR_INVALID_PARAMETER;
    std::string why;
    // check_record takes its record by non-const reference, so it gets a deep copy and the
    // caller's dictionary stays as it is.
    eng::Dictionary record = gamedata.duplicate(true);
    if (Error e = check_record(record, stage, &why); e != Error::OK) {
        eng::log_warning(eng::cat("Savedata: cloud record refused: ", why));
        return e;
    }
    const eng::Dictionary previous = vars->game_data;
    if (Error e = vars->set_game_data(record, &why, stage); e != Error::OK) return e;
    // serialize_data reads the live record, which is why set_game_data has to come first. It also
    // fills in the selected stage, and the next line replaces that with the stage being restored.
    eng::Dictionary content = serialize_data(false);
    content.set("stage_name", stage);
    const Error e = _write(path, content);
    // A restore that did not reach the disk must not leave a record the slot does not hold.
    if (e != Error::OK) {
        vars->game_data = previous;
        return e;
    }
    // A quick save left from the replaced play-through would be offered on the restored slot.
    if (!game_exists(slot, stage, true)) return Error::OK;
    // Done only after the new file is written, so a failed restore keeps the quick save. An error
    // returned from here means that the quick save is still there, while the restored record stays
    // in place both on disk and in memory.
    const Error gone = delete_game(slot, stage, true);
    if (gone != Error::OK)
        eng::log_error(eng::cat("Savedata: the quick save of slot ", slot, " outlived the restore: ", eng::error_name(gone)));
    return gone;
}

} // namespace qv
