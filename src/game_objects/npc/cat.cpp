/*
 * Shows one cat by its number and lets the heroine take it home once she owns the fish toy. The
 * rescue is kept as a saved flag, which _ready reads and the interaction writes, so a cat with
 * auto_queue set removes itself when its room is loaded again.
 */
#include "src/game_objects/npc/cat.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/texture.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

void Cat::bind_members(eng::ClassBinder<Cat>& b) {
    b.property("cat", &Cat::cat);
    b.property("dir", &Cat::dir);
    b.property("auto_queue", &Cat::auto_queue);
    b.method("meow", &Cat::meow);
    b.method("change_state", &Cat::change_state);
    b.method("_on_TimerMeow_timeout", &Cat::_on_TimerMeow_timeout);
    b.method("_on_InteractableArea2DIndicator_interact_requested", &Cat::_on_InteractableArea2DIndicator_interact_requested);
}

std::string Cat::_flag() const { return eng::cat(FLAG_PREFIX, cat); }

void Cat::_ready() {
    // The number picks both the flag and the picture, so it is brought into range before either is
    // used: 3 is refused and becomes 0.
    if (cat < 0 || cat >= CATS) {
        eng::log_error(eng::cat("Cat '", get_name(), "': no cat ", cat, ", showing cat 0"));
        cat = 0;
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    _rescued = vars && vars->has_flag(_flag());
    if (_rescued && auto_queue) {
        queue_free();
        return;
    }
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) {
        // Only the sign of dir counts: -5 mirrors the sprite just as -1 does, while 0 and 1 leave
        // it unmirrored.
        sprite->set_scale({dir < 0 ? -1.0 : 1.0, sprite->get_scale().y});
        sprite->set_texture(eng::Texture::load_or_placeholder(eng::cat("assets/sprites/npc/cat_", cat, ".png")));
    }
    change_state("idle");
}

void Cat::change_state(const std::string& new_state) {
    // Asking for the state already held does not restart its animation.
    if (new_state == _state) return;
    if (auto* bubble = get_node_as<eng::Sprite>("Sprite/Meow")) bubble->set_frame(0);
    _state = new_state;
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (anim && anim->has_animation(new_state)) anim->play(new_state);
}

void Cat::meow() {
    auto* seen = get_node_as<VisibilityNotifierCameraArea>("VisibilityNotifierCameraArea");
    if (seen && seen->is_on_screen()) FuncsRoom::play_sfx("cat_meow");
}

void Cat::_on_InteractableArea2DIndicator_interact_requested() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* heroine = FuncsRoom::player();
    const bool has_toy = vars && vars->game_data.get("player_key_objects", eng::Array())
                                     .to_array()
                                     .has(int64_t(GVar::KEYS_OBJECTS::FISH_TOY));
    // has_toy can be true only when vars is set, so vars needs no check inside.
    if (has_toy && !_rescued) {
        // The node lives on until the end of the frame; with this set, a second request before
        // then cannot add the flag again.
        _rescued = true;
        vars->add_flag(_flag());
        FuncsRoom::play_sfx("cat_meow");
        FuncsRoom::call_interface("show_quick_text", {eng::Value("IGOTYOU"), eng::Value(heroine)});
        queue_free();
        return;
    }
    FuncsRoom::call_interface("show_quick_text", {eng::Value("HOWCUTE"), eng::Value(heroine)});
    // Once is enough for this visit: the prompt goes with its shape.
    if (eng::Node* shape = get_node_or_null("InteractableArea2DIndicator/CollisionShape2D")) shape->queue_free();
}

ENG_REGISTER_SCRIPT(Cat, "src/game_objects/npc/cat");

} // namespace qv
