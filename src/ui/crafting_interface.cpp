/*
 * Drives the crafting screen: it builds the recipe table, lists it, shows what the focused recipe
 * needs and, on a craft, takes the parts from the inventory and adds the result. The focused list
 * index selects an entry of _recipes, whose needs become ingredient rows; a quantity change
 * rechecks these rows, and start_craft charges by them. _craft_obj_data names the recipe that may
 * be made and is empty until a focus has settled. Opening and closing are coroutines guarded by
 * opened and _closing, while crafting stays true until the success panel is closed.
 */
#include "src/classes/funcs_room.hpp"
#include "src/ui/crafting_interface.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/container.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/button_inventory_item.hpp"
#include "src/ui_elements/custom_spin_box.hpp"
#include "src/ui_elements/hbx_ingredient_craft.hpp"

namespace qv {

namespace {

constexpr const char* OPEN = "open";
constexpr const char* SHOW = "show";
constexpr const char* ROW_SCENE = "src/ui_elements/hbx_ingredient_craft";
constexpr const char* DAGUERREOTYPE_FLAG = "can_transmute_daguerrotype_shoots";
// The rows of a newly focused recipe are laid out before anything can be made from it.
constexpr int SETTLE_FRAMES = 2;

using Inv = GVar::INVENTORY_ITEM;
using Equip = GVar::EQUIPMENT;

constexpr int64_t v(Inv i) { return int64_t(i); }
constexpr int64_t v(Equip e) { return int64_t(e); }

// Returns the game data by reference, so that writes reach it. Without VarsGlobal a static
// dictionary stands in: reads fall back to their defaults and writes reach no game data.
eng::Dictionary& data() {
    static eng::Dictionary none;
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data : none;
}

// start_craft edits the returned dictionary without storing it back, so it counts on the handle
// sharing its contents with game_data. For the same reason a missing inventory is stored before it
// is returned.
eng::Dictionary inventory() {
    const eng::Value now = data().get("player_inventory");
    if (now.as_dictionary()) return now.to_dictionary();
    eng::Dictionary fresh;
    data().set("player_inventory", fresh);
    return fresh;
}

// A count that is negative or not an integer reads as 0, so it meets no requirement and nothing is
// subtracted from it.
int64_t held(const eng::Dictionary& inv, int64_t item) {
    const eng::Value n = inv.get(item, int64_t(0));
    return n.type() == eng::ValueType::INT ? std::max<int64_t>(0, n.to_int()) : 0;
}

// Any type other than "equip" maps to the inventory items, unknown ones included, so _ready checks
// the type separately.
GVar::Enum enum_of(const std::string& type) { return type == "equip" ? GVar::Enum::EQUIPMENT : GVar::Enum::INVENTORY_ITEM; }

// Looks a node up by its scene-unique name, so it may be moved within the scene without a change
// here. Callers test the result for null.
template <class T>
T* unique(const eng::Node* self, const char* name) {
    return self->get_node_as<T>(std::string("%") + name);
}

} // namespace

void CraftingInterface::bind_members(eng::ClassBinder<CraftingInterface>& b) {
    b.property("objects_craft", &CraftingInterface::objects_craft);
    b.property("multiplier_craft", &CraftingInterface::multiplier_craft);
    b.property("opened", &CraftingInterface::opened);
    b.property("crafting", &CraftingInterface::crafting);
    b.property("recipe_tint_equip", &CraftingInterface::recipe_tint_equip);
    b.method("open", &CraftingInterface::open);
    b.method("close", &CraftingInterface::close);
    b.method("start_craft", &CraftingInterface::start_craft);
    b.method("_on_recipe_focused", &CraftingInterface::_on_recipe_focused);
    b.method("_on_QtyToCraft_value_changed", &CraftingInterface::_on_QtyToCraft_value_changed);
    b.method("_on_BtnStartCraft_pressed", &CraftingInterface::_on_BtnStartCraft_pressed);
    b.method("_on_BtnCloseSuccessPanel_pressed", &CraftingInterface::_on_BtnCloseSuccessPanel_pressed);
    b.method("_on_BtnExit_pressed", &CraftingInterface::_on_BtnExit_pressed);
    b.signal("closed");
    b.signal("transmutation_made", {"obj_id", "type"});
}

// The key joins id and kind, so an item and a piece of equipment with the same number stay apart:
// id 12 gives "12_inv" or "12_equip". Adding the same key again replaces the earlier recipe.
void CraftingInterface::_add_recipe(int64_t id, const char* ending,
                                    std::initializer_list<std::pair<int64_t, int64_t>> ingredients) {
    eng::Dictionary needs;
    for (const auto& [item, qty] : ingredients) needs.set(item, qty);
    objects_craft.set(std::to_string(id) + ending, needs);
}

void CraftingInterface::_build_recipes() {
    // Starts from empty, so a value given to the objects_craft property before _ready does not
    // survive. The quantities below are for one unit of the result.
    objects_craft = eng::Dictionary();
    const int64_t acid = v(Inv::ACIDSULFUR);
    _add_recipe(v(Inv::SUPERPOTIONHEALTH), "_inv", {{acid, 3}, {v(Inv::SN_ELEMT), 2}, {v(Inv::FE_ELEMT), 1}});
    _add_recipe(v(Inv::SUPERPOTIONMANA), "_inv", {{acid, 3}, {v(Inv::HG_ELEMT), 1}, {v(Inv::CU_ELEMT), 2}});
    _add_recipe(v(Inv::GEARIRON), "_inv", {{acid, 3}, {v(Inv::PIGIRON), 3}});
    // Results can be ingredients in turn. Making the health potion as well costs 3 acid on top of
    // the 7 here, 10 in all.
    _add_recipe(v(Inv::SUPERCARPATITIA), "_inv", {{acid, 7}, {v(Inv::CARPATITIA), 5}, {v(Inv::SUPERPOTIONHEALTH), 1}});
    _add_recipe(v(Equip::BRACELETNONEG), "_equip", {{acid, 4}, {v(Inv::CU_ELEMT), 2}, {v(Inv::FE_ELEMT), 3}});
    _add_recipe(v(Equip::GLASSESOFFICE), "_equip", {{acid, 3}, {v(Inv::CU_ELEMT), 3}, {v(Inv::AG_ELEMT), 4}});
    _add_recipe(v(Equip::SPIKEBOOTS), "_equip", {{acid, 2}, {v(Inv::SN_ELEMT), 2}, {v(Inv::HG_ELEMT), 5}});
    _add_recipe(v(Equip::ACADEMICCAP), "_equip", {{acid, 10}, {v(Inv::PB_ELEMT), 10}, {v(Inv::ROTTEN_CHIKEN_LEG), 5}});
    _add_recipe(v(Equip::LUCKCHARM), "_equip", {{acid, 7}, {v(Inv::HG_ELEMT), 7}, {v(Inv::PB_ELEMT), 7}});
    _add_recipe(v(Equip::GOLDENRING), "_equip", {{acid, 7}, {v(Inv::HG_ELEMT), 7}, {v(Inv::AU_ELEMT), 7}});
    _add_recipe(v(Equip::MASKSACRIFICE), "_equip", {{acid, 5}, {v(Inv::SUPERCARPATITIA), 2}, {v(Inv::PB_ELEMT), 5}});
    _add_recipe(v(Equip::RISKRING), "_equip", {{acid, 5}, {v(Inv::CARPATITIA), 5}, {v(Inv::FE_ELEMT), 5}});
    _add_recipe(v(Equip::VAMPIRECOAT), "_equip",
                {{acid, 10}, {v(Inv::SUPERCARPATITIA), 2}, {v(Inv::ROTTEN_CHIKEN_LEG), 10}});
    _add_recipe(v(Equip::MAGICARMOR), "_equip", {{acid, 10}, {v(Inv::SUPERPOTIONMANA), 2}, {v(Inv::CU_ELEMT), 8}});
    _add_recipe(v(Equip::DEMONSLAYERARMOR), "_equip",
                {{acid, 6}, {v(Inv::AHUIZOTEMASK), 66}, {v(Inv::ROTTEN_CHIKEN_LEG), 66}});
    _add_recipe(v(Equip::SORCERER_RING), "_equip", {{acid, 10}, {v(Inv::AU_ELEMT), 30}, {v(Inv::ROTTEN_CHIKEN_LEG), 40}});

    // Read once as the room starts: the list stays as it is for the visit.
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->has_flag(DAGUERREOTYPE_FLAG))
        _add_recipe(v(Inv::DAGERROPLATE), "_inv", {{v(Inv::MINERAL_CU), 1}, {v(Inv::MINERAL_AG), 1}, {acid, 1}});
    // An entry counts even at 0: once the parts are used up the mask stays listed, out of reach.
    const eng::Dictionary inv = inventory();
    // Either part is enough to list the mask, but making it takes both.
    if (inv.has(v(Inv::GASMASKFILTER)) || inv.has(v(Inv::GASMASKBROKEN)))
        _add_recipe(v(Equip::GASMASKSULFUR), "_equip",
                    {{v(Inv::PIGIRON), 4}, {v(Inv::GASMASKBROKEN), 1}, {v(Inv::GASMASKFILTER), 1}});
    // Each pair holds the result first and its raw mineral second; swapped, the recipe would run
    // backwards.
    const Inv elements[][2] = {{Inv::AG_ELEMT, Inv::MINERAL_AG}, {Inv::PB_ELEMT, Inv::MINERAL_PB},
                               {Inv::HG_ELEMT, Inv::MINERAL_HG}, {Inv::AU_ELEMT, Inv::MINERAL_AU},
                               {Inv::SN_ELEMT, Inv::MINERAL_SN}, {Inv::CU_ELEMT, Inv::MINERAL_CU},
                               {Inv::FE_ELEMT, Inv::MINERAL_FE}};
    for (const auto& [element, mineral] : elements)
        _add_recipe(v(element), "_inv", {{acid, 1}, {v(Inv::TEST_TUBE), 1}, {v(mineral), 1}});
}

