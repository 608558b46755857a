#pragma once

#include "src/game_objects/enemies/kit/thrower.hpp"

namespace qv {

// A goblin that leaps at a heroine close by and lobs lit bombs at one farther away.
class GoblinAssasin : public Thrower {
    ENG_CLASS(GoblinAssasin, Thrower)
public:
    GoblinAssasin();
    static void bind_members(eng::ClassBinder<GoblinAssasin>& b);

    // A leap within reach, a bomb beyond; nothing while already at it.
    void make_attack();
    // The animations' calls: the fuse, the release, the end of the throw or the leap.
    void _snd_ignite();
    void spawn_spear() { release(); }
    void _on_SpearThrowed() { end_of_throw(); }

    void _on_VisibilityNotifierCameraArea_screen_exited() override;
    void _on_TimerMoveAfterJump_timeout() override;

protected:
    void start_attack() override { make_attack(); }
    void state_entered(const std::string& state) override;
    void released() override;
};

} // namespace qv
