/*
 * Starts one of two animations as the segment enters the scene, picked by is_head and run in
 * reverse with play_backwards, so both have to be set by then. The trail methods are bound by name
 * and switch the after-images of the GhostTrail child.
 */
#include "src/game_objects/enemies/_giant_worm_parts.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
constexpr double GHOST_EVERY = 0.2; // s between after-images
} // namespace

void GiantWormParts::bind_members(eng::ClassBinder<GiantWormParts>& b) {
    b.property("is_head", &GiantWormParts::is_head);
    b.property("play_backwards", &GiantWormParts::play_backwards);
    b.method("trail_on", &GiantWormParts::trail_on);
    b.method("trail_off", &GiantWormParts::trail_off);
}

void GiantWormParts::_ready() {
    eng::AnimationPlayer* anim = _anim.of(*this);
    // Without a player the segment does not sway, but its trail still works.
    if (!anim) return;
    const char* name = is_head ? "head" : "body";
    if (play_backwards) anim->play_backwards(name);
    else anim->play(name);
}

void GiantWormParts::trail_on() {
    if (GhostTrail* trail = _trail.of(*this)) trail->start_trail(0.0, GHOST_EVERY);
}

void GiantWormParts::trail_off() {
    if (GhostTrail* trail = _trail.of(*this)) trail->stop_trail();
}

ENG_REGISTER_SCRIPT(GiantWormParts, "src/game_objects/enemies/_giant_worm_parts");

} // namespace qv