void CraftingInterface::_ready() {
    _build_recipes();
    _recipes.clear();
    std::vector<ListPage::Item> items;
    for (const auto& [key_value, needs] : objects_craft) {
        const std::string key = key_value.to_string();
        // "12_equip" is split at the first underscore into the id 12 and the type "equip". A key
        // without an underscore keeps an empty type and is rejected below.
        const size_t cut = key.find('_');
        Recipe r;
        r.key = key;
        r.type = cut == std::string::npos ? "" : key.substr(cut + 1);
        if (cut != std::string::npos) {
            const auto [end, err] = std::from_chars(key.data(), key.data() + cut, r.id);
            // The number has to fill the whole part before the underscore: "12x_inv" stops at the
            // x and gets -1, as do an empty and an overflowing number.
            if (err != std::errc() || end != key.data() + cut) r.id = -1;
        }
        const std::string member = GVar::name_of(enum_of(r.type), r.id);
        // A recipe needs a known type, a named result and a dictionary of ingredients. One that
        // fails is logged and skipped, and the others are still listed.
        if ((r.type != "inv" && r.type != "equip") || member.empty() || !needs.as_dictionary()) {
            eng::log_error(eng::cat("CraftingInterface: no result for the recipe ", key));
            continue;
        }
        // The size before the push is the index this recipe is about to get, which
        // _on_recipe_focused later uses to find it. The two pushes have to stay together and in
        // this order.
        items.push_back({int64_t(_recipes.size()), eng::tr(member + "_TITLE")});
        _recipes.push_back(std::move(r));
    }
    if (ListPage* list = _list()) {
        list->connect("entry_focused", this, "_on_recipe_focused");
        list->rebuild(items, std::nullopt, false);
        // Left and right belong to the quantity while a recipe has the focus.
        for (size_t i = 0; i < list->entry_count(); ++i)
            if (eng::Button* button = list->entry_at(i)) {
                button->set_focus_neighbour(MARGIN_LEFT, eng::NodePath("."));
                button->set_focus_neighbour(MARGIN_RIGHT, eng::NodePath("."));
                button->set_mouse_filter(MOUSE_FILTER_PASS);
                // Entry i is recipe i, because items and _recipes were filled side by side.
                if (_recipes[i].type == "equip") button->set_self_modulate(recipe_tint_equip);
            }
    }
    if (CustomSpinBox* qty = _qty()) {
        // The quantity stays inactive until _open has finished; _close switches it off again.
        qty->active = false;
        qty->connect("value_changed", this, "_on_QtyToCraft_value_changed");
    }
    if (auto* b = unique<eng::Button>(this, "BtnStartCraft")) b->connect("pressed", this, "_on_BtnStartCraft_pressed");
    if (auto* b = unique<eng::Button>(this, "BtnCloseSuccessPanel"))
        b->connect("pressed", this, "_on_BtnCloseSuccessPanel_pressed");
    if (auto* b = unique<eng::Button>(this, "BtnExit")) b->connect("pressed", this, "_on_BtnExit_pressed");
    if (auto* panel = unique<eng::CanvasItem>(this, "CraftConfirmation")) panel->hide();
    for (const char* icon : {"IcnObjCraftInv", "IcnObjCraftEquip"})
        if (auto* c = unique<eng::CanvasItem>(this, icon)) c->hide();
}

