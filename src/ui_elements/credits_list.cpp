/*
 * Chooses once, in _ready, which blocks of the credits are visible, so alt_main_credits must be
 * set before the node becomes ready.
 */
#include "src/ui_elements/credits_list.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/features.hpp"

namespace qv {

void CreditsList::bind_members(eng::ClassBinder<CreditsList>& b) {
    b.property("alt_main_credits", &CreditsList::alt_main_credits);
}

void CreditsList::_ready() {
    auto show = [this](const char* path, bool shown) {
        // A child that is absent or not a CanvasItem is passed over.
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->set_visible(shown);
    };
    show("VbxMainAlt", alt_main_credits);
    for (const char* path : {"HBxMain1", "HBxMain2", "HBxMain3", "HSeparator2"}) show(path, !alt_main_credits);
    show("VBxBrenic", Features::check("switch"));
}

ENG_REGISTER_SCRIPT(CreditsList, "src/ui_elements/credits_list");

} // namespace qv
