/*
 * Drives a window that burns, breaks once and may let one enemy out. When ready it either plays
 * the fire or goes straight to the broken look; later crush() plays the breaking and hands over to
 * _release_enemy(). The is_crushed flag links the two paths, and one table of enemies serves both
 * the setter's check and the lookup of the scene to load.
 */
#include "src/game_objects/props/tavern_window.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
struct Enemy {
    const char* name;
    const char* scene;
};
// "none" has an empty path, which is how _release_enemy() knows there is nothing to spawn. A row
// added here is both accepted by the setter and found by enemy_scene().
constexpr Enemy ENEMIES[] = {
    {"none", ""},
    {"ahuizote_knife", "src/game_objects/enemies/ahuizote_with_knife"},
    {"ahuizote_molotov", "src/game_objects/enemies/ahuizote_molotov"},
    {"dzolok", "src/game_objects/enemies/dzolok"},
    {"skeleton_warrior", "src/game_objects/enemies/skeleton_warrior"},
};
} // namespace

void TavernWindow::bind_members(eng::ClassBinder<TavernWindow>& b) {
    b.property("spawn_enemy", &TavernWindow::get_spawn_enemy, &TavernWindow::set_spawn_enemy);
    b.property("is_crushed", &TavernWindow::is_crushed);
    b.method("crush", &TavernWindow::crush);
    b.method("set_crushed", &TavernWindow::set_crushed);
}

void TavernWindow::set_spawn_enemy(const std::string& enemy) {
    for (const Enemy& e : ENEMIES)
        if (enemy == e.name) {
            _spawn_enemy = enemy;
            return;
        }
    // A refused name leaves the previous choice in place.
    eng::log_error(eng::cat("TavernWindow '", get_name(), "': no enemy \"", enemy, "\""));
}

std::string TavernWindow::enemy_scene(const std::string& enemy) {
    for (const Enemy& e : ENEMIES)
        if (enemy == e.name) return e.scene;
    return "";
}

void TavernWindow::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const bool prologue_over = vars && vars->has_flag("prologue_finished");
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // A window without an AnimationPlayer cannot burn, so it shows broken too.
    if (!is_crushed && !prologue_over && anim) anim->play("fire");
    else set_crushed();
}

// Gives the broken look with no sound and no enemy. The animation is stopped before the frame is
// set, since a running one could write the frame again.
void TavernWindow::set_crushed() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->stop(true);
    is_crushed = true;
    if (auto* sprite = get_node_as<eng::Sprite>("RivorireTavernWindowAnimation")) sprite->set_frame(BROKEN_FRAME);
}

void TavernWindow::crush() {
    if (is_crushed) return;
    // Set before the rest, so a second call, even one made from within this one, releases no
    // second enemy.
    is_crushed = true;
    FuncsRoom::play_sfx("impact_window_break");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("destroyed");
    _release_enemy();
}

void TavernWindow::_release_enemy() {
    const std::string path = enemy_scene(_spawn_enemy);
    if (path.empty()) return;
    eng::Node* scenario = FuncsRoom::scenario();
    auto* at = get_node_as<eng::Node2D>("Position2DEnemy");
    if (!scenario || !at) return;
    // Enemy scenes come and go with the content; a window without its enemy just breaks.
    if (!eng::ResourceLoader::exists(path)) {
        eng::log_error(eng::cat("TavernWindow '", get_name(), "': no enemy scene ", path));
        return;
    }
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
    eng::Node* made = scene ? scene->instance() : nullptr;
    auto* enemy = dynamic_cast<eng::Node2D*>(made);
    if (!enemy) {
        // The instance has no parent yet, so nothing else would free it.
        if (made) made->free();
        eng::log_error(eng::cat("TavernWindow '", get_name(), "': ", path, " is not a 2D scene"));
        return;
    }
    // A global point becomes the enemy's local position; the two agree as long as the scenario
    // adds no transform of its own.
    enemy->set_position(at->get_global_position());
    // Being deferred, the enemy is not yet in the tree when crush() returns.
    scenario->add_child_deferred(enemy);
}

ENG_REGISTER_SCRIPT(TavernWindow, "src/game_objects/props/tavern_window");

} // namespace qv
