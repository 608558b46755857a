/*
 * Moves and spins a star by swapping its idea of floor and ceiling instead of turning the body.
 * _ready settles the starting surface and the sign of the spin; the physics step then rotates the
 * picture and its collision shape, slides the body and looks for corners. Meeting a wall sends it
 * vertically with the two directions swapped, and landing on the new floor sends it back along x
 * with dir reversed. The two timers keep these changes from following too closely.
 */
#include "src/game_objects/enemies/sea_star.hpp"

#include <utility>

#include "engine/core/math_funcs.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double GRAVITY = 2000.0;        // px/s² toward the surface it crawls on
constexpr double SPEED = 30.0;            // px/s crawling, and degrees/s of spin
constexpr double SNAP = 16.0;             // px
constexpr double TURN_COOL_DOWN = 0.1;    // s between two corners

bool along_x(eng::Vector2 v) { return v.x != 0.0; }

} // namespace

void SeaStar::bind_members(eng::ClassBinder<SeaStar>& b) {
    b.property("dir", &SeaStar::dir);
    b.property("move_by_rotation", &SeaStar::move_by_rotation);
    b.property("invert_gravity", &SeaStar::invert_gravity);
    b.method("_bubble_snd", &SeaStar::_bubble_snd);
    b.method("_on_HurtboxEnemy_defeated", &SeaStar::_on_HurtboxEnemy_defeated);
}

void SeaStar::_ready() {
    // The spin's sign is fixed here: dir 1 gives 1 on the floor and -1 on the ceiling. Later flips
    // of dir do not touch it.
    _spin = double(dir);
    if (invert_gravity) {
        _spin = -_spin;
        _swap_floor();
    }
    // The arms flash with the body.
    if (eng::Sprite* star = _sprite.of(*this))
        for (const char* group : {"Arms", "BackArms"})
            if (eng::Node* arms = star->get_node_or_null(eng::NodePath(group)))
                for (eng::Node* arm : arms->get_children())
                    if (auto* s = dynamic_cast<eng::Sprite*>(arm)) s->set_material(star->get_material());
    // Returning here leaves dir_move at zero and the physics step off, so a star with dir 0 does
    // not even spin.
    if (dir == 0) {
        set_physics_process(false);
        return;
    }
    dir_move = eng::Vector2(double(dir), 0);
}

void SeaStar::_swap_floor() { std::swap(floor_dir, up_dir); }

void SeaStar::_physics_process(double delta) {
    // At 60 steps a second this is half a degree a step. Sprite and polygon get the same angle so
    // that the shape matches the picture.
    const double turn = eng::deg2rad(SPEED * _spin * delta);
    if (eng::Sprite* s = _sprite.of(*this)) s->rotate(turn);
    if (eng::Node2D* p = _polygon.of(*this)) p->rotate(turn);
    if (!move_by_rotation) return;

    // Read before the slide, which updates the contact flags; landing is the change from false to
    // true across it.
    const bool was_on_floor = is_on_floor();
    if (along_x(dir_move)) {
        velocity.x = SPEED * dir_move.x;
        // With up_dir.y at -1 this adds downward speed; after a swap it is 1 and the same line
        // pulls upward.
        velocity.y -= GRAVITY * up_dir.y * delta;
    } else {
        // No pull sideways: it keeps pressing into the wall it climbs.
        velocity.y = SPEED * dir_move.y;
    }
    velocity = move_and_slide_with_snap(velocity, floor_dir * SNAP, up_dir, true);

    eng::Timer* cooldown = _cooldown.of(*this);
    // Wall contact while climbing also restarts the cooldown but changes no direction. Without the
    // timer node the star never turns up a wall.
    if (is_on_wall() && cooldown && cooldown->is_stopped()) {
        cooldown->start(TURN_COOL_DOWN);
        if (along_x(dir_move)) {
            // Must come before the swap, which overwrites up_dir. From the floor, dir_move becomes
            // (0, -1), then up_dir becomes (0, 1), so the ceiling counts as floor on arrival.
            dir_move = up_dir;
            _swap_floor();
        }
    }
    eng::Timer* ready = _ready_timer.of(*this);
    // A missing ready timer counts as ready, unlike a missing cooldown above.
    if (!was_on_floor && is_on_floor() && (!ready || ready->is_stopped()) && !along_x(dir_move)) {
        dir = -dir;
        dir_move = eng::Vector2(double(dir), 0);
    }
}

void SeaStar::_bubble_snd() { kit::play_sound("woosh_ignite_fire"); }

void SeaStar::_on_HurtboxEnemy_defeated() {
    set_physics_process(false);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("dead"))
        anim->play("dead");
}

ENG_REGISTER_SCRIPT(SeaStar, "src/game_objects/enemies/sea_star");

} // namespace qv