CustomSpinBox* CraftingInterface::_qty() const { return unique<CustomSpinBox>(this, "QtyToCraft"); }
ListPage* CraftingInterface::_list() const { return unique<ListPage>(this, "ScrollContainerBtns"); }

// Collected anew on each call, since a focus change replaces the rows; do not keep these pointers
// across one. Other children of the box are skipped.
std::vector<HbxIngredientCraft*> CraftingInterface::ingredient_rows() const {
    std::vector<HbxIngredientCraft*> out;
    if (eng::Node* box = get_node_or_null("%VBxIngredients"))
        for (eng::Node* child : box->get_children())
            if (auto* row = dynamic_cast<HbxIngredientCraft*>(child)) out.push_back(row);
    return out;
}

eng::Task CraftingInterface::_open() {
    if (opened || _closing) co_return;
    set_visible(true);
    // Without the animation the wait is skipped as well, so the screen still opens.
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(OPEN)) {
        anim->play(OPEN);
        co_await eng::wait_signal(anim, "animation_finished");
    }
    // Set only after the animation, so _process ignores input while the screen is still opening.
    opened = true;
    if (ListPage* list = _list())
        if (eng::Button* first = list->entry_at(0)) first->grab_focus();
    if (CustomSpinBox* qty = _qty()) qty->active = true;
}

