#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/scene/easing.hpp"
#include "engine/scene/node.hpp"

namespace eng {

// Interpolates properties and method arguments of other objects over game time. A child node
// of whatever it animates (or of a singleton), advanced with the tree's scaled delta, so its
// node's pause mode and the global time scale apply to it.
//
//   tween->interpolate_property(rect, "modulate:a", 1.0, 0.0, 0.5, Tween::TRANS_SINE, Tween::EASE_OUT);
//   tween->start();
//   co_await eng::wait_signal(tween, "tween_all_completed");
//
// Each interpolation has its own clock, starting when it is added; its delay counts first. At its
// end the target gets exactly `to`. A finished interpolation is removed (kept when repeating). A
// freed target drops its interpolations without any signal.
//
// Signals: tween_started(object, key) when an interpolation's delay has passed,
// tween_step(object, key, elapsed, value) after each write, tween_completed(object, key) at its
// end (callbacks too), tween_all_completed once nothing is left to run. `key` is the text of the
// property path ("modulate:a") or the method name.
class Tween : public Node {
    ENG_CLASS(Tween, Node)
public:
    using enum TransitionType;
    using enum EaseType;
    enum class ProcessMode { PHYSICS = 0, IDLE = 1 };

    Tween();
    ~Tween() override;
    static void bind_members(ClassBinder<Tween>& b);

    // `property` may be "modulate:a", ":modulate:a", "position:x" or a name with slashes
    // ("shader_param/dissolve_value"). A nil `from` means the value the property has when the
    // delay ends.
    bool interpolate_property(Object* object, const NodePath& property, const Value& from, const Value& to,
                              double duration, TransitionType trans = TRANS_LINEAR, EaseType ease = EASE_IN_OUT,
                              double delay = 0.0);
    // Calls `method(value)` on every step.
    bool interpolate_method(Object* object, const StringName& method, const Value& from, const Value& to,
                            double duration, TransitionType trans = TRANS_LINEAR, EaseType ease = EASE_IN_OUT,
                            double delay = 0.0);
    // Calls `method(args...)` once after `delay`.
    bool interpolate_callbackv(Object* object, double delay, const StringName& method, const Array& args = {});
    template <class... A>
    bool interpolate_callback(Object* object, double delay, const StringName& method, A&&... args) {
        return interpolate_callbackv(object, delay, method, Array{Value(std::forward<A>(args))...});
    }

    bool start();
    // An empty key means every interpolation of `object`. Stopped ones hold their place.
    bool stop(Object* object, const StringName& key = StringName());
    // Holds the whole tween; resume_all or start goes on from the same point.
    bool stop_all();
    bool resume(Object* object, const StringName& key = StringName());
    bool resume_all();
    bool remove(Object* object, const StringName& key = StringName());
    bool remove_all();
    // Back to the start: clocks to 0 and, once past their delay, the start values written.
    bool reset(Object* object, const StringName& key = StringName());
    bool reset_all();

    bool is_active() const { return _active; }
    void set_active(bool active);
    // Moves every clock to `time` and writes the values there, without signals.
    bool seek(double time);
    double tell() const;
    // The longest delay plus duration.
    double get_runtime() const;
    size_t get_interpolation_count() const { return _items.size(); }

    bool is_repeat() const { return _repeat; }
    void set_repeat(bool repeat) { _repeat = repeat; }
    double get_speed_scale() const { return _speed; }
    void set_speed_scale(double speed) { _speed = speed; }
    ProcessMode get_tween_process_mode() const { return _mode; }
    void set_tween_process_mode(ProcessMode mode);

    // Steps the tween by `delta` seconds of its own time (playback speed applied by the caller).
    void advance(double delta);

    void _notification(int what) override;

private:
    enum class Kind { PROPERTY, METHOD, CALLBACK };
    struct Item {
        uint64_t uid = 0;
        Kind kind = Kind::PROPERTY;
        ObjectID target;
        std::vector<StringName> path; // property, then fields inside it
        StringName method;
        StringName key;
        Value given_from; // nil: read the property when the delay ends
        Value from, to;
        Array args;
        TransitionType trans = TRANS_LINEAR;
        EaseType ease = EASE_IN_OUT;
        double duration = 0, delay = 0, elapsed = 0;
        bool active = true, started = false, finished = false;
    };

    Value _bound_interpolate_callback(std::span<const Value> args);
    bool _add(Item item);
    Item* _find(uint64_t uid);
    void _erase(uint64_t uid);
    template <class F>
    bool _for_matching(Object* object, const StringName& key, F&& fn);
    void _write(Item& item, Object* target, const Value& value);
    bool _resolve_from(Item& item, Object* target);
    void _update_processing();
    // One pass over the interpolations. False when the tween was freed by a handler.
    bool _step(double delta, bool& completed_any, double& overshoot);

    std::vector<std::unique_ptr<Item>> _items;
    uint64_t _next_uid = 1;
    double _speed = 1.0;
    ProcessMode _mode = ProcessMode::IDLE;
    bool _active = false;
    bool _repeat = false;
};

} // namespace eng
