/*
 * Runs a notice through one "show" animation played twice: forwards on entry, then backwards once
 * the timer fires. Both runs end in the same finished handler, which tells them apart by the
 * animation's position and either starts the timer or frees the node.
 */
#include "src/ui_elements/quick_notif.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box.hpp"

namespace qv {

void QuickNotif::bind_members(eng::ClassBinder<QuickNotif>& b) {
    b.property("text", &QuickNotif::text);
    b.property("panel_type", &QuickNotif::panel_type);
    b.method("_on_Timer_timeout", &QuickNotif::_on_Timer_timeout);
    b.method("_on_AnimationPlayer_animation_finished", &QuickNotif::_on_AnimationPlayer_animation_finished);
}

void QuickNotif::_ready() {
    // Keeps the notice moving and timing out while the tree is paused.
    set_pause_mode(eng::PauseMode::PROCESS);
    if (auto* label = get_node_as<eng::Label>("Label")) {
        // Callers hand over texts already put together and translated.
        label->set_translate(false);
        label->set_text(text);
    }
    if (panel_type == 1) {
        eng::Ref<eng::Resource> res = eng::ResourceLoader::load(RED_PANEL);
        eng::Ref<eng::StyleBox> red(dynamic_cast<eng::StyleBox*>(res.get()));
        if (red) add_stylebox_override("panel", red);
        else eng::log_debug(eng::cat("QuickNotif: no panel ", RED_PANEL));
    }
    // Without the animation no finished signal would come and nothing would free the notice, so it
    // goes at once.
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (!anim) {
        queue_free();
        return;
    }
    anim->connect("animation_finished", this, "_on_AnimationPlayer_animation_finished");
    if (auto* timer = get_node_as<eng::Timer>("Timer")) timer->connect("timeout", this, "_on_Timer_timeout");
    anim->play("show");
}

void QuickNotif::_on_Timer_timeout() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play_backwards("show");
}

void QuickNotif::_on_AnimationPlayer_animation_finished(const std::string&) {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // A forward run ends at the animation's length, above 0, and a backward run ends at 0. A 0.4 s
    // "show" thus stops at 0.4 and starts the timer, then comes back to 0.0 and falls through to
    // the free.
    if (!anim || anim->get_current_animation_position() > 0.0) {
        // Shown in full: the timer decides when it goes.
        if (auto* timer = get_node_as<eng::Timer>("Timer")) timer->start();
        return;
    }
    queue_free();
}

ENG_REGISTER_SCRIPT(QuickNotif, "src/ui_elements/quick_notif");

} // namespace qv
