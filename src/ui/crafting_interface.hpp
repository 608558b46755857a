#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Button;
}

namespace qv {

class CustomSpinBox;
class HbxIngredientCraft;
class ListPage;

// The laboratory's transmutation panel: a list of recipes, the ingredients of the one in focus
// against what the heroine holds, and how many to make. The room opens it and hears `closed`;
// it never pauses the game, so the room holds the heroine and the pause menu meanwhile.
// Signals: closed, transmutation_made(obj_id, type).
class CraftingInterface : public eng::Control {
    ENG_CLASS(CraftingInterface, eng::Control)
public:
    // Recipe key ("32_inv", "18_equip") to a dictionary of ingredient (INVENTORY_ITEM) to the
    // quantity one unit takes, in list order.
    eng::Dictionary objects_craft;
    int64_t multiplier_craft = 1;
    bool opened = false;
    bool crafting = false; // from a transmutation until its confirmation is dismissed
    // [result identifier, "inv" or "equip"] of the recipe in focus; empty until its rows are up.
    eng::Array _craft_obj_data;
    // --- exported: equipment recipes stand out from the items in the list
    eng::Color recipe_tint_equip{1, 1, 1, 1};

    static void bind_members(eng::ClassBinder<CraftingInterface>& b);
    void _ready() override;
    void _process(double delta) override;

    // Plays "open", then gives the first recipe the focus and wakes the quantity.
    void open() { _open(); }
    // Plays "open" backwards, hides the panel and says `closed`.
    void close() { _close(); }
    // Makes `qty` units of the recipe in focus; refused (sound only) when it cannot be made.
    void start_craft(int64_t qty);

    void _on_BtnObjCraft_focus_entered(int64_t id_item, const std::string& type, const std::string& id_item_dictname,
                                       eng::Button* BtnFocused);
    void _on_recipe_focused(int64_t index);
    void _on_QtyToCraft_value_changed(int64_t value_now);
    void _on_BtnStartCraft_pressed();
    void _on_BtnCloseSuccessPanel_pressed();
    void _on_BtnExit_pressed();
    void _refresh_ingredients_info();

    // A recipe as the list shows it.
    struct Recipe {
        std::string key;  // "32_inv"
        int64_t id = -1;  // the result
        std::string type; // "inv" or "equip"
    };
    const std::vector<Recipe>& recipes() const { return _recipes; }
    std::vector<HbxIngredientCraft*> ingredient_rows() const;

private:
    eng::Task _open();
    eng::Task _close();
    eng::Task _settle_focus(uint64_t generation, Recipe recipe);
    void _build_recipes();
    void _add_recipe(int64_t id, const char* ending, std::initializer_list<std::pair<int64_t, int64_t>> ingredients);
    bool _ingredients_cover(int64_t qty) const;
    CustomSpinBox* _qty() const;
    ListPage* _list() const;

    std::vector<Recipe> _recipes;
    eng::Ref<eng::PackedScene> _row_scene;
    uint64_t _focus_generation = 0;
    std::string _focused_title;
    bool _closing = false;
};

} // namespace qv
