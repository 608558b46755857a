/*
 * Turns an entry's kind and id into the button's text whenever it enters the tree, so both must be
 * set before it is added. A kind or alloy that does not exist gives an empty text and a debug
 * line.
 */
#include "src/ui_elements/button_alchemy_list_pause.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
constexpr const char* EMPTY_ABILITY = "- - - -";
} // namespace

void ButtonAlchemyListPause::bind_members(eng::ClassBinder<ButtonAlchemyListPause>& b) {
    b.property("ide", &ButtonAlchemyListPause::ide);
    b.property("type", &ButtonAlchemyListPause::type);
}

void ButtonAlchemyListPause::_enter_tree() { set_text(entry_text(type, ide)); }

std::string ButtonAlchemyListPause::entry_text(int64_t type, int64_t ide) {
    // Tested before the cast, so only declared kinds reach the branches below: -1 and 4 both end
    // here.
    if (type < int64_t(Kind::ALLOY) || type > int64_t(Kind::SUBWEAPON)) {
        eng::log_debug(eng::cat("ButtonAlchemyListPause: no list kind ", type));
        return std::string();
    }
    const Kind kind = Kind(type);
    if (ide == NO_ENTRY) return kind == Kind::ABILITY ? std::string(EMPTY_ABILITY) : eng::tr("NONE");
    if (kind == Kind::ALLOY) {
        const std::string name = GVar::name_of(GVar::Enum::ALLOYS, ide);
        if (name.empty()) {
            eng::log_debug(eng::cat("ButtonAlchemyListPause: no alloy ", ide));
            return std::string();
        }
        return eng::tr(name + "_TITLE");
    }
    // ALLOY takes 0 in this enum, so the other kinds are passed one lower: ACTION as 0, ABILITY as
    // 1, SUBWEAPON as 2.
    return ElementalCircuits::get_circuit_string(type - 1, ide, true);
}

ENG_REGISTER_SCRIPT(ButtonAlchemyListPause, "src/ui_elements/button_alchemy_list_pause");

} // namespace qv
