/*
 * Chooses an element's icon from two numbers: attrb_elemental picks the frame and type picks the
 * coloured sheet. Both are plain properties without setters, so a change shows only after
 * update_icon is called or the node enters the tree again.
 */
#include "src/ui_elements/attrb_icon_elemental.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {

namespace {
constexpr const char* SHEETS_DIR = "assets/sprites/ui/attributes/";
// Elements 0 to 6 use the frames of the same number, and EMPTY_FRAME is the one right after them.
// All sheets must share this layout, since the frame is chosen regardless of the sheet.
constexpr int ELEMENT_COUNT = 7;

// Null means that no coloured sheet applies: NONE is handled before the call, and SELECTED falls
// back to the scene's own sheet.
const char* sheet_of(AttrbIconElemental::Type type) {
    switch (type) {
    case AttrbIconElemental::Type::WEAK: return "elemental_red";
    case AttrbIconElemental::Type::STRONG: return "elemental_blue";
    case AttrbIconElemental::Type::INVULNERABLE: return "elemental_gray";
    case AttrbIconElemental::Type::ABSORB: return "elemental_green";
    case AttrbIconElemental::Type::NONE:
    case AttrbIconElemental::Type::SELECTED: break;
    }
    return nullptr;
}
} // namespace

void AttrbIconElemental::bind_members(eng::ClassBinder<AttrbIconElemental>& b) {
    b.property("type", &AttrbIconElemental::type);
    b.property("attrb_elemental", &AttrbIconElemental::attrb_elemental);
    b.method("update_icon", &AttrbIconElemental::update_icon);
}

void AttrbIconElemental::_enter_tree() { update_icon(); }

void AttrbIconElemental::update_icon() {
    auto* sprite = get_node_as<eng::Sprite>("Sprite");
    if (!sprite) return;
    // Has to run before any set_texture below. Taken later, it would keep a coloured sheet as the
    // scene's own, and SELECTED would show that.
    if (!_own_sheet) _own_sheet = sprite->get_texture();
    const bool known = attrb_elemental >= 0 && attrb_elemental < ELEMENT_COUNT;
    if (!known) eng::log_debug(eng::cat("AttrbIconElemental: no element ", attrb_elemental, ", the icon stays empty"));
    // With type 1 and element 3 this sets frame 3, and the sheet chosen below is elemental_red.
    sprite->set_frame(known ? int(attrb_elemental) : EMPTY_FRAME);
    // A type outside 0 to 5 leaves the sheet as it was, though the frame has already been changed.
    if (type < int64_t(Type::NONE) || type > int64_t(Type::SELECTED)) {
        eng::log_debug(eng::cat("AttrbIconElemental: no icon type ", type));
        return;
    }
    const Type t = Type(type);
    if (t == Type::NONE) {
        sprite->set_frame(EMPTY_FRAME);
        return;
    }
    if (const char* name = sheet_of(t)) sprite->set_texture(eng::Texture::load_or_placeholder(eng::cat(SHEETS_DIR, name, ".png")));
    else sprite->set_texture(_own_sheet);
}

ENG_REGISTER_SCRIPT(AttrbIconElemental, "src/ui_elements/attrb_icon_elemental");

} // namespace qv
