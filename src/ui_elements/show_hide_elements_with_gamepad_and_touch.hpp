#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Shows the nodes of `objs` only while a physical pad stands in for the on-screen gamepad (the
// hints that make sense with a pad in hand); does nothing while the on-screen gamepad is off.
class ShowHideElementsWithGamepadAndTouch : public eng::Node {
    ENG_CLASS(ShowHideElementsWithGamepadAndTouch, eng::Node)
public:
    eng::Array objs; // node paths

    static void bind_members(eng::ClassBinder<ShowHideElementsWithGamepadAndTouch>& b);

    void _ready() override;
    void _on_Gamepad_gamepad_connection_changed(bool device_connected);

private:
    void _apply();
};

} // namespace qv
