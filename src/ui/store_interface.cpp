/*
 * Runs a store panel where the player buys and, in the shop, also sells. The constant rows become
 * items_store once, and each opened section derives its Records from that table and the game data.
 * Focusing an entry stores its index, left and right change the quantity, and _update_buy_info
 * recomputes limits, texts and the confirm button. A confirmed deal is checked again, then written
 * straight into game_data. current_func holds the active section. Opening, closing, listing and
 * confirming are coroutines that wait for a frame or an animation, so shared state can change
 * while they are suspended.
 */
#include "src/classes/funcs_room.hpp"
#include "src/ui/store_interface.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/ui/container.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/_icon_store_item.hpp"
#include "src/ui_elements/_store_button_buy.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

constexpr const char* OPEN = "open";
constexpr const char* STATS_SCENE = "src/ui_elements/vbx_item_shop_stats";
// Marks the stats boxes that _list_buy_items puts among the entries, so that _free_stats_boxes can
// pick them out and leave the entries alone.
constexpr const char* STATS_GROUP = "store_stats_box";
constexpr const char* TINT_BUY = "8ad0e6";
constexpr const char* TINT_SELL = "e6a28a";
// White as a modulate leaves the background in its own colours.
constexpr const char* TINT_NONE = "ffffff";
constexpr int64_t CONSUMABLE_CAP = 9;
constexpr int64_t KEY_CAP = 1;
constexpr int64_t UNCAPPED = 255;   // more than this held: nothing more can be bought
// The three fallbacks are paid whole for a held item whose key has no row in the table; the
// divisor in sell_records applies to table prices alone.
constexpr int64_t SELL_INV_FALLBACK = 100;
constexpr int64_t SELL_EQUIP_FALLBACK = 200;
constexpr int64_t SELL_TREASURE_FALLBACK = 1000;

// The key is a prefix from KINDS followed by a member name of the matching GVar enum, and _add_row
// splits it there. The price is for one unit, before the buying multiplier or the division on
// sale.
struct Row {
    const char* key;
    int64_t price;
};

