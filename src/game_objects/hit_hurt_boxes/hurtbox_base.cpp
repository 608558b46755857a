/*
 * Turns contact with a HitboxPlayer into calls to _take_hit and offers the effects a hit can show:
 * sparks, camera shake, pad vibration, flash and sounds. A weapon with continuous_damage can be
 * held in _continuous_hitbox by _start_continuous; from then on each timeout of the repeat timer
 * hands it to _on_repeat, until the window timer runs out or the weapon leaves. The effect helpers
 * look up the scenario, pad and audio when called and skip what isn't there.
 */
#include "src/game_objects/hit_hurt_boxes/hurtbox_base.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {
constexpr double HIT_POINT_RISE = 12.0; // px above the weapon
constexpr double KICK_DROP = 50.0;      // px: a kick lands low
} // namespace

void HurtboxBase::bind_members(eng::ClassBinder<HurtboxBase>& b) {
    b.property("sprite_flash", &HurtboxBase::sprite_flash);
    b.property("damage_sounds", &HurtboxBase::damage_sounds);
    b.property("death_sounds", &HurtboxBase::death_sounds);
    b.method("set_enabled_hurtbox", &HurtboxBase::set_enabled_hurtbox, {eng::Value(true)});
    b.method("play_death_sfx", &HurtboxBase::play_death_sfx);
}

void HurtboxBase::_ready() {
    _repeat = get_node_as<eng::Timer>("TimeRepeatDamage");
    _window = get_node_as<eng::Timer>("TimeContinuedDamage");
    _flash_timer = get_node_as<eng::Timer>("TimerFlashHit");
    if (!_repeat || !_window || !_flash_timer)
        eng::log_error(eng::cat(get_class_name(), " ", get_path(),
                                ": needs the timers TimeRepeatDamage, TimeContinuedDamage and TimerFlashHit"));
    if (_repeat) _repeat->connect("timeout", eng::callable_mp(this, &HurtboxBase::_on_TimeRepeatDamage_timeout));
    if (_window) _window->connect("timeout", eng::callable_mp(this, &HurtboxBase::_on_TimeContinuedDamage_timeout));
    if (_flash_timer) _flash_timer->connect("timeout", eng::callable_mp(this, &HurtboxBase::_on_TimerFlashHit_timeout));
    connect("area_entered", eng::callable_mp(this, &HurtboxBase::_on_area_entered));
    connect("area_exited", eng::callable_mp(this, &HurtboxBase::_on_area_exited));

    if (!sprite_flash.is_empty()) {
        auto* sprite = dynamic_cast<eng::CanvasItem*>(get_node_or_null(sprite_flash));
        if (sprite) {
            // Each hurt box makes its own material, so setting active lights up this sprite alone.
            // It takes the place of the material the sprite had.
            _flash_material = eng::Ref<eng::ShaderMaterial>(new eng::ShaderMaterial());
            _flash_material->set_shader("flat_color");
            _flash_material->set_shader_param("colour", eng::Color(1, 1, 1));
            _flash_material->set_shader_param("active", false);
            sprite->set_material(_flash_material);
        } else {
            eng::log_error(eng::cat(get_class_name(), " ", get_path(), ": sprite_flash ", sprite_flash, " is no sprite"));
        }
    }
    // Called last, so the timers, signal connections and flash material are already set up when it
    // runs.
    _ready_hurtbox();
}

// Monitoring changes are deferred but the group changes at once, so for a moment after the call
// the two can disagree.
void HurtboxBase::set_enabled_hurtbox(bool val) {
    set_deferred("monitoring", val);
    set_deferred("monitorable", val);
    if (!val) remove_from_group(GROUP);
    else if (!is_in_group(GROUP)) add_to_group(GROUP);
}

HitboxPlayer* HurtboxBase::get_continuous_hitbox() const { return _continuous_hitbox.get(); }

void HurtboxBase::_on_area_entered(eng::Node* area) {
    // Contacts are dropped while _reemitting is set, including those passed in through
    // take_hit_from, which comes by this same path.
    if (_reemitting) return;
    if (auto* hitbox = dynamic_cast<HitboxPlayer*>(area)) _take_hit(hitbox);
}

