// The circuit improvement panel: its recipes, what it refuses, and what an improvement does.

#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/game_objects/circuits_improve.hpp"
#include "src/game_objects/elemental_circuit.hpp"
#include "src/ui_elements/hbx_ingredient_craft.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;
using B = GVar::EC_ABILITY;
using I = GVar::INVENTORY_ITEM;
// Modes are passed, stored and logged as plain integers beside the circuit number, so the casts
// are made once here.
constexpr int64_t ACTION = int64_t(GVar::EC_MODE::ACTION);
constexpr int64_t ABILITY = int64_t(GVar::EC_MODE::ABILITY);

// Puts one panel in the combat fixture's room and drives it as a player would: the carousel picks
// a recipe and pressed actions confirm or cancel. Both the panel's labels and the shared circuit,
// inventory and sound records are then read back.
class CircuitsImproveTest : public CombatTest {
protected:
    void SetUp() override {
        // The input object is shared by the whole process, so an action left pressed by an earlier
        // test would otherwise reach this panel.
        eng::Input::get().reset();
        CombatTest::SetUp();
        panel = instance_as<CircuitsImprove>("src/game_objects/circuits_improve");
        // A fatal failure in SetUp skips the test body, so no test goes on to use a null panel.
        ASSERT_NE(panel, nullptr);
        room->add_child(panel);
        // Samples, at the moment of closing, whether the description had already been requested. A
        // recorded false therefore proves that closing came first, which a check made afterwards
        // could not tell.
        panel->connect("closed", eng::Callable::from_function(panel, [this](std::span<const eng::Value>) {
                           closed_with_desc.push_back(ui->log.called("show_circuit_desc"));
                           return eng::Value();
                       }));
        circuits = ElementalCircuits::singleton();
    }
    void TearDown() override {
        CombatTest::TearDown();
        eng::Input::get().reset();
    }
    // Half a second covers the opening, since the panel does not count as opened after a single
    // frame and refuses input until then.
    void open() {
        panel->open();
        tree.step_seconds(0.5);
    }
    // A recipe's key is also its position in the carousel. The extra frame lets the panel follow
    // the selection before its labels or rows are read.
    void show(int64_t key) {
        panel->get_node_as<eng::Carousel>("%CarouselMenuList")->set_selected_index(int(key));
        tree.step_frame();
    }
    // The release gets a frame of its own, so two taps of the same action in a row count as two
    // presses rather than one long one.
    void tap(const char* action) {
        eng::Input::get().action_press(action);
        tree.step_frame();
        eng::Input::get().action_release(action);
        tree.step_frame();
    }
    // Replaces the whole inventory instead of adding to it, so an item left out of the list has no
    // entry at all.
    void hold_items(std::initializer_list<std::pair<I, int64_t>> items) {
        eng::Dictionary inv;
        for (auto [item, qty] : items) inv.set(int64_t(item), qty);
        data().set("player_inventory", inv);
    }
    eng::Dictionary inventory() { return data().get("player_inventory").to_dictionary(); }
    // Keeps the order of the children, which is why the first row can be compared with a recipe's
    // first material. Children of other types are skipped.
    std::vector<HbxIngredientCraft*> rows() const {
        std::vector<HbxIngredientCraft*> out;
        for (eng::Node* n : panel->get_node_or_null("%VBxIngredient")->get_children())
            if (auto* r = dynamic_cast<HbxIngredientCraft*>(n)) out.push_back(r);
        return out;
    }
    std::string label(const char* name) const { return panel->get_node_as<eng::Label>(name)->get_text(); }
    eng::Button* improve_button() const { return panel->get_node_as<eng::Button>("%BtnImproveCircuit"); }

    CircuitsImprove* panel = nullptr;
    ElementalCircuits* circuits = nullptr;
    // One entry for each closing, so the size counts closings and the value tells whether the
    // description preceded it.
    std::vector<bool> closed_with_desc;
};

