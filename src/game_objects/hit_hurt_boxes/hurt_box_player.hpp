#pragma once

#include <set>
#include <string>

#include "engine/core/object_id.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class Node2D;
class Timer;
} // namespace eng

namespace qv {

class HitboxEnemy;

// The heroine's hurt box, a child of her body: enemy hits, traps and damaging floors take her
// hit points here, and so does anything else that hurts her without a push (`reduce_hp`). At
// zero she is revived once by the super item or dies.
class HurtBoxPlayer : public eng::Area2D {
    ENG_CLASS(HurtBoxPlayer, eng::Area2D)
public:
    double damage_multiplier = 1.0;

    // --- nodes of the scene
    eng::Timer* TimerCoolDownDamage = nullptr;
    eng::Timer* TimerFloorDamage = nullptr;
    eng::Node2D* AreaFoo = nullptr;

    static void bind_members(eng::ClassBinder<HurtBoxPlayer>& b);
    void _ready() override;

    void reduce_hp(int64_t val);
    // A moment of slow motion after a heavy hit.
    void stunt_vfx();
    void call_death_player(eng::Node* parent, bool has_supercarpatitia);

    // How many damaging floors she stands on.
    size_t get_floor_count() const { return _floors.size(); }

private:
    enum class Status { NONE, POISON, INJURY, CURSE };
    struct Statuses {
        bool poison, curse, injury;
    };

    void _on_area_entered(eng::Node* area);
    void _on_body_entered(eng::Node* body);
    void _on_body_exited(eng::Node* body);
    void _on_TimerFloorDamage_timeout() { _floor_damage(Status::NONE); }

    void _hit(HitboxEnemy* hitbox);
    void _floor_damage(Status status);
    // Her death (or revival) when the hit emptied her hit points, else the push.
    void _death_or_push(eng::Node* parent, int64_t intensity, eng::Node* source, bool zero_first);
    void _reminder(const std::string& identifier) const;
    void _apply_hit_statuses(const Statuses& statuses) const;
    void _spurt_blood(double share);
    eng::Task _hit_stop();

    std::set<eng::ObjectID> _floors;
    eng::Ref<eng::PackedScene> _blood_spurt, _revival;
};

} // namespace qv
