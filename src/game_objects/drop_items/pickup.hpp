#pragma once

#include <string>

#include "engine/physics/rigid_body2d.hpp"

namespace qv {

// A pickup that lies in the room as a body until the heroine touches its `AreaDetectPlayer`.
// One placed by hand has an `ide`, and taking it writes a saved flag so it stays taken.
class Pickup : public eng::RigidBody2D {
    ENG_CLASS(Pickup, eng::RigidBody2D)
public:
    std::string ide;

    static void bind_members(eng::ClassBinder<Pickup>& b);
    void _ready() final;

    // The saved flag of this pickup; empty when it has no `ide` (then it never writes one).
    std::string get_flag() const;

protected:
    virtual const char* _flag_suffix() const = 0;
    // False when the pickup freed itself in its ready step.
    virtual bool _ready_pickup() { return true; }
    virtual void _take() = 0;

    bool _flag_set() const;
    void _add_flag() const;

private:
    void _on_AreaDetectPlayer_area_entered(eng::Node* area);
    bool _taken = false;
};

} // namespace qv
