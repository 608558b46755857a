/*
 * Raises zombies at randomly drawn child markers, driven by a timer. `_ready` collects the markers
 * and gives each a small visibility notifier; every timeout calls `spawn`, which needs both this
 * node and the drawn marker on screen. `_retry_soon` carries the result back: if the marker was
 * out of view, `spawn` has already armed a short retry and the timeout handler must leave the
 * timer alone.
 */
#include "src/game_objects/spawner_zombies.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/funcs_scenes.hpp"

namespace qv {

namespace {

constexpr double RETRY = 0.1;             // s, when the drawn marker is out of view
constexpr double MARKER_HALF = 10.0;      // px, half the side of a marker's notifier
constexpr const char* ENEMIES = "src/game_objects/enemies/";

} // namespace

void SpawnerZombies::bind_members(eng::ClassBinder<SpawnerZombies>& b) {
    b.property("zombie_type", &SpawnerZombies::zombie_type);
    b.property("active", &SpawnerZombies::active);
    b.property("time_spawn", &SpawnerZombies::time_spawn);
    b.property("max_spawns", &SpawnerZombies::max_spawns);
    b.property_readonly("_total_spawned", &SpawnerZombies::get_total_spawned);
    b.method("spawn", &SpawnerZombies::spawn);
    b.method("_on_TimerSpawn_timeout", &SpawnerZombies::_on_TimerSpawn_timeout);
}

void SpawnerZombies::_ready() {
    // The lower bound matters beyond pacing: `time_spawn` is the divisor of the modulo in the
    // timeout handler, where 0 would be undefined.
    if (time_spawn < 1) {
        eng::log_warning(eng::cat(get_path(), ": time_spawn ", time_spawn, " is below 1 s; 1 s it is"));
        time_spawn = 1;
    }
    if (zombie_type != "zombie" && zombie_type != "zombie0")
        eng::log_error(eng::cat(get_path(), ": zombie_type \"", zombie_type, "\" is no zombie; nothing will rise"));
    for (eng::Node* c : get_children()) {
        auto* marker = dynamic_cast<eng::Position2D*>(c);
        if (!marker) continue;
        auto* notif = new eng::VisibilityNotifier2D();
        notif->set_name(MARKER_NOTIFIER);
        // The rectangle is centred on the marker, 20 px on a side.
        notif->set_rect(eng::Rect2(-MARKER_HALF, -MARKER_HALF, 2 * MARKER_HALF, 2 * MARKER_HALF));
        marker->add_child(notif);
        _positions.emplace_back(marker);
    }
}

void SpawnerZombies::_on_TimerSpawn_timeout() {
    _retry_soon = false;
    spawn();
    // Starting the timer again would replace the 0.1 s retry with a full pause.
    if (_retry_soon) return;
    // With `time_spawn` 5 the remainder is 0 to 4, so the pause is a whole 1 to 5 s.
    if (auto* t = get_node_as<eng::Timer>("TimerSpawn"))
        t->start(double(eng::global_random().next_u32() % uint32_t(time_spawn) + 1));
}

void SpawnerZombies::spawn() {
    if (!active || _positions.empty() || !is_on_screen() || get_total_spawned() >= max_spawns) return;
    if (zombie_type != "zombie" && zombie_type != "zombie0") return;
    eng::Node2D* marker = _positions[eng::global_random().pick_index(_positions.size())].get();
    // Markers are held as object references, so one that has gone yields null and is treated like
    // one out of view: another draw follows shortly.
    auto* notif = marker ? marker->get_node_as<eng::VisibilityNotifier2D>(MARKER_NOTIFIER) : nullptr;
    if (!notif || !notif->is_on_screen()) {
        _retry_soon = true;
        if (auto* t = get_node_as<eng::Timer>("TimerSpawn")) t->start(RETRY);
        return;
    }
    eng::Node* zombie = FuncsScenes::instance(_zombie, std::string(ENEMIES) + zombie_type);
    auto* placed = dynamic_cast<eng::Node2D*>(zombie);
    if (!placed) {
        if (zombie) zombie->free();
        return;
    }
    placed->set_position(marker->get_global_position());
    // A zombie frees its place only by its defeat.
    if (FuncsScenes::add_to_room_deferred(placed)) _count.add(this, placed, false);
}

ENG_REGISTER_SCRIPT(SpawnerZombies, "src/game_objects/spawner_zombies");

} // namespace qv
