#pragma once

#include <cstdint>

#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// The panel where a character improves the heroine's circuits: twelve fixed recipes, each an
// owned circuit and two kinds of materials for a new circuit. The room opens it and goes on when
// it is `closed`.
class CircuitsImprove : public eng::Control {
    ENG_CLASS(CircuitsImprove, eng::Control)
public:
    static constexpr int64_t RECIPE_COUNT = 12;

    struct Material {
        int64_t item; // GVar.INVENTORY_ITEM
        int64_t qty;
    };
    struct Recipe {
        int64_t kind;     // GVar.EC_MODE: ACTION or ABILITY
        int64_t made;     // the new circuit
        int64_t base;     // required, kept
        Material materials[2]; // taken, in the order they are listed
    };
    static const Recipe& recipe(int64_t key);

    bool opened = false;
    int64_t selected_circuit = 0;

    static void bind_members(eng::ClassBinder<CircuitsImprove>& b);
    void _ready() override;
    void _process(double delta) override;

    void open() { _open(); }
    void close() { _close(); }

    // Scene handlers.
    void _on_Carousel_Menu_focused_to(int64_t item_index);
    void _on_BtnImproveCircuit_pressed() { _improve(); }
    void _on_BtnExit_pressed();
    void _on_HelperIconBtn_visibility_changed();

private:
    eng::Task _open();
    eng::Task _close();
    eng::Task _improve();
    void _show_recipe();
    bool _materials_ok() const;
    void _take_materials(const Recipe& r) const;

    bool _improving = false;
    eng::Ref<eng::PackedScene> _row_scene;
};

} // namespace qv
