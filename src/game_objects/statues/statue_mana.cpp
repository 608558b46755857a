/*
 * Turns a held ui_down beside the statue into mana orbs by way of the TimerSpawn node: entering
 * the area records the visitor, _process starts and stops the timer, and its timeout puts an orb
 * into the room's scenario. The hurtbox's signals drive a second path, which steps the sprite's
 * frames on damage and, on defeat, sets _broken. From then on _process ignores the key, so the
 * first path stays shut.
 */
#include "src/game_objects/statues/statue_mana.hpp"

#include "engine/input/input.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/funcs_scenes.hpp"

namespace qv {

void StatueMana::bind_members(eng::ClassBinder<StatueMana>&) {}

void StatueMana::_ready() {
    _show_icon(false);
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) sprite->set_frame(0);
    if (auto* particles = get_node_as<eng::CPUParticles2D>("Particles")) particles->set_emitting(true);
    if (auto* area = get_node_as<eng::Area2D>("AreaDetectPlayer")) {
        area->connect("body_entered", eng::callable_mp(this, &StatueMana::_on_AreaDetectPlayer_body_entered));
        area->connect("body_exited", eng::callable_mp(this, &StatueMana::_on_AreaDetectPlayer_body_exited));
    }
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawn"))
        timer->connect("timeout", eng::callable_mp(this, &StatueMana::_on_TimerSpawn_timeout));
    if (eng::Node* hurtbox = get_node_or_null("HurtboxEnemySimple")) {
        hurtbox->connect("damaged", eng::callable_mp(this, &StatueMana::_on_HurtboxEnemySimple_damaged));
        hurtbox->connect("defeated", eng::callable_mp(this, &StatueMana::_on_HurtboxEnemySimple_defeated));
    }
}

void StatueMana::_show_icon(bool on) {
    if (auto* icon = get_node_as<eng::CanvasItem>("HelperIconBtn")) icon->set_visible(on);
}

void StatueMana::_on_AreaDetectPlayer_body_entered(eng::Node* body) {
    // Kept as an id and looked up anew each frame in _process, so a body freed while inside leaves
    // no dangling pointer here.
    _visitor = body ? body->get_instance_id() : eng::ObjectID();
    if (!_broken) _show_icon(true);
}

void StatueMana::_on_AreaDetectPlayer_body_exited(eng::Node*) {
    _visitor = eng::ObjectID();
    // Once the visitor is cleared _process no longer looks at the key, so a running timer has to
    // be stopped here or it would go on to its timeout.
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawn")) timer->stop();
    _show_icon(false);
}

void StatueMana::_process(double) {
    auto* timer = get_node_as<eng::Timer>("TimerSpawn");
    if (!timer || _broken || !eng::ObjectDB::get(_visitor)) return;
    const eng::Input& input = eng::Input::get();
    // The edges of the press count, not the held state: calling start on each held frame would set
    // the wait back each time. A key already down on arrival does nothing until it is pressed
    // again.
    if (input.is_action_just_pressed("ui_down")) timer->start();
    else if (input.is_action_just_released("ui_down")) timer->stop();
}

void StatueMana::_on_TimerSpawn_timeout() {
    eng::Node* scenario = FuncsRoom::scenario();
    auto* at = get_node_as<eng::Node2D>("Position2D");
    if (!scenario || !at) return;
    eng::Node* orb = FuncsScenes::instance(_mana_scene, MANA_SCENE);
    if (!orb) return;
    // Set before add_child, as is the position, so the orb has both when it enters the tree.
    orb->set("mana_double", true);
    if (auto* orb2d = dynamic_cast<eng::Node2D*>(orb)) orb2d->set_position(at->get_global_position());
    scenario->add_child(orb);
}

void StatueMana::_on_HurtboxEnemySimple_damaged() {
    // One frame further per hit, held at the last: with 4 frames, frame 2 goes to min(3, 3) = 3,
    // and a further hit gives min(4, 3) = 3.
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite"))
        sprite->set_frame(std::min(sprite->get_frame() + 1, sprite->get_frame_count() - 1));
}

void StatueMana::_on_HurtboxEnemySimple_defeated() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Breaking doesn't depend on the play-through's data; without it the healing alone is left
    // out, at the return below.
    _broken = true;
    if (auto* timer = get_node_as<eng::Timer>("TimerSpawn")) timer->stop();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("destroyed");
    _show_icon(false);
    if (!vars) return;
    vars->game_data.set("player_hp_now", vars->game_data.get("player_hp_max", 0));
    FuncsRoom::call_interface("update_hud_values");
    FuncsRoom::notify(eng::tr("HEALTH_RECOVERED"));
}

ENG_REGISTER_SCRIPT(StatueMana, "src/game_objects/statues/statue_mana");

} // namespace qv
