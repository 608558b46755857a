/*
 * Adds a lightning attack to the boar's throw cycle. make_atk, reached through start_attack, picks
 * the "electro" or the "throw" state; the "electro" animation then calls spawn_electro, which
 * plays the sound, shake and rumble and starts _electro_series, a coroutine that drops the rays
 * one by one. _spawning_electro links the two ends: while a series runs, make_atk can only choose
 * the axe.
 */
#include "src/game_objects/enemies/boar_warrior_lvl10.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {

constexpr int64_t STRIKES[] = {0, 1, 3};   // lightning strikes by difficulty_base
// Draws leaving 1, 2 or 3 call lightning and 0 throws the axe; difficulty changes the number of
// strikes, not these odds.
constexpr uint32_t ELECTRO_ODDS = 4;       // a draw modulo this above 0 calls lightning
constexpr double STRIKE_EVERY = 1.0;       // s between strikes, held while paused
constexpr double STRIKE_START = 0.1;       // s before each strike finds the heroine
constexpr double SHAKE = 0.3;              // added to a running shake
constexpr double RUMBLE = 0.8;             // both motors
constexpr double RUMBLE_TIME = 0.4;        // s
constexpr const char* RAY = "src/game_objects/enemies_weapons/thunder_elisia_ray";

} // namespace

// The lambda edits its own copy of the boar's cycle before the base constructor takes it, so plain
// boars keep theirs.
BoarWarriorLvl10::BoarWarriorLvl10() : BoarWarrior([] {
    kit::ThrowCycle c = boar_cycle();
    c.faces_on_entry = {"throw", "electro"};
    return c;
}()) {}

void BoarWarriorLvl10::bind_members(eng::ClassBinder<BoarWarriorLvl10>& b) {
    b.property_readonly("_spawning_electro", &BoarWarriorLvl10::is_spawning_electro);
    b.method("make_atk", &BoarWarriorLvl10::make_atk);
    b.method("spawn_electro", &BoarWarriorLvl10::spawn_electro);
}

void BoarWarriorLvl10::make_atk() {
    if (!_spawning_electro && eng::global_random().next_u32() % ELECTRO_ODDS > 0) {
        kit::play_sound("boar_grunt");
        change_state("electro");
    } else {
        change_state("throw");
    }
}

std::string BoarWarriorLvl10::_identifier() const {
    EnemyBase* b = base();
    eng::Node* hurtbox = b ? b->get_hurtbox() : nullptr;
    return hurtbox ? hurtbox->get("identifier").to_string() : std::string("boar_warrior_lvl10");
}

// Its axe hurts with the boar's own attack.
void BoarWarriorLvl10::arm(eng::Node& weapon) {
    if (auto* hitbox = weapon.get_node_as<HitboxEnemy>("HitboxEnemy")) {
        hitbox->identifier = _identifier();
        hitbox->is_weapon = false;
    }
}

void BoarWarriorLvl10::spawn_electro() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t level = kit::difficulty();
    // The clamp keeps an out-of-range level inside the table: level 5 reads index 2 and gives 3
    // strikes, -1 reads index 0 and gives none.
    const int64_t strikes = STRIKES[std::clamp<int64_t>(level, 0, int64_t(std::size(STRIKES)) - 1)];
    kit::play_sound("explosion_clean");
    auto* scenario = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
    if (RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr) cam->start_shake(SHAKE, true, true, false);
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, RUMBLE, RUMBLE, RUMBLE_TIME);
    _electro_series(strikes);
}

eng::Task BoarWarriorLvl10::_electro_series(int64_t strikes) {
    _spawning_electro = true;
    // Read once, so later strikes keep the same row even if the hurt box has gone by then.
    const std::string identifier = _identifier();
    for (int64_t i = 0; i < strikes; ++i) {
        EnemyBase* b = base();
        // Each strike looks her up afresh, so the rays follow her x, while y is the boar's own
        // height.
        const eng::Vector2 at(b ? b->get_player_position().x : 0.0, get_global_position().y);
        kit::spawn_into_room(b, _ray, kit::Spawn{RAY, nullptr}, nullptr, true, [&](eng::Node& ray) {
            if (auto* placed = dynamic_cast<eng::Node2D*>(&ray)) placed->set_position(at);
            ray.set("time_to_start", STRIKE_START);
            if (auto* hitbox = ray.get_node_as<HitboxEnemy>("HitboxEnemy")) {
                hitbox->injury = false;
                hitbox->identifier = identifier;
            }
        });
        // The wait also follows the last strike: with 3 strikes the flag holds for about 3 s, with
        // none it clears without waiting.
        co_await eng::wait(STRIKE_EVERY, false);
    }
    _spawning_electro = false;
}

ENG_REGISTER_SCRIPT(BoarWarriorLvl10, "src/game_objects/enemies/boar_warrior_lvl10");

} // namespace qv
