/*
 * Runs the delayed use of a quick item. use_item marks the use as active, prepares the icon, bar
 * and tint, and starts a tween that fills the bar over the item's own quick_seconds. When the
 * tween completes, the handler takes one item and applies its effect; cancel_use empties the tween
 * before that point, so nothing is spent. _current_item carries the choice from the start to the
 * completion.
 */
#include "src/ui_elements/_quick_menu_item_status.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/range.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/item_effects.hpp"

namespace qv {

void QuickMenuItemStatus::bind_members(eng::ClassBinder<QuickMenuItemStatus>& b) {
    b.property("is_active", &QuickMenuItemStatus::is_active);
    b.property("_current_item", &QuickMenuItemStatus::_current_item);
    b.method("use_item", &QuickMenuItemStatus::use_item);
    b.method("cancel_use", &QuickMenuItemStatus::cancel_use);
    b.method("_on_Tween_tween_all_completed", &QuickMenuItemStatus::_on_Tween_tween_all_completed);
}

eng::Range* QuickMenuItemStatus::_bar() const { return get_node_as<eng::Range>("%ProgressBar"); }
eng::Tween* QuickMenuItemStatus::_tween() const { return get_node_as<eng::Tween>("Tween"); }

void QuickMenuItemStatus::_play(const char* anim) {
    auto* player = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (player && player->has_animation(anim)) player->play(anim);
}

void QuickMenuItemStatus::_ready() { _play("RESET"); }

void QuickMenuItemStatus::_process(double) {
    if (!is_active) return;
    VarsGlobal* v = VarsGlobal::singleton();
    // The cast also yields null when there is no player node, and the widget then stays where it
    // last was.
    if (auto* her = v ? dynamic_cast<eng::Node2D*>(v->Player.get()) : nullptr)
        set_global_position(her->get_global_position());
}

void QuickMenuItemStatus::use_item(int64_t item) {
    // Emptying the old tween comes before _current_item is overwritten, so the earlier use cannot
    // complete with the new item.
    cancel_use();
    const ItemEffects::Row& row = ItemEffects::row(item);
    if (!ItemEffects::is_quick(item)) {
        eng::log_debug(eng::cat("QuickMenuItemStatus: item ", item, " has no quick use"));
        return;
    }
    is_active = true;
    _current_item = item;
    if (auto* icon = get_node_as<eng::Sprite>("%SpriteIcon")) icon->set_frame(int(item));
    eng::Range* bar = _bar();
    if (bar) bar->set_value(bar->get_min());
    // The bar and the frame get the same tint; self_modulate is used so that their children keep
    // their own colours.
    const eng::Color tint = eng::Color::html(row.quick_tint);
    for (const char* tinted : {"%ProgressBar", "%QuickMenuItemUse"})
        if (auto* item_node = get_node_as<eng::CanvasItem>(tinted)) item_node->set_self_modulate(tint);
    _play("RESET");
    _play("show");
    eng::Tween* tween = _tween();
    // The active flag was set above, so it is taken back here; otherwise _process would go on
    // following her with no use running.
    if (!tween || !bar) {
        eng::log_debug("QuickMenuItemStatus: no tween or bar, the use cannot run");
        is_active = false;
        return;
    }
    tween->remove_all();
    tween->interpolate_property(bar, "value", bar->get_min(), bar->get_max(), row.quick_seconds);
    tween->start();
}

// With no active use this does nothing, not even a RESET, so callers may call it freely on each of
// her moves.
void QuickMenuItemStatus::cancel_use() {
    if (!is_active) return;
    is_active = false;
    if (eng::Tween* tween = _tween()) tween->remove_all();
    _play("RESET");
}

void QuickMenuItemStatus::_on_Tween_tween_all_completed() {
    // The count is read again because the bar took time to fill: the item was chosen earlier and
    // may have been spent since.
    const int64_t item = _current_item;
    // Used up elsewhere meanwhile (the pause menu): the use ends without effect.
    if (ItemEffects::count_of(item) < 1) {
        _play("RESET");
        return;
    }
    _play("completed");
    FuncsRoom::play_sfx("ui_quickitem_use");
    // One piece per completed bar: a count of 3 becomes 2. A count below 1 has already returned,
    // so this cannot go negative.
    ItemEffects::set_count(item, ItemEffects::count_of(item) - 1);
    VarsGlobal* v = VarsGlobal::singleton();
    auto* ui = v ? dynamic_cast<GameInterface*>(v->GameInterface.get()) : nullptr;
    ItemEffects::apply_vitals(ItemEffects::row(item), ui, true);
    // Comes after the count and the vitals have changed, so the display is refreshed from the new
    // values; without an interface the refresh is skipped.
    if (ui) ui->update_hud_values(false);
}

ENG_REGISTER_SCRIPT(QuickMenuItemStatus, "src/ui_elements/_quick_menu_item_status");

} // namespace qv
