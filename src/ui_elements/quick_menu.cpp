/*
 * Runs a ring menu for as long as ui_b is held: pressing opens it, directions move the focus
 * between options, and letting go uses the focused option and closes it. The focus is the whole
 * selection, so use_option must run before close_menu puts the focus back on the centre. The ring
 * can be a placeholder until the first opening, when _radial builds it and _join_radial connects
 * its signals; until then lookups through _radial(false) find nothing and do nothing. While open
 * the menu holds GamePause, and close_menu releases it.
 */
#include "src/ui_elements/quick_menu.hpp"

#include <array>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui_elements/_buttonequip_quick_menu.hpp"
#include "src/ui_elements/_buttonitem_quick_menu.hpp"

namespace qv {
namespace {

struct Diagonal {
    const char* first;
    const char* second;
    const char* button;
};
constexpr std::array<Diagonal, 4> DIAGONALS = {{
    {"ui_up", "ui_left", "%ButtonEquipA"},
    {"ui_up", "ui_right", "%ButtonEquipB"},
    {"ui_down", "ui_left", "%ButtonEquipC"},
    {"ui_down", "ui_right", "%ButtonEquipD"},
}};

struct Direction {
    const char* action;
    const char* button;
};
constexpr std::array<Direction, 4> DIRECTIONS = {{
    {"ui_up", "%ButtonItemHP"},
    {"ui_down", "%ButtonItemAidKit"},
    {"ui_left", "%ButtonItemAntiCurse"},
    {"ui_right", "%ButtonItemAntidote"},
}};

struct OptionText {
    const char* node;
    const char* name;
    const char* desc;
};
constexpr std::array<OptionText, 4> ITEM_TEXTS = {{
    {"ButtonItemHP", "POTION_HEALTH_TITLE", "POTION_HEALTH_DESC"},
    {"ButtonItemAidKit", "FIRST_AID_KIT_TITLE", "FIRST_AID_KIT_DESC"},
    {"ButtonItemAntiCurse", "POTION_CURSE_TITLE", "POTION_CURSE_DESC"},
    {"ButtonItemAntidote", "POTION_POISON_TITLE", "POTION_POISON_DESC"},
}};
// The order matters: _on_Btn_focus_entered makes the set's letter from the position, so index 0
// has to be A.
constexpr std::array<const char*, 4> SET_BUTTONS = {"ButtonEquipA", "ButtonEquipB", "ButtonEquipC", "ButtonEquipD"};

// Anything but a whole number reads as 0, and below 1 _process ignores the input, so without a
// stored HP the keys do not open the menu.
int64_t hp_now() {
    VarsGlobal* v = VarsGlobal::singleton();
    const eng::Value hp = v ? v->game_data.get("player_hp_now") : eng::Value();
    return hp.type() == eng::ValueType::INT ? hp.to_int() : 0;
}

bool flag(const char* key) {
    VarsGlobal* v = VarsGlobal::singleton();
    const eng::Value value = v ? v->game_data.get(key) : eng::Value();
    return value.type() == eng::ValueType::BOOL && value.to_bool();
}

// A dynamic_cast of null gives null, so callers can pass on a lookup that found nothing.
void set_text(eng::Node* node, const std::string& text) {
    if (auto* lbl = dynamic_cast<eng::Label*>(node)) lbl->set_text(text);
}

} // namespace

// The menu holds the game's pause while it is open, so it has to keep processing in a paused tree
// or it would miss the release of ui_b that closes it.
QuickMenu::QuickMenu() { set_pause_mode(eng::PauseMode::PROCESS); }

void QuickMenu::bind_members(eng::ClassBinder<QuickMenu>& b) {
    b.property("circuit_set_obtained", &QuickMenu::circuit_set_obtained);
    b.method("open_menu", &QuickMenu::open_menu);
    b.method("close_menu", &QuickMenu::close_menu);
    b.method("use_option", &QuickMenu::use_option);
    b.method("update_status_data", &QuickMenu::update_status_data);
    b.method("_on_Btn_focus_entered", &QuickMenu::_on_Btn_focus_entered);
    b.method("_on_HexaBG0_focus_entered", &QuickMenu::_on_HexaBG0_focus_entered);
    b.method("_on_HexaBG0_focus_exited", &QuickMenu::_on_HexaBG0_focus_exited);
    b.method("_on_TimerPlayOpenSnd_timeout", &QuickMenu::_on_TimerPlayOpenSnd_timeout);
    b.signal("set_changed");
}

// Hides the close mark if the ring is already a real node. With a placeholder this does nothing,
// and _join_radial hides the mark after building.
void QuickMenu::_ready() { _on_HexaBG0_focus_exited(); }

GameInterface* QuickMenu::_interface() const {
    VarsGlobal* v = VarsGlobal::singleton();
    return v ? dynamic_cast<GameInterface*>(v->GameInterface.get()) : nullptr;
}

// With false, an unbuilt ring counts as absent: the placeholder stands under the same name but is
// not the ring. With true, _join_radial is handed over to connect the ring once it is built.
eng::Node* QuickMenu::_radial(bool build) {
    if (!build) {
        eng::Node* node = get_node_or_null("Radial");
        return dynamic_cast<eng::InstancePlaceholder*>(node) ? nullptr : node;
    }
    // The ring of options is built the first time the menu opens.
    return eng::InstancePlaceholder::built_at(this, "Radial", [this](eng::Node* radial) { _join_radial(radial); });
}

void QuickMenu::_join_radial(eng::Node* radial) {
    if (eng::Node* hexa = radial->get_node_or_null("%HexaBG0")) {
        hexa->connect("focus_entered", this, "_on_HexaBG0_focus_entered");
        hexa->connect("focus_exited", this, "_on_HexaBG0_focus_exited");
    }
    // Each option names itself to the menu when it takes the focus: the centre, the items, the sets.
    std::vector<const char*> options{"HexaBG0"};
    // Names are listed without the "%" that the lookup adds, because the bare name is what
    // _on_Btn_focus_entered compares.
    for (const OptionText& t : ITEM_TEXTS) options.push_back(t.node);
    options.insert(options.end(), SET_BUTTONS.begin(), SET_BUTTONS.end());
    for (const char* option : options)
        if (eng::Node* button = radial->get_node_or_null(eng::NodePath(eng::cat("%", option))))
            button->connect("focus_entered", this, "_on_Btn_focus_entered", eng::Array{eng::Value(option)});
    _on_HexaBG0_focus_exited(); // its close mark starts hidden
}

// A target that is missing or hidden leaves the focus where it was, so equipment sets hidden by
// open_menu cannot be picked.
void QuickMenu::_focus(const char* unique_name) {
    eng::Node* radial = _radial(false);
    if (auto* c = radial ? radial->get_node_as<eng::Control>(unique_name) : nullptr; c && c->is_visible_in_tree()) c->grab_focus();
}

void QuickMenu::_process(double) {
    if (hp_now() < 1) return;
    const eng::Input& in = eng::Input::get();
    if (in.is_action_just_pressed("ui_b")) open_menu();
    if (in.is_action_just_released("ui_b")) {
        // _open is false if open_menu turned the press down; the release then uses nothing.
        if (_open) {
            use_option();
            close_menu();
        }
        return;
    }
    if (!in.is_action_pressed("ui_b") || !_open) return;
    _read_directions();
}

void QuickMenu::_read_directions() {
    const eng::Input& in = eng::Input::get();
    // Letting go of a direction returns to the centre first, so a press in the same frame can
    // still move on from there. If up and left are held and up is released, left is not newly
    // pressed, and the centre keeps the focus.
    for (const Direction& d : DIRECTIONS)
        if (in.is_action_just_released(d.action)) _focus("%HexaBG0");
    if (circuit_set_obtained) {
        // Diagonals are tried before single directions and return on a hit, or the second key of
        // the pair would pick its own item: with up held, a new press of left picks %ButtonEquipA
        // rather than %ButtonItemAntiCurse.
        for (const Diagonal& d : DIAGONALS) {
            const bool both = in.is_action_pressed(d.first) && in.is_action_pressed(d.second);
            if (both && (in.is_action_just_pressed(d.first) || in.is_action_just_pressed(d.second))) {
                _focus(d.button);
                return;
            }
        }
    }
    for (const Direction& d : DIRECTIONS)
        if (in.is_action_just_pressed(d.action)) {
            _focus(d.button);
            return;
        }
}

void QuickMenu::open_menu() {
    GameInterface* ui = _interface();
    // Does not open while the tree is paused, where pausing is not allowed, or during a dialog;
    // _open is then left unchanged.
    if (!is_inside_tree() || get_tree()->is_paused() || !ui || !ui->get_can_pause() || ui->dialog_active) return;
    eng::Node* radial = _radial(true);
    update_status_data();
    // Looked up at each opening, so a circuit gained since the last one counts. It decides both
    // whether the set buttons show and whether _read_directions tries the diagonals.
    circuit_set_obtained = ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT));
    for (const char* set : SET_BUTTONS)
        if (auto* b = radial ? radial->get_node_as<eng::CanvasItem>(eng::NodePath(eng::cat("%", set))) : nullptr)
            b->set_visible(circuit_set_obtained);
    for (const OptionText& t : ITEM_TEXTS)
        if (auto* b = radial ? radial->get_node_as<ButtonItemQuickMenu>(eng::NodePath(eng::cat("%", t.node))) : nullptr)
            b->update_amount();
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play("show");
    // Comes before _focus, which skips a control that is not visible in the tree.
    set_visible(true);
    _focus("%HexaBG0");
    // The opening sound waits for this timer and close_menu stops it, so a tap shorter than the
    // wait makes no opening sound.
    if (auto* timer = get_node_as<eng::Timer>("%TimerPlayOpenSnd")) timer->start();
    if (GamePause* pause = GamePause::singleton()) pause->hold(this);
    _open = true;
}