eng::Task CraftingInterface::_close() {
    // A success panel that is still up blocks closing, so it has to be dismissed first.
    if (!opened || crafting || _closing) co_return;
    // opened stays true until the animation has run back, so this flag is what bars input, a
    // second close and a reopening in the meantime.
    _closing = true;
    FuncsRoom::play_sfx("ui_cancel");
    if (CustomSpinBox* qty = _qty()) qty->active = false;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation(OPEN)) {
        anim->play_backwards(OPEN);
        co_await eng::wait_signal(anim, "animation_finished");
    }
    set_visible(false);
    opened = false;
    _closing = false;
    // Comes after the flags are reset, so a listener can open the screen again at once.
    emit_signal("closed");
}

void CraftingInterface::_on_recipe_focused(int64_t index) {
    // The index arrives through a signal, so it is checked against the table before use.
    if (index < 0 || size_t(index) >= _recipes.size()) return;
    const Recipe& r = _recipes[size_t(index)];
    ListPage* list = _list();
    _on_BtnObjCraft_focus_entered(r.id, r.type, r.key, list ? list->entry_at(size_t(index)) : nullptr);
}

void CraftingInterface::_on_BtnObjCraft_focus_entered(int64_t id_item, const std::string& type,
                                                      const std::string& id_item_dictname, eng::Button* BtnFocused) {
    // Emptied first: start_craft refuses while this is empty, so an accept press cannot make the
    // previous recipe while the new rows are being built.
    _craft_obj_data = eng::Array();
    // Outdates a _settle_focus that is still waiting, even if this call returns early below.
    ++_focus_generation;
    if (eng::Node* box = get_node_or_null("%VBxIngredients"))
        for (eng::Node* old : std::vector<eng::Node*>(box->get_children())) {
            // The loop runs over a copy because removing a child changes the list. queue_free
            // deletes later, so the row is taken out now; otherwise ingredient_rows would still
            // find it next to the new ones.
            box->remove_child(old);
            old->queue_free();
        }
    for (const char* icon : {"IcnObjCraftInv", "IcnObjCraftEquip"})
        if (auto* c = unique<eng::CanvasItem>(this, icon)) c->hide();
    const std::string member = GVar::name_of(enum_of(type), id_item);
    const eng::Value needs = objects_craft.get(id_item_dictname);
    if (member.empty() || !needs.as_dictionary()) return;
    // Kept for the success message, which is written after the craft.
    _focused_title = BtnFocused ? BtnFocused->get_text() : eng::tr(member + "_TITLE");

    // A newly focused recipe starts at a quantity of 1. The old rows are already gone, so a
    // refresh set off here finds none and disables the start button until _settle_focus checks the
    // new ones.
    if (CustomSpinBox* qty = _qty()) qty->set_value(1);
    else _on_QtyToCraft_value_changed(1);

    eng::Node* box = get_node_or_null("%VBxIngredients");
    for (const auto& [item_value, qty_value] : needs.to_dictionary()) {
        const int64_t item = item_value.type() == eng::ValueType::INT ? item_value.to_int() : -1;
        const std::string ingredient = GVar::name_of(GVar::Enum::INVENTORY_ITEM, item);
        if (!box || ingredient.empty() || qty_value.type() != eng::ValueType::INT) continue;
        auto* row = FuncsScenes::instance_as<HbxIngredientCraft>(_row_scene, ROW_SCENE);
        if (!row) continue;
        row->obj_name = eng::tr(ingredient + "_TITLE");
        row->obj_id_inv = item;
        // The multiplier has to be back at 1 here, so that the row holds the need for one unit.
        // start_craft multiplies by the quantity itself, and a larger multiplier would count
        // twice.
        row->qty_req = qty_value.to_int() * multiplier_craft;
        box->add_child(row);
    }
    if (eng::Node* stats = get_node_or_null("%VBxItemShopStats")) {
        // Set before update_data is called; -1 stands for a recipe that makes no equipment.
        stats->set("equip_ide", type == "equip" ? id_item : int64_t(-1));
        stats->call("update_data");
    }
    if (auto* desc = unique<eng::Label>(this, "LblItemCraftDesc")) desc->set_text(eng::tr(member + "_DESC"));

    FuncsRoom::play_sfx("ui_btn_focused");
    if (type == "inv") {
        if (auto* icon = unique<ButtonInventoryItem>(this, "IcnObjCraftInv")) {
            icon->set_item(id_item);
            icon->show();
        }
    } else if (auto* icon = unique<eng::CanvasItem>(this, "IcnObjCraftEquip")) {
        if (auto* sprite = icon->get_node_as<eng::Sprite>("EquipmentItem/Sprite")) {
            // The id doubles as the frame number. On a sheet of 8 by 4 frames the ids 0 to 31 have
            // their own picture, and 32 falls back to frame 0.
            const int64_t frames = int64_t(sprite->get_hframes()) * sprite->get_vframes();
            sprite->set_frame(id_item >= 0 && id_item < frames ? int(id_item) : 0);
        }
        icon->show();
    }
    _settle_focus(_focus_generation, Recipe{id_item_dictname, id_item, type});
}

