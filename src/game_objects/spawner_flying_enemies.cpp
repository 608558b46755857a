/*
 * Sends flyers in from beside the camera's view on a self-renewing timer. Each timeout calls
 * `spawn`, which checks the cap and the heroine's position, has `get_position_outside_camera`
 * choose side and direction, then builds and places the enemy. `_direction` is shared between
 * these steps: the position call writes it, the limit test reads it, and the flyer receives it.
 * `_count` holds the living flyers, so a place opens again when one is defeated or leaves the
 * tree.
 */
#include "src/game_objects/spawner_flying_enemies.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {

constexpr double FIRST_ATTEMPT = 1.0;               // s after the room starts
constexpr double PAUSE_SPAN = 1.0;                  // s above `time_spawn`
constexpr double BESIDE_VIEW = 234.0;               // px from the camera: half the view and a flyer
constexpr double Y_MIN = -16.0, Y_MAX = 32.0;       // px added to her height
constexpr const char* BAT = "src/game_objects/enemies/bat";
constexpr const char* BALOR = "src/game_objects/enemies/balor";

// Null when there is no global state, no current room of this type or no camera in it; both
// callers handle that.
RoomCamera* room_camera() {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* room = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
    return room ? room->get_camera_node() : nullptr;
}

} // namespace

void SpawnerFlyingEnemies::bind_members(eng::ClassBinder<SpawnerFlyingEnemies>& b) {
    b.property("active", &SpawnerFlyingEnemies::active);
    b.property("enemy", &SpawnerFlyingEnemies::enemy);
    b.property("direction_to_move", &SpawnerFlyingEnemies::direction_to_move);
    b.property("time_spawn", &SpawnerFlyingEnemies::time_spawn);
    b.property("max_spawns", &SpawnerFlyingEnemies::max_spawns);
    b.property("limit_top", &SpawnerFlyingEnemies::limit_top);
    b.property("limit_bottom", &SpawnerFlyingEnemies::limit_bottom);
    b.property("limit_left", &SpawnerFlyingEnemies::limit_left);
    b.property("limit_right", &SpawnerFlyingEnemies::limit_right);
    b.property_readonly("_total_spawned", &SpawnerFlyingEnemies::get_total_spawned);
    b.property("_direction", &SpawnerFlyingEnemies::_direction);
    b.method("spawn", &SpawnerFlyingEnemies::spawn);
    b.method("is_player_off_limit", &SpawnerFlyingEnemies::is_player_off_limit);
    b.method("is_player_near_to_camera_limit", &SpawnerFlyingEnemies::is_player_near_to_camera_limit, {180.0});
    b.method("get_position_outside_camera", &SpawnerFlyingEnemies::get_position_outside_camera);
    b.method("_on_TimerSpawn_timeout", &SpawnerFlyingEnemies::_on_TimerSpawn_timeout);
}

// A negative pause is corrected, but a wrong `enemy` is only reported: the timer still runs and
// `spawn` turns every attempt down.
void SpawnerFlyingEnemies::_ready() {
    if (enemy != "bat" && enemy != "balor")
        eng::log_error(eng::cat(get_path(), ": enemy \"", enemy, "\" is neither \"bat\" nor \"balor\"; nothing will fly"));
    if (direction_to_move != "-1" && direction_to_move != "1" && direction_to_move != "auto")
        eng::log_warning(eng::cat(get_path(), ": direction_to_move \"", direction_to_move, "\" is none of -1, 1, auto; auto it is"));
    if (time_spawn < 0.0) {
        eng::log_warning(eng::cat(get_path(), ": time_spawn ", time_spawn, " is below 0 s; 0 s it is"));
        time_spawn = 0.0;
    }
    if (auto* t = get_node_as<eng::Timer>("TimerSpawn")) t->start(FIRST_ATTEMPT);
}

