#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A skull on spider legs that scuttles along its floor, hugging slopes, and turns at walls and
// edges. It never stops; when it runs out of view it turns toward the heroine and comes back.
class SpiderSkull : public EnemyBody {
    ENG_CLASS(SpiderSkull, EnemyBody)
public:
    SpiderSkull();
    static void bind_members(eng::ClassBinder<SpiderSkull>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    void _on_VisibilityNotifier2D_screen_exited();

private:
    kit::Part<Area2DCast> _floor{"SkullSpider/DetectNoFloor"};
};

} // namespace qv
