#pragma once

#include <cstdint>

#include "engine/physics/area2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/particles.hpp"

namespace eng {
class Timer;
}

namespace qv {

class ThermalBar;

class WaterAreaTilemap;

// One of the heroine's two water sensors. The head one decides that she is under water (gauge,
// swimming, muffled sound, low music); the feet one makes the splashes going in, coming out and
// wading. Its mask sees only the water layer.
class AreaDetectWater : public eng::Area2D {
    ENG_CLASS(AreaDetectWater, eng::Area2D)
public:
    static constexpr const char* SPLASH_SCENE = "src/game_objects/vfx/water_splash";
    static constexpr const char* FIRST_DIVE_FLAG = "tuto_swiming";
    static constexpr const char* FIRST_DIVE_DIALOG = "about-water";

    // --- exported
    bool is_char_head = false;

    eng::Timer* TimerSplashMove = nullptr;

    static void bind_members(eng::ClassBinder<AreaDetectWater>& b);
    void _ready() override;
    void _process(double delta) override;

    // Water bodies it is in now.
    int64_t get_water_count() const { return _water_count; }
    const eng::Ref<eng::Gradient>& get_splash_gradient() const { return _splash_gradient; }

    void _on_body_entered(eng::Object* body);
    void _on_body_exited(eng::Object* body);
    void _on_TimerSplashMove_timeout();

private:
    static eng::Node* _player_if_ready();
    static void _restore_room_gauge(ThermalBar& bar);
    void _splash(eng::Node* player, int64_t amount, eng::Vector2 offset);

    eng::Ref<eng::Gradient> _splash_gradient;
    eng::Ref<eng::PackedScene> _splash_scene;
    int64_t _water_count = 0;
};

} // namespace qv
