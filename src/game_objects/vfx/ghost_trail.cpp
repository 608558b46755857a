/*
 * Two timers drive the trail: each timeout of "TimeBetweenGhosts" makes one ghost, and "TimeTrail"
 * ends the run through stop_trail. _ready must come before start_trail, as it connects both
 * timers, finds the source sprite and loads the ghost scene. A ghost takes over the sprite's
 * drawing state of that moment and is then handed to the room, or to this node when there is no
 * room.
 */
#include "src/game_objects/vfx/ghost_trail.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void GhostTrail::bind_members(eng::ClassBinder<GhostTrail>& b) {
    b.property("parent_sprite_path", &GhostTrail::parent_sprite_path);
    b.property("sprite_path", &GhostTrail::sprite_path);
    b.property("modulate_ghost", &GhostTrail::modulate_ghost);
    b.property("scale_from_parent", &GhostTrail::scale_from_parent);
    b.property("use_custom_z_index", &GhostTrail::use_custom_z_index);
    b.property("z_index", &GhostTrail::z_index);
    b.property("enabled", &GhostTrail::enabled);
    // These defaults repeat the ones in the declaration, so the two places must be changed
    // together.
    b.method("start_trail", &GhostTrail::start_trail, {eng::Value(0.0), eng::Value(0.2)});
    b.method("stop_trail", &GhostTrail::stop_trail);
}

eng::Timer* GhostTrail::_timer(const char* name) const { return get_node_as<eng::Timer>(name); }

void GhostTrail::_ready() {
    // An empty path is accepted quietly and leaves _sprite null, so _make_ghost does nothing; a
    // path that finds no sprite is logged.
    if (!sprite_path.is_empty()) {
        _sprite = get_node_as<eng::Sprite>(sprite_path);
        if (!_sprite.get()) eng::log_error(eng::cat("GhostTrail: no sprite at ", sprite_path.str()));
    }
    if (eng::Timer* t = _timer("TimeTrail"))
        t->connect("timeout", eng::callable_mp(this, &GhostTrail::_on_TimeTrail_timeout));
    if (eng::Timer* t = _timer("TimeBetweenGhosts"))
        t->connect("timeout", eng::callable_mp(this, &GhostTrail::_on_TimeBetweenGhosts_timeout));
    _ghost_scene = eng::ResourceLoader::load_scene(GHOST_SCENE);
}

void GhostTrail::start_trail(double duration, double in_between) {
    if (!enabled) return;
    // A period of zero or less is turned away before the timers are touched, so a trail already
    // running goes on.
    if (in_between <= 0.0) {
        eng::log_error(eng::cat("GhostTrail: a period of ", in_between, " s makes no ghosts"));
        return;
    }
    eng::Timer* trail = _timer("TimeTrail");
    eng::Timer* between = _timer("TimeBetweenGhosts");
    // A new call replaces the current run. After start_trail(1.0), a call with duration 0 would
    // otherwise still be ended by the first call's "TimeTrail".
    if (trail) trail->stop();
    if (between) between->stop();
    if (trail && duration > 0.0) trail->start(duration);
    if (between) between->start(in_between);
}

void GhostTrail::stop_trail() {
    // "TimeTrail" may still be running; its timeout would only stop this timer again, and
    // start_trail stops it before a new run.
    if (eng::Timer* between = _timer("TimeBetweenGhosts")) between->stop();
}

bool GhostTrail::is_running() const {
    eng::Timer* between = _timer("TimeBetweenGhosts");
    return between && !between->is_stopped();
}

void GhostTrail::_make_ghost() {
    eng::Sprite* sprite = _sprite.get();
    if (!sprite || !_ghost_scene) return;
    auto* ghost = dynamic_cast<eng::Sprite*>(_ghost_scene->instance());
    if (!ghost) {
        eng::log_error(eng::cat("GhostTrail: ", GHOST_SCENE, " is not a sprite"));
        return;
    }
    ghost->set_modulate(modulate_ghost);
    ghost->set_texture(sprite->get_texture());
    ghost->set_hframes(sprite->get_hframes());
    ghost->set_vframes(sprite->get_vframes());
    ghost->set_frame(sprite->get_frame());
    ghost->set_frame_coords(sprite->get_frame_coords());
    ghost->set_global_position(sprite->get_global_position());
    ghost->set_flip_h(sprite->is_flipped_h());
    ghost->set_flip_v(sprite->is_flipped_v());
    ghost->set_scale(sprite->get_scale());
    ghost->set_rotation(sprite->get_rotation());
    ghost->set_offset(sprite->get_offset());
    ghost->set_centered(sprite->is_centered());
    // Without a custom index the ghost takes one less than the sprite's own, so 5 gives 4.
    ghost->set_z_index(use_custom_z_index ? int(z_index) : sprite->get_z_index() - 1);
    if (scale_from_parent) {
        if (auto* owner = dynamic_cast<eng::Node2D*>(get_parent())) {
            // The sprite's scale leaves out its owner's, so that is multiplied in here. A sprite
            // of scale 1 under an owner mirrored to x = -1 gives s.x = -1, and a tilt of 20
            // degrees becomes -20.
            const eng::Vector2 s = ghost->get_scale() * owner->get_scale();
            ghost->set_scale(s);
            // A mirrored owner tilts the other way.
            ghost->set_rotation_degrees(ghost->get_rotation_degrees() * s.x);
        }
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    // The deferred add lets the ghost join the room after this call rather than in the middle of
    // it.
    if (eng::Node* scenario = vars ? vars->GameScenario.get() : nullptr) scenario->add_child_deferred(ghost);
    else add_child(ghost);
}

ENG_REGISTER_SCRIPT(GhostTrail, "src/game_objects/vfx/ghost_trail");

} // namespace qv
