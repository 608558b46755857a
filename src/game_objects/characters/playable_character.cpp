#include "src/game_objects/characters/playable_character.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void PlayableCharacter::bind_members(eng::ClassBinder<PlayableCharacter>& b) {
    b.property("can_move", &PlayableCharacter::can_move);
    b.signal("character_added");
}

const char* PlayableCharacter::scene_for(const std::string& character) {
    if (character == "voduvez") return HEROINE_SCENE;
    if (character == "smol_voduvez" || character == "maria") return CHILD_SCENE;
    return "";
}

void PlayableCharacter::_ready() {
    eng::Node* parent = get_parent();
    if (parent && parent->has_method("_on_Playable_character_added"))
        connect("character_added", parent, "_on_Playable_character_added");
    hide();

    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string who = vars ? vars->current_player_char : std::string("voduvez");
    const std::string path = scene_for(who);
    eng::Node* character = nullptr;
    if (path.empty()) {
        eng::log_error(eng::cat("PlayableCharacter: no scene for the character \"", who, "\""));
    } else if (!eng::ResourceLoader::exists(path)) {
        eng::log_error(eng::cat("PlayableCharacter: no scene ", path));
    } else if (eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path)) {
        character = scene->instance();
    }
    // Every changer of the room has had its ready step and the last that matched has moved us:
    // the passage has arrived, and no later changer may take the name for its own.
    if (vars) vars->current_room_changer.clear();
    if (character && parent) {
        // The spawn point is read once, here: room changers move the marker before this.
        // Same parent, so the marker's own position is the global one there.
        if (auto* body = dynamic_cast<eng::Node2D*>(character)) body->set_position(get_position());
        parent->add_child_deferred(character);
    } else if (character) {
        character->free();
        character = nullptr;
    }
    _spawn(character);
}

eng::Task PlayableCharacter::_spawn(eng::Node* character) {
    eng::ObjectRef<eng::Node> ref = character;
    co_await eng::next_frame();
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* ui = vars ? dynamic_cast<GameInterface*>(vars->GameInterface.get()) : nullptr;
    if (eng::Node* c = ref.get()) {
        if (c->has_method("set_enabled_input")) c->call("set_enabled_input", eng::Value(can_move));
        if (ui && ui->first_entry_area) {
            // A direction held into a region's title must not walk her off meanwhile.
            eng::Input::get().action_release("ui_left");
            eng::Input::get().action_release("ui_right");
        }
        if (ui && c->has_signal("dead") && ui->has_method("_on_Player_dead")) c->connect("dead", ui, "_on_Player_dead");
        if (eng::Node* parent = get_parent(); parent && c->get_parent() == parent) {
            const int64_t marker_index = get_index();
            parent->move_child(c, marker_index);
            parent->move_child(this, parent->get_child_count() - 1);
        }
    }
    co_await eng::next_frame();
    emit_signal("character_added");
    _set_menu_locks(vars ? vars->current_player_char : std::string());
    queue_free();
}

void PlayableCharacter::_set_menu_locks(const std::string& character) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const bool heroine = character == "voduvez";
    vars->map_button_disabled = !heroine;
    vars->alchemy_equip_disabled = !heroine;
    vars->inventory_disabled = !heroine;
    if (character == "smol_voduvez" || character == "maria")
        if (auto* ui = dynamic_cast<GameInterface*>(vars->GameInterface.get())) ui->enabled_map = false;
}

ENG_REGISTER_SCRIPT(PlayableCharacter, "src/game_objects/characters/playable_character");

} // namespace qv
