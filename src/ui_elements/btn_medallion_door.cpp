/*
 * Shows a slot as either the empty picture or one frame of the medallion sheet, and shows a hint
 * while it has the focus. Both the script call and _ready end in update_ico(icn), the one place
 * that changes the picture.
 */
#include "src/ui_elements/btn_medallion_door.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
// A null node, or one that is no canvas item, is skipped, so callers pass their lookups unchecked.
void set_shown(eng::Node* node, bool shown) {
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(shown);
}
} // namespace

void BtnMedallionDoor::bind_members(eng::ClassBinder<BtnMedallionDoor>& b) {
    b.property("ico", &BtnMedallionDoor::ico);
    b.method("update_ico", &BtnMedallionDoor::_update_ico_by_name, {eng::Value()});
    b.method("_on_focus_entered", &BtnMedallionDoor::_on_focus_entered);
    b.method("_on_focus_exited", &BtnMedallionDoor::_on_focus_exited);
}

void BtnMedallionDoor::_ready() {
    // The scene may have made these connections already; the test avoids making them twice.
    if (!is_connected("focus_entered", this, "_on_focus_entered")) connect("focus_entered", this, "_on_focus_entered");
    if (!is_connected("focus_exited", this, "_on_focus_exited")) connect("focus_exited", this, "_on_focus_exited");
    set_shown(get_node_or_null("Hint"), false);
    update_ico();
}

void BtnMedallionDoor::update_ico(int64_t icn) {
    ico = icn;
    auto* medallion = get_node_as<eng::Sprite>("KeysObjects");
    // A sheet of 4 by 2 takes values 0 to 7. Without the sprite the count is 0, so placed stays
    // false and set_frame below is not reached through a null pointer.
    const int frames = medallion ? medallion->get_hframes() * medallion->get_vframes() : 0;
    // A value the sheet has no picture for shows as an empty slot.
    const bool placed = ico >= 0 && ico < frames;
    set_shown(get_node_or_null("MedallionEmpty"), !placed);
    set_shown(medallion, placed);
    if (placed) medallion->set_frame(int(ico));
}

void BtnMedallionDoor::_on_focus_entered() {
    set_shown(get_node_or_null("Hint"), true);
    FuncsRoom::play_sfx("ui_changed_value3");
}

void BtnMedallionDoor::_on_focus_exited() { set_shown(get_node_or_null("Hint"), false); }

ENG_REGISTER_SCRIPT(BtnMedallionDoor, "src/ui_elements/btn_medallion_door");

} // namespace qv
