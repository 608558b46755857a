/*
 * Counts the picked-up element among those she owns and announces it, with a dialogue for the
 * first of its kind and an interface notice after that.
 */
#include "src/game_objects/drop_items/alloy_element.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void AlloyElement::bind_members(eng::ClassBinder<AlloyElement>& b) { b.property("element", &AlloyElement::element); }

void AlloyElement::_take() {
    _play_pickup_sound();
    _add_flag();
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return _finish();
    eng::Value& slot = vars->game_data[eng::Value("player_ec_alloy")];
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    eng::Dictionary owned = slot.to_dictionary();
    const bool first = !owned.has(element);
    // Counts per element: the first stores 1, the next one 2.
    owned.set(element, first ? 1 : owned.get(element).to_int() + 1);
    if (first) {
        _one_line_dialogue("ELEMENT", eng::tr(_member_name() + "_DESC"));
        // No _finish here: the dialogue calls it once the line is read, and a second call would
        // emit `obtained` twice.
        return;
    }
    if (eng::Node* ui = vars->GameInterface.get())
        ui->call("show_notif_item_obtained", eng::format_text("%s: %s", {eng::tr("ELEMENT"), _title()}));
    _finish();
}

ENG_REGISTER_SCRIPT(AlloyElement, "src/game_objects/drop_items/alloy_element");

} // namespace qv
