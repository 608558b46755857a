/*
 * Lists the circuits the player owns, one kind at a time, and records the choice for the current
 * set. A refresh or a step to another kind rebuilds the list from the game data; the entry then
 * focused drives the detail side: mana line, description, glyph and element icons. Confirming an
 * alloy or an action stores the focused identifier, marks it and emits a signal. The handlers
 * share selected_type_circuit, which is also the index into the name arrays and so must stay
 * within 0 to 2. An identifier of -1 stands for no circuit.
 */
#include "src/ui/pause_menu/alchemy_page.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/alloys.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/button_alchemy_list_pause.hpp"

namespace qv {

namespace {

using Type = AlchemyPage::CircuitType;

// Description keys for the entry without a circuit, in the order of CircuitType; a kind added to
// the shown ones needs its key here.
constexpr std::array<const char*, AlchemyPage::SHOWN_TYPES> ABOUT_EMPTY = {"ABOUT_ALLOY", "ABOUT_ACTION", "ABOUT_ABILITY"};

// Type 0 gives "player_ec_alloy_selected". The index is not checked, so callers pass 0 to 3.
std::string choice_key(int64_t type) { return eng::cat(AlchemyPage::gamedata_ec_types[size_t(type)], "_selected"); }

// The enumeration and the table (none for abilities) whose members a kind lists.
GVar::Enum enum_of(int64_t type) {
    switch (Type(type)) {
    case Type::ALLOY: return GVar::Enum::ALLOYS;
    case Type::ACTION: return GVar::Enum::EC_ACTION;
    case Type::ABILITY: return GVar::Enum::EC_ABILITY;
    case Type::SUBWEAPON: return GVar::Enum::EC_SUBWEAPON;
    }
    // Reached just by a number outside the enumeration, since each named kind returns above.
    return GVar::Enum::ALLOYS;
}

const char* table_of(int64_t type) {
    switch (Type(type)) {
    case Type::ALLOY: return "alloys_elements";
    case Type::ACTION: return "elemental_circuits";
    case Type::SUBWEAPON: return "subweapon_mana_cost";
    case Type::ABILITY: break;
    }
    // Null tells listable() that the kind has no table, so membership in the enumeration is enough
    // for an ability.
    return nullptr;
}

// An owned identifier worth listing: a member of its kind with its table row; anything else
// was written by a damaged save or a mod and is left out with a content-error line.
bool listable(int64_t type, const eng::Value& v) {
    if (v.type() != eng::ValueType::INT) {
        eng::log_error(eng::cat("AlchemyPage: ", AlchemyPage::gamedata_ec_types[size_t(type)], " holds ", v, ", no identifier"));
        return false;
    }
    const int64_t id = v.to_int();
    // Dropped without a log line: -1 is a legal "nothing" in the data, and
    // update_alchemy_buttons() has already put its own -1 entry at the top.
    if (id == -1) return false;
    const std::string name = GVar::name_of(enum_of(type), id);
    if (name.empty()) {
        eng::log_error(eng::cat("AlchemyPage: ", id, " is no member of ", GVar::enum_name(enum_of(type))));
        return false;
    }
    const char* table = table_of(type);
    CSVDBLoader* tables = CSVDBLoader::singleton();
    // A missing table loader counts like a missing row, so without it no alloy or action is
    // listed, while abilities still are.
    if (table && (!tables || !tables->get_db(table).has(name))) {
        eng::log_error(eng::cat("AlchemyPage: ", table, " has no row ", name));
        return false;
    }
    return true;
}

} // namespace

// The strings are the names the engine looks members up by, so renaming a C++ method does not
// rename its binding. The two signal names must match those emitted in
// _on_BtnEquipCircuit_pressed().
void AlchemyPage::bind_members(eng::ClassBinder<AlchemyPage>& b) {
    b.property("selected_type_circuit", &AlchemyPage::selected_type_circuit);
    b.method("refresh_page", &AlchemyPage::refresh_page);
    b.method("update_ui_circuit", &AlchemyPage::update_ui_circuit);
    b.method("update_alchemy_buttons", &AlchemyPage::update_alchemy_buttons);
    b.method("update_attrb_elemental_icons", &AlchemyPage::update_attrb_elemental_icons);
    b.method("_on_BtnPrevCircuitType_pressed", &AlchemyPage::_on_BtnPrevCircuitType_pressed);
    b.method("_on_BtnNextCircuitType_pressed", &AlchemyPage::_on_BtnNextCircuitType_pressed);
    b.method("_on_BtnAlchemy_focus_entered", &AlchemyPage::_on_BtnAlchemy_focus_entered);
    b.method("_on_BtnEquipCircuit_pressed", &AlchemyPage::_on_BtnEquipCircuit_pressed);
    b.method("_on_TimerRefreshAlchemyBtns_timeout", &AlchemyPage::_on_TimerRefreshAlchemyBtns_timeout);
    b.method("_on_ScrollContainerAlchemyBtns_entry_focused", &AlchemyPage::_on_ScrollContainerAlchemyBtns_entry_focused);
    b.signal("alloy_changed");
    b.signal("set_changed");
}

ListPage* AlchemyPage::get_list() const { return get_node_as<ListPage>("%ScrollContainerAlchemyBtns"); }

// A time of -1 means the circuit lasts while its button is held, 0 leaves the time out, and other
// values are printed as a duration. Cost 8 with time 5 gives "MP: 008 - ", then the translated
// TIME, ": 5 " and the translated SCS.
std::string AlchemyPage::mana_line(int64_t mp_cost, int64_t time) {
    const std::string cost = eng::format_text("%03d", {mp_cost});
    if (time == -1) return eng::format_text("MP: %s - (%s).", {cost, eng::tr("WHILECIRUITBTNPRESSED")});
    if (time == 0) return eng::format_text("MP: %s", {cost});
    return eng::format_text("MP: %s - %s: %s %s", {cost, eng::tr("TIME"), time, eng::tr("SCS")});
}

void AlchemyPage::refresh_page() {
    update_ui_circuit();
    update_alchemy_buttons();
    _apply_touch_look();
}

void AlchemyPage::update_ui_circuit() {
    if (auto* title = get_node_as<eng::Label>("%LblTypeCircuit"))
        title->set_text(selectable_type_circuits[size_t(selected_type_circuit)]);
    // The glyph counts its modes from one kind later: alloy gives -1, action 0 and ability 1.
    if (eng::Node* glyph = get_node_or_null("%UICircuit")) glyph->set("circuit_mode", selected_type_circuit - 1);
    // Hidden at each change of kind; focusing a real alloy is what shows it again.
    if (auto* alloy = get_node_as<eng::CanvasItem>("%UICE_ALLOY")) alloy->set_visible(false);
}

void AlchemyPage::update_alchemy_buttons() {
    VarsGlobal* vars = VarsGlobal::singleton();
    ListPage* list = get_list();
    if (!vars || !list) return;
    const int64_t t = selected_type_circuit;
    std::vector<ListPage::Item> items;
    // The -1 entry comes first whatever is owned, so the list has at least one entry and an alloy
    // or action can be taken off again.
    items.push_back({-1, ButtonAlchemyListPause::entry_text(t, -1)});
    const eng::Value owned = vars->game_data.get(gamedata_ec_types[size_t(t)]);
    // Owned alloys are the keys of a dictionary, the other kinds plain arrays; the loop below
    // needs just the identifiers.
    const eng::Array ids = t == int64_t(Type::ALLOY) ? owned.to_dictionary().keys() : owned.to_array();
    for (const eng::Value& v : ids)
        if (listable(t, v)) items.push_back({v.to_int(), ButtonAlchemyListPause::entry_text(t, v.to_int())});
    list->rebuild(items, vars->get_set_choice(choice_key(t)), t != int64_t(Type::ABILITY), eng::Dictionary{{"type", t}});
    // Scrolling to the focused entry is put off until this timer runs out, and then by one more
    // frame in _scroll_next_frame().
    if (auto* timer = get_node_as<eng::Timer>("%TimerRefreshAlchemyBtns")) timer->start();
}

void AlchemyPage::_step_type(int64_t step) {
    // C++ keeps the sign of the dividend in %, so a step back from 0 gives -1; adding SHOWN_TYPES
    // before the second % turns that into 2. Forward from 2 gives 3, which wraps to 0.
    selected_type_circuit = ((selected_type_circuit + step) % SHOWN_TYPES + SHOWN_TYPES) % SHOWN_TYPES;
    update_ui_circuit();
    update_alchemy_buttons();
}

void AlchemyPage::_on_BtnPrevCircuitType_pressed() { _step_type(-1); }
void AlchemyPage::_on_BtnNextCircuitType_pressed() { _step_type(1); }

// The list reports just the identifier; the kind it belongs to is the one the page currently
// shows.
void AlchemyPage::_on_ScrollContainerAlchemyBtns_entry_focused(int64_t item) {
    _on_BtnAlchemy_focus_entered(selected_type_circuit, item);
}

void AlchemyPage::_on_BtnAlchemy_focus_entered(int64_t type, int64_t item) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The kind indexes arrays further down, so a bad one must stop here. The check allows the
    // sub-weapon too, although stepping through the page never reaches it.
    if (!vars || type < 0 || type >= TYPE_COUNT) return;
    FuncsRoom::play_sfx("ui_changed_value");
    const bool ability = type == int64_t(Type::ABILITY);
    if (auto* confirm = get_node_as<eng::CanvasItem>("%BtnEquipCircuit")) confirm->set_visible(!ability);
    // For an ability the focus itself is the record: it is written at the current set's index with
    // no confirm, which is why the confirm button is hidden.
    if (ability) vars->get_set_list(choice_key(type)).set(vars->get_current_set(), item);

