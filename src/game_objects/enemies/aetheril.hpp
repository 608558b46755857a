#pragma once

#include "engine/core/task.hpp"
#include "src/game_objects/enemies/tween_flyer.hpp"

namespace qv {

// A pale spirit that waits unseen and shows itself the first time it comes into view, then
// lunges and hops at the heroine, trailing after-images while it glides.
class Aetheril : public TweenFlyer {
    ENG_CLASS(Aetheril, TweenFlyer)
public:
    Aetheril();
    static void bind_members(eng::ClassBinder<Aetheril>& b);
    void _ready() override;

    // "appear", and the first lunge a moment after its animation sets "fly".
    void appear();
    void _on_HurtboxEnemy_defeated();

protected:
    bool _holds_still() const override { return is_dead() || state() == "appear"; }
    void _glide_started() override;
    void _glide_ended() override;
    void _entered_view_resting() override { appear(); }

private:
    eng::Task _lunge_after_appearing();
};

} // namespace qv
