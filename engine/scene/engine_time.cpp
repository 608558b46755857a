/*
 * Keeps the game's time scale as a base value and a list of claims held by object id. An owner
 * joins the list when constructed and leaves it on release or destruction. The scale is worked out
 * at each read, so a claim's new value counts from the next one.
 */
#include "engine/scene/engine_time.hpp"

#include <algorithm>

namespace eng {

ENG_REGISTER_CLASS(Engine);
ENG_REGISTER_CLASS(TimeScaleOwner);

Engine& Engine::get() {
    static Engine* e = new Engine(); // lives as long as the process
    return *e;
}

void Engine::bind_members(ClassBinder<Engine>& b) {
    b.property("time_scale", &Engine::get_time_scale, &Engine::set_time_scale);
    b.method("reset_time_scale", &Engine::reset_time_scale);
}

double Engine::get_time_scale() const {
    double scale = _base_scale;
    // An id whose object is gone is skipped. Base 1 with owners at 0.3 and 0.5 gives 0.3.
    for (ObjectID id : _owners)
        if (auto* o = static_cast<TimeScaleOwner*>(ObjectDB::get(id))) scale = std::min(scale, o->get_value());
    return scale;
}

void Engine::set_time_scale(double scale) { _base_scale = scale < 0 ? 0 : scale; }

void Engine::reset_time_scale() {
    std::vector<ObjectID> owners;
    owners.swap(_owners);
    // Marking each owner inactive makes its later release() return at once.
    for (ObjectID id : owners)
        if (auto* o = static_cast<TimeScaleOwner*>(ObjectDB::get(id))) o->_active = false;
    _base_scale = 1.0;
}

TimeScaleOwner::TimeScaleOwner(double value) : _value(value < 0 ? 0 : value) {
    Engine::get()._owners.push_back(get_instance_id());
}

TimeScaleOwner::~TimeScaleOwner() { release(); }

void TimeScaleOwner::bind_members(ClassBinder<TimeScaleOwner>& b) {
    b.property("value", &TimeScaleOwner::get_value, &TimeScaleOwner::set_value);
    b.method("release", &TimeScaleOwner::release);
}

void TimeScaleOwner::release() {
    if (!_active) return;
    _active = false;
    auto& owners = Engine::get()._owners;
    owners.erase(std::remove(owners.begin(), owners.end(), get_instance_id()), owners.end());
}

} // namespace eng