// The catalogue, in the order of the buy list.
constexpr Row CATALOGUE[] = {
    {"KEY_MAGIC_MEDALLION", 10}, {"INV_POTION_HEALTH", 300}, {"INV_PAN", 80},       {"INV_POTION_MANA", 300},
    {"INV_POTION_POISON", 200},  {"INV_FIRST_AID_KIT", 200}, {"INV_POTION_CURSE", 200}, {"INV_CARPATITIA", 100},
    {"INV_BEER", 150},           {"INV_TEST_TUBE", 50},
};
// Offered only when their flag was set as the room started.
constexpr Row FLAGGED[] = {{"INV_ACIDSULFUR", 100}, {"INV_PIGIRON", 500}, {"INV_DIZZY_MEDICINE", 100}};
// Paired by position with FLAGGED: build_price_table tests FLAGS[i] for FLAGGED[i], so a new
// flagged row needs its flag at the same index.
constexpr const char* FLAGS[] = {"anacleto-eldralis42", "anacleto-eztilia32", "clock5visited"};
constexpr Row EQUIP_ROWS[] = {
    {"EQUIP_DEXTRGLOVES", 3000},    {"EQUIP_WITCH_HAT", 2000},    {"EQUIP_BATTLE_BOOTS", 450}, {"EQUIP_HAIRPINRUBY", 3000},
    {"EQUIP_MASKCEREMONIAL", 5000}, {"EQUIP_SCOTTJACKET", 8000}, {"EQUIP_HIGHHEELS", 3000},
};
constexpr int64_t CANDY_PRICE = 100;
// Prices of what the shop only buys back.
constexpr Row BUY_BACK[] = {
    {"INV_FOTOGRAPHY_A", 0}, {"INV_FOTOGRAPHY_B", 0}, {"INV_FOTOGRAPHY_C", 0}, {"INV_FOTOGRAPHY_D", 0},
    {"INV_FOTOGRAPHY_E", 0}, {"INV_JADEKEY", 0}, {"INV_AMETHYSTKEY", 0}, {"INV_APPLECOIN", 0}, {"INV_CARONTECOIN", 0},
    {"INV_GASMASKBROKEN", 0}, {"INV_GASMASKFILTER", 0}, {"INV_ORNAMENT_GEMSTONE", 0}, {"EQUIP_GASMASKSULFUR", 0},
    {"EQUIP_SACUANJOCHE", 0}, {"EQUIP_BATTLE_CLOTHES", 0}, {"TREASURE_SHEALCOINS", 7},
    {"INV_ROTTEN_CHIKEN_LEG", 10}, {"INV_STINKING_FLESH", 10}, {"INV_FOTOGRAPHY", 1000}, {"INV_MINERAL_FE", 1500},
    {"TREASURE_TALEBOOK", 1500}, {"INV_MINERAL_CU", 2000}, {"INV_MINERAL_AG", 2000}, {"EQUIP_CHEAP_NECKLACE", 2000},
    {"EQUIP_ACADEMICCAP", 2000}, {"TREASURE_FRAGANCE", 2000}, {"TREASURE_DIRIANCOPILLI", 2000},
    {"INV_MINERAL_HG", 2500}, {"TREASURE_RUBY", 2500}, {"INV_FE_ELEMT", 3000}, {"INV_MINERAL_AU", 3000},
    {"INV_MINERAL_SN", 3000}, {"INV_MINERAL_PB", 3000}, {"TREASURE_DEMON_SKULL", 3000},
    {"TREASURE_WATERSWORD", 3000}, {"TREASURE_CLOCKPOCKET", 3000}, {"TREASURE_GIANTBATWING", 3000},
    {"TREASURE_GOLEMHELMET", 3000}, {"TREASURE_EVAMASK", 3000}, {"INV_AG_ELEMT", 3500}, {"INV_CU_ELEMT", 3500},
    {"INV_PB_ELEMT", 4000}, {"INV_HG_ELEMT", 4000}, {"INV_AU_ELEMT", 4000}, {"INV_SN_ELEMT", 4000},
    {"EQUIP_PIRATESCARF", 4000}, {"EQUIP_SPIKEBOOTS", 4000}, {"EQUIP_WEIGHT_BOOTS", 4000}, {"EQUIP_RISKRING", 4000},
    {"TREASURE_ISAACSCY", 4444}, {"EQUIP_RUSTY_HELMET", 5000}, {"TREASURE_ELISIASTAFF", 5000},
    {"TREASURE_ROYALMEDAL", 5000}, {"TREASURE_HATHAIRDECO", 5000}, {"EQUIP_BRACELETNONEG", 6000},
    {"EQUIP_VAMPIRECOAT", 6000}, {"EQUIP_GLASSESOFFICE", 6000}, {"TREASURE_RINGWIFE", 6000},
    {"TREASURE_AHUIZOTES_PENDANT", 6500}, {"TREASURE_MEDALLIONQUENVAR", 6666}, {"EQUIP_GOLDENRING", 7000},
    {"EQUIP_LUCKCHARM", 7000}, {"EQUIP_DRACO_RING", 8000}, {"EQUIP_MAGICARMOR", 8000},
    {"EQUIP_MASKSACRIFICE", 9000}, {"EQUIP_SORCERER_RING", 9000}, {"EQUIP_DEMONSLAYERARMOR", 9000},
};
constexpr Row MENU[] = {{"INV_NACATAMAL", 700}, {"INV_GALLOPINTO", 750}, {"INV_VIGORON", 650}, {"INV_CHICHA", 400},
                        {"INV_PINOL", 200},     {"INV_COFEE", 400},      {"INV_MELONPAN", 2000}};

using Item = GVar::INVENTORY_ITEM;
// Inventory items that can be bought up to CONSUMABLE_CAP held. One left out of this list gets the
// much higher UNCAPPED limit from cap.
constexpr Item CONSUMABLES[] = {Item::POTION_HEALTH, Item::SUPERPOTIONHEALTH, Item::POTION_MANA, Item::POTION_CURSE,
                                Item::POTION_POISON, Item::FIRST_AID_KIT,     Item::BEER,        Item::CARPATITIA,
                                Item::CHIKEN_LEG,    Item::PAN,               Item::NACATAMAL,   Item::GALLOPINTO,
                                Item::VIGORON,       Item::CHICHA,            Item::PINOL,       Item::MELONPAN};

// Ties together three names for one kind: the prefix of a row key, the type string in a Record and
// the enum that holds the identifiers.
struct Kind {
    const char* prefix;
    const char* type;
    GVar::Enum e;
};
// No prefix here is the start of another, so a key matches at most one entry whatever the order; a
// new kind has to keep that true.
constexpr Kind KINDS[] = {{"INV_", "inv", GVar::Enum::INVENTORY_ITEM},
                          {"EQUIP_", "equip", GVar::Enum::EQUIPMENT},
                          {"TREASURE_", "treasure", GVar::Enum::TREASURES},
                          {"KEY_", "key", GVar::Enum::KEYS_OBJECTS}};

