/*
 * Gives the shared Thrower behaviour the plain skeleton's gravity, speed and bone, and binds the
 * two calls its "throw" animation makes.
 */
#include "src/game_objects/enemies/skeleton.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 300; // px/s²
constexpr int64_t SPEED = 65;    // px/s

// Fields not set here keep the defaults of ThrowCycle.
kit::ThrowCycle table() {
    kit::ThrowCycle c;
    c.weapon = "src/game_objects/enemies_weapons/bone";
    c.faces_at_release = true;
    return c;
}

} // namespace

Skeleton::Skeleton() : Skeleton(GRAVITY, SPEED, table()) {}

// Lets a subclass pass its own numbers and cycle; the public constructor delegates here with this
// file's values.
Skeleton::Skeleton(int64_t gravity_px_s2, int64_t speed_px_s, const kit::ThrowCycle& c)
    : Thrower(gravity_px_s2, speed_px_s, c) {}

void Skeleton::bind_members(eng::ClassBinder<Skeleton>& b) {
    b.method("spawn_bone", &Skeleton::spawn_bone);
    b.method("_on_BoneThrowed", &Skeleton::_on_BoneThrowed);
}

ENG_REGISTER_SCRIPT(Skeleton, "src/game_objects/enemies/skeleton");

} // namespace qv
