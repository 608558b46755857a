#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Area2D;
}

namespace qv {

// One exposure of the old plate camera: five seconds of game time in which the heroine must not
// move at all, while a circle at the view's centre counts the rare birds inside it. Made by the
// interface for one plate; it reports `captured` or `canceled` and frees itself.
class DaguerrotypeOverlay : public eng::Control {
    ENG_CLASS(DaguerrotypeOverlay, eng::Control)
public:
    static constexpr const char* GROUP = "daguerro_overlay";

    // --- state
    eng::Vector2 _initial_player_position;
    std::vector<std::string> _objects_captured;

    static void bind_members(eng::ClassBinder<DaguerrotypeOverlay>& b);
    void _ready() override;
    void _process(double delta) override;

    eng::Area2D* get_area() const { return _area_spawned.get(); }

    void _on_TimerExpose_timeout();
    void _on_area_entered(eng::Node* area);
    void _on_area_exited(eng::Node* area);

private:
    static std::string _label_of(eng::Node* area);
    void _cancel();

    eng::ObjectRef<eng::Area2D> _area_spawned;
    bool _done = false;
};

} // namespace qv