// The table is indexed by recipe key and the loop runs up to RECIPE_COUNT, so a new recipe needs a
// row here at the matching position.
TEST_F(CircuitsImproveTest, TheTwelveRecipesShowTheirCircuitBaseAndMaterials) {
    struct Case {
        int64_t kind, made, base;
        I first;
        int64_t first_qty;
        I second;
        int64_t second_qty;
    } cases[] = {
        {ACTION, int64_t(A::LUX_TENEBRIS), int64_t(A::LUX_PILAR), I::MINERAL_HG, 4, I::MINERAL_AU, 1},
        {ACTION, int64_t(A::PERMETRI_CALORIS), int64_t(A::PYRO_PROIECTUM), I::MINERAL_PB, 5, I::MINERAL_SN, 5},
        {ACTION, int64_t(A::PLUVIA_SANGRI), int64_t(A::SANGRI_IMPALIA), I::MINERAL_AG, 5, I::AHUIZOTEMASK, 10},
        {ACTION, int64_t(A::RUBRUS_DRACO), int64_t(A::PLUVIA_SANGRI), I::SUPERCARPATITIA, 8, I::AHUIZOTEMASK, 12},
        {ABILITY, int64_t(B::AERIAL_DASH_II), int64_t(B::AERIAL_DASH), I::MINERAL_SN, 10, I::PIGIRON, 5},
        {ABILITY, int64_t(B::WHIP_ALLOY_IMPROV), int64_t(B::CHAINED_ATTACK), I::MINERAL_AU, 10, I::MINERAL_HG, 8},
        {ACTION, int64_t(A::AETHERIS_GLADIO_MERIO), int64_t(A::AETHERIS_GLADIO), I::MINERAL_PB, 20, I::PIGIRON, 30},
        {ACTION, int64_t(A::FERRUM_STELLA_MERIO), int64_t(A::FERRUM_STELLA), I::MINERAL_FE, 8, I::MINERAL_CU, 2},
        {ACTION, int64_t(A::FERRUM_ASCIA_MERIO), int64_t(A::FERRUM_ASCIA), I::MINERAL_FE, 10, I::MINERAL_PB, 3},
        {ACTION, int64_t(A::PYRO_PROIECTUM_MERIO), int64_t(A::PYRO_PROIECTUM), I::MINERAL_PB, 5, I::MINERAL_HG, 5},
        {ACTION, int64_t(A::FRIGUS_PILAR_MERIO), int64_t(A::FRIGUS_PILAR), I::MINERAL_SN, 8, I::MINERAL_AU, 5},
        {ACTION, int64_t(A::LUX_PILAR_MERIO), int64_t(A::LUX_PILAR), I::MINERAL_AU, 10, I::MINERAL_CU, 5},
    };
    open();
    auto* carousel = panel->get_node_as<eng::Carousel>("%CarouselMenuList");
    ASSERT_EQ(carousel->get_item_count(), CircuitsImprove::RECIPE_COUNT);
    for (int64_t key = 0; key < CircuitsImprove::RECIPE_COUNT; ++key) {
        const Case& c = cases[key];
        SCOPED_TRACE(key);
        show(key);
        EXPECT_EQ(panel->selected_circuit, key);
        EXPECT_EQ(label("%LblCircuitName"), ElementalCircuits::get_circuit_string(c.kind, c.made, true));
        // The description is compared as a bare key, made from the name without the extra argument
        // plus a suffix, unlike the name label above.
        EXPECT_EQ(label("%LblCircuitDesc"), ElementalCircuits::get_circuit_string(c.kind, c.made) + "_DESC");
        EXPECT_EQ(label("%LblCircuitBase"),
                  eng::cat(eng::tr("CIRCUITREQUIRED"), ": ", ElementalCircuits::get_circuit_string(c.kind, c.base, true)));
        auto* base_icon = panel->get_node_as<ElementalCircuit>("%CircuitBaseIcon");
        EXPECT_EQ(base_icon->circuit_mode, c.kind);
        EXPECT_EQ(base_icon->get_selected_circuit(), c.base);
        // The cast gives null for an item of another type, and the assertion stops the test before
        // that null is used.
        auto* item = dynamic_cast<ElementalCircuit*>(carousel->get_item(int(key)));
        ASSERT_NE(item, nullptr) << "the carousel's item shows the new circuit";
        EXPECT_EQ(item->get_selected_circuit(), c.made);
        std::vector<HbxIngredientCraft*> r = rows();
        // The same panel passes through every recipe, so exactly two rows also shows that those of
        // the previous recipe were cleared.
        ASSERT_EQ(r.size(), 2u);
        EXPECT_EQ(r[0]->obj_id_inv, int64_t(c.first));
        EXPECT_EQ(r[0]->qty_req, c.first_qty);
        EXPECT_EQ(r[1]->obj_id_inv, int64_t(c.second));
        EXPECT_EQ(r[1]->qty_req, c.second_qty);
        EXPECT_EQ(r[0]->obj_name, eng::tr(GVar::name_of(c.first) + "_TITLE"));
    }
}

