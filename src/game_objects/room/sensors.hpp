#pragma once

#include <set>

#include "engine/core/value.hpp"
#include "engine/physics/area2d.hpp"

namespace qv {

// A presence probe: true while anything it watches is inside it.
class Area2DCast : public eng::Area2D {
    ENG_CLASS(Area2DCast, eng::Area2D)
public:
    enum Detect { AREA = 0, BODY = 1 };
    bool enabled = true;
    int64_t detect = AREA;

    static void bind_members(eng::ClassBinder<Area2DCast>& b);
    void _ready() override;

    bool is_colliding() const { return enabled && !_inside.empty(); }
    size_t inside_count() const { return _inside.size(); }

private:
    void _on_object_entered(const eng::Value& obj);
    void _on_object_exited(const eng::Value& obj);

    std::set<eng::ObjectID> _inside;
};

// The "press up here" prompt of doors, statues and the like.
class InteractableArea2DIndicator : public eng::Area2D {
    ENG_CLASS(InteractableArea2DIndicator, eng::Area2D)
public:
    bool down_action = false;

    static void bind_members(eng::ClassBinder<InteractableArea2DIndicator>& b);
    void _ready() override;
    void _process(double delta) override;

    void set_disabled();
    bool is_player_inside() const { return _inside; }
    bool is_disabled() const { return _disabled; }
    bool is_icon_shown() const;

private:
    static bool _is_player_area(eng::Node* area);
    static bool _player_input_enabled();
    void _show_icon(bool on);
    void _on_area_entered(eng::Node* area);
    void _on_area_exited(eng::Node* area);
    void _on_TimerAppearHelper_timeout();

    bool _inside = false;
    // She came in while a cutscene held her input: offer the prompt once it is hers again.
    bool _waiting_input = false;
    bool _disabled = false;
};

// Tells what elements a player weapon that touches it carries, so a prop can react to fire and
// the like.
class AreaDetectPlayerWeaponAttrbs : public eng::Area2D {
    ENG_CLASS(AreaDetectPlayerWeaponAttrbs, eng::Area2D)
public:
    static void bind_members(eng::ClassBinder<AreaDetectPlayerWeaponAttrbs>& b);
    void _ready() override;

private:
    // The element names a player hit box carries; empty for anything else.
    static eng::Array elements_of(eng::Node* hitbox);
    void _on_area_entered(eng::Node* area);
};

// On screen while the camera's view area overlaps it.
class VisibilityNotifierCameraArea : public eng::Area2D {
    ENG_CLASS(VisibilityNotifierCameraArea, eng::Area2D)
public:
    static constexpr const char* VIEW_AREA_NAME = "AreaVisibilityNotifier";
    static void bind_members(eng::ClassBinder<VisibilityNotifierCameraArea>& b);
    void _ready() override;
    bool is_on_screen() const { return _on_screen; }

private:
    void _on_area_entered(eng::Node* area);
    void _on_area_exited(eng::Node* area);
    bool _on_screen = false;
};

} // namespace qv
