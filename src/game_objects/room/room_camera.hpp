#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/classes/smooth_noise.hpp"

namespace qv {

// The rectangle that bounds a room's camera: its corners, in the scenario's space, are the limits.
class CameraLimit : public eng::ColorRect {
    ENG_CLASS(CameraLimit, eng::ColorRect)
public:
    bool auto_hide = true;
    static void bind_members(eng::ClassBinder<CameraLimit>& b);
    void _ready() override;
};

// The room camera: follows the character inside the limits, shakes by a decaying trauma and can
// be steered by cutscenes to a point and back.
class RoomCamera : public eng::Camera2D {
    ENG_CLASS(RoomCamera, eng::Camera2D)
public:
    static constexpr double LOOK_MAX = 5.0;
    static constexpr double LOOK_STEP = 0.1;

    eng::Vector2 offset_position;
    bool follow_player = false;
    double decay = 0.8;
    eng::Vector2 max_offset{100, 75};
    double max_roll = 0.1;
    double trauma = 0.0;
    int64_t trauma_power = 2;
    int64_t noise_index = 0;
    bool shake_enabled = true;
    // Share of the view's half height that one unit of the look offset moves the view.
    double look_unit = 0.1;
    SmoothNoise noise;

    RoomCamera();
    static void bind_members(eng::ClassBinder<RoomCamera>& b);

    void _ready() override;
    void _process(double delta) override;

    void start_shake(double amount = 1.0, bool add_trauma = false, bool ignore_shake_conf = false, bool reset_trauma = true);
    void move_to(eng::Vector2 pos, double duration = 1.0);
    void return_to_player(double duration = 1.0);
    void set_limits(eng::Node* camera_limiter);
    double get_limit_l() const;
    double get_limit_r() const;
    eng::Vector2 get_center_limits() const;

    double get_look_offset() const { return _look; }
    // Picks the shake's noise again; tests give a fixed seed.
    void seed_noise(int64_t seed);

private:
    void _set_look(double v);
    void _shake();
    void _on_tween_completed(const eng::Value& object, const eng::Value& key);
    eng::Tween* _tween_node();

    double _look = 0.0;
    // Which pan the tween runs: 0 none, 1 move_to, 2 return_to_player.
    int _pan = 0;
    eng::ObjectID _tween;
};

} // namespace qv