// Gives null for a type string outside KINDS, which confirm tests before it uses the enum.
const Kind* kind_of_type(const std::string& type) {
    for (const Kind& k : KINDS)
        if (type == k.type) return &k;
    return nullptr;
}

// The live game data, by reference, so that writes reach it. Without the singleton a shared static
// dictionary stands in: reads then find what was written there earlier, or nothing, and callers
// need no null check.
eng::Dictionary& data() {
    static eng::Dictionary none;
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data : none;
}

// Strict about the type: a real number or a missing value gives the fallback instead of being
// converted. Callers choose a fallback that can't be mistaken for a real entry where 0 would mean
// something.
int64_t int_of(const eng::Value& v, int64_t fallback = 0) { return v.type() == eng::ValueType::INT ? v.to_int() : fallback; }

// Stores a fresh dictionary under the key when none is there, so even a read such as owned can add
// an empty entry to the game data. confirm changes the returned dictionary without setting it
// again, which depends on copies of a Dictionary sharing their contents.
eng::Dictionary dict_of(const char* key) {
    const eng::Value v = data().get(key);
    if (v.as_dictionary()) return v.to_dictionary();
    eng::Dictionary fresh;
    data().set(key, fresh);
    return fresh;
}

// Works like dict_of, for lists: a missing or wrongly typed value is replaced in the game data by
// an empty array, and callers that push into the result count on it being the stored one.
eng::Array array_of(const std::string& key) {
    const eng::Value v = data().get(key);
    if (v.type() == eng::ValueType::ARRAY) return v.to_array();
    eng::Array fresh;
    data().set(key, fresh);
    return fresh;
}

// Elements that aren't integers read as -2, so they are not counted even when the id looked for is
// -1, the value confirm writes into an emptied equipment slot.
int64_t copies(const eng::Array& list, int64_t id) {
    int64_t n = 0;
    for (const eng::Value& v : list)
        if (int_of(v, -2) == id) ++n;
    return n;
}

} // namespace

// The method names here are the strings that _ready passes to connect, so a renamed handler has to
// change in both places.
void StoreInterface::bind_members(eng::ClassBinder<StoreInterface>& b) {
    b.property("type_store", &StoreInterface::type_store);
    b.property("items_store", &StoreInterface::items_store);
    b.property("current_func", &StoreInterface::current_func);
    b.property("current_player_stock", &StoreInterface::current_player_stock);
    b.property("max_stock", &StoreInterface::max_stock);
    b.property("price_buy_multiplier", &StoreInterface::price_buy_multiplier);
    b.property("opened", &StoreInterface::opened);
    b.method("build_price_table", &StoreInterface::build_price_table);
    b.method("open", &StoreInterface::open);
    b.method("close", &StoreInterface::close);
    b.method("_open_function", &StoreInterface::_open_function);
    b.method("list_buy_items", &StoreInterface::list_buy_items);
    b.method("_on_btn_buy_focused", &StoreInterface::_on_btn_buy_focused);
    b.method("_on_btn_update_cant_buy", &StoreInterface::_on_btn_update_cant_buy);
    b.method("_on_BtnBuy_pressed", &StoreInterface::_on_BtnBuy_pressed);
    b.method("_on_BtnClose_pressed", &StoreInterface::_on_BtnClose_pressed);
    b.signal("closed");
}

namespace {
// Finds a node by its scene-unique name, whatever its depth under the owner. The helpers below
// skip a node that isn't found, so a scene may leave out parts of the panel.
template <class T>
T* unique(const eng::Node* self, const char* name) {
    return self->get_node_as<T>(std::string("%") + name);
}
void show_node(const eng::Node* self, const char* name, bool on) {
    if (auto* c = unique<eng::CanvasItem>(self, name)) c->set_visible(on);
}
// Tries a label first and then a button, because the same call fills captions such as
// LblShopSection and button texts such as BtnClose.
void set_node_text(const eng::Node* self, const char* name, const std::string& t) {
    if (auto* l = unique<eng::Label>(self, name)) l->set_text(t);
    else if (auto* b = unique<eng::Button>(self, name)) b->set_text(t);
}
} // namespace

