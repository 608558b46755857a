/*
 * Keeps collected key objects as a list of item numbers in the save data, which _owned searches
 * and _take extends before showing the item's description.
 */
#include "src/game_objects/key_object.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void KeyObject::bind_members(eng::ClassBinder<KeyObject>& b) { b.property("item", &KeyObject::item); }

bool KeyObject::_owned() const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars && vars->game_data.get("player_key_objects", eng::Array()).to_array().has(item);
}

void KeyObject::_take() {
    _play_pickup_sound();
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without the global data nothing is recorded and no dialogue opens, so the pickup is finished
    // directly.
    if (!vars) return _finish();
    eng::Value& slot = vars->game_data[eng::Value("player_key_objects")];
    // A missing entry, or one of another type, is replaced by an empty list before the item is
    // added.
    if (!slot.as_array()) slot = eng::Array();
    slot.to_array().push_back(item);
    std::string description = eng::tr(_member_name() + "_DESC");
    if (item == int64_t(GVar::KEYS_OBJECTS::FIREPROOF_CONTAINER)) {
        // One save name always deals one order, so a second play-through can be planned.
        const std::string order = VarsGlobal::medallion_order_for(vars->game_data.get("save_name", "").to_string());
        // The order is kept as a flag and also filled into the description the player reads.
        vars->add_flag(VarsGlobal::MEDALLION_FLAG_PREFIX + order);
        description = eng::format_text(description, {order});
    }
    _one_line_dialogue("OBJECT_KEY", description);
}

ENG_REGISTER_SCRIPT(KeyObject, "src/game_objects/key_object");

} // namespace qv
