/*
 * Puts the boss's name in the label and plays the "show" animation; a missing label or animation
 * skips only that half.
 */
#include "src/ui_elements/boss_title.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"

namespace qv {

void BossTitle::bind_members(eng::ClassBinder<BossTitle>& b) { b.method("show_title", &BossTitle::show_title); }

void BossTitle::show_title(const std::string& txt) {
    if (auto* label = get_node_as<eng::Label>("LblTitleBoss")) label->set_text(txt);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show")) {
        // Stopping first lets a title shown during the previous one begin its animation again.
        anim->stop();
        anim->play("show");
    }
}

ENG_REGISTER_SCRIPT(BossTitle, "src/ui_elements/boss_title");

} // namespace qv
