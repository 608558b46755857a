#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A heap of iron-oxide powder that blows up when the heroine's fire touches it, once.
class IronOxidePowder : public eng::Node2D {
    ENG_CLASS(IronOxidePowder, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<IronOxidePowder>& b);
    void _ready() override;

    bool has_reacted() const { return _reacted; }
    void _on_AreaDetectPlayerWeaponAttrbs_attr_detected(const eng::Array& attrb_elemental);
    // Called by "explode".
    void _started_reaction(const std::string& type);

private:
    bool _reacted = false;
};

} // namespace qv