void HurtboxBase::take_hit_from(HitboxPlayer* hitbox) { _on_area_entered(hitbox); }

void HurtboxBase::_on_area_exited(eng::Node* area) {
    // Only the held weapon's exit ends the continuous damage; another weapon leaving changes
    // nothing.
    if (!area || area != _continuous_hitbox.get()) return;
    _forget_continuous();
    if (_window) _window->stop();
}

void HurtboxBase::_forget_continuous() {
    _continuous_hitbox = nullptr;
    if (_repeat) _repeat->stop();
}

void HurtboxBase::_start_continuous(HitboxPlayer* hitbox) {
    // The first weapon keeps its hold: a second continuous one is ignored until the first is
    // forgotten. A weapon with continuous_damage 0 is never held, so it gets no repeats.
    if (hitbox->continuous_damage <= 0.0 || _continuous_hitbox.get()) return;
    _continuous_hitbox = hitbox;
    if (_window) _window->start(hitbox->continuous_damage);
    if (_repeat) _repeat->start();
}

void HurtboxBase::_on_TimeRepeatDamage_timeout() {
    // The held weapon may have been freed since the last tick; the reference is then null and the
    // tick does nothing.
    if (HitboxPlayer* hitbox = _continuous_hitbox.get()) _on_repeat(hitbox);
}

void HurtboxBase::_on_TimeContinuedDamage_timeout() { _forget_continuous(); }

HurtboxBase::HitPlace HurtboxBase::_place_of(HitboxPlayer* hitbox) {
    HitPlace at;
    at.facing = GScenario::get_facing_pointing_to(this, hitbox);
    const eng::Vector2 here = get_global_position();
    // The effect sits at the hurt box's x and the weapon's height: a weapon at y 200 gives 188,
    // and a kick there gives 238. The player's marker, when asked for and found, replaces the 188
    // without the 12 px rise, but a kick still adds its 50.
    double y = hitbox->get_global_position().y - HIT_POINT_RISE;
    if (hitbox->use_player_position_for_hit_effect) {
        VarsGlobal* vars = VarsGlobal::singleton();
        eng::Node* player = vars ? vars->Player.get() : nullptr;
        if (auto* marker = player ? player->get_node_as<eng::Node2D>("BodyNode/PositionWeaponVertical") : nullptr)
            y = marker->get_global_position().y;
    }
    if (hitbox->identifier == "kick") y += KICK_DROP;
    at.point = {here.x, y};
    return at;
}

void HurtboxBase::_show_hit(const char* sparks, const char* lines, const HitPlace& at) const {
    GScenario* scenario = _scenario();
    if (!scenario) return;
    scenario->show_hit(sparks, at.facing, at.point);
    scenario->show_hit_lines(lines, at.facing, at.point);
}

void HurtboxBase::_react(const Reaction& r) {
    GScenario* scenario = _scenario();
    if (RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr) cam->start_shake(r.shake, r.add_trauma, false);
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, r.weak, r.strong, r.secs);
}

void HurtboxBase::_flash() {
    // There is a material only when sprite_flash led to a sprite, so a hurt box without one takes
    // hits with no flash.
    if (!_flash_material) return;
    _flash_material->set_shader_param("active", true);
    if (_flash_timer) _flash_timer->start();
}

void HurtboxBase::_on_TimerFlashHit_timeout() {
    if (_flash_material) _flash_material->set_shader_param("active", false);
}

void HurtboxBase::_play(const std::string& sound) {
    // An empty name means no sound, so a list passed to _play_all may hold blanks.
    if (sound.empty()) return;
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void HurtboxBase::_play_all(const eng::Array& sounds) {
    for (const eng::Value& s : sounds) _play(s.to_string());
}

GScenario* HurtboxBase::_scenario() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Null as well when the current scenario is some other type, so callers must test the result
    // before using it.
    return vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
}

ENG_REGISTER_CLASS(HurtboxBase);

} // namespace qv
