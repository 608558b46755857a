#pragma once

#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class TimeScaleOwner;

// Global game-time settings. The time scale slows or speeds every game clock (process and physics
// deltas, timers, tweens, animations) while physics still steps 60 times a real second.
//
// Several systems slow time at once (hit stop, a boss's defeat, the death screen). Each takes a
// TimeScaleOwner; the slowest live owner wins, so one ending its slow motion never cancels
// another's. `set_time_scale` sets the base value that applies when no owner is slower.
class Engine : public Object {
    ENG_CLASS(Engine, Object)
public:
    static Engine& get();
    static void bind_members(ClassBinder<Engine>& b);

    double get_time_scale() const;
    double get_base_time_scale() const { return _base_scale; }
    void set_time_scale(double scale);
    // Drops every owner and sets the base back to 1 (a room start does this).
    void reset_time_scale();

    int get_physics_fps() const { return _physics_fps; }
    double get_physics_step() const { return 1.0 / _physics_fps; }
    int get_target_fps() const { return _target_fps; }
    void set_target_fps(int fps) { _target_fps = fps < 0 ? 0 : fps; }
    uint64_t get_frames_drawn() const { return _frames; }
    uint64_t get_idle_frames() const { return _frames; }
    uint64_t get_physics_frames() const { return _physics_frames; }
    bool is_editor_hint() const { return false; }

private:
    friend class SceneTree;
    friend class TimeScaleOwner;
    double _base_scale = 1.0;
    std::vector<ObjectID> _owners;
    int _physics_fps = 60;
    int _target_fps = 0;
    uint64_t _frames = 0;
    uint64_t _physics_frames = 0;
};

// One claim on the time scale; tween its `value` to ease out of slow motion. Releasing it (or
// freeing it) removes only this claim.
class TimeScaleOwner : public Object {
    ENG_CLASS(TimeScaleOwner, Object)
public:
    explicit TimeScaleOwner(double value = 1.0);
    ~TimeScaleOwner() override;
    static void bind_members(ClassBinder<TimeScaleOwner>& b);

    double get_value() const { return _value; }
    void set_value(double v) { _value = v < 0 ? 0 : v; }
    bool is_active() const { return _active; }
    void release();

private:
    friend class Engine;
    double _value;
    bool _active = true;
};

} // namespace eng
