#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// The shop (type 0: sells its catalogue and buys back) and the restaurant (type 1: its menu
// only). The price table is built once when the room starts; every purchase and sale goes into
// the record the moment it is confirmed.
class StoreInterface : public eng::Control {
    ENG_CLASS(StoreInterface, eng::Control)
public:
    static constexpr int64_t SHOP = 0;
    static constexpr int64_t RESTAURANT = 1;

    // --- exported
    int64_t type_store = SHOP;

    // Row key ("INV_POTION_HEALTH") to [identifier, price, offered].
    eng::Dictionary items_store;
    std::string current_func = "none";
    int64_t current_player_stock = 1;
    int64_t max_stock = 9;
    double price_buy_multiplier = 1.0;
    bool opened = false;

    // One entry of the buy or sell list.
    struct Record {
        int64_t ide = -1;
        std::string type; // "inv", "equip", "treasure", "key"
        std::string name; // translated title
        std::string desc;
        int64_t price = 0; // unit price charged or paid
        // What a list entry's set_data takes: "ide", "type", "name", "desc", "price".
        eng::Dictionary to_dictionary() const;
    };

    static void bind_members(eng::ClassBinder<StoreInterface>& b);
    void _ready() override;

    // The table for this kind of store, from the record as it stands now.
    void build_price_table();
    // The offered rows, priced with the multiplier; a key row already held stops being offered.
    std::vector<Record> buy_records();
    // What the heroine can sell: items, then equipment (one per distinct piece), then treasures.
    std::vector<Record> sell_records() const;

    // How many of the entry she holds.
    int64_t owned(const Record& r) const;
    // The most the quantity may reach for the entry.
    int64_t cap(const Record& r, bool buying) const;
    // Whether the confirmation is open for `qty` of the entry.
    bool can_confirm(const Record& r, int64_t qty, bool buying) const;
    // Writes a purchase or sale into the record; false (and nothing changed) when refused.
    // `qty` becomes what the panel shows next.
    bool confirm(const Record& r, int64_t& qty, bool buying);

    // --- the panel
    // Plays "open", then shows the main options with the focus on buying.
    void open() { _open(); }
    // Plays "open" backwards, hides the panel and says `closed`.
    void close() { _close(); }
    void _open_function(const std::string& what);
    void list_buy_items() { _list_buy_items(); }
    void _update_buy_info(bool clear = false);
    void _on_btn_buy_focused(int64_t index);
    void _on_btn_update_cant_buy(int64_t num);
    void _on_BtnBuy_pressed() { _confirm_next_frame(); }
    void _on_BtnClose_pressed();
    void _process(double delta) override;

    const std::vector<Record>& listed() const { return _records; }

private:
    eng::Task _open();
    eng::Task _close();
    eng::Task _list_buy_items();
    eng::Task _confirm_next_frame();
    bool _in_section() const;
    void _free_stats_boxes();
    const Record* _current() const;

    std::vector<Record> _records;
    int64_t _focused = -1;
    bool _accept_lock = false; // the press that opened a section confirms nothing
    void _add_row(const std::string& key, int64_t price, bool offered);
    // The price of a row, or nothing when the table has none.
    bool _row_price(const std::string& key, int64_t& price) const;
};

} // namespace qv
