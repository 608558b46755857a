#pragma once

#include <vector>

#include "engine/core/object.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A rain of blood over the whole screen: paid in blood as it starts, it strikes every enemy of
// the room that can be seen, tick after tick, and each one it kills gives the heroine back some
// life while she still has blood in her.
class PluviaSangri : public eng::Node2D {
    ENG_CLASS(PluviaSangri, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<PluviaSangri>& b);
    void _ready() override;
    void _exit_tree() override;

    size_t get_target_count() const { return _enemies.size(); }

    // Called by "show".
    void _start_damage();
    void _on_TimerApplyDamage_timeout();
    void _on_TimerActive_timeout();
    void _on_AnimationPlayer_animation_started(const eng::StringName& anim_name);
    void _on_enemy_defeated(eng::Node* enemy);

private:
    std::vector<eng::ObjectRef<eng::Node2D>> _enemies;
};

} // namespace qv