void QuickMenu::close_menu() {
    // During a dialog nothing is undone: the pause hold, the sound timer and _open stay as they
    // are.
    if (GameInterface* ui = _interface(); ui && ui->dialog_active) return;
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play_backwards("show");
    if (auto* timer = get_node_as<eng::Timer>("%TimerPlayOpenSnd")) timer->stop();
    _focus("%HexaBG0");
    if (GamePause* pause = GamePause::singleton()) pause->release(this);
    _open = false;
    // A direction still held must not walk her off once the game runs again.
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"}) eng::Input::get().action_release(action);
}

void QuickMenu::use_option() {
    eng::Control* focused = get_focus_owner();
    if (!focused) return;
    VarsGlobal* v = VarsGlobal::singleton();
    eng::Node* radial = _radial(false);
    // The centre stands for no choice: it plays the closing sound and uses nothing.
    if (radial && focused == radial->get_node_or_null("%HexaBG0")) {
        FuncsRoom::play_sfx("ui_close_quickmenu");
    } else if (auto* set = dynamic_cast<ButtonEquipQuickMenu*>(focused)) {
        FuncsRoom::play_sfx("ui_big_btn_focused");
        const std::string& letter = set->equip;
        // "A" to "D" become 0 to 3, so "C" gives 2; any other text gives -1 and leaves the current
        // set alone.
        const int64_t index = letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'D' ? letter[0] - 'A' : -1;
        if (index >= 0 && v) {
            v->game_data.set("player_current_set", index);
            emit_signal("set_changed");
        }
    } else if (auto* item = dynamic_cast<ButtonItemQuickMenu*>(focused)) {
        // With none left, the early return also skips the HUD refresh at the end.
        if (item->amount_item <= 0) {
            FuncsRoom::play_sfx("ui_not_enough_mana");
            return;
        }
        FuncsRoom::play_sfx("ui_item_use");
        eng::Node* room = v ? v->GameScenario.get() : nullptr;
        // Using the item is left to this node of the room, which is handed item_ide; the amount is
        // not lowered here.
        eng::Node* status = room ? room->get_node_or_null("%QuickMenuItemStatus") : nullptr;
        if (status && status->has_method("use_item")) status->call("use_item", item->item_ide);
        else eng::log_debug("QuickMenu: the room has no timed use for the item");
    } else {
        return;
    }
    if (GameInterface* ui = _interface()) ui->update_hud_values(false);
}

