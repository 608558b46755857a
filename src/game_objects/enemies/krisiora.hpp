#pragma once

#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A swimmer of the flooded rooms that sinks slowly and rises toward the heroine in strokes,
// drifting to a stop between them.
class Krisiora : public EnemyBody {
    ENG_CLASS(Krisiora, EnemyBody)
public:
    Krisiora();
    static void bind_members(eng::ClassBinder<Krisiora>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    // Called by the "swim" animation, once a stroke.
    void swim();
    void _on_HurtboxEnemy_damaged();
};

} // namespace qv
