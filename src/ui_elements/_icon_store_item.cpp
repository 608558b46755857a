/*
 * Shows a store item's picture by making the one child sprite of its kind visible and hiding the
 * others.
 */
#include "src/ui_elements/_icon_store_item.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {

namespace {
struct Sheet {
    const char* type;
    const char* node;
};
// A further kind needs a row here and a child sprite of that name; a type without a row hides all
// the sheets and logs nothing.
constexpr Sheet SHEETS[] = {{"inv", "SpriteInv"}, {"equip", "SpriteEquip"}, {"treasure", "SpriteTreasure"}, {"key", "SpriteKey"}};
} // namespace

void IconStoreItem::bind_members(eng::ClassBinder<IconStoreItem>& b) {
    b.method("show_icon", &IconStoreItem::show_icon);
}

void IconStoreItem::show_icon(const std::string& type, int64_t idframe) {
    // There is no early exit on a match, because the sheet shown by a previous call still has to
    // be hidden.
    for (const Sheet& s : SHEETS) {
        auto* sprite = get_node_as<eng::Sprite>(s.node);
        if (!sprite) continue;
        const bool mine = type == s.type;
        const int64_t frames = int64_t(sprite->get_hframes()) * sprite->get_vframes();
        // A frame the sheet lacks shows nothing rather than a wrong picture.
        sprite->set_visible(mine && idframe >= 0 && idframe < frames);
        // On a sheet of 8 by 4 the frames 0 to 31 exist: 31 is set, 32 is only logged.
        if (mine && idframe >= 0 && idframe < frames) sprite->set_frame(int(idframe));
        else if (mine) eng::log_debug(eng::cat("IconStoreItem: no ", type, " picture ", idframe));
    }
}

ENG_REGISTER_SCRIPT(IconStoreItem, "src/ui_elements/_icon_store_item");

} // namespace qv
