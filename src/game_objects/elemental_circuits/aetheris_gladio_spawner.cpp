/*
 * Sends one sword or a timed volley into the room. start resets the count, sends the first sword
 * at once and leaves the rest to TimerSpawn, which _next_sword stops at max_spawn. The running
 * timer is itself the busy flag that can_start reads.
 */
#include "src/game_objects/elemental_circuits/aetheris_gladio_spawner.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double VOLLEY_PERIOD = 0.1; // s between swords
constexpr double VOLLEY_BACK = -5.0;  // px of spread behind the spawner (times the direction)
constexpr double VOLLEY_AHEAD = 20.0; // and ahead of it
constexpr double VOLLEY_HEIGHT = 10.0; // px up or down
constexpr int64_t VOLLEY_EXTRA_DAMAGE = -15;
} // namespace

void AetherisGladioSpawner::bind_members(eng::ClassBinder<AetherisGladioSpawner>& b) {
    b.property("max_spawn", &AetherisGladioSpawner::max_spawn);
    b.property("gladio_scene", &AetherisGladioSpawner::gladio_scene);
    b.method("can_start", &AetherisGladioSpawner::can_start);
    b.method("start", &AetherisGladioSpawner::start, {eng::Value(1), eng::Value(1)});
    b.method("spawn", &AetherisGladioSpawner::spawn);
    b.method("_on_TimerSpawn_timeout", &AetherisGladioSpawner::_on_TimerSpawn_timeout);
}

bool AetherisGladioSpawner::can_start() const {
    auto* timer = get_node_as<eng::Timer>("TimerSpawn");
    return !timer || timer->is_stopped();
}

void AetherisGladioSpawner::start(int64_t maxspawn, int64_t scalex) {
    if (!can_start()) {
        PlayerAttack::sfx({"ui_incorrect"});
        return;
    }
    _count = 0;
    _dir = scalex < 0 ? -1 : 1;
    max_spawn = maxspawn;
    // A single sword never starts the timer, so it does not block the next cast.
    if (max_spawn > 1)
        if (auto* timer = get_node_as<eng::Timer>("TimerSpawn")) timer->start(VOLLEY_PERIOD);
    _next_sword();
}

void AetherisGladioSpawner::_on_TimerSpawn_timeout() { _next_sword(); }

void AetherisGladioSpawner::_next_sword() {
    spawn();
    // With max_spawn 3 and a repeating timer, swords go at 0, 0.1 and 0.2 s, and the third stops
    // it. A spawn that failed counts too, so the volley still ends.
    if (++_count < max_spawn) return;
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawn")) timer->stop();
}

void AetherisGladioSpawner::spawn() {
    if (!gladio_scene) {
        eng::log_error(eng::cat(get_name(), ": no sword scene"));
        return;
    }
    auto* sword = dynamic_cast<eng::Node2D*>(gladio_scene->instance());
    if (!sword) return;
    eng::Vector2 at = get_global_position();
    if (max_spawn > 1) {
        // Facing right the spread is -5 to 20 px; facing left the products are 5 and -20, so min
        // and max put them back in order.
        const double a = VOLLEY_BACK * double(_dir), b = VOLLEY_AHEAD * double(_dir);
        at += {eng::global_random().randf_range(std::min(a, b), std::max(a, b)),
               eng::global_random().randf_range(-VOLLEY_HEIGHT, VOLLEY_HEIGHT)};
        // The damage change belongs to volleys; a lone sword keeps its scene's value.
        if (HitboxPlayer* hitbox = PlayerAttack::hitbox(sword, "Sword/HitboxPlayer")) hitbox->extra_damage = VOLLEY_EXTRA_DAMAGE;
    }
    PlayerAttack::face(sword->get_node_as<eng::Node2D>("Sword"), _dir);
    // Placed before the deferred add, so the sword is in position when its _ready runs.
    sword->set_position(FuncsScenes::room_position(at));
    FuncsScenes::add_to_room_deferred(sword);
}

ENG_REGISTER_SCRIPT(AetherisGladioSpawner, "src/game_objects/elemental_circuits/aetheris_gladio_spawner");

} // namespace qv
