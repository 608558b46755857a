/*
 * Reaches the live room, the interface and the heroine through the handles in VarsGlobal, looked
 * up anew on each call because a node may be gone by the next one. Calls and property writes go by
 * name, and a missing singleton, node or method turns the request into a no-op, a null or a
 * default.
 */
#include "src/classes/funcs_room.hpp"

#include <span>

#include "src/autoload/audio.hpp"
#include "src/autoload/notification.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

// The span points into the caller's argument list, which lives only until this call ends. The
// method's return value is dropped.
void call_if_there(eng::Node* node, const char* method, std::initializer_list<eng::Value> args) {
    if (node && node->has_method(method)) node->callv(method, std::span<const eng::Value>(args.begin(), args.size()));
}

} // namespace

eng::Node* FuncsRoom::player() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->Player.get() : nullptr;
}

eng::Node* FuncsRoom::interface_node() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameInterface.get() : nullptr;
}

eng::Node* FuncsRoom::scenario() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameScenario.get() : nullptr;
}

void FuncsRoom::call_player(const char* method, std::initializer_list<eng::Value> args) {
    call_if_there(player(), method, args);
}

void FuncsRoom::call_interface(const char* method, std::initializer_list<eng::Value> args) {
    call_if_there(interface_node(), method, args);
}

void FuncsRoom::set_can_pause(bool on) {
    if (eng::Node* ui = interface_node()) ui->set("can_pause", on);
}

// Holds are switches, not a count: one release_player ends them, however many came before.
void FuncsRoom::hold_player() {
    set_can_pause(false);
    call_player("set_enabled_input", {false});
    call_player("stop_move");
}

void FuncsRoom::release_player() {
    set_can_pause(true);
    call_player("set_enabled_input", {true});
}

bool FuncsRoom::player_input_enabled() {
    // Without a heroine the answer is false, the same as with her input off.
    eng::Node* p = player();
    return p && p->get("enabled_input").to_bool();
}

bool FuncsRoom::is_player_part(const eng::Node* node) {
    const eng::Node* p = player();
    // Climbs from the node itself through its parents, so the heroine counts as her own part;
    // without her the loop never runs.
    for (const eng::Node* n = node; n && p; n = n->get_parent())
        if (n == p) return true;
    return false;
}

void FuncsRoom::play_sfx(const std::string& name) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

void FuncsRoom::notify(const std::string& text) {
    if (Notification* n = Notification::singleton()) n->show_notif(text);
}

std::string FuncsRoom::room_path_of(const eng::Node* node) {
    // The scene that placed this node, not the node's own scene file.
    const eng::Node* root = node ? node->get_owner() : nullptr;
    while (root && root->get_owner()) root = root->get_owner();
    // A node without an owner, or under a root that has no file, falls through to the recorded
    // room.
    if (root && !root->get_filename().empty()) return root->get_filename();
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data.get("current_room_path", "").to_string() : std::string();
}

std::string FuncsRoom::plain_path(const std::string& path) {
    constexpr std::string_view scheme = "res://";
    return path.starts_with(scheme) ? path.substr(scheme.size()) : path;
}

} // namespace qv
