#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace eng {
class AnimationPlayer;
class CollisionShape2D;
class Timer;
} // namespace eng

namespace qv {

// A two-leaf gate that opens as the heroine comes to it once its condition holds: a boss beaten,
// enough enemies sacrificed, a key carried or a jade key spent. It names itself after its kind
// (DoorBoss, DoorBronzeKey, ...) so room scripts find it. Signals: sacrifice_completed (an
// already unlocked sacrifice door opened as the room started), sacrifice_completed_realtime (a
// sacrifice door was unlocked just now).
class Door : public eng::Node2D {
    ENG_CLASS(Door, eng::Node2D)
public:
    enum TYPES { BOSS = 0, SACRIFICE = 1, BRONZE_KEY = 2, SILVER_KEY = 3, GOLDEN_KEY = 4, JADE_KEY = 5, AMETHYST_KEY = 6 };
    static constexpr const char* SACRIFICE_FLAG_PREFIX = "door_sacrifice_unlocked_";
    static constexpr const char* JADE_FLAG_PREFIX = "jadekey_";
    static constexpr double OPEN_TOP_Y = -64;  // px, the leaves where an open door keeps them
    static constexpr double OPEN_BOTTOM_Y = 0; // px

    int64_t type_door = BRONZE_KEY;
    bool door_locked = true;
    std::string ide_sacrifice_door;
    int64_t sacrificies_needed = 0;
    std::string ide_boss;
    std::string ide_jade_key;
    bool no_repeat_sacrifice_completed = false;
    bool is_opened = false;
    bool not_close_again = false;

    eng::CollisionShape2D* SolidTop = nullptr;
    eng::CollisionShape2D* SolidBottom = nullptr;

    static void bind_members(eng::ClassBinder<Door>& b);
    void _ready() override;

    int64_t get_type_door() const { return type_door; }
    void set_type_door(int64_t t);
    // "Door" and the kind in capitalised words: DoorBoss, DoorGoldenKey.
    static std::string name_for(int64_t type);

    void open_door();
    void close_door();
    void quick_open_door();
    // Whether the heroine may pass; a jade or amethyst door spends the key here.
    bool key_test();
    void _on_EnemyDefeated(const std::string& enemy_id);

private:
    eng::AnimationPlayer* _anim() const;
    void _set_solids(bool on);
    void _on_AreaDetectPlayer_area_entered(eng::Node* area);
    void _on_AreaDetectPlayer_area_exited(eng::Node* area);
    void _on_TimerReady_timeout();
    void _on_animation_finished(const eng::StringName& name);
    bool _is_jade_kind() const { return type_door == JADE_KEY || type_door == AMETHYST_KEY; }
    bool _owns_key_object(int64_t key) const;
    bool _spend_jade_key();

    bool _closing = false;
};

} // namespace qv
