#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The game's achievements "ach1" to "ach28": kept in user://ach.data (a list of the unlocked ids
// in unlock order, in the engine's binary value format) and mirrored to the store client or the
// cloud game services while either runs. A file that cannot be read is kept aside as
// "ach.data.broken" before anything is written over it, so no unlock is ever lost to a bad write.
class Achievments : public eng::Node {
    ENG_CLASS(Achievments, eng::Node)
public:
    static constexpr int ACHIEVEMENT_COUNT = 28;
    static constexpr const char* FILE_PATH = "user://ach.data";

    // id -> {"name": title key, "desc": description key}.
    eng::Dictionary AchievsData;
    // Game id -> cloud game services id; per-build configuration ("ach14" has none).
    eng::Dictionary cloud_ids;

    Achievments();
    ~Achievments() override;
    static void bind_members(eng::ClassBinder<Achievments>& b);
    static Achievments* singleton();

    void _ready() override;

    void obtain_ach(const std::string& idach);
    bool is_ach_unlocked(const std::string& idach) const;
    eng::Array get_unlocked_ach() const;
    int64_t get_total_achievements() const;
    eng::Dictionary get_ach_data(const std::string& idach) const;
    void erase_ach(const std::string& idach);
    void clear_ach();

    // Salvages the ids a damaged file still holds: every well-formed "achN" text in it.
    static eng::Array salvage_ids(std::span<const uint8_t> bytes);

private:
    // The list on disk; a damaged file is set aside and what could be read is used.
    eng::Array _read_list() const;
    eng::Error _write_list(const eng::Array& list) const;
    bool _cloud_signed_in() const;
    void _play_sound() const;
    void _on_sign_in_result(bool signed_in) { _signed_in = signed_in; }

    bool _signed_in = false;
    // Set when the file exists but could neither be read nor set aside: writing would lose it.
    mutable bool _file_locked = false;
};

} // namespace qv
