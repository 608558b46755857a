/*
 * Shared course of pickups that hold an enumeration member: _ready_pickup decides whether the node
 * stays, and a subclass's taking ends in _finish, directly or after _one_line_dialogue.
 */
#include "src/game_objects/drop_items/collectible_pickup.hpp"

#include "engine/core/log.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
// As long as PAUSE_DELAY, the stretch in which the room still runs around her; change the two
// together.
constexpr double LOCK_INVULNERABLE = 0.5; // s
constexpr double PAUSE_DELAY = 0.5;       // s before the game stops for the line
} // namespace

void CollectiblePickup::bind_members(eng::ClassBinder<CollectiblePickup>& b) {
    b.property("not_spawn_if_obtained", &CollectiblePickup::not_spawn_if_obtained);
    b.signal("obtained");
}

// Returns false in just the cases where the node has queued itself for deletion.
bool CollectiblePickup::_ready_pickup() {
    const int64_t v = get_value();
    // NONE (-1) is what a hand-placed pickup holds until it is given something.
    if (not_spawn_if_obtained && (_owned() || v == -1)) {
        queue_free();
        return false;
    }
    // A value of -1 gets this far when not_spawn_if_obtained is off, and is then logged as an
    // error instead of going quietly.
    if (v < 0 || _member_name().empty()) {
        eng::log_error(eng::cat(get_class_name(), " ", get_path(), ": ", v, " is no ", GVar::enum_name(_kind())));
        queue_free();
        return false;
    }
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) sprite->set_frame(int(_frame()));
    _ready_collectible();
    return true;
}

std::string CollectiblePickup::_title() const { return eng::tr(_member_name() + "_TITLE"); }

void CollectiblePickup::_play_pickup_sound() const {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("item_pickup");
}

void CollectiblePickup::_finish() {
    emit_signal("obtained");
    queue_free();
}

// The strings are taken by value because the coroutine still needs them after its first wait, when
// a caller's temporaries are gone.
eng::Task CollectiblePickup::_one_line_dialogue(std::string heading_key, std::string description) {
    hide();
    FuncsRoom::call_player("set_enabled_input", {false});
    FuncsRoom::call_player("stop_move");
    FuncsRoom::call_player("invencibility", {LOCK_INVULNERABLE, false});
    FuncsRoom::set_can_pause(false);
    co_await eng::wait(PAUSE_DELAY);

    // Held in this node's name and released under the same one, so the node is merely hidden above
    // and must live until the line is read.
    if (GamePause* pause = GamePause::singleton()) pause->hold(this);
    eng::Array events;
    events.push_back(eng::Dictionary{{"type", "theme"}, {"theme", DIALOG_THEME}});
    events.push_back(eng::Dictionary{
        {"type", "text"},
        {"text", eng::format_text("%s 》 [color=yellow]%s[/color]: %s", {eng::tr(heading_key), _title(), description})}});
    eng::DialogueNode* dialog = eng::DialogueNode::start("");
    dialog->replace_timeline(events);
    // Shown by the interface when there is one, over the room otherwise.
    eng::Node* ui = FuncsRoom::interface_node();
    eng::Node* host = ui ? ui : get_parent();
    host->add_child(dialog);
    co_await eng::wait_signal(dialog, "timeline_end");
    co_await eng::next_frame();

    FuncsRoom::release_player();
    // Let go before _finish emits `obtained`, so scripts waiting for it do not resume under this
    // pickup's hold.
    if (GamePause* pause = GamePause::singleton()) pause->release(this);
    _finish();
}

ENG_REGISTER_CLASS(CollectiblePickup);

} // namespace qv