void QuickMenu::update_status_data() {
    set_text(get_node_or_null("%LblStatus"), eng::cat(eng::tr("STATUS"), ":"));
    std::string list;
    // Words are joined in this order: injured and cursed without poisoned gives the words for
    // INJURED and CURSED with a comma between. No status gives the word for GOOD.
    for (const auto& [key, word] : {std::pair{"player_injured", "INJURED"}, std::pair{"player_poisoned", "POISONED"},
                                    std::pair{"player_cursed", "CURSED"}})
        if (flag(key)) list += (list.empty() ? "" : ", ") + eng::tr(word);
    set_text(get_node_or_null("%LblStatusList"), list.empty() ? eng::tr("GOOD") : list);
}

void QuickMenu::_on_Btn_focus_entered(const std::string& nodename) {
    // These defaults remain for the centre, HexaBG0, whose name is in neither table.
    std::string name = eng::tr("NONE"), desc = eng::tr("PRESS_DIR_TO_USE_QUICKMENU");
    for (const OptionText& t : ITEM_TEXTS)
        if (nodename == t.node) {
            name = eng::tr(t.name);
            desc = eng::tr(t.desc);
        }
    for (size_t i = 0; i < SET_BUTTONS.size(); ++i)
        if (nodename == SET_BUTTONS[i]) {
            // Position 1 gives 'A' + 1 = 'B'. A set has no description, so the default hint is
            // cleared.
            name = eng::format_text("%s %s", {eng::tr("EQUIP"), std::string(1, char('A' + i))});
            desc.clear();
        }
    set_text(get_node_or_null("%LblUseMsg"), eng::format_text("%s: %s", {eng::tr("USE"), name}));
    set_text(get_node_or_null("%LblItemDesc"), desc);
}

// The close mark shows while the centre has the focus, since letting go there closes the menu
// without using an option.
void QuickMenu::_on_HexaBG0_focus_entered() {
    eng::Node* radial = _radial(false);
    if (auto* icon = radial ? radial->get_node_as<eng::CanvasItem>("%CloseIcon") : nullptr) icon->set_visible(true);
}

void QuickMenu::_on_HexaBG0_focus_exited() {
    eng::Node* radial = _radial(false);
    if (auto* icon = radial ? radial->get_node_as<eng::CanvasItem>("%CloseIcon") : nullptr) icon->set_visible(false);
}

void QuickMenu::_on_TimerPlayOpenSnd_timeout() { FuncsRoom::play_sfx("ui_open_quickmenu"); }

ENG_REGISTER_SCRIPT(QuickMenu, "src/ui_elements/quick_menu");

} // namespace qv
