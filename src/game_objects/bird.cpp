/*
 * Runs a bird from perch to departure. On `_ready` it either removes itself, when its photo flag
 * is already set, or picks a random facing and dresses itself from a table by `identifier`. `fly`
 * then sets the flag, starts the trail and sparkle, and hands over to a coroutine that moves the
 * bird and frees it at the end. The facing chosen at the start also decides which way it flies.
 */
#include "src/game_objects/bird.hpp"

#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/vfx/shine_particle.hpp"

namespace qv {

namespace {
constexpr double GHOST_EVERY = 0.1;              // s between after-images in flight
constexpr double FLIGHT_TIME = 10.0;             // s
// The negative y is upward; x is multiplied by 1 or -1.
const eng::Vector2 FLIGHT = {600.0, -600.0};     // px, mirrored by its direction

// One row per known bird. Empty strings, not null, mark what is left as it is, since the code
// tests the first character.
struct Look {
    const char* identifier;
    const char* texture; // empty: the scene's own
    const char* trail;   // empty: the trail's own colour
};
constexpr Look LOOKS[] = {
    {"guardabarranco", "", "26ff1a"},
    {"torogoz", "assets/sprites/misc/torogoz.png", ""},
    {"quetzal", "assets/sprites/misc/quetzal.png", "34dad2"},
    {"guacamaya", "assets/sprites/misc/guacamaya.png", "ff0404"},
    {"yiguiro", "assets/sprites/misc/yiguiro.png", "f5b973"},
};
} // namespace

void Bird::bind_members(eng::ClassBinder<Bird>& b) {
    b.property("identifier", &Bird::identifier);
    b.property("id_photo", &Bird::id_photo);
    b.method("fly", &Bird::fly);
}

// The flag check comes first, so a bird already photographed is not set up at all. Without
// `id_photo` no flag is looked up and the bird returns each time.
void Bird::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && !id_photo.empty() && vars->has_flag(FLAG_PREFIX + id_photo)) {
        queue_free();
        return;
    }
    _dir = eng::global_random().pick(std::vector<int64_t>{1, -1});
    // Only the sign of x matters for the mirroring, but the whole x scale is replaced by 1 or -1;
    // y is kept.
    if (auto* sprite = get_node_as<eng::Node2D>("Bird")) sprite->set_scale({double(_dir), sprite->get_scale().y});
    _apply_look();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("idle")) anim->play("idle");
}

// An unknown `identifier` is logged and leaves the scene's own look, and the bird still goes on to
// idle.
void Bird::_apply_look() {
    const Look* look = nullptr;
    for (const Look& l : LOOKS)
        if (identifier == l.identifier) look = &l;
    if (!look) {
        eng::log_error(eng::cat("Bird '", get_name(), "': no bird \"", identifier, "\""));
        return;
    }
    auto* sprite = get_node_as<eng::Sprite>("Bird");
    if (sprite && *look->texture) sprite->set_texture(eng::Texture::load_or_placeholder(look->texture));
    auto* trail = get_node_as<GhostTrail>("GhostTrail");
    if (trail && *look->trail) trail->modulate_ghost = eng::Color::html(look->trail);
    // Taken from the trail after its colour is settled, so sparkle and trail match even when the
    // row names no colour.
    if (auto* shine = get_node_as<ShineParticle>("ShineParticle"); shine && trail) shine->set_param_color(trail->modulate_ghost);
}

// Only the first call has an effect; `_flying` is never reset.
void Bird::fly() {
    if (_flying) return;
    _flying = true;
    // Set at take-off rather than at the end of the flight, so leaving the room midway still
    // counts.
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && !id_photo.empty()) vars->add_flag(FLAG_PREFIX + id_photo);
    FuncsRoom::play_sfx("bird_fly");
    // Once in flight it can no longer be photographed.
    if (eng::Node* area = get_node_or_null("Area2D")) area->queue_free();
    if (auto* trail = get_node_as<GhostTrail>("GhostTrail")) trail->start_trail(0.0, GHOST_EVERY);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("fly")) anim->play("fly");
    auto* shine = get_node_as<ShineParticle>("ShineParticle");
    eng::Node* scenario = FuncsRoom::scenario();
    if (shine && scenario) {
        // The copy goes under the scenario, not the bird, so the burst stays at the take-off point
        // while the bird moves on.
        if (auto* left = dynamic_cast<ShineParticle*>(shine->duplicate())) {
            left->auto_delete = true;
            left->set_one_shot(true);
            left->set_position(shine->get_global_position());
            scenario->add_child(left);
            left->restart();
        }
    }
    _fly_away();
}

// Without a `Tween` node the bird vanishes at once. Otherwise `fly` returns while this waits, and
// the bird is freed when the tween completes. From (100, 300) with direction -1 it ends at (-500,
// -300) after 10 s.
eng::Task Bird::_fly_away() {
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (!tween) {
        queue_free();
        co_return;
    }
    const eng::Vector2 from = get_position();
    tween->interpolate_property(this, "position", from, from + eng::Vector2(FLIGHT.x * double(_dir), FLIGHT.y), FLIGHT_TIME);
    tween->start();
    co_await eng::wait_signal(tween, "tween_all_completed");
    queue_free();
}

ENG_REGISTER_SCRIPT(Bird, "src/game_objects/bird");

} // namespace qv
