/*
 * Fills a store row from a list record: the values are checked and copied into the fields first,
 * then the name, picture and price are drawn from those fields.
 */
#include "src/ui_elements/_store_button_buy.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/ui_elements/_icon_store_item.hpp"

namespace qv {

void StoreButtonBuy::bind_members(eng::ClassBinder<StoreButtonBuy>& b) {
    b.property("ide", &StoreButtonBuy::ide);
    b.property("type", &StoreButtonBuy::type);
    b.property("title", &StoreButtonBuy::title);
    b.property("price", &StoreButtonBuy::price);
    b.property("desc", &StoreButtonBuy::desc);
    b.method("set_data", &StoreButtonBuy::set_data);
}

void StoreButtonBuy::set_data(const eng::Dictionary& dat) {
    // The kind is matched strictly: a price of 10.0 stored as a floating-point value is logged and
    // not converted. A missing key is passed over silently, so partial records are allowed.
    auto take_int = [&](const char* key, int64_t& field) {
        const eng::Value v = dat.get(key);
        if (v.type() == eng::ValueType::INT) field = v.to_int();
        else if (!v.is_nil()) eng::log_debug(eng::cat("StoreButtonBuy: \"", key, "\" is no whole number"));
    };
    auto take_text = [&](const char* key, std::string& field) {
        const eng::Value v = dat.get(key);
        if (v.type() == eng::ValueType::STRING) field = v.to_string();
        else if (!v.is_nil()) eng::log_debug(eng::cat("StoreButtonBuy: \"", key, "\" is no text"));
    };
    take_int("ide", ide);
    take_text("type", type);
    // The record calls this "name" while the field and the bound property are called title.
    take_text("name", title);
    take_int("price", price);
    take_text("desc", desc);
    if (auto* button = get_node_as<eng::Button>("Button")) button->set_text(title);
    // Needs both type and ide, so it has to follow the copying. While ide is still -1 no sheet has
    // such a frame and the picture stays hidden.
    if (auto* icon = get_node_as<IconStoreItem>("IconFrame/IconStoreItem")) icon->show_icon(type, ide);
    // A price of 150 reads "C$ 150"; a record without a price shows the one kept from before.
    if (auto* label = get_node_as<eng::Label>("LblPrice")) label->set_text(eng::format_text("C$ %d", {price}));
}

ENG_REGISTER_SCRIPT(StoreButtonBuy, "src/ui_elements/_store_button_buy");

} // namespace qv
