#pragma once

#include <cstdint>

#include "engine/ui/texture_rect.hpp"

namespace qv {

// An element's icon, tinted by how an enemy or a circuit stands to it.
class AttrbIconElemental : public eng::TextureRect {
    ENG_CLASS(AttrbIconElemental, eng::TextureRect)
public:
    enum class Type : int64_t { NONE = 0, WEAK, STRONG, INVULNERABLE, ABSORB, SELECTED };
    static constexpr int EMPTY_FRAME = 7;

    int64_t type = int64_t(Type::NONE);
    int64_t attrb_elemental = 0; // an ATTRB_ELEMENTAL value

    static void bind_members(eng::ClassBinder<AttrbIconElemental>& b);
    void _enter_tree() override;

    void update_icon();

private:
    eng::Ref<eng::Texture> _own_sheet; // the scene's, kept for the selected look
};

} // namespace qv