// Builds the price table here, once, so flags, difficulty and multiplier count as they stand at
// this moment. BtnBuy and BtnSell share one handler and differ in the bound argument, which
// becomes current_func.
void StoreInterface::_ready() {
    if (type_store != SHOP) show_node(this, "BtnSell", false);
    build_price_table();
    show_node(this, "LblShopSection", false);
    show_node(this, "ControlBuy", false);
    if (auto* b = unique<eng::Button>(this, "BtnBuy")) b->connect("pressed", this, "_open_function", eng::Array{"buy"});
    if (auto* b = unique<eng::Button>(this, "BtnSell")) b->connect("pressed", this, "_open_function", eng::Array{"sell"});
    if (auto* b = unique<eng::Button>(this, "BtnClose")) b->connect("pressed", this, "_on_BtnClose_pressed");
    if (auto* b = unique<eng::Button>(this, "BtnBuyNow")) b->connect("pressed", this, "_on_BtnBuy_pressed");
    if (auto* list = unique<ListPage>(this, "ScrollBuyItems")) list->connect("entry_focused", this, "_on_btn_buy_focused");
}

bool StoreInterface::_in_section() const { return current_func == "buy" || current_func == "sell"; }

// The entry under focus, or null when nothing is focused or the list has been cleared. The pointer
// goes into _records, so it is not to be kept across a rebuild or a wait.
const StoreInterface::Record* StoreInterface::_current() const {
    return _focused >= 0 && size_t(_focused) < _records.size() ? &_records[size_t(_focused)] : nullptr;
}

// The main options stay hidden until the animation ends, and `opened` is set last, so _process
// ignores input while the panel is still appearing. Without the animation everything happens in
// the same call.
eng::Task StoreInterface::_open() {
    show_node(this, "LblShopSection", false);
    show_node(this, "ControlBuy", false);
    show_node(this, "VBxOptionsMain", false);
    set_visible(true);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(OPEN)) {
        anim->play(OPEN);
        co_await eng::wait_signal(anim, "animation_finished");
    }
    current_func = "none";
    show_node(this, "VBxOptionsMain", true);
    if (auto* b = unique<eng::Button>(this, "BtnBuy")) b->grab_focus();
    opened = true;
}

// Clears `opened` before the animation, so _process stops acting on input at once. The signal
// comes after the panel is hidden, and listeners can rely on that.
eng::Task StoreInterface::_close() {
    opened = false;
    if (auto* b = unique<eng::Button>(this, "BtnClose")) b->release_focus();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(OPEN)) {
        anim->play_backwards(OPEN);
        co_await eng::wait_signal(anim, "animation_finished");
    }
    set_visible(false);
    emit_signal("closed");
}

// Enters a section from the main options. Unknown names are ignored, and so is "sell" outside the
// shop. current_func has to be set before list_buy_items, which reads it after a frame to choose
// between the two lists.
void StoreInterface::_open_function(const std::string& what) {
    if (what != "buy" && (what != "sell" || type_store != SHOP)) return;
    current_func = what;
    // The accept press that activated the button may still count as just pressed when _process
    // runs; without the lock it would go on to confirm a deal in the section it opened.
    _accept_lock = true;
    FuncsRoom::play_sfx("ui_accept");
    show_node(this, "VBxOptionsMain", false);
    const std::string title = eng::tr(type_store == SHOP ? "SHOP" : "RESTAURANT");
    const bool buying = what == "buy";
    if (auto* bg = unique<eng::CanvasItem>(this, "TextureBG")) bg->set_modulate(eng::Color::html(buying ? TINT_BUY : TINT_SELL));
    set_node_text(this, "LblShopSection", eng::format_text("%s » %s", {title, eng::tr(buying ? "BUY" : "SELL")}));
    show_node(this, "LblShopSection", true);
    show_node(this, "ControlBuy", true);
    set_node_text(this, "BtnClose", eng::tr("RETURN"));
    list_buy_items();
}

// Empties the panel, waits a frame, then fills it. Position is the link throughout: entry i of the
// list page shows _records[i], and the index that comes back with entry_focused is used directly
// in _records.
eng::Task StoreInterface::_list_buy_items() {
    _update_buy_info(true);
    _records.clear();
    _focused = -1;
    ListPage* list = unique<ListPage>(this, "ScrollBuyItems");
    if (list) list->rebuild({}, std::nullopt, false);
    _free_stats_boxes();
    // The old entries and stats boxes get a frame to go before new ones are made. The section and
    // the holdings are read after this wait.
    co_await eng::next_frame();
    _records = current_func == "sell" ? sell_records() : buy_records();
    std::vector<ListPage::Item> items;
    for (size_t i = 0; i < _records.size(); ++i) items.push_back({int64_t(i), _records[i].name});
    // The list page gives the first entry the focus a frame later.
    if (!list) co_return;
    list->rebuild(items, std::nullopt, false);
    for (size_t i = 0; i < _records.size(); ++i)
        if (auto* entry = dynamic_cast<StoreButtonBuy*>(list->entry_node_at(i))) entry->set_data(_records[i].to_dictionary());
    // Every piece of equipment has its stats preview right above it.
    eng::Container* box = list->get_list_box();
    eng::Ref<eng::PackedScene> stats_scene = eng::ResourceLoader::load_scene(STATS_SCENE);
    if (!box || !stats_scene) co_return;
    for (size_t i = 0; i < _records.size(); ++i) {
        if (_records[i].type != "equip") continue;
        eng::Control* entry = list->entry_node_at(i);
        eng::Node* stats = stats_scene->instance();
        if (!entry || !stats) continue;
        stats->set("equip_ide", _records[i].ide);
        stats->add_to_group(STATS_GROUP);
        box->add_child(stats);
        // The box was appended at the end; moving it to the entry's index pushes the entry down by
        // one. With the entry at 2, the box takes 2 and the entry 3. The index is asked for each
        // time because boxes inserted earlier have already shifted the later entries.
        box->move_child(stats, entry->get_index());
        stats->call("update_data");
    }
}

