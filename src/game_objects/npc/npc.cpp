/*
 * Dresses a townsperson in the sprite frames of its character, names the node after it and turns
 * it to the heroine. The character may be set before the scene's children exist, so _ready applies
 * it again before it starts the animation. Facing is refreshed by a timer, by her leaving the
 * detection area and by the node coming on screen; auto_facing switches off the first two only.
 */
#include "src/game_objects/npc/npc.hpp"

#include <algorithm>
#include <cctype>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void NPC::bind_members(eng::ClassBinder<NPC>& b) {
    b.property("character", &NPC::get_character, &NPC::set_character);
    b.property("anim", &NPC::anim);
    b.property("auto_facing", &NPC::auto_facing);
    b.method("play", &NPC::play, {eng::Value("")});
    b.method("face_to", &NPC::face_to, {eng::Value(-1)});
    b.method("facing_to_player", &NPC::facing_to_player);
    b.method("_on_TimerAutoFacing_timeout", &NPC::_on_TimerAutoFacing_timeout);
    b.method("_on_AreaDetectPlayer_area_exited", &NPC::_on_AreaDetectPlayer_area_exited);
    b.method("_on_VisibilityNotifier_screen_entered", &NPC::_on_VisibilityNotifier_screen_entered);
}

void NPC::set_character(const std::string& character) {
    // The match is exact, capitals included: "gabriel" is refused.
    if (std::find(std::begin(CHARACTERS), std::end(CHARACTERS), character) == std::end(CHARACTERS)) {
        eng::log_error(eng::cat("NPC '", get_name(), "': no character \"", character, "\""));
        return;
    }
    _character = character;
    _apply_character();
}

void NPC::_apply_character() {
    // The name comes first, so it holds even when the sprite is missing or its frames fail to
    // load.
    set_name("NPC" + _character);
    auto* sprite = get_node_as<eng::AnimatedSprite>("AnimatedSprite");
    if (!sprite) return; // set before the scene's children came in: the ready step applies it
    // Nothing below starts the sprite again: a caller that changes the character later has to call
    // play() itself.
    sprite->stop();
    std::string lower = _character;
    // "Margaret" gives "margaret_spriteframes". The unsigned char matters because std::tolower is
    // undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const std::string path = FRAMES_FOLDER + lower + "_spriteframes";
    eng::Ref<eng::SpriteFrames> frames = eng::ResourceLoader::load(path).cast<eng::SpriteFrames>();
    if (!frames) {
        eng::log_error(eng::cat("NPC '", get_name(), "': no sprite frames at ", path));
        return;
    }
    sprite->set_sprite_frames(frames);
}

void NPC::_ready() {
    _apply_character();
    play();
}

void NPC::play(const std::string& anima) {
    auto* sprite = get_node_as<eng::AnimatedSprite>("AnimatedSprite");
    const std::string name = anima.empty() ? anim : anima;
    if (!sprite || !sprite->get_sprite_frames() || !sprite->get_sprite_frames()->has_animation(name)) return;
    sprite->play(name);
}

void NPC::face_to(int64_t facing) {
    eng::Vector2 s = get_scale();
    // The value replaces the horizontal scale as it is: -1 mirrors the figure and 0 would flatten
    // it.
    s.x = double(facing);
    set_scale(s);
}

void NPC::facing_to_player() {
    auto* heroine = dynamic_cast<eng::Node2D*>(FuncsRoom::player());
    if (!heroine) return;
    // Level with the figure she counts as being on its right: both at x 100 gives 1, she at 99
    // gives -1.
    face_to(heroine->get_global_position().x < get_global_position().x ? -1 : 1);
}

void NPC::_on_TimerAutoFacing_timeout() {
    if (auto_facing) facing_to_player();
}

void NPC::_on_AreaDetectPlayer_area_exited(eng::Node* area) {
    if (auto_facing && FuncsRoom::is_player_part(area)) facing_to_player();
}

ENG_REGISTER_SCRIPT(NPC, "src/game_objects/npc/npc");

} // namespace qv
