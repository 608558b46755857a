/*
 * Declares the root node of a room: exported settings, effect spawners and the entry points for
 * boss fights and teleports. The settings are plain fields, most of them read while the room gets
 * ready, so they belong on the instance before it enters the tree. Long-running work is kept in
 * private coroutines behind ordinary methods.
 */
#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node.hpp"

namespace qv {

class RoomCamera;

// The world of a room: sets up its music, reverb, gauge, glow and camera limits, registers itself
// as the spawn parent of everything made at run time, and relays room-wide signals.
class GScenario : public eng::Node {
    ENG_CLASS(GScenario, eng::Node)
public:
    static constexpr const char* HUB_ROOM = "stages/vask/amerithia/amerithia_central";

    // Has to be a name known to is_music_name(); _ready() replaces anything else with "silence".
    std::string music = "silence";
    bool low_music_mode = false;
    std::string thermal_condition = "none";
    bool sound_reverb = false;
    // This and camera_follow_player reach the camera only when the playable character is added.
    bool active_camera = true;
    bool camera_follow_player = true;
    // When set, leaving the tree also clears this node from VarsGlobal, provided it is still the
    // one registered.
    bool reparented = false;
    bool boss_battle_active = false;

    static void bind_members(eng::ClassBinder<GScenario>& b);

    void _ready() override;
    void _exit_tree() override;

    RoomCamera* get_camera_node() const;
    // Null when the room has no such child.
    eng::Node* get_world_env() const { return get_node_or_null("WorldEnvironment"); }

    void show_damage_number(int64_t damage = 0, eng::Vector2 glob_pos = {}, const std::string& color = "neutral", bool critic = false);
    void show_hit(const std::string& name_hit, int64_t dir_x = 1, eng::Vector2 glob_pos = {});
    void show_hit_lines(const std::string& name_hit, int64_t dir_x = 1, eng::Vector2 glob_pos = {});
    void spawn_blood_drop(eng::Vector2 pos);
    static int64_t get_facing_pointing_to(eng::Node* node, eng::Node* target_node);
    void cancel_quick_menu_use();
    void start_boss_battle();
    void start_teleport(int64_t where = 1);
    void _on_Playable_character_added();

    static bool is_music_name(const std::string& name);

private:
    int64_t _facing_pointing_to(eng::Node* node, eng::Node* target_node) const { return get_facing_pointing_to(node, target_node); }
    void _setup_gauge();
    void _setup_glow();
    eng::Task _check_full_map();
    eng::Task _teleport(int64_t where);
    void _on_camera_positioned_on_player();
    void _on_TimerEnableSmooth_timeout();
    eng::Node* _spawn(eng::Ref<eng::PackedScene>& slot, const char* path);

    // Scenes kept by _spawn(), one slot for each effect, filled on first use.
    eng::Ref<eng::PackedScene> _damage_number, _hit_sparks, _hit_lines, _blood_drop;
};

} // namespace qv
