/*
 * Runs the panel that trades materials for a new circuit. Carousel focus picks a row of the recipe
 * table, and _show_recipe turns that row into labels, an icon and one ingredient row per material.
 * A press on the button or ui_accept leads to _improve, which checks ownership and those
 * ingredient rows, takes the materials, closes the panel and grants the circuit once "closed" has
 * been emitted. The opened flag ties the steps together: input counts only while it is set, which
 * is after the opening animation and before the closing one.
 */
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/circuits_improve.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/elemental_circuit.hpp"
#include "src/ui_elements/hbx_ingredient_craft.hpp"

namespace qv {

namespace {

using I = GVar::INVENTORY_ITEM;
using A = GVar::EC_ACTION;
using B = GVar::EC_ABILITY;
// The modes are held as plain integers because Recipe::kind, the binder and ElementalCircuits all
// work with int64_t.
constexpr int64_t ACTION = int64_t(GVar::EC_MODE::ACTION);
constexpr int64_t ABILITY = int64_t(GVar::EC_MODE::ABILITY);

constexpr CircuitsImprove::Material m(I item, int64_t qty) { return {int64_t(item), qty}; }

// The position in this table is the carousel index, so the rows must stay in the order of the
// carousel's items. A new recipe also needs a higher RECIPE_COUNT: too many rows do not compile,
// while too few leave zero-filled ones at the end. As the base is not used up, LUX_PILAR can serve
// both the first and the last row.
const CircuitsImprove::Recipe RECIPES[CircuitsImprove::RECIPE_COUNT] = {
    {ACTION, int64_t(A::LUX_TENEBRIS), int64_t(A::LUX_PILAR), {m(I::MINERAL_HG, 4), m(I::MINERAL_AU, 1)}},
    {ACTION, int64_t(A::PERMETRI_CALORIS), int64_t(A::PYRO_PROIECTUM), {m(I::MINERAL_PB, 5), m(I::MINERAL_SN, 5)}},
    {ACTION, int64_t(A::PLUVIA_SANGRI), int64_t(A::SANGRI_IMPALIA), {m(I::MINERAL_AG, 5), m(I::AHUIZOTEMASK, 10)}},
    {ACTION, int64_t(A::RUBRUS_DRACO), int64_t(A::PLUVIA_SANGRI), {m(I::SUPERCARPATITIA, 8), m(I::AHUIZOTEMASK, 12)}},
    {ABILITY, int64_t(B::AERIAL_DASH_II), int64_t(B::AERIAL_DASH), {m(I::MINERAL_SN, 10), m(I::PIGIRON, 5)}},
    {ABILITY, int64_t(B::WHIP_ALLOY_IMPROV), int64_t(B::CHAINED_ATTACK), {m(I::MINERAL_AU, 10), m(I::MINERAL_HG, 8)}},
    {ACTION, int64_t(A::AETHERIS_GLADIO_MERIO), int64_t(A::AETHERIS_GLADIO), {m(I::MINERAL_PB, 20), m(I::PIGIRON, 30)}},
    {ACTION, int64_t(A::FERRUM_STELLA_MERIO), int64_t(A::FERRUM_STELLA), {m(I::MINERAL_FE, 8), m(I::MINERAL_CU, 2)}},
    {ACTION, int64_t(A::FERRUM_ASCIA_MERIO), int64_t(A::FERRUM_ASCIA), {m(I::MINERAL_FE, 10), m(I::MINERAL_PB, 3)}},
    {ACTION, int64_t(A::PYRO_PROIECTUM_MERIO), int64_t(A::PYRO_PROIECTUM), {m(I::MINERAL_PB, 5), m(I::MINERAL_HG, 5)}},
    {ACTION, int64_t(A::FRIGUS_PILAR_MERIO), int64_t(A::FRIGUS_PILAR), {m(I::MINERAL_SN, 8), m(I::MINERAL_AU, 5)}},
    {ACTION, int64_t(A::LUX_PILAR_MERIO), int64_t(A::LUX_PILAR), {m(I::MINERAL_AU, 10), m(I::MINERAL_CU, 5)}},
};

const eng::Color BASE_OWNED(173 / 255.0, 1.0, 47 / 255.0); // green-yellow
const eng::Color BASE_MISSING(1.0, 0.0, 0.0);
constexpr const char* ROW_SCENE = "src/ui_elements/hbx_ingredient_craft";

bool owned(int64_t kind, int64_t circuit) { return ElementalCircuits::has(kind, circuit); }

} // namespace

// Clamping keeps the lookup inside the table, since selected_circuit is a bound property and can
// be set from outside: key -1 gives row 0 and key 12 gives row 11.
const CircuitsImprove::Recipe& CircuitsImprove::recipe(int64_t key) {
    return RECIPES[std::clamp<int64_t>(key, 0, RECIPE_COUNT - 1)];
}

void CircuitsImprove::bind_members(eng::ClassBinder<CircuitsImprove>& b) {
    b.property("opened", &CircuitsImprove::opened);
    b.property("selected_circuit", &CircuitsImprove::selected_circuit);
    b.method("open", &CircuitsImprove::open);
    b.method("close", &CircuitsImprove::close);
    b.method("_on_Carousel_Menu_focused_to", &CircuitsImprove::_on_Carousel_Menu_focused_to);
    b.method("_on_BtnImproveCircuit_pressed", &CircuitsImprove::_on_BtnImproveCircuit_pressed);
    b.method("_on_BtnExit_pressed", &CircuitsImprove::_on_BtnExit_pressed);
    b.method("_on_HelperIconBtn_visibility_changed", &CircuitsImprove::_on_HelperIconBtn_visibility_changed);
    // _close emits this signal and _improve waits for it, so it has to be registered under exactly
    // this name.
    b.signal("closed");
}

void CircuitsImprove::_ready() {
    hide();
    if (auto* debug = get_node_as<eng::CanvasItem>("%LblDebugAdv")) debug->hide();
}

void CircuitsImprove::_process(double) {
    if (!opened) return;
    eng::Input& in = eng::Input::get();
    // If both actions arrive in the same frame, accept wins and the panel is not closed by cancel.
    if (in.is_action_just_pressed("ui_accept")) _on_BtnImproveCircuit_pressed();
    else if (in.is_action_just_pressed("ui_cancel")) close();
}

eng::Task CircuitsImprove::_open() {
    _on_HelperIconBtn_visibility_changed();
    FuncsRoom::play_sfx("ui_accept");
    show();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("open")) {
        anim->play("open");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    // Set only after the animation, so that neither _process nor the exit button can start a close
    // while the panel is still opening.
    opened = true;
    if (auto* carousel = get_node_as<eng::Carousel>("%CarouselMenuList")) carousel->set_active(true);
}

eng::Task CircuitsImprove::_close() {
    FuncsRoom::play_sfx("ui_cancel");
    // The carousel and the flag are switched off before the animation, the reverse of _open, so no
    // selection or second close gets in while the panel fades out.
    if (auto* carousel = get_node_as<eng::Carousel>("%CarouselMenuList")) carousel->set_active(false);
    opened = false;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("open")) {
        anim->play_backwards("open");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    hide();
    emit_signal("closed");
}

void CircuitsImprove::_on_Carousel_Menu_focused_to(int64_t item_index) {
    selected_circuit = std::clamp<int64_t>(item_index, 0, RECIPE_COUNT - 1);
    _show_recipe();
}

void CircuitsImprove::_show_recipe() {
    const Recipe& r = recipe(selected_circuit);
    if (auto* name = get_node_as<eng::Label>("%LblCircuitName"))
        name->set_text(ElementalCircuits::get_circuit_string(r.kind, r.made, true));
    if (auto* desc = get_node_as<eng::Label>("%LblCircuitDesc"))
        desc->set_text(ElementalCircuits::get_circuit_string(r.kind, r.made) + "_DESC");
    if (auto* base = get_node_as<eng::Label>("%LblCircuitBase")) {
        base->set_text(eng::cat(eng::tr("CIRCUITREQUIRED"), ": ", ElementalCircuits::get_circuit_string(r.kind, r.base, true)));
        base->add_color_override("font_color", owned(r.kind, r.base) ? BASE_OWNED : BASE_MISSING);
    }
    if (auto* icon = get_node_as<ElementalCircuit>("%CircuitBaseIcon")) {
        icon->set_circuit_mode(r.kind);
        // The base number means an EC_ACTION or an EC_ABILITY depending on the kind, so it must go
        // to the matching setter.
        if (r.kind == ACTION) icon->set_action(r.base);
        else icon->set_ability(r.base);
    }
    if (eng::Node* rows = get_node_or_null("%VBxIngredient")) {
        // The old rows are freed at once rather than queued, because _materials_ok walks the
        // children of this box and must not meet rows of the previous recipe.
        for (eng::Node* old : rows->get_children()) old->free();
        for (const Material& mat : r.materials) {
            auto* row = FuncsScenes::instance_as<HbxIngredientCraft>(_row_scene, ROW_SCENE);
            if (!row) continue;
            // Name, item and required quantity are filled in before add_child, so the row already
            // has them when it enters the tree.
            row->obj_name = eng::tr(GVar::name_of(GVar::Enum::INVENTORY_ITEM, mat.item) + "_TITLE");
            row->obj_id_inv = mat.item;
            row->qty_req = mat.qty;
            rows->add_child(row);
        }
    }
    if (auto* btn = get_node_as<eng::Button>("%BtnImproveCircuit")) {
        const bool done = owned(r.kind, r.made);
        btn->set_disabled(done);
        btn->set_text(done ? "OBTAINED" : "IMPROVECIRCUIT");
    }
}

// Relies on the verdict each ingredient row holds in requeriment_is_ok instead of counting the
// inventory again. _show_recipe must therefore have built the rows for the selected recipe first.
// One unmet row is enough to refuse.
bool CircuitsImprove::_materials_ok() const {
    eng::Node* rows = get_node_or_null("%VBxIngredient");
    if (!rows) return false;
    for (eng::Node* row : rows->get_children())
        if (auto* ingredient = dynamic_cast<HbxIngredientCraft*>(row); ingredient && !ingredient->requeriment_is_ok)
            return false;
    return true;
}

void CircuitsImprove::_take_materials(const Recipe& r) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    eng::Value& slot = vars->game_data[eng::Value("player_inventory")];
    // A stored value that is no dictionary is replaced by an empty one, so the subtraction below
    // has something to work on.
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    eng::Dictionary inventory = slot.to_dictionary();
    // An item that is absent counts as 0, and the result never drops below 0. For the first
    // recipe, 6 MINERAL_HG become 6 - 4 = 2, and 3 would become 0 rather than -1.
    for (const Material& mat : r.materials)
        inventory.set(mat.item, std::max<int64_t>(inventory.get(mat.item, 0).to_int() - mat.qty, 0));
}