    auto* mana = get_node_as<eng::Label>("%LblCircuitMPTIME");
    auto* desc = get_node_as<eng::Label>("%LblCircuitDescription");
    // Everything is blanked first because each case below fills in just what its kind has;
    // otherwise an ability would keep the mana line of the last action.
    if (mana) mana->set_text("");
    if (desc) desc->set_text("");
    for (const char* row : {"%HBxAttrbPhysic", "%HBxAttrbElement"})
        if (auto* r = get_node_as<eng::CanvasItem>(row)) r->set_visible(false);

    eng::Node* glyph = get_node_or_null("%UICircuit");
    auto* alloy_icon = get_node_as<eng::Sprite>("%UICE_ALLOY");
    auto* elements = get_node_as<eng::CanvasItem>("%HBxAttrbElement");
    // Empty for -1 and also for an identifier the enumeration does not know, so both get the look
    // of an empty entry.
    const std::string name = item == -1 ? std::string() : GVar::name_of(enum_of(type), item);
    switch (Type(type)) {
    case Type::ALLOY:
        if (glyph)
            for (const char* field : {"action", "ability", "subweapon"}) glyph->set(field, int64_t(-1));
        if (alloy_icon) alloy_icon->set_visible(!name.empty());
        if (!name.empty()) {
            // The identifier is the sprite frame as it stands, but the element lookup takes it
            // plus one: alloy 0 shows frame 0 and asks for 1.
            if (alloy_icon) alloy_icon->set_frame(int(item));
            Alloys* alloys = Alloys::singleton();
            update_attrb_elemental_icons(alloys ? alloys->get_attrbs_elemental(item + 1) : eng::Array());
            if (elements) elements->set_visible(true);
        }
        break;
    case Type::ACTION:
        // Set even when the item is -1, so that the empty entry clears the action from the glyph.
        if (glyph) glyph->set("action", item);
        if (!name.empty()) {
            if (mana)
                mana->set_text(mana_line(ElementalCircuits::get_circuit_mp_cost(int64_t(GVar::EC_MODE::ACTION), item),
                                         ElementalCircuits::get_circuit_action_time(item)));
            update_attrb_elemental_icons(ElementalCircuits::get_attrbs_elemental(item));
            if (elements) elements->set_visible(true);
        }
        break;
    case Type::ABILITY:
        if (glyph) glyph->set("ability", item);
        break;
    case Type::SUBWEAPON: break;
    }
    if (desc) desc->set_text(!name.empty() ? name + "_DESC" : type < SHOWN_TYPES ? ABOUT_EMPTY[size_t(type)] : "");
}