// Finishes a focus change some frames later. The recipe is a copy, because the coroutine outlives
// the call that started it.
eng::Task CraftingInterface::_settle_focus(uint64_t generation, Recipe recipe) {
    for (int i = 0; i < SETTLE_FRAMES; ++i) co_await eng::next_frame();
    // If the focus moves on within the wait, the first call still holds, say, generation 1 while
    // the counter is at 2, and it ends here. Only the latest focus gets to enable a craft.
    if (generation != _focus_generation) co_return; // another recipe took the focus meanwhile
    if (ListPage* list = _list()) list->scroll_to_focus();
    _refresh_ingredients_info();
    // Set last, after the rows were checked; from here on start_craft accepts this recipe.
    _craft_obj_data = eng::Array{recipe.id, recipe.type};
}

void CraftingInterface::_on_QtyToCraft_value_changed(int64_t value_now) {
    multiplier_craft = value_now;
    // A quantity change can enable or disable the start button, so the rows are checked again
    // right away.
    _refresh_ingredients_info();
}

void CraftingInterface::_refresh_ingredients_info() {
    const std::vector<HbxIngredientCraft*> rows = ingredient_rows();
    // No rows counts as not met; otherwise a recipe whose rows are not built yet would enable the
    // button.
    bool all_met = !rows.empty();
    for (HbxIngredientCraft* row : rows) {
        // The multiplier goes in before update_qty_data, and the flag is read after it, so the
        // answer belongs to the new quantity.
        row->qty_multiplier = multiplier_craft;
        row->update_qty_data();
        all_met = all_met && row->requeriment_is_ok;
    }
    if (auto* start = unique<eng::Button>(this, "BtnStartCraft")) start->set_disabled(!all_met);
}

// Works out the check from the inventory instead of the flags the rows last showed. A row that
// needs 3 at a quantity of 4 asks for 12, so 11 held refuses the whole craft. Checking row by row
// is enough, since the ingredients are dictionary keys and none comes twice.
bool CraftingInterface::_ingredients_cover(int64_t qty) const {
    const eng::Dictionary inv = inventory();
    const std::vector<HbxIngredientCraft*> rows = ingredient_rows();
    if (rows.empty()) return false;
    for (const HbxIngredientCraft* row : rows)
        if (!GVar::is_valid(GVar::Enum::INVENTORY_ITEM, row->obj_id_inv) || row->qty_req < 1 ||
            held(inv, row->obj_id_inv) < row->qty_req * qty)
            return false;
    return true;
}

