/*
 * Alternates between idle and attack on a single timer: one timeout starts an attack, and the next
 * ends it and rearms the timer for a rest. The attack is an orb, or lightning while orbs of this
 * mage's own group remain in the tree. The animations call back to spawn the orb or the ray, and
 * each orb joins the group as it is spawned, which is how a later attack knows of it.
 */
#include "src/game_objects/enemies/goblin_mage.hpp"

#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/kit/timer_shooter.hpp"

namespace qv {

namespace {

constexpr double RETRY = 1.0;    // s, off screen
constexpr double REST_MIN = 1.0; // s of rest after an attack
constexpr double REST_MAX = 2.0; // s
constexpr kit::TimerShooter SHOOTER{"attack", kit::ANY_STATE, RETRY, REST_MIN, REST_MAX, false};
constexpr const char* ORB = "src/game_objects/enemies_weapons/magic_orb_light_goblin_mage";
constexpr const char* THUNDER = "src/game_objects/enemies_weapons/thunder_goblin_ray";

} // namespace

void GoblinMage::bind_members(eng::ClassBinder<GoblinMage>& b) {
    b.method("prepare_snd", &GoblinMage::prepare_snd);
    b.method("spawn_atk", &GoblinMage::spawn_atk);
    b.method("spawn_thunder", &GoblinMage::spawn_thunder);
    b.method("_on_TimerMakeAtk_timeout", &GoblinMage::_on_TimerMakeAtk_timeout);
    b.method("_on_HurtboxEnemy_defeated", &GoblinMage::_on_HurtboxEnemy_defeated);
}

void GoblinMage::_ready() {
    if (EnemyBase* b = base()) b->change_state("idle", true);
}

// The instance id keeps mages apart: with id 57 the group is "goblin_mage_57", and another mage's
// orbs do not count here.
std::string GoblinMage::orb_group() const { return "goblin_mage_" + std::to_string(get_instance_id().id); }

bool GoblinMage::has_orbs() const {
    eng::SceneTree* tree = get_tree();
    return tree && tree->get_node_count_in_group(orb_group()) > 0;
}

void GoblinMage::_on_TimerMakeAtk_timeout() {
    EnemyBase* b = base();
    eng::Timer* timer = _timer.of(*this);
    if (!SHOOTER.ready(b, timer, kit::on_screen(_notifier.of(*this)))) return;
    if (b->state == "idle") {
        b->change_direction("to_player");
        if (has_orbs()) {
            // Lightning plays while the state reads "attack".
            b->change_state("thunder");
            // The overwrite also lets the next timeout end the attack: neither branch here answers
            // to "thunder", so the mage would stay in it.
            b->state = "attack";
        } else {
            b->change_state("attack");
        }
        kit::play_sound("goblin_laugh");
        // The attack lasts one period as it stands, however the scene set the timer to repeat.
        if (timer) timer->start();
    } else if (b->state == "attack") {
        b->change_direction("to_player");
        b->change_state("idle");
        SHOOTER.rearm(timer);
    }
}

void GoblinMage::prepare_snd() { kit::play_sound("spell_prepare"); }

void GoblinMage::spawn_atk() {
    EnemyBase* b = base();
    if (b) b->change_direction("to_player");
    const std::string group = orb_group();
    // The callback holds the group name by reference, so it has to run before this method returns.
    kit::spawn_into_room(b, _orb, kit::Spawn{ORB}, _flare.of(*this), true,
                         [&](eng::Node& orb) { orb.add_to_group(group, true); });
    kit::play_sound("spell_shoot");
}

void GoblinMage::spawn_thunder() {
    EnemyBase* b = base();
    if (!b) return;
    b->change_direction("to_player");
    // Read when the animation calls, not when the attack began, so the ray is placed where she is
    // by then.
    const eng::Vector2 at = b->get_player_position();
    kit::spawn_into_room(b, _thunder, kit::Spawn{THUNDER, nullptr}, nullptr, true, [&](eng::Node& ray) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&ray)) placed->set_position(at);
    });
}

// The laugh starts with each attack and could otherwise outlast the mage.
void GoblinMage::_on_HurtboxEnemy_defeated() { kit::stop_sound("goblin_laugh"); }

ENG_REGISTER_SCRIPT(GoblinMage, "src/game_objects/enemies/goblin_mage");

} // namespace qv