void StoreInterface::_free_stats_boxes() {
    ListPage* list = unique<ListPage>(this, "ScrollBuyItems");
    eng::Container* box = list ? list->get_list_box() : nullptr;
    if (!box) return;
    // A copy: removing a child shortens the live list under the loop.
    for (eng::Node* child : std::vector<eng::Node*>(box->get_children()))
        if (child->is_in_group(STATS_GROUP)) {
            // Detached at once, so the box no longer counts in the children's order, while the
            // deletion itself is put off by queue_free.
            box->remove_child(child);
            child->queue_free();
        }
}

// A new focus starts again at one unit, whatever quantity the previous entry had. An index outside
// the current records is ignored.
void StoreInterface::_on_btn_buy_focused(int64_t index) {
    if (index < 0 || size_t(index) >= _records.size()) return;
    _focused = index;
    current_player_stock = 1;
    _update_buy_info();
}

// Redraws the details from the focused record, the quantity and the game data; call it after
// changing any of these. With `clear`, or with no entry focused, it blanks the texts and disables
// the confirm button.
void StoreInterface::_update_buy_info(bool clear) {
    auto* now = unique<eng::Button>(this, "BtnBuyNow");
    const Record* r = clear ? nullptr : _current();
    auto* icon = unique<IconStoreItem>(this, "IconStoreItem");
    if (icon) icon->show_icon(r ? r->type : "none", r ? r->ide : 0);
    if (!r) {
        if (now) now->set_disabled(true);
        for (const char* name : {"LblBuyDesc", "LblCurrentMoneyNum", "LblBuyTotalPrice", "LblBuyCant"}) set_node_text(this, name, "");
        return;
    }
    const bool buying = current_func == "buy";
    const int64_t held = owned(*r);
    max_stock = cap(*r, buying);
    // The quantity is brought back into range here, for focus changes, arrow presses and finished
    // deals alike. Selling with 3 held, a request for 4 becomes 3; where the cap is 0 the quantity
    // shows as 0. owned can't be negative, so the upper bound is not below the lower one.
    current_player_stock = std::clamp<int64_t>(current_player_stock, 0, max_stock);
    const eng::Value money = data().get("player_money");
    set_node_text(this, "LblBuyTotalPrice", eng::format_text("C$ %d", {r->price * current_player_stock}));
    set_node_text(this, "LblBuyDesc", r->desc);
    set_node_text(this, "LblBuyCant", eng::format_text("X %d", {current_player_stock}));
    set_node_text(this, "LblCurrentMoneyNum", eng::format_text("%s: %d - C$ %d", {eng::tr("OBTAINED"), held, int_of(money)}));
    if (now) {
        now->set_text(eng::tr(buying ? "BUY" : "SELL"));
        now->set_disabled(!can_confirm(*r, current_player_stock, buying));
    }
}

// Holds the quantity at 1 from below and leaves the upper limit to _update_buy_info. From 1, a
// step of -1 gives 0 and returns to 1.
void StoreInterface::_on_btn_update_cant_buy(int64_t num) {
    if (!_in_section() || _records.empty() || !_current()) return;
    FuncsRoom::play_sfx("ui_changed_value");
    current_player_stock += num;
    if (current_player_stock <= 0) current_player_stock = 1;
    _update_buy_info();
}

