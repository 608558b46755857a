#pragma once

#include <cstdint>

#include "engine/ui/texture_rect.hpp"

namespace qv {

// A physical state's icon: in colour while active, outlined while it can be chosen, grey while not.
class AttrbIconPhysical : public eng::TextureRect {
    ENG_CLASS(AttrbIconPhysical, eng::TextureRect)
public:
    enum class Type : int64_t { ACTIVE = 0, ENABLED, DISABLED };

    int64_t type = int64_t(Type::ACTIVE);
    int64_t attrb_physical = 0; // an ATTRB_PHYSICAL value

    static void bind_members(eng::ClassBinder<AttrbIconPhysical>& b);
    void _enter_tree() override;

    void update_icon();
};

} // namespace qv