eng::Task CircuitsImprove::_improve() {
    // The materials are gone before the circuit is granted, so in between the ownership test would
    // still let a second press through. This flag stops it from paying twice.
    if (_improving) co_return;
    // The reference stays valid across the wait below because it points into the constant table,
    // and it keeps this recipe even if selected_circuit changes meanwhile.
    const Recipe& r = recipe(selected_circuit);
    // Ownership of the new circuit is tested here as well as on the button, since ui_accept
    // reaches this method through _process whether or not the button is disabled.
    if (owned(r.kind, r.made) || !_materials_ok() || !owned(r.kind, r.base)) {
        FuncsRoom::play_sfx("ui_incorrect");
        co_return;
    }
    _improving = true;
    _take_materials(r);
    close();
    co_await eng::wait_signal(this, "closed");
    _improving = false;
    FuncsRoom::play_sfx("ui_success");
    FuncsRoom::play_sfx("ui_achievement");
    // _close started the cancel sound, which would otherwise mix with the success sounds.
    if (Audio* audio = Audio::singleton()) audio->stop_sfx("ui_cancel");
    if (ElementalCircuits* circuits = ElementalCircuits::singleton()) circuits->obtain(r.kind, r.made);
    VarsGlobal* vars = VarsGlobal::singleton();
    // The interface takes the circuit first and the kind second, the opposite of obtain.
    if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr) ui->call("show_circuit_desc", r.made, r.kind);
}

void CircuitsImprove::_on_BtnExit_pressed() {
    if (opened) close();
}

void CircuitsImprove::_on_HelperIconBtn_visibility_changed() {
    auto* prompt = get_node_as<eng::CanvasItem>("Control/HBoxContainer/BtnDiffR/HelperIconBtn");
    // A missing prompt counts as hidden, which leaves both side buttons opaque. Only alpha is
    // changed below, so their tint survives.
    const double alpha = prompt && prompt->is_visible() ? 0.0 : 1.0;
    for (const char* path : {"Control/HBoxContainer/BtnDiffL", "Control/HBoxContainer/BtnDiffR"})
        if (auto* btn = get_node_as<eng::CanvasItem>(path)) {
            eng::Color c = btn->get_self_modulate();
            btn->set_self_modulate({c.r, c.g, c.b, alpha});
        }
}

ENG_REGISTER_SCRIPT(CircuitsImprove, "src/game_objects/circuits_improve");

} // namespace qv
