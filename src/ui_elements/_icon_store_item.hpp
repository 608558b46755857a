#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// The picture of a store entry: one sheet per kind of item, the frame its identifier.
class IconStoreItem : public eng::Node2D {
    ENG_CLASS(IconStoreItem, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<IconStoreItem>& b);
    // "inv", "equip", "treasure" or "key"; anything else shows nothing.
    void show_icon(const std::string& type, int64_t idframe);
};

} // namespace qv