// Shows the icons whose node names equal an element in capitals and hides the rest, so the child
// names in the scene are part of the contract. An empty array hides them all; showing the row
// itself is left to the caller.
void AlchemyPage::update_attrb_elemental_icons(const eng::Array& attrbs) {
    auto* row = get_node_or_null("%HBxAttrbElement");
    if (!row) return;
    std::vector<std::string> names;
    for (const eng::Value& v : attrbs) {
        std::string n = v.to_string();
        // The cast matters: toupper is undefined for a negative char other than EOF.
        for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(std::move(n));
    }
    for (eng::Node* child : row->get_children())
        if (auto* icon = dynamic_cast<eng::CanvasItem*>(child))
            icon->set_visible(std::find(names.begin(), names.end(), std::string(child->get_name())) != names.end());
}

void AlchemyPage::_on_BtnEquipCircuit_pressed() {
    VarsGlobal* vars = VarsGlobal::singleton();
    ListPage* list = get_list();
    if (!vars || !list) return;
    const std::optional<int64_t> ide = list->focused_id();
    if (!ide) return; // the focus is on no entry
    const int64_t t = selected_type_circuit;
    // Abilities have nothing to confirm, so this path only plays the refusing sound and changes no
    // data.
    if (t == int64_t(Type::ABILITY)) {
        FuncsRoom::play_sfx("ui_not_enough_mana");
        return;
    }
    FuncsRoom::play_sfx("ui_success");
    // Stored before the signal goes out, so a listener that reads the current set finds the new
    // choice. An identifier of -1 is stored like the others and empties the slot.
    vars->get_set_list(choice_key(t)).set(vars->get_current_set(), *ide);
    list->set_marked(*ide);
    emit_signal(t == int64_t(Type::ALLOY) ? "alloy_changed" : "set_changed");
}

