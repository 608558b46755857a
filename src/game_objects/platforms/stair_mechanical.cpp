/*
 * Runs a lever that can be pulled once. In _ready it takes one of three states: without an ide it
 * loses its prompt, with its flag saved it shows the stair open, and otherwise it listens to the
 * prompt. A pull then removes the prompt, saves the flag, plays "open" and emits "activated".
 */
#include "src/game_objects/platforms/stair_mechanical.hpp"

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
const char* const PROMPT = "InteractableArea2DIndicator";
const char* const OUTLINES[] = {"Lever/SwitchBase/WhiteOutlineSpriteIndicator", "Lever/Switch/WhiteOutlineSpriteIndicator2"};
const char* const LEVER_SPRITES[] = {"Lever/SwitchBase", "Lever/Switch"};
} // namespace

void StairMechanical::bind_members(eng::ClassBinder<StairMechanical>& b) {
    b.property("ide", &StairMechanical::ide);
    b.method("snd", &StairMechanical::snd);
    b.method("_on_interact_requested", &StairMechanical::_on_interact_requested);
    b.signal("activated");
}

void StairMechanical::_free_node(const char* path) {
    if (eng::Node* n = get_node_or_null(path)) n->queue_free();
}

void StairMechanical::_drop_outlines() {
    // The outlines' flash drives the lever sprites' own material: it goes with them, or an
    // opened lever could keep the ring it had when they were freed.
    for (const char* s : LEVER_SPRITES)
        if (auto* sprite = get_node_as<eng::CanvasItem>(s)) sprite->set_material({});
    for (const char* o : OUTLINES) _free_node(o);
}

void StairMechanical::_play(const char* anim) {
    if (auto* player = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); player && player->has_animation(anim))
        player->play(anim);
}

void StairMechanical::_ready() {
    if (ide.empty()) {
        // Nothing to remember it by: the lever can never be pulled.
        _free_node(PROMPT);
        return;
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    // The ide "a1" gives the flag "staira1"; levers that share an ide share the flag too.
    if (vars && vars->has_flag(FLAG_PREFIX + ide)) {
        _free_node(PROMPT);
        _drop_outlines();
        // "activated" is not emitted on this path: it reports the pull itself, so whoever needs to
        // know of an earlier one has to look at the flag.
        _play("opened");
        return;
    }
    if (eng::Node* prompt = get_node_or_null(PROMPT))
        prompt->connect("interact_requested", eng::callable_mp(this, &StairMechanical::_on_interact_requested));
}

void StairMechanical::snd() {
    if (Audio* a = Audio::singleton()) a->play_sfx("stair_mechanical");
}

void StairMechanical::_on_interact_requested() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // A heroine is found only through vars, so once she passes the check below, vars is known to
    // be set as well.
    auto* heroine = vars ? dynamic_cast<eng::KinematicBody2D*>(vars->Player.get()) : nullptr;
    // In the air the pull is refused with a sound; the prompt stays, and she can try again after
    // landing.
    if (!heroine || !heroine->is_on_floor()) {
        if (Audio* a = Audio::singleton()) a->play_sfx("ui_incorrect");
        return;
    }
    _drop_outlines();
    if (eng::Node* prompt = get_node_or_null(PROMPT)) {
        // queue_free removes the prompt only at the end of the frame, so it is disconnected first
        // to keep a second request from pulling the lever twice.
        prompt->disconnect("interact_requested", eng::callable_mp(this, &StairMechanical::_on_interact_requested));
        prompt->queue_free();
    }
    vars->add_flag(FLAG_PREFIX + ide);
    _play("open");
    emit_signal("activated");
}

ENG_REGISTER_SCRIPT(StairMechanical, "src/game_objects/platforms/stair_mechanical");

} // namespace qv