// Each case breaks one requirement and meets the others, so a refusal has a single possible cause.
// The short one, for example, has the base and 5 mercury but only 4 of the 5 lead.
TEST_F(CircuitsImproveTest, EachMissingRequirementRefusesAndTakesNothing) {
    // Recipe 9: the improved fireball from the fireball, with 5 lead and 5 mercury.
    const int64_t made = int64_t(A::PYRO_PROIECTUM_MERIO), base = int64_t(A::PYRO_PROIECTUM);
    struct Case {
        const char* what;
        bool made_owned, base_owned;
        int64_t lead;
    } cases[] = {{"already owned", true, true, 5}, {"a material short", false, true, 4}, {"no base circuit", false, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the circuits are given, or the improved one obtained in the first case
        // would still be owned in the next two.
        vars->reset_data();
        if (c.made_owned) circuits->obtain(ACTION, made);
        if (c.base_owned) circuits->obtain(ACTION, base);
        hold_items({{I::MINERAL_PB, c.lead}, {I::MINERAL_HG, 5}});
        open();
        show(9);
        // The sound record runs on across the cases, so the refusal is measured as one more than
        // the count just before the tap.
        const size_t refused = played("ui_incorrect");
        tap("ui_accept");
        EXPECT_EQ(played("ui_incorrect"), refused + 1);
        EXPECT_EQ(inventory().get(int64_t(I::MINERAL_PB)).to_int(), c.lead);
        EXPECT_EQ(inventory().get(int64_t(I::MINERAL_HG)).to_int(), 5);
        EXPECT_TRUE(panel->opened) << "it stays open";
        EXPECT_EQ(circuits->was_obtained(ACTION, made), c.made_owned);
        if (!c.base_owned) {
            EXPECT_EQ(panel->get_node_as<eng::Label>("%LblCircuitBase")->get_color("font_color"), eng::Color(1, 0, 0));
        }
        panel->close();
        tree.step_seconds(0.5);
    }
    // One check after the loop covers all three refusals.
    EXPECT_FALSE(ui->log.called("show_circuit_desc"));
}

TEST_F(CircuitsImproveTest, AnOwnedCircuitShowsObtainedOnADisabledButton) {
    circuits->obtain(ABILITY, int64_t(B::AERIAL_DASH_II));
    open();
    show(4);
    EXPECT_TRUE(improve_button()->is_disabled());
    EXPECT_EQ(improve_button()->get_text(), "OBTAINED");
    // Moving to a recipe she does not own within the same opening shows that the button is set
    // again for each selection.
    show(5);
    EXPECT_FALSE(improve_button()->is_disabled());
    EXPECT_EQ(improve_button()->get_text(), "IMPROVECIRCUIT");
}

TEST_F(CircuitsImproveTest, AnImprovementTakesTheMaterialsClosesThenDescribesTheNewCircuit) {
    // Recipe 3 needs the rain of blood, itself made by recipe 2.
    circuits->obtain(ACTION, int64_t(A::SANGRI_IMPALIA));
    hold_items({{I::MINERAL_AG, 6}, {I::AHUIZOTEMASK, 30}, {I::SUPERCARPATITIA, 8}});
    open();
    show(3);
    // The 8 and 30 held already cover this recipe's 8 and 12, so only the missing base circuit can
    // refuse it.
    tap("ui_accept");
    EXPECT_FALSE(circuits->was_obtained(ACTION, int64_t(A::RUBRUS_DRACO))) << "no rain of blood yet";
    show(2);
    tap("ui_accept");
    EXPECT_FALSE(panel->opened);
    // The earlier refusal took nothing: 6 less 5 leaves 1 here, and 30 less 10 leaves 20 masks
    // below.
    EXPECT_EQ(inventory().get(int64_t(I::MINERAL_AG)).to_int(), 1);
    EXPECT_EQ(inventory().get(int64_t(I::AHUIZOTEMASK)).to_int(), 20);
    tree.step_seconds(0.5);
    EXPECT_EQ(closed_with_desc, std::vector<bool>({false})) << "the description comes after it has closed";
    EXPECT_FALSE(panel->is_visible());
    EXPECT_TRUE(circuits->was_obtained(ACTION, int64_t(A::PLUVIA_SANGRI)));
    EXPECT_EQ(ui->log.last_args("show_circuit_desc"), eng::Array({int64_t(A::PLUVIA_SANGRI), ACTION}));
    EXPECT_EQ(played("ui_success"), 1u);
    EXPECT_EQ(played("ui_achievement"), 1u);
    ui->finish_dialog();

    open();
    show(3);
    tap("ui_accept");
    tree.step_seconds(0.5);
    EXPECT_TRUE(circuits->was_obtained(ACTION, int64_t(A::RUBRUS_DRACO)));
    EXPECT_EQ(inventory().get(int64_t(I::SUPERCARPATITIA)).to_int(), 0);
    // The masks went through both improvements: 30 less 10, then less 12, leaves 8.
    EXPECT_EQ(inventory().get(int64_t(I::AHUIZOTEMASK)).to_int(), 8);
}

TEST_F(CircuitsImproveTest, ItTakesInputOnlyWhileOpenAndCancelCloses) {
    EXPECT_FALSE(panel->is_visible());
    tap("ui_cancel");
    EXPECT_TRUE(closed_with_desc.empty()) << "deaf while hidden";
    // Called directly instead of through the fixture's helper, whose half-second wait would step
    // past the state being checked.
    panel->open();
    tree.step_frame();
    EXPECT_TRUE(panel->is_visible());
    EXPECT_FALSE(panel->opened) << "not while it opens";
    tree.step_seconds(0.5);
    EXPECT_TRUE(panel->opened);
    EXPECT_EQ(label("%LblCircuitName"), ElementalCircuits::get_circuit_string(ACTION, int64_t(A::LUX_TENEBRIS), true))
        << "the first recipe shows as it opens";
    tap("ui_right");
    EXPECT_EQ(panel->selected_circuit, 1);
    tap("ui_cancel");
    EXPECT_FALSE(panel->opened);
    tree.step_seconds(0.5);
    // Exactly one closing in the whole test, so the cancel sent while hidden left nothing behind
    // to fire later.
    EXPECT_EQ(closed_with_desc.size(), 1u);
    EXPECT_FALSE(panel->is_visible());
}

} // namespace
} // namespace qv::test
