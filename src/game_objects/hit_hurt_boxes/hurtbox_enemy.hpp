#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_base.hpp"

namespace qv {

// The hurt box of an enemy, a boss or a destructible enemy weapon: it holds the hit points,
// turns each of the heroine's hits into damage by the enemy's row and her statistics, and runs
// the defeat (experience, drops, the kill count, the name notice, the signals, a boss's soul).
class HurtboxEnemy : public HurtboxBase {
    ENG_CLASS(HurtboxEnemy, HurtboxBase)
public:
    // --- exports
    std::string identifier = "missingno";
    bool is_weapon = false;
    bool is_boss = false;
    bool dummy_enemy = false;
    int64_t blood_drop = 0;
    bool emit_defeated_signal = true;
    bool add_to_death_count_on_defeat = true;
    // A defeat whose killing hit struck no weakness only lays the enemy down: the box switches
    // off and emits `downed`, booking nothing (no experience, drop, kill count, notice or
    // `defeated`); its owner raises it again. A weakness kill is a full defeat.
    bool down_on_defeat = false;

    // --- state enemy scripts read and write
    int64_t hp_now = 0;
    int64_t hp_max = 0;
    int64_t def = 0;
    int64_t exp_val = 0;
    eng::Dictionary data_enemy;
    double health_multiplier = 1.0;
    bool defense_reset = true;

    static void bind_members(eng::ClassBinder<HurtboxEnemy>& b);

    bool has_boss_identifier() const { return identifier.rfind("boss", 0) == 0; }

protected:
    void _ready_hurtbox() override;
    void _take_hit(HitboxPlayer* hitbox) override;

private:
    struct Hit {
        int64_t damage = 0;
        bool weak = false;
        bool strong = false;
        bool absorbed = false;
        bool critical = false;
    };
    // By the kind of hit, then by the spell that made it (which may cost blood).
    int64_t _base_damage(const HitboxPlayer& hitbox);
    eng::Array _elements_of(const HitboxPlayer& hitbox) const;
    void _apply_elements(const HitboxPlayer& hitbox, Hit& hit, const HitPlace& at);
    void _gain_blood(const HitboxPlayer& hitbox, const HitPlace& at) const;
    void _show_effects(const HitboxPlayer& hitbox, const Hit& hit, const HitPlace& at);
    // False when a listener freed this hurt box on the way.
    bool _defeat(const Hit& hit, const HitPlace& at);
    // An instance put into the room at the end of the frame (null when the scene is missing).
    eng::Node* _spawn_near(eng::Ref<eng::PackedScene>& slot, const char* path, eng::Vector2 at, bool required);

    eng::Ref<eng::PackedScene> _blood_spurt, _hp_orb, _crystal_soul;
};

} // namespace qv