// Outside a tab container there is no current tab to compare with, so plain visibility decides.
bool AlchemyPage::_is_current_tab() const {
    if (auto* tabs = dynamic_cast<eng::TabContainer*>(get_parent())) return tabs->get_current_tab_control() == this;
    return is_visible_in_tree();
}

void AlchemyPage::_on_TimerRefreshAlchemyBtns_timeout() {
    if (_is_current_tab()) _scroll_next_frame();
}

eng::Task AlchemyPage::_scroll_next_frame() {
    co_await eng::next_frame();
    // Asked again after the wait, since the player may have switched tabs during that frame.
    if (ListPage* list = get_list(); list && _is_current_tab()) list->scroll_to_focus();
}

void AlchemyPage::_apply_touch_look() {
    const eng::Value v = Config::read_checked("touch_screen_btn", "visible", false);
    // A setting of another type than bool counts as no touch screen.
    const bool touch = v.type() == eng::ValueType::BOOL && v.to_bool();
    for (const char* path : {"%BtnPrevCircuitType", "%BtnNextCircuitType"}) {
        auto* button = get_node_as<eng::CanvasItem>(path);
        if (!button) continue;
        eng::Color look = button->get_self_modulate();
        look.a = touch ? 1.0 : 0.0; // still pressable when see-through
        button->set_self_modulate(look);
        if (auto* prompt = button->get_node_as<eng::CanvasItem>("HelperIconBtn")) prompt->set_visible(!touch);
    }
}

ENG_REGISTER_SCRIPT(AlchemyPage, "src/ui/pause_menu/alchemy_page");

} // namespace qv
