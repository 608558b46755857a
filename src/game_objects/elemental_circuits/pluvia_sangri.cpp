/*
 * Pays blood up front, lists the enemies present at the cast and rains damage on them.
 * _start_damage sets two timers going: TimerApplyDamage hits the listed enemies that are on
 * screen, and TimerActive ends the rain with "hide", whose start stops the damage. A defeat on the
 * way drops the enemy from the list and may heal her.
 */
#include "src/game_objects/elemental_circuits/pluvia_sangri.hpp"

#include <algorithm>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_base.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double ACTIVE_TIME = 6.0;     // s of rain once it strikes
constexpr int64_t BLOOD_COST = 50;
constexpr int64_t HEAL_MIN_BLOOD = 20;  // a kill heals only while this much blood is left
constexpr int64_t HEAL_PER_KILL = 30;
constexpr double RAIN_FADE = 2.0;       // s

// Blood and health are written straight into game_data, so the interface has to be told to read
// them again.
void refresh_hud() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr) ui->call("update_hud_values");
}

eng::Timer* timer(const eng::Node* owner, const char* name) { return owner->get_node_as<eng::Timer>(name); }

} // namespace

void PluviaSangri::bind_members(eng::ClassBinder<PluviaSangri>& b) {
    b.method("_start_damage", &PluviaSangri::_start_damage);
    b.method("_on_TimerApplyDamage_timeout", &PluviaSangri::_on_TimerApplyDamage_timeout);
    b.method("_on_TimerActive_timeout", &PluviaSangri::_on_TimerActive_timeout);
    b.method("_on_AnimationPlayer_animation_started", &PluviaSangri::_on_AnimationPlayer_animation_started);
}

void PluviaSangri::_ready() {
    // Sets only the length; the clock starts in _start_damage, so the opening does not eat into
    // the rain.
    if (eng::Timer* active = timer(this, "TimerActive")) active->set_wait_time(ACTIVE_TIME);
    if (VarsGlobal* vars = VarsGlobal::singleton()) {
        const int64_t blood = vars->game_data.get("player_bl_now", 0).to_int();
        // Clamped at zero: a cast with 30 blood leaves 0, not -20.
        vars->game_data.set("player_bl_now", std::max<int64_t>(blood - BLOOD_COST, 0));
    }
    refresh_hud();
    // Taken once, so enemies that join the group later are not rained on.
    for (eng::Node* enemy : get_tree()->get_nodes_in_group("enemies")) {
        eng::Node* base = enemy->get_node_or_null("EnemyBase");
        auto* body = dynamic_cast<eng::Node2D*>(enemy);
        // The defeat signal is what takes an enemy off the list, so one that cannot send it is not
        // listed.
        if (!base || !body || !base->has_signal("enemy_defeated")) continue;
        _enemies.emplace_back(body);
        base->connect("enemy_defeated", eng::callable_mp(this, &PluviaSangri::_on_enemy_defeated));
    }
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("show");
    // Stops a rain still sounding from before, so two do not overlap.
    PlayerAttack::stop_sfx("rain");
    PlayerAttack::sfx({"rain", "thunder_0"});
}

void PluviaSangri::_start_damage() {
    if (eng::Timer* active = timer(this, "TimerActive")) active->start();
    if (eng::Timer* ticks = timer(this, "TimerApplyDamage")) ticks->start();
}

void PluviaSangri::_on_TimerApplyDamage_timeout() {
    HitboxPlayer* hitbox = PlayerAttack::hitbox(this, "HitboxPlayer");
    if (!hitbox) return;
    // A hit can set off handlers that free this spell. The reference then reads null and the loop
    // returns before touching its hitbox again.
    eng::ObjectRef<PluviaSangri> self(this);
    // A hit may defeat an enemy, which takes it off the list: walk a copy.
    const std::vector<eng::ObjectRef<eng::Node2D>> targets = _enemies;
    for (const eng::ObjectRef<eng::Node2D>& ref : targets) {
        eng::Node2D* enemy = ref.get();
        eng::Node* base = enemy ? enemy->get_node_or_null("EnemyBase") : nullptr;
        if (!base) continue;
        // The hurtbox property holds a path, resolved from EnemyBase and not from the enemy
        // itself.
        auto* hurtbox = base->get_node_as<HurtboxBase>(base->get("hurtbox").to_node_path());
        if (!hurtbox) continue;
        auto* seen = enemy->get_node_as<eng::VisibilityNotifier2D>("VisibilityEnabler2D");
        if (!seen) seen = enemy->get_node_as<eng::VisibilityNotifier2D>("VisibilityNotifier2D");
        // An enemy with neither notifier counts as visible and is hit wherever it stands.
        if (seen && !seen->is_on_screen()) continue;
        // One hitbox serves all targets, so it is moved onto each enemy before the hit.
        hitbox->set_global_position(enemy->get_global_position());
        hurtbox->take_hit_from(hitbox);
        if (!self.get()) return;
    }
}

void PluviaSangri::_on_enemy_defeated(eng::Node* enemy) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Read at the kill, after the cost is paid: casting with 70 blood leaves 20 and heals, with 65
    // leaves 15 and does not.
    if (vars && vars->game_data.get("player_bl_now", 0).to_int() >= HEAL_MIN_BLOOD) {
        const int64_t hp = vars->game_data.get("player_hp_now", 0).to_int();
        const int64_t hp_max = vars->game_data.get("player_hp_max", 0).to_int();
        // At 80 of 100 she gets 100, not 110. The inner max keeps health already over the maximum,
        // so 120 of 100 stays 120.
        vars->game_data.set("player_hp_now", std::min(hp + HEAL_PER_KILL, std::max(hp, hp_max)));
        refresh_hud();
    }
    // Also clears references whose enemy was freed without a defeat.
    std::erase_if(_enemies, [enemy](const eng::ObjectRef<eng::Node2D>& r) { return !r.get() || r.get() == enemy; });
}

void PluviaSangri::_on_TimerActive_timeout() {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ambient_rain", true, RAIN_FADE);
    PlayerAttack::play_then_free(this, PlayerAttack::anim(this), "hide");
}

void PluviaSangri::_on_AnimationPlayer_animation_started(const eng::StringName& anim_name) {
    // Ticks end as "hide" begins, so the fading rain no longer hurts.
    if (anim_name != eng::StringName("hide")) return;
    if (eng::Timer* ticks = timer(this, "TimerApplyDamage")) ticks->stop();
}

void PluviaSangri::_exit_tree() {
    Audio* audio = Audio::singleton();
    // Leaving the tree by another way than the timer must not leave the rain sounding.
    if (audio && audio->sfx_is_playing("rain")) audio->stop_sfx("rain");
}

ENG_REGISTER_SCRIPT(PluviaSangri, "src/game_objects/elemental_circuits/pluvia_sangri");

} // namespace qv