void CraftingInterface::start_craft(int64_t qty) {
    auto* start = unique<eng::Button>(this, "BtnStartCraft");
    // Two values with an integer first is the form _settle_focus writes; an empty array means that
    // no focus has settled yet.
    const bool ready = _craft_obj_data.size() == 2 && _craft_obj_data[0].type() == eng::ValueType::INT;
    const int64_t id = ready ? _craft_obj_data[0].to_int() : -1;
    const std::string type = ready ? _craft_obj_data[1].to_string() : "";
    // A quantity below one would meet every row and make nothing.
    if (!start || start->is_disabled() || !ready || crafting || qty < 1 || !GVar::is_valid(enum_of(type), id) ||
        !_ingredients_cover(qty)) {
        FuncsRoom::play_sfx("ui_incorrect");
        return;
    }
    // All the checks lie above, so nothing has been taken when a craft is refused. The flag blocks
    // another craft and closing until the success panel is dismissed.
    crafting = true;
    FuncsRoom::play_sfx("ui_success");
    eng::Dictionary inv = inventory();
    // With 10 acid held, 3 per unit and a quantity of 2, this leaves 10 - 3 * 2 = 4.
    // _ingredients_cover has made sure that the result is not negative.
    for (const HbxIngredientCraft* row : ingredient_rows())
        inv.set(row->obj_id_inv, held(inv, row->obj_id_inv) - row->qty_req * qty);
    if (type == "inv") {
        inv.set(id, held(inv, id) + qty);
    } else {
        // Equipment is kept as a list with one entry per piece, not as a count: two pieces of id 5
        // append 5 twice. The reference lets a missing list be replaced inside the game data, and
        // the pushes count on the array sharing its contents with it.
        eng::Value& list = data()[eng::Value("player_equip_items")];
        if (list.type() != eng::ValueType::ARRAY) list = eng::Array();
        eng::Array equip = list.to_array();
        for (int64_t i = 0; i < qty; ++i) equip.push_back(id);
    }
    // Sent after the inventory and equipment have changed, so listeners see the new state.
    emit_signal("transmutation_made", id, type);
    FuncsRoom::play_sfx("ui_achievement");
    // Without the animation the panel is shown directly.
    if (auto* anim = unique<eng::AnimationPlayer>(this, "AnimConfirmation"); anim && anim->has_animation(SHOW))
        anim->play(SHOW);
    else if (auto* panel = unique<eng::CanvasItem>(this, "CraftConfirmation"))
        panel->show();
    if (auto* label = unique<eng::Label>(this, "LblSuccessCraft"))
        label->set_text(eng::format_text(eng::tr("OBJXTRANSMUTEDSUCCESS"), {_focused_title, qty}));
    // What is left already shows behind the confirmation.
    if (CustomSpinBox* spin = _qty()) spin->set_value(1);
    else _on_QtyToCraft_value_changed(1);
}

// Ends the state start_craft began. The rows are checked again, so the start button matches what
// the craft left over.
void CraftingInterface::_on_BtnCloseSuccessPanel_pressed() {
    if (!crafting) return;
    crafting = false;
    FuncsRoom::play_sfx("ui_accept");
    _refresh_ingredients_info();
    if (auto* panel = unique<eng::CanvasItem>(this, "CraftConfirmation")) panel->hide();
}

void CraftingInterface::_on_BtnStartCraft_pressed() {
    CustomSpinBox* qty = _qty();
    // Without a spin box the last multiplier serves as the quantity.
    start_craft(qty ? qty->get_current_value() : multiplier_craft);
}

void CraftingInterface::_on_BtnExit_pressed() {
    if (opened) close();
}

void CraftingInterface::_process(double) {
    if (!opened || _closing) return;
    eng::Input& in = eng::Input::get();
    if (!crafting) {
        if (in.is_action_just_pressed("ui_cancel")) close();
        else if (in.is_action_just_pressed("ui_accept")) _on_BtnStartCraft_pressed();
        // Returning here keeps one accept press from starting a craft and dismissing its panel in
        // the same frame.
        return;
    }
    if (!in.is_action_just_pressed("ui_accept")) return;
    auto* anim = unique<eng::AnimationPlayer>(this, "AnimConfirmation");
    // While the confirmation is still playing an accept press is ignored, so a quick second press
    // does not skip it.
    if (!anim || !anim->is_playing()) _on_BtnCloseSuccessPanel_pressed();
}

ENG_REGISTER_SCRIPT(CraftingInterface, "src/ui/crafting_interface");

} // namespace qv
