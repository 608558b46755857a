#include "src/game_objects/drop_items/alloy_element.hpp"

#include <initializer_list>
#include <span>

#include "engine/dialogue/dialogue_node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double LOCK_INVULNERABLE = 0.5; // s
constexpr double PAUSE_DELAY = 0.5;       // s before the game stops for the dialogue

void call_player(const char* method, std::initializer_list<eng::Value> args = {}) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    if (player && player->has_method(method)) player->callv(method, std::span<const eng::Value>(args.begin(), args.size()));
}

void set_can_pause(bool on) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr) ui->set("can_pause", on);
}
} // namespace

void AlloyElement::bind_members(eng::ClassBinder<AlloyElement>& b) { b.property("element", &AlloyElement::element); }

void AlloyElement::_take() {
    _play_pickup_sound();
    _add_flag();
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return _finish();
    eng::Value& slot = vars->game_data[eng::Value("player_ec_alloy")];
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    eng::Dictionary owned = slot.to_dictionary();
    const bool first = !owned.has(element);
    owned.set(element, first ? 1 : owned.get(element).to_int() + 1);
    if (first) {
        _first_find();
        return;
    }
    if (eng::Node* ui = vars->GameInterface.get())
        ui->call("show_notif_item_obtained", eng::format_text("%s: %s", {eng::tr("ELEMENT"), _title()}));
    _finish();
}

eng::Task AlloyElement::_first_find() {
    hide();
    call_player("set_enabled_input", {false});
    call_player("stop_move");
    call_player("invencibility", {LOCK_INVULNERABLE, false});
    set_can_pause(false);
    co_await eng::wait(PAUSE_DELAY);

    get_tree()->set_pause(true);
    const std::string name = _member_name();
    eng::Array events;
    events.push_back(eng::Dictionary{{"type", "theme"}, {"theme", DIALOG_THEME}});
    events.push_back(eng::Dictionary{
        {"type", "text"},
        {"text", eng::format_text("%s 》 [color=yellow]%s[/color]: %s",
                                  {eng::tr("ELEMENT"), eng::tr(name + "_TITLE"), eng::tr(name + "_DESC")})}});
    eng::DialogueNode* dialog = eng::DialogueNode::start("");
    dialog->replace_timeline(events);
    // Shown by the interface when there is one, over the room otherwise.
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* host = vars && vars->GameInterface.get() ? vars->GameInterface.get() : get_parent();
    host->add_child(dialog);
    co_await eng::wait_signal(dialog, "timeline_end");
    co_await eng::next_frame();

    call_player("set_enabled_input", {true});
    set_can_pause(true);
    get_tree()->set_pause(false);
    _finish();
}

ENG_REGISTER_SCRIPT(AlloyElement, "src/game_objects/drop_items/alloy_element");

} // namespace qv
