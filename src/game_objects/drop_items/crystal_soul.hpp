#pragma once

#include "engine/core/string_name.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// What a defeated boss leaves: it forms, glows, and when the heroine touches it the game stops
// while it fills her hit points and mana.
class CrystalSoul : public eng::Node2D {
    ENG_CLASS(CrystalSoul, eng::Node2D)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/crystal_soul";

    static void bind_members(eng::ClassBinder<CrystalSoul>& b);
    void _ready() override;

    // Called by the "get" animation.
    void crystal_get();

private:
    void _on_TimerDelay_timeout();
    void _on_AnimationPlayer_animation_finished(const eng::StringName& anim_name);
    void _on_AreaDetectPlayer_area_entered(eng::Node* area);
    eng::Task _reward();

    bool _taken = false;
    bool _rewarding = false;
};

} // namespace qv
