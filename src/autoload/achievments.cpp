/*
 * Keeps the list of unlocked achievements on disk and passes unlocks on to the store client and
 * the cloud game services. The file is read afresh for each question about it; _read_list also
 * repairs damage, and _file_locked carries its verdict to _write_list, which refuses to write
 * while the flag is set. When the store client runs, its answer decides whether an achievement is
 * unlocked, otherwise the file's does. AchievsData is the table of known ids that obtain_ach
 * checks first.
 */
#include "src/autoload/achievments.hpp"

#include <vector>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/features.hpp"

namespace qv {

namespace {

// Held as an id, not a pointer, so singleton() looks the node up anew and does not depend on a
// stored address.
eng::ObjectID g_singleton;
using eng::Error;

// Accepts "ach" and a number of one or two digits without a leading zero: "ach7" and "ach28" pass,
// "ach07" and "ach100" do not. The upper limit is the digit count, not ACHIEVEMENT_COUNT, so
// "ach99" passes too.
bool well_formed_id(std::string_view s) {
    if (s.size() < 4 || s.size() > 5 || s.substr(0, 3) != "ach") return false;
    for (char c : s.substr(3))
        if (c < '0' || c > '9') return false;
    return s[3] != '0';
}

} // namespace

Achievments::Achievments() {
    g_singleton = get_instance_id();
    set_name("Achievments");
    for (int i = 1; i <= ACHIEVEMENT_COUNT; ++i) {
        const std::string id = eng::cat("ach", i);
        // For 3 this makes "ach3" with the keys "ACH3TITLE" and "ACH3DESC", and "cloud_ach3" as
        // its cloud id. The texts are translated later, in get_ach_data.
        AchievsData.set(id, eng::Dictionary{{"name", eng::cat("ACH", i, "TITLE")}, {"desc", eng::cat("ACH", i, "DESC")}});
        if (i != 14) cloud_ids.set(id, eng::cat("cloud_ach", i));
    }
}

Achievments::~Achievments() {
    // Cleared only while it still names this node, so destroying an older instance does not
    // unregister a newer one.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

Achievments* Achievments::singleton() { return dynamic_cast<Achievments*>(eng::ObjectDB::get(g_singleton)); }

void Achievments::bind_members(eng::ClassBinder<Achievments>& b) {
    b.property("AchievsData", &Achievments::AchievsData);
    b.method("obtain_ach", &Achievments::obtain_ach);
    b.method("is_ach_unlocked", &Achievments::is_ach_unlocked);
    b.method("get_unlocked_ach", &Achievments::get_unlocked_ach);
    b.method("get_total_achievements", &Achievments::get_total_achievements);
    b.method("get_ach_data", &Achievments::get_ach_data);
    b.method("erase_ach", &Achievments::erase_ach);
    b.method("clear_ach", &Achievments::clear_ach);
    b.signal("achievment_obtained", {"id_achievment"});
}

void Achievments::_ready() {
    // The external shooter module only exists on desktop builds.
    if (!Features::check("pc") || Features::check("console")) AchievsData.erase("ach14");

    eng::CloudGameServices& cloud = eng::cloud_services();
    if (cloud.is_running()) {
        // Connected before the query, so its answer finds the handler in place. The state read in
        // between covers a player who is already signed in.
        cloud.connect("sign_in_result", eng::callable_mp(this, &Achievments::_on_sign_in_result));
        _signed_in = cloud.get_sign_in_state() == eng::SignInState::SIGNED_IN;
        cloud.query_signed_in();
    }
    if (eng::file_exists(FILE_PATH)) {
        _read_list(); // sets a damaged file aside now rather than at the first unlock
        return;
    }
    const Error e = _write_list(eng::Array());
    if (e == Error::OK) eng::log_debug("Achievement file created and saved successfully.");
    else eng::log_debug(eng::cat("Error creating achievement file: ", int(e)));
}

bool Achievments::_cloud_signed_in() const {
    const eng::CloudGameServices& cloud = eng::cloud_services();
    // Either source is enough: the last reported result or the state the service gives now.
    return cloud.is_running() && (_signed_in || cloud.get_sign_in_state() == eng::SignInState::SIGNED_IN);
}

void Achievments::_play_sound() const {
    // Without an Audio node the unlock goes on silently.
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_achievement");
}

// Tries every offset for a byte 0x05, a four-byte length with the lowest byte first, and that many
// characters. The bytes 05 04 00 00 00 followed by "ach7" give "ach7". Damage before an entry
// therefore does not hide it, and the order of first appearance is kept.
eng::Array Achievments::salvage_ids(std::span<const uint8_t> bytes) {
    eng::Array out;
    // The bound guarantees that the four length bytes and at least one character exist, and adding
    // to i avoids the wrap-around that size() - 5 would have on a short input.
    for (size_t i = 0; i + 5 < bytes.size(); ++i) {
        if (bytes[i] != 0x05) continue;
        const uint32_t len = uint32_t(bytes[i + 1]) | uint32_t(bytes[i + 2]) << 8 | uint32_t(bytes[i + 3]) << 16 |
                             uint32_t(bytes[i + 4]) << 24;
        // The length is limited to 4 or 5 before it is added to the offset, so a corrupt huge
        // value cannot overflow the sum.
        if (len < 4 || len > 5 || i + 5 + len > bytes.size()) continue;
        const std::string_view s(reinterpret_cast<const char*>(bytes.data() + i + 5), len);
        if (well_formed_id(s) && !out.has(std::string(s))) out.push_back(std::string(s));
    }
    return out;
}

// Const for its callers, yet it may rewrite the file and change _file_locked. A missing file gives
// an empty list; an unreadable one gives an empty list and locks writing; a damaged one gives what
// could be saved from it.
eng::Array Achievments::_read_list() const {
    if (!eng::file_exists(FILE_PATH)) return {};
    std::vector<uint8_t> bytes;
    Error e = eng::read_file(FILE_PATH, bytes);
    if (e != Error::OK) {
        // Unreadable, not damaged: it may hold unlocks, so it is never written over.
        _file_locked = true;
        eng::log_debug(eng::cat("Achievements: cannot read ", FILE_PATH, ": ", int(e)));
        return {};
    }
    eng::Value decoded;
    e = eng::decode_value(bytes, decoded);
    eng::Array list;
    bool damaged = e != Error::OK || decoded.type() != eng::ValueType::ARRAY;
    if (!damaged) {
        for (const eng::Value& v : decoded.to_array().raw()) {
            // One foreign, malformed or repeated entry marks the whole file as damaged, but the
            // good entries around it are kept in their order.
            if (v.is_string() && well_formed_id(v.to_string()) && !list.has(v)) list.push_back(v);
            else damaged = true;
        }
    } else {
        list = salvage_ids(bytes);
    }
    if (!damaged) {
        _file_locked = false;
        return list;
    }
    eng::log_debug(eng::cat("Achievements: ", FILE_PATH, " is damaged (", int(e), "); kept ", list.size(), " unlocks"));
    // Keep the original aside under a name nothing else writes, then put what was read in place.
    if (eng::keep_broken_copy(FILE_PATH, bytes) != Error::OK) {
        _file_locked = true;
        return list;
    }
    // The lock must be lifted before the repaired list is written, since _write_list refuses while
    // it is set. If that write fails the lock returns, and a later clean read lifts it.
    _file_locked = false;
    if (_write_list(list) != Error::OK) _file_locked = true;
    return list;
}

Error Achievments::_write_list(const eng::Array& list) const {
    // Callers read the list first, so the flag reflects the file's latest state.
    if (_file_locked) return Error::ERR_FILE_NO_PERMISSION;
    std::vector<uint8_t> bytes;
    // Encoding comes before any file access, so a list that cannot be encoded leaves the disk
    // untouched.
    if (Error e = eng::encode_value(list, bytes); e != Error::OK) return e;
    if (Error e = eng::ensure_user_data_dir(); e != Error::OK) return e;
    return eng::write_file_atomic(FILE_PATH, bytes);
}

// This is the file's view even while the store runs, so it can differ from is_ach_unlocked.
eng::Array Achievments::get_unlocked_ach() const { return _read_list(); }

bool Achievments::is_ach_unlocked(const std::string& idach) const {
    const eng::StoreServices& store = eng::store_services();
    if (store.is_running()) {
        bool unlocked = false;
        // A failed query counts as locked.
        return store.get_achievement(idach, unlocked) == Error::OK && unlocked;
    }
    return _read_list().has(idach);
}

int64_t Achievments::get_total_achievements() const {
    const eng::StoreServices& store = eng::store_services();
    int count = 0;
    // A store that runs but cannot give its count falls through to the local table.
    if (store.is_running() && store.get_achievement_count(count) == Error::OK) return count;
    return int64_t(AchievsData.size());
}

void Achievments::obtain_ach(const std::string& idach) {
    if (!AchievsData.has(idach)) {
        eng::log_debug(eng::cat("Achievements: unknown id ", idach));
        return;
    }
    eng::StoreServices& store = eng::store_services();
    const bool store_up = store.is_running();
    if (store_up) {
        bool unlocked = false;
        if (store.get_achievement(idach, unlocked) == Error::OK && !unlocked) {
            _play_sound();
            const Error e = store.set_achievement(idach);
            eng::log_debug(eng::cat("Achievement steam ", idach, " obtain result: ", e == Error::OK ? "true" : "false"));
        }
    }
    const bool cloud_up = _cloud_signed_in();
    if (cloud_up) {
        // Sent on each call, also for an achievement already unlocked. An id without a cloud entry
        // is skipped.
        if (const eng::Value* mapped = cloud_ids.find(idach)) eng::cloud_services().unlock_achievement(mapped->to_string());
    }
    if (is_ach_unlocked(idach)) return;
    eng::Array list = _read_list();
    // Appending keeps the file in unlock order.
    list.push_back(idach);
    if (Error e = _write_list(list); e != Error::OK)
        eng::log_debug(eng::cat("Achievements: cannot save ", idach, ": ", int(e)));
    _play_sound();
    // The signal is for runs in which neither the store nor the cloud took part.
    if (!store_up && !cloud_up) emit_signal("achievment_obtained", idach);
}

eng::Dictionary Achievments::get_ach_data(const std::string& idach) const {
    eng::Dictionary out;
    if (const eng::Value* entry = AchievsData.find(idach)) {
        const eng::Dictionary d = entry->to_dictionary();
        out.set("name", eng::tr(d.get("name").to_string()));
        out.set("desc", eng::tr(d.get("desc").to_string()));
    } else {
        out.set("name", eng::cat("Achievement unknown: ", idach));
        out.set("desc", "No description.");
    }
    const std::string img = eng::cat("assets/images/achievments/", idach, ".png");
    const std::string locked = eng::cat("assets/images/achievments/", idach, "_locked.png");
    out.set("imgpath", eng::file_exists(img) ? img : std::string("assets/images/achievments/unk.png"));
    out.set("imgpath_locked", eng::file_exists(locked) ? locked : std::string("assets/images/achievments/locked.png"));
    return out;
}

void Achievments::erase_ach(const std::string& idach) {
    eng::Array list = _read_list();
    eng::StoreServices& store = eng::store_services();
    // Being unlocked in either the store or the file is enough to go on, because the two can
    // disagree.
    if (!is_ach_unlocked(idach) && !list.has(idach)) return;
    list.erase(idach);
    if (Error e = _write_list(list); e != Error::OK) eng::log_debug(eng::cat("Achievements: cannot save: ", int(e)));
    if (store.is_running() && store.clear_achievement(idach) != Error::OK)
        eng::log_debug(eng::cat("Steam ", idach, " achiev can't clear"));
    eng::log_debug(eng::cat("Achievment erased: ", idach));
}

void Achievments::clear_ach() {
    eng::StoreServices& store = eng::store_services();
    // The list of keys is a temporary: keep it alive for the loop.
    const eng::Array ids = AchievsData.keys();
    if (store.is_running())
        for (const eng::Value& id : ids.raw()) store.clear_achievement(id.to_string());
    if (Error e = _write_list(eng::Array()); e != Error::OK) eng::log_debug(eng::cat("Achievements: cannot save: ", int(e)));
    eng::log_debug("All achievments erased");
}

} // namespace qv