// Selection and button are looked up after the wait, so a focus change or a return to the main
// options during that frame counts. Outside a section it ends silently, which also covers an
// accept press in the main options.
eng::Task StoreInterface::_confirm_next_frame() {
    if (!_in_section() || _records.empty()) co_return;
    co_await eng::next_frame();
    const Record* r = _current();
    auto* now = unique<eng::Button>(this, "BtnBuyNow");
    if (!r || !now || now->is_disabled()) {
        FuncsRoom::play_sfx("ui_incorrect");
        co_return;
    }
    // A copy, so the deal doesn't depend on a pointer into _records.
    const Record picked = *r;
    // confirm receives the quantity by reference and may change it to what should show next; the
    // redraw after a success then clamps it to the new holdings. The list itself isn't rebuilt, so
    // an entry that was sold out stays with 0 held.
    if (!confirm(picked, current_player_stock, current_func == "buy")) {
        FuncsRoom::play_sfx("ui_incorrect");
        co_return;
    }
    FuncsRoom::play_sfx("ui_success");
    _update_buy_info();
}

// One button with two meanings: in the main options it closes the panel, in a section it goes back
// to them. The section test must come before current_func is reset, or going back would be taken
// for closing.
void StoreInterface::_on_BtnClose_pressed() {
    FuncsRoom::play_sfx("ui_cancel");
    if (!_in_section()) {
        close();
        return;
    }
    if (auto* bg = unique<eng::CanvasItem>(this, "TextureBG")) bg->set_modulate(eng::Color::html(TINT_NONE));
    current_func = "none";
    _records.clear();
    _focused = -1;
    _free_stats_boxes();
    show_node(this, "LblShopSection", false);
    show_node(this, "ControlBuy", false);
    show_node(this, "VBxOptionsMain", true);
    if (auto* b = unique<eng::Button>(this, "BtnBuy")) b->grab_focus();
    set_node_text(this, "BtnClose", eng::tr("CLOSE"));
}

// Handles at most one action per frame, with accept first. The lock is copied and cleared in the
// same pass, so it holds back accept for a single frame and the next press works normally.
void StoreInterface::_process(double) {
    if (!opened) return;
    eng::Input& in = eng::Input::get();
    const bool lock = _accept_lock;
    _accept_lock = false;
    if (in.is_action_just_pressed("ui_accept") && !lock) _on_BtnBuy_pressed();
    else if (in.is_action_just_pressed("ui_cancel")) _on_BtnClose_pressed();
    else if (in.is_action_just_pressed("ui_left")) _on_btn_update_cant_buy(-1);
    else if (in.is_action_just_pressed("ui_right")) _on_btn_update_cant_buy(1);
}

// Turns "INV_PAN" into the prefix "INV_" and the member "PAN", and stores the member's identifier
// with the price and the offered mark. A key with no known prefix or member is logged and left
// out; a key added twice keeps the later row.
void StoreInterface::_add_row(const std::string& key, int64_t price, bool offered) {
    for (const Kind& k : KINDS) {
        if (key.rfind(k.prefix, 0) != 0) continue;
        const std::optional<int> id = GVar::value_of(k.e, key.substr(std::string(k.prefix).size()));
        if (!id) break;
        items_store.set(key, eng::Array{int64_t(*id), price, offered});
        return;
    }
    eng::log_error(eng::cat("StoreInterface: no item for the row ", key));
}

// Starts from an empty table, so it can be called again. Rows marked as not offered are there for
// their sale price: buy_records skips them and _row_price finds them. The restaurant gets its menu
// and nothing else.
void StoreInterface::build_price_table() {
    items_store = eng::Dictionary();
    const eng::Value mult = data().get("price_buy");
    price_buy_multiplier = mult.type() == eng::ValueType::REAL ? mult.to_real()
                           : mult.type() == eng::ValueType::INT ? double(mult.to_int())
                                                                : 1.0;
    if (type_store != SHOP) {
        for (const Row& r : MENU) _add_row(r.key, r.price, true);
        return;
    }
    for (const Row& r : CATALOGUE) _add_row(r.key, r.price, true);
    for (const Row& r : BUY_BACK) _add_row(r.key, r.price, false);
    const int64_t cycle = int_of(data().get("cycle_game"));
    // The fallback -1 matters because 0 is a difficulty tested below: a missing value must not
    // select a candy row. At most one of the two rows is added, and only when cycle_game is 1.
    const int64_t diff = int_of(data().get("difficulty_base"), -1);
    if (cycle == 1 && diff == 1) _add_row("INV_CANDYDIFF", CANDY_PRICE, true);
    else if (cycle == 1 && diff == 0) _add_row("INV_CANDYDIFFB", CANDY_PRICE, true);
    VarsGlobal* vars = VarsGlobal::singleton();
    for (size_t i = 0; i < std::size(FLAGGED); ++i)
        if (vars && vars->has_flag(FLAGS[i])) _add_row(FLAGGED[i].key, FLAGGED[i].price, true);
    for (const Row& r : EQUIP_ROWS) _add_row(r.key, r.price, true);
}