void SpawnerFlyingEnemies::_on_TimerSpawn_timeout() {
    spawn();
    // Armed again whether or not the attempt produced anything, so a full cap or an absent heroine
    // only skips a turn. With `time_spawn` 0.5 the pause is drawn between 0.5 and 1.5 s.
    if (auto* t = get_node_as<eng::Timer>("TimerSpawn"))
        t->start(eng::global_random().randf_range(time_spawn, time_spawn + PAUSE_SPAN));
}

eng::Node2D* SpawnerFlyingEnemies::_player() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
}

bool SpawnerFlyingEnemies::is_player_off_limit() const {
    const eng::Node2D* player = _player();
    // No player counts as outside, which stops spawning. Standing exactly on a border still counts
    // as inside.
    if (!player) return true;
    const eng::Vector2 at = player->get_global_position();
    return at.x > double(limit_right) || at.x < double(limit_left) || at.y < double(limit_top) ||
           at.y > double(limit_bottom);
}

// The camera's own limits, not the narrowed ones it follows her by.
bool SpawnerFlyingEnemies::is_player_near_to_camera_limit(double treshold) const {
    const eng::Node2D* player = _player();
    const RoomCamera* camera = room_camera();
    if (!player || !camera) return false;
    const double x = player->get_global_position().x;
    // Looks at the side the flyer would come from: heading left means entering from the right.
    // With the right limit at 2000 and her at 1850, the distance of 150 is under 180, so the
    // answer is true. A `_direction` still at 0 gives false.
    if (_direction == -1) return std::abs(x - double(camera->get_limit_right())) < treshold;
    if (_direction == 1) return std::abs(x - double(camera->get_limit_left())) < treshold;
    return false;
}

eng::Vector2 SpawnerFlyingEnemies::get_position_outside_camera() {
    const eng::Node2D* player = _player();
    if (direction_to_move == "-1") _direction = -1;
    else if (direction_to_move == "1") _direction = 1;
    else {
        // From the side she faces, toward her ("auto", and anything unknown).
        const int64_t facing = player && player->get("facing").to_int() < 0 ? -1 : 1;
        // Facing right (1) gives -1, a flyer from the right heading left; without a player, facing
        // right is assumed.
        _direction = -facing;
    }
    // Must follow the choice above, because the test reads `_direction`. Near the room's edge the
    // flyer is sent from the opposite side, even if `direction_to_move` fixed one; the new side is
    // not tested again.
    if (is_player_near_to_camera_limit()) _direction = -_direction;
    const RoomCamera* camera = room_camera();
    const double camera_x = camera ? camera->get_position().x : 0.0;
    const double y = player ? player->get_global_position().y : 0.0;
    // With the camera at x 1000, direction -1 starts at 1234 and direction 1 at 766, both heading
    // toward the view.
    return {_direction == -1 ? camera_x + BESIDE_VIEW : camera_x - BESIDE_VIEW, y};
}

void SpawnerFlyingEnemies::spawn() {
    if (!active || get_total_spawned() >= max_spawns || is_player_off_limit()) return;
    const bool balor = enemy == "balor";
    if (!balor && enemy != "bat") return;
    // Call this before `dir_x` is set below: it also settles `_direction` for this flyer.
    eng::Vector2 at = get_position_outside_camera();
    at.y += eng::global_random().randf_range(Y_MIN, Y_MAX);
    eng::Node* flyer = FuncsScenes::instance(balor ? _balor : _bat, balor ? BALOR : BAT);
    auto* placed = dynamic_cast<eng::Node2D*>(flyer);
    if (!placed) {
        // An instance that is not a Node2D cannot be placed, and since it was not added to the
        // room it has to be freed here.
        if (flyer) flyer->free();
        return;
    }
    placed->set_position(at);
    placed->set("dir_x", _direction);
    if (balor) placed->set("pattern", "flying");
    // Counted only if the room accepted it, so a failed addition takes no place. Passing true also
    // frees the place of a flyer that leaves undefeated.
    if (FuncsScenes::add_to_room_deferred(placed)) _count.add(this, placed, true);
}

ENG_REGISTER_SCRIPT(SpawnerFlyingEnemies, "src/game_objects/spawner_flying_enemies");

} // namespace qv
