#pragma once

#include "src/game_objects/enemies/chaser_thrower.hpp"

namespace qv {

// A fire mage that hovers high over the heroine, bobbing between two heights, and calls up
// flame skeletons: never more than two about in the whole room, fireballs while there are.
class Magepyromancer : public ChaserThrower {
    ENG_CLASS(Magepyromancer, ChaserThrower)
public:
    static constexpr const char* SKELETON_GROUP = "skeleton_flame";

    double chase_offset_y = -40.0; // px, toggled with 0

    Magepyromancer();
    static void bind_members(eng::ClassBinder<Magepyromancer>& b);

    void _on_TimerChangeOffset_timeout();
    // Flame skeletons of any mage, not counting those on their way out.
    size_t skeletons_about() const;

protected:
    eng::Vector2 _chase_target() const override;
    eng::Node* _release(const eng::Node2D* at) override;

private:
    eng::Ref<eng::PackedScene> _skeleton;
};

} // namespace qv