// On failure `price` is left untouched. A row whose price is 0 still counts as found, which
// sell_records tells apart from a missing row.
bool StoreInterface::_row_price(const std::string& key, int64_t& price) const {
    const eng::Value row = items_store.get(key);
    if (row.type() != eng::ValueType::ARRAY || row.to_array().size() < 3) return false;
    price = int_of(row.to_array()[1]);
    return true;
}

std::vector<StoreInterface::Record> StoreInterface::buy_records() {
    std::vector<Record> out;
    const eng::Array keys = array_of("player_key_objects");
    for (const auto& [key_value, row_value] : items_store) {
        const std::string key = key_value.to_string();
        if (row_value.type() != eng::ValueType::ARRAY) continue;
        eng::Array row = row_value.to_array();
        if (row.size() < 3) continue;
        const Kind* kind = nullptr;
        for (const Kind& k : KINDS)
            if (key.rfind(k.prefix, 0) == 0) kind = &k;
        if (!kind) continue;
        const int64_t id = int_of(row[0], -1);
        // A key object in her possession loses its offered mark just before the mark is tested, so
        // the row drops out of this list.
        if (kind->e == GVar::Enum::KEYS_OBJECTS && copies(keys, id) > 0) row.set(2, false);
        if (!row[2].to_bool()) continue;
        const std::string member = GVar::name_of(kind->e, id);
        if (member.empty()) continue;
        out.push_back({id, kind->type, eng::tr(member + "_TITLE"), eng::tr(member + "_DESC"),
                       int64_t(double(int_of(row[1])) * price_buy_multiplier)});
    }
    return out;
}

std::vector<StoreInterface::Record> StoreInterface::sell_records() const {
    std::vector<Record> out;
    if (type_store != SHOP) return out;
    // Rebuilds the row key from prefix and member to find the table price, then divides it:
    // INV_PAN at 80 pays 40. Treasures use a divisor of 1, so TREASURE_SHEALCOINS pays its full 7.
    // The buying multiplier plays no part in sales.
    auto add = [&](GVar::Enum e, const char* prefix, const char* type, int64_t id, int64_t divisor, int64_t fallback) {
        const std::string member = GVar::name_of(e, id);
        if (member.empty()) return; // the record names something that does not exist
        int64_t price = 0;
        price = _row_price(prefix + member, price) ? price / divisor : fallback;
        out.push_back({id, type, eng::tr(member + "_TITLE"), eng::tr(member + "_DESC"), price});
    };
    for (const auto& [k, v] : dict_of("player_inventory"))
        if (k.type() == eng::ValueType::INT && int_of(v) > 0)
            add(GVar::Enum::INVENTORY_ITEM, "INV_", "inv", k.to_int(), 2, SELL_INV_FALLBACK);
    std::vector<int64_t> seen;
    for (const eng::Value& v : array_of("player_equip_items")) {
        const int64_t id = int_of(v, -1);
        // player_equip_items holds one element per copy, so repeats are skipped and the piece
        // appears once, at its first position.
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
        seen.push_back(id);
        add(GVar::Enum::EQUIPMENT, "EQUIP_", "equip", id, 2, SELL_EQUIP_FALLBACK);
    }
    for (const auto& [k, v] : dict_of("player_treasures"))
        if (k.type() == eng::ValueType::INT && v.type() == eng::ValueType::BOOL && !v.to_bool())
            add(GVar::Enum::TREASURES, "TREASURE_", "treasure", k.to_int(), 1, SELL_TREASURE_FALLBACK);
    return out;
}

// Each type has its own storage: a count per identifier for items, one list element per copy for
// equipment, a boolean for treasures and a list for keys. Treasures and keys therefore count as 0
// or 1, and an unknown type as 0.
int64_t StoreInterface::owned(const Record& r) const {
    if (r.type == "inv") return std::max<int64_t>(0, int_of(dict_of("player_inventory").get(r.ide, 0)));
    if (r.type == "equip") return copies(array_of("player_equip_items"), r.ide);
    if (r.type == "treasure") {
        const eng::Value v = dict_of("player_treasures").get(r.ide);
        return v.type() == eng::ValueType::BOOL && !v.to_bool() ? 1 : 0;
    }
    if (r.type == "key") return copies(array_of("player_key_objects"), r.ide) > 0 ? 1 : 0;
    return 0;
}

