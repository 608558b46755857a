/*
 * Keeps a walker at a distance by switching between walking, backing and turning as areas in front
 * and behind report the player. The area reactions share one cool-down, which damage and coming on
 * screen bypass. Separately, _ready() looks for a carried enemy, notes the hurt box's defence
 * settings and overrides them; the carried enemy's defeat signal puts them back.
 */
#include "src/game_objects/enemies/marchanta.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/turns.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 250;       // px/s²
constexpr int64_t SPEED = 40;          // px/s
constexpr double DIR_COOL_DOWN = 0.5;  // s between her reactions to the heroine's moves

// "walk-inverse" is the same pace with the sign reversed, so she backs off without turning round.
constexpr kit::StateSpeed SPEEDS[] = {{"walk", 1.0}, {"walk-inverse", -1.0}, {"idle", 0.0}, {"dead", 0.0}};
const kit::GroundMover MOVER{SPEEDS};

} // namespace

Marchanta::Marchanta() : EnemyBody(GRAVITY, SPEED) {}

void Marchanta::bind_members(eng::ClassBinder<Marchanta>& b) {
    b.property_readonly("is_carrying", &Marchanta::is_carrying);
    b.method("_on_VisibilityNotifier2D_screen_entered", &Marchanta::_on_VisibilityNotifier2D_screen_entered);
    b.method("_on_AreaDetectPlayerFront_object_entered", &Marchanta::_on_AreaDetectPlayerFront_object_entered);
    b.method("_on_AreaDetectPlayerFront_object_exited", &Marchanta::_on_AreaDetectPlayerFront_object_exited);
    b.method("_on_AreaDetectPlayerBack_object_entered", &Marchanta::_on_AreaDetectPlayerBack_object_entered);
    b.method("_on_HurtboxEnemy_damaged", &Marchanta::_on_HurtboxEnemy_damaged);
    b.method("_on_carried_enemy_defeated", &Marchanta::_on_carried_enemy_defeated);
}

// Null without a base or when its hurt box is of another type, so callers check the result.
HurtboxEnemy* Marchanta::_hurtbox() const {
    EnemyBase* b = base();
    return b ? dynamic_cast<HurtboxEnemy*>(b->get_hurtbox()) : nullptr;
}

void Marchanta::_ready() {
    change_state("idle", true);
    HurtboxEnemy* hurtbox = _hurtbox();
    if (!hurtbox) return;
    // Noted before the override below, as these are the values that the defeat of the carried
    // enemy restores.
    _noted_def = hurtbox->def;
    _noted_reset = hurtbox->defense_reset;
    eng::Node* put_here = _put_here.of(*this);
    // Only the first child is looked at, and it counts as carried only if it has an "EnemyBase"
    // node; otherwise her defence stays as it was.
    eng::Node* carried = put_here && put_here->get_child_count() > 0 ? put_here->get_child(0) : nullptr;
    auto* carried_base = carried ? carried->get_node_as<EnemyBase>("EnemyBase") : nullptr;
    if (!carried_base) return;
    // Hers alone, and held for every hit: the hurt box would read the table's defence again.
    hurtbox->def = CARRYING_DEFENSE;
    hurtbox->defense_reset = false;
    _carrying = true;
    carried_base->connect("enemy_defeated", this, "_on_carried_enemy_defeated");
}

void Marchanta::_on_carried_enemy_defeated(const eng::Value&) {
    // Cleared first, so that is_carrying() turns false even when there is no hurt box to restore.
    _carrying = false;
    if (HurtboxEnemy* hurtbox = _hurtbox()) {
        hurtbox->def = _noted_def;
        hurtbox->defense_reset = _noted_reset;
    }
}

void Marchanta::_physics_process(double delta) {
    eng::Sprite* girl = _girl.of(*this);
    eng::Node2D* boat = _boat.of(*this);
    // The boat is not a child of the girl's sprite, so it has to copy her horizontal scale to face
    // the same way. Its own vertical scale is kept.
    if (girl && boat) boat->set_scale(eng::Vector2(girl->get_scale().x, boat->get_scale().y));
    MOVER.step(*this, delta);
    if (!is_on_floor() || !is_on_wall()) return;
    // Against a wall a walk turns round, while backing becomes a walk forward, away from the wall
    // behind her.
    if (state() == "walk") turn("inverse");
    else if (state() == "walk-inverse") change_state("walk");
}

// Asking has an effect: a pass restarts the timer, so call it only when about to react. After a
// reaction at 0 s, one at 0.3 s is dropped, not queued, and one at 0.6 s passes. Without the timer
// every reaction passes.
bool Marchanta::_cool_down_passed() {
    eng::Timer* cool_down = _cool_down.of(*this);
    if (!cool_down) return true;
    if (!cool_down->is_stopped()) return false;
    cool_down->start(DIR_COOL_DOWN);
    return true;
}

void Marchanta::_on_VisibilityNotifier2D_screen_entered() {
    change_state("walk");
    turn("to_player");
}

void Marchanta::_on_AreaDetectPlayerFront_object_entered(const eng::Value&) {
    if (_cool_down_passed()) change_state("walk-inverse");
}

void Marchanta::_on_AreaDetectPlayerFront_object_exited(const eng::Value&) {
    // Shares the cool-down with the entry: an exit within half a second of it is dropped, and she
    // backs on until something else changes her state.
    if (_cool_down_passed()) change_state("walk");
}

void Marchanta::_on_AreaDetectPlayerBack_object_entered(const eng::Value&) {
    if (_cool_down_passed()) turn("to_player");
}

void Marchanta::_on_HurtboxEnemy_damaged() {
    if (kit::colliding(_front.of(*this)) && in({"walk", "idle"})) {
        change_state("walk-inverse");
        turn("to_player");
    }
    // Tested apart from the front area, so a player behind her still makes her turn when the
    // branch above did not run.
    if (kit::colliding(_back.of(*this))) turn("to_player");
}

ENG_REGISTER_SCRIPT(Marchanta, "src/game_objects/enemies/marchanta");

} // namespace qv
