#pragma once

#include "engine/core/object.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/tween.hpp"
#include "src/game_objects/enemies/kit/homing_mover.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"

namespace qv {

// The ghost child of the bell puzzle: unseen until a bell is struck, then it fades in, goes for
// that bell for a moment, hurting whoever it touches, and fades out again. A bell's ringing area
// reaching it lays it to rest. No attack of the heroine touches it.
class KidGhost : public eng::KinematicBody2D {
    ENG_CLASS(KidGhost, eng::KinematicBody2D)
public:
    static constexpr const char* GROUP = "kid_ghost";
    static constexpr const char* IDENTIFIER = "misingno";

    eng::Vector2 velocity; // px/s

    KidGhost();
    static void bind_members(eng::ClassBinder<KidGhost>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // The bell calls it on every member of the group with itself when it is struck.
    void start_chase(eng::Node* node_to_chase);
    void _on_AreaDetectBell_area_entered(const eng::Value& area);

    bool is_chasing() const { return _chasing; }
    bool is_dead() const { return _is_dead; }
    eng::Node* get_target_node() const { return _target_node.get(); }

private:
    eng::Task _chase();
    eng::Task _fade(double to_alpha);
    void _hurting(bool on);

    eng::ObjectRef<eng::Node2D> _target_node;
    bool _chasing = false;
    bool _is_dead = false;
    kit::HomingMover _homing;
    kit::Part<eng::AnimationPlayer> _anim{"AnimationPlayer"};
    kit::Part<eng::Sprite> _sprite{"Kidghost"};
    kit::Part<eng::CPUParticles2D> _particles{"Kidghost/ParticlesTeleport"};
    kit::Part<eng::CollisionShape2D> _hit_shape{"HitboxEnemy/CollisionShape2D"};
    kit::Part<eng::Tween> _tween{"Tween"};
    kit::Part<GhostTrail> _trail{"GhostTrail"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