// When selling, the limit is what she holds. When buying, it is a limit on the total held, so it
// doesn't subtract present holdings; can_confirm does that. With 7 potions of health the quantity
// can still be raised to 9.
int64_t StoreInterface::cap(const Record& r, bool buying) const {
    const int64_t held = owned(r);
    if (!buying) return held;
    if (r.type == "key") return KEY_CAP;
    if (r.type == "inv")
        for (Item c : CONSUMABLES)
            if (int64_t(c) == r.ide) return CONSUMABLE_CAP;
    return held > UNCAPPED ? 0 : UNCAPPED;
}

// Buying needs the money and room under the cap: with 7 consumables held, 2 more pass and 3 fail,
// since 10 is above 9. Selling compares holdings alone here; confirm adds the tests for zero
// quantity and worthless goods.
bool StoreInterface::can_confirm(const Record& r, int64_t qty, bool buying) const {
    const int64_t held = owned(r);
    if (!buying) return held >= qty;
    const int64_t money = int_of(data().get("player_money"));
    return qty >= 1 && money >= r.price * qty && held + qty <= cap(r, true);
}

// Checks everything again, since the quantity and the data may differ from what the button last
// showed. The type lookup comes first because its result is dereferenced to validate the
// identifier.
bool StoreInterface::confirm(const Record& r, int64_t& qty, bool buying) {
    if (!kind_of_type(r.type) || !GVar::is_valid(kind_of_type(r.type)->e, r.ide)) return false;
    // A sale below a price of 1 is refused, so items whose table price is 0 can be listed but not
    // sold.
    if (!can_confirm(r, qty, buying) || qty <= 0 || (!buying && r.price < 1)) return false;
    const int64_t money = int_of(data().get("player_money"));
    if (buying) {
        data().set("player_money", money - r.price * qty);
        if (r.type == "inv") {
            eng::Dictionary inv = dict_of("player_inventory");
            inv.set(r.ide, std::max<int64_t>(0, int_of(inv.get(r.ide, 0))) + qty);
        } else if (r.type == "equip") {
            eng::Array list = array_of("player_equip_items");
            for (int64_t i = 0; i < qty; ++i) list.push_back(r.ide);
        } else if (r.type == "key") {
            eng::Array keys = array_of("player_key_objects");
            // Holding a key is a matter of presence, so the list gets one element at most. The
            // quantity then shows 0, which also disables another purchase.
            if (copies(keys, r.ide) == 0) keys.push_back(r.ide);
            qty = 0;
        } else {
            return false; // no treasure is ever offered
        }
        return true;
    }
    data().set("player_money", money + r.price * qty);
    if (r.type == "inv") {
        eng::Dictionary inv = dict_of("player_inventory");
        // The count may reach 0 and its entry stays in the dictionary; sell_records lists counts
        // above 0 and so leaves it out.
        inv.set(r.ide, std::max<int64_t>(0, int_of(inv.get(r.ide, 0)) - qty));
    } else if (r.type == "equip") {
        eng::Array list = array_of("player_equip_items");
        // The list is rebuilt without the piece, then the copies left over are added at the end.
        // Selling one 4 from [4, 7, 4] leaves one copy and gives [7, 4], so the order can change.
        const int64_t remaining = std::max<int64_t>(0, copies(list, r.ide) - qty);
        eng::Array next;
        for (const eng::Value& v : list)
            if (int_of(v, -2) != r.ide) next.push_back(v);
        for (int64_t i = 0; i < remaining; ++i) next.push_back(r.ide);
        data().set("player_equip_items", next);
        // With the last copy gone, the piece is also taken out of the four player_equip_ lists by
        // writing -1 in its place, so she can't keep wearing what she sold. While a copy remains,
        // those lists are left alone.
        if (remaining == 0) {
            for (int slot = 0; slot < 4; ++slot) {
                eng::Array sets = array_of("player_equip_" + std::to_string(slot));
                for (size_t i = 0; i < sets.size(); ++i)
                    if (int_of(sets[i], -2) == r.ide) sets.set(i, int64_t(-1));
            }
            qty = 0;
        } else {
            qty = 1;
        }
    } else if (r.type == "treasure") {
        dict_of("player_treasures").set(r.ide, true);
        qty = 0;
    }
    return true;
}

eng::Dictionary StoreInterface::Record::to_dictionary() const {
    eng::Dictionary d;
    d.set("ide", ide);
    d.set("type", type);
    d.set("name", name);
    d.set("desc", desc);
    d.set("price", price);
    return d;
}

ENG_REGISTER_SCRIPT(StoreInterface, "src/ui/store_interface");

} // namespace qv
