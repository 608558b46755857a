/*
 * Drives a walking enemy: the physics step moves it by state and turns it back at walls and
 * ledges, while timers and sensor areas choose between walking, looking about and attacking.
 * Attack requests meet in make_attack, which passes a gate before it picks one of three animations
 * at random. Those animations call back for sound, room shake and shockwaves, and the wave timer
 * asks _chain for further waves until defeat stops it.
 */
#include "src/game_objects/enemies/ogre_warrior.hpp"

#include <iterator>

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attack_gates.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/patrol_schedulers.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 450;     // px/s²
constexpr int64_t SPEED = 80;        // px/s
constexpr double IMPACT_SHAKE = 0.4; // trauma, only into a still camera
constexpr double IMPACT_RUMBLE = 0.4; // both motors
constexpr double IMPACT_RUMBLE_S = 0.5; // s

// The attack states have no row here, so no speed is listed for them.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"idle", 0.0, true}, {"dead", 0.0, true}};
const kit::GroundMover MOVER{SPEEDS};
// The attack states are left out, so a wall or ledge met in mid-blow does not turn the ogre.
constexpr kit::TurnRule NOT_ATTACKING{{"walk", "idle", "dead"}};
const kit::StopAndLook LOOK{1.0, 2.5, 4.0, 7.0};
const kit::AttackGate GATE{kit::PASSIVE};
constexpr const char* ATTACKS[] = {"attack_a", "attack_b", "attack_c"};

} // namespace

OgreWarrior::OgreWarrior() : EnemyBody(GRAVITY, SPEED) {}

void OgreWarrior::bind_members(eng::ClassBinder<OgreWarrior>& b) {
    b.property_readonly("_now_floor_attacks", &OgreWarrior::get_now_floor_attacks);
    b.property_readonly("_max_floor_attacks", &OgreWarrior::get_max_floor_attacks);
    b.method("make_attack", &OgreWarrior::make_attack);
    b.method("_wosh", &OgreWarrior::_wosh);
    b.method("_shake_impact", &OgreWarrior::_shake_impact);
    b.method("_spawn_floor_atk", &OgreWarrior::_spawn_floor_atk);
    b.method("_on_FloorAtk_stoped", &OgreWarrior::_on_FloorAtk_stoped);
    b.method("_on_TimerChangeDirection_timeout", &OgreWarrior::_on_TimerChangeDirection_timeout);
    b.method("_on_TimerSpawnFloorAtk_timeout", &OgreWarrior::_on_TimerSpawnFloorAtk_timeout);
    b.method("_on_AreaSeePlayer_object_entered", &OgreWarrior::_on_AreaSeePlayer_object_entered);
    b.method("_on_AreaBack_object_entered", &OgreWarrior::_on_AreaBack_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &OgreWarrior::_on_HurtboxEnemy_damaged);
    b.method("_on_HurtboxEnemy_defeated", &OgreWarrior::_on_HurtboxEnemy_defeated);
    b.method("_on_EnemyBase_enemy_defeated", &OgreWarrior::_on_EnemyBase_enemy_defeated);
}

void OgreWarrior::_ready() { change_state("walk"); }

// An attack keeps the stop its start made; a standing ogre turns at a ledge too.
void OgreWarrior::_physics_process(double delta) {
    MOVER.step(*this, delta);
    eng::RayCast2D* floor = _floor_ray.of(*this);
    // A ray that hits nothing means the floor ends ahead. With no ray node the ledge test counts
    // as false and only walls turn the ogre.
    kit::turn_back_if(*this, NOT_ATTACKING, is_on_wall() || (floor && !floor->is_colliding()));
}

bool OgreWarrior::_sees() const { return kit::colliding(_sight.of(*this)); }

void OgreWarrior::make_attack() {
    // Several signals can ask for a blow; one refused here changes neither state nor sound.
    if (!GATE.pass(base())) return;
    // The range comes from the array's size, now 3, so a name added to ATTACKS is drawn without a
    // change here.
    kit::start_attack(*this, ATTACKS[eng::global_random().pick_index(std::size(ATTACKS))]);
    kit::play_sound("kryvon_startatk");
}

void OgreWarrior::_on_TimerChangeDirection_timeout() {
    LOOK.run_out(base(), _direction_timer.of(*this), _idle_timer.of(*this), _sees(), [this] {
        // The heroine behind the ogre counts here as well as in front, whereas the back area's own
        // signal only asks for a turn. With neither area colliding it walks on.
        if (_sees() || kit::colliding(_back.of(*this))) make_attack();
        else LOOK.walk_on(base());
    });
}

void OgreWarrior::_on_AreaSeePlayer_object_entered(const eng::Value&) { make_attack(); }

void OgreWarrior::_on_AreaBack_object_entered(const eng::Value&) { kit::face_player(base(), kit::PASSIVE); }

void OgreWarrior::_on_HurtboxEnemy_damaged() {
    // Struck at rest it only turns; struck while walking it hits back, provided she is in sight.
    // In an attack neither branch matches, so the blow under way goes on.
    if (state() == "idle") turn("to_player");
    else if (state() == "walk" && _sees()) make_attack();
}

void OgreWarrior::_on_HurtboxEnemy_defeated() {
    // Left running, the timer would go on asking for waves after the ogre's defeat.
    if (eng::Timer* t = _wave_timer.of(*this)) t->stop();
}

// Only the horizontal part is cleared, so an ogre beaten in mid-fall keeps its falling speed.
void OgreWarrior::_on_EnemyBase_enemy_defeated(const eng::Value&) { velocity.x = 0.0; }

void OgreWarrior::_wosh() { kit::play_sound("woosh_whip_m"); }

void OgreWarrior::_shake_impact() {
    kit::play_sound("explosion_light");
    kit::shake_room(IMPACT_SHAKE, false, false);
    kit::rumble(IMPACT_RUMBLE, IMPACT_RUMBLE, IMPACT_RUMBLE_S);
}

// Its waves hurt with the ogre's own row, not a weapon's.
void OgreWarrior::_spawn_floor_atk(bool reset) {
    _chain.spawn(base(), _wave_at.of(*this), _wave_timer.of(*this), reset,
                 eng::callable_mp(this, &OgreWarrior::_on_FloorAtk_stoped), [](eng::Node& wave) {
                     if (auto* hit = dynamic_cast<HitboxEnemy*>(wave.find_node("HitboxEnemy"))) {
                         // The hitbox is relabelled on each wave as it is set up; a wave with no
                         // HitboxEnemy node of that type stays as it was spawned.
                         hit->identifier = IDENTIFIER;
                         hit->is_weapon = false;
                     }
                 });
}

void OgreWarrior::_on_FloorAtk_stoped() { _chain.stoped(); }

void OgreWarrior::_on_TimerSpawnFloorAtk_timeout() { _spawn_floor_atk(false); }

ENG_REGISTER_SCRIPT(OgreWarrior, "src/game_objects/enemies/ogre_warrior");

} // namespace qv
