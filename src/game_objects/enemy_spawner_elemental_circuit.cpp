/*
 * Loads an enemy scene by name and brings one instance into the room for each spawn_enemy call.
 * `_ready` checks and loads the scene before it may start the animation, so the scene is there by
 * the time the animation calls back. With auto_start off, start_anim has to be called from
 * elsewhere.
 */
#include "src/game_objects/enemy_spawner_elemental_circuit.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

void EnemySpawnerElementalCircuit::bind_members(eng::ClassBinder<EnemySpawnerElementalCircuit>& b) {
    b.property("auto_start", &EnemySpawnerElementalCircuit::auto_start);
    b.property("enemy_scene_name", &EnemySpawnerElementalCircuit::enemy_scene_name);
    b.method("start_anim", &EnemySpawnerElementalCircuit::start_anim);
    b.method("spawn_enemy", &EnemySpawnerElementalCircuit::spawn_enemy);
    b.signal("enemy_spawned", {"EnemyScene"});
}

bool EnemySpawnerElementalCircuit::is_enemy_scene(std::string_view name) {
    if (name.empty()) return false;
    // Checked before a path is built: "skeleton" passes on to the loader, while "Skeleton" or
    // "a/b" stops here.
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return eng::ResourceLoader::exists(std::string(ENEMIES) + std::string(name));
}

void EnemySpawnerElementalCircuit::_ready() {
    if (is_enemy_scene(enemy_scene_name)) {
        _enemy_scene = eng::ResourceLoader::load_scene(std::string(ENEMIES) + enemy_scene_name);
    } else {
        // Not fatal: the animation and its sound still run, and spawn_enemy then returns without
        // doing anything.
        eng::log_error(eng::cat(get_path(), ": enemy_scene_name \"", enemy_scene_name,
                                "\" names no enemy scene; nothing will be summoned"));
    }
    if (auto_start) start_anim();
}

void EnemySpawnerElementalCircuit::start_anim() {
    kit::play_sound("spell_prepare3");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("spawn");
}

void EnemySpawnerElementalCircuit::spawn_enemy() {
    if (!_enemy_scene.is_valid()) return;
    eng::Node* enemy = _enemy_scene->instance();
    if (!enemy) return;
    if (auto* placed = dynamic_cast<eng::Node2D*>(enemy)) placed->set_position(get_global_position());
    // Sound and signal come only after the room has accepted the enemy. As the add is deferred,
    // listeners may receive it before it is in the tree.
    if (!FuncsScenes::add_to_room_deferred(enemy)) return;
    kit::play_sound("floating_sword_prepared");
    emit_signal("enemy_spawned", eng::Value(enemy));
}

ENG_REGISTER_SCRIPT(EnemySpawnerElementalCircuit, "src/game_objects/enemy_spawner_elemental_circuit");

} // namespace qv
