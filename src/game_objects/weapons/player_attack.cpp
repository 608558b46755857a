/*
 * Gives the weapons shared helpers that put up with missing parts: a null owner or item is passed
 * over, a missing child or emitter is logged, and sounds are dropped when there is no Audio. No
 * state is kept here; what lasts is the signal connections that play_then_free and free_on make.
 * anim returns null after logging and play_then_free accepts that null, so the two calls can be
 * nested.
 */
#include "src/game_objects/weapons/player_attack.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

namespace qv {

void PlayerAttack::sfx(std::initializer_list<std::string_view> names) {
    Audio* audio = Audio::singleton();
    if (!audio) return;
    for (std::string_view n : names) audio->play_sfx(std::string(n));
}

void PlayerAttack::sfx(const eng::Array& names) {
    Audio* audio = Audio::singleton();
    if (!audio) return;
    for (const eng::Value& n : names) audio->play_sfx(n.to_string());
}

void PlayerAttack::stop_sfx(std::string_view name) {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx(std::string(name));
}

bool PlayerAttack::play_then_free(eng::Node* owner, eng::AnimationPlayer* player, const eng::StringName& anim,
                                  double speed, bool backwards) {
    if (!owner) return false;
    // A null player takes this path too, so an owner without its animation is still freed. False
    // means that nothing was started.
    if (!player || !player->has_animation(anim)) {
        eng::log_error(eng::cat(owner->get_class_name(), " ", owner->get_name(), ": no animation \"", anim, "\""));
        owner->queue_free();
        return false;
    }
    // The callback holds the id, not the pointer: if the owner is already gone when the signal
    // comes, the lookup gives null and nothing is freed.
    const eng::ObjectID id = owner->get_instance_id();
    const std::string key = eng::cat("free_after_", anim);
    auto on_end = eng::Callable::from_function(
        owner,
        [id, anim](std::span<const eng::Value> args) {
            auto* self = dynamic_cast<eng::Node*>(eng::ObjectDB::get(id));
            // The signal names the animation that ended; another one ending on the same player
            // must not free the owner.
            if (self && !args.empty() && args[0].to_string() == anim.str()) self->queue_free();
            return eng::Value();
        },
        key);
    // The key lets a second call for the same animation find the earlier connection instead of
    // adding another.
    if (!player->is_connected("animation_finished", on_end)) player->connect("animation_finished", on_end);
    player->set_speed_scale(speed);
    if (backwards) player->play_backwards(anim);
    else player->play(anim);
    return true;
}

void PlayerAttack::free_on(eng::Node* owner, eng::Object* emitter, const char* signal) {
    if (!owner) return;
    // Unlike play_then_free without its animation, this leaves the owner alive until something
    // else frees it.
    if (!emitter) {
        eng::log_error(eng::cat(owner->get_class_name(), " ", owner->get_name(), ": nothing sends ", signal, " to end it"));
        return;
    }
    const eng::ObjectID id = owner->get_instance_id();
    emitter->connect(signal, eng::Callable::from_function(
                                 owner,
                                 [id](std::span<const eng::Value>) {
                                     if (auto* self = dynamic_cast<eng::Node*>(eng::ObjectDB::get(id))) self->queue_free();
                                     return eng::Value();
                                 },
                                 eng::cat("free_on_", signal)));
}

void PlayerAttack::face(eng::Node2D* item, int64_t dir) {
    if (!item) return;
    eng::Vector2 s = item->get_scale();
    // The sign comes from dir alone, so repeated calls don't flip the item back: scale (-2, 3)
    // becomes (2, 3) with dir 1 and stays (-2, 3) with dir -1. A dir of 0 counts as right.
    item->set_scale({dir < 0 ? -std::abs(s.x) : std::abs(s.x), s.y});
}

HitboxPlayer* PlayerAttack::hitbox(const eng::Node* owner, std::string_view path) {
    auto* hb = owner ? owner->get_node_as<HitboxPlayer>(eng::NodePath(path)) : nullptr;
    if (owner && !hb) eng::log_error(eng::cat(owner->get_class_name(), ": no hit box at ", path));
    return hb;
}

eng::AnimationPlayer* PlayerAttack::anim(const eng::Node* owner, std::string_view path) {
    auto* p = owner ? owner->get_node_as<eng::AnimationPlayer>(eng::NodePath(path)) : nullptr;
    if (owner && !p) eng::log_error(eng::cat(owner->get_class_name(), ": no animation player at ", path));
    return p;
}

} // namespace qv
