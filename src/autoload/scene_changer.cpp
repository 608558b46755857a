/*
 * Swaps the current scene behind a black fade, one change at a time. Both entry points end in
 * change_scene_to, which builds the new scene and parks its id in _incoming; the coroutine _change
 * then waits, darkens the screen, hands the node to the tree and brightens again. Until that
 * hand-over the node has no parent, so this class must free it if the change cannot finish.
 * changing_scene guards the whole run and falls just before scene_changed goes out.
 */
#include "src/autoload/scene_changer.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/color_rect.hpp"
#include "src/autoload/game_pause.hpp"

namespace qv {

namespace {

constexpr double WAIT_BEFORE_FADE = 0.1; // s, also while paused
constexpr double FADE_TIME = 0.3;        // s, each way
constexpr int FADE_LAYER = 128;          // above every screen's own layers

eng::ObjectID g_singleton;

// The track finds its target through the node names "Layer" and "Fade" set in the constructor, so
// renaming either there breaks the fade. Only the alpha moves, from 0 to 1; played backwards, the
// same animation clears the screen.
eng::Ref<eng::Animation> make_fade() {
    eng::Ref<eng::Animation> fade(new eng::Animation());
    fade->set_length(FADE_TIME);
    int64_t track = fade->add_track(eng::Animation::TYPE_VALUE);
    fade->track_set_path(track, eng::NodePath("Layer/Fade:modulate"));
    fade->track_insert_key(track, 0.0, eng::Color(0, 0, 0, 0));
    fade->track_insert_key(track, FADE_TIME, eng::Color(0, 0, 0, 1));
    return fade;
}

} // namespace

SceneChanger::SceneChanger() {
    g_singleton = get_instance_id();
    set_pause_mode(eng::PauseMode::PROCESS);

    auto* layer = new eng::CanvasLayer();
    layer->set_name("Layer");
    layer->set_layer(FADE_LAYER);
    add_child(layer);
    Fade = new eng::ColorRect();
    Fade->set_name("Fade");
    Fade->set_frame_color(eng::Color(0, 0, 0, 1));
    Fade->set_modulate(eng::Color(0, 0, 0, 0));
    Fade->set_size(eng::Vector2(eng::Viewport::DEFAULT_WIDTH, eng::Viewport::DEFAULT_HEIGHT));
    Fade->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    Fade->set_visible(false);
    layer->add_child(Fade);

    AnimationPlayer = new eng::AnimationPlayer();
    AnimationPlayer->set_name("AnimationPlayer");
    add_child(AnimationPlayer);
    AnimationPlayer->add_animation("fade", make_fade());
}

SceneChanger::~SceneChanger() {
    // A scene still waiting for its switch has no parent to free it.
    _drop_incoming();
    // The id is cleared only if it is still this object's, so a newer instance keeps its
    // registration.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

void SceneChanger::bind_members(eng::ClassBinder<SceneChanger>& b) {
    b.property("changing_scene", &SceneChanger::changing_scene);
    b.property("previous_scene_filename", &SceneChanger::previous_scene_filename);
    b.signal("scene_changed");
}

SceneChanger* SceneChanger::singleton() { return dynamic_cast<SceneChanger*>(eng::ObjectDB::get(g_singleton)); }

// Whether another change is running is checked in change_scene_to, which both entries pass
// through.
bool SceneChanger::change_scene(const std::string& path) {
    if (!eng::ResourceLoader::exists(path)) {
        eng::log_debug(eng::cat("Failed to change scene, ", path, " doesn't exists."));
        return false;
    }
    eng::Ref<eng::PackedScene> scene;
    std::string why;
    if (eng::ResourceLoader::load_scene(path, scene, true, &why) != eng::Error::OK) {
        eng::log_error(eng::cat("scene changer: cannot load ", path, ": ", why));
        return false;
    }
    return change_scene_to(scene);
}

bool SceneChanger::change_scene_to(const eng::Ref<eng::PackedScene>& scene) {
    // This check has to come before _incoming is written: there is room for one id, and
    // overwriting it would lose the scene already waiting.
    if (changing_scene) {
        eng::log_debug("scene changer: a change is already running; this one is dropped");
        return false;
    }
    // Instanced before anything fades, so a scene that cannot be built leaves the screen alone.
    eng::Node* next = scene ? scene->instance() : nullptr;
    if (!next) {
        eng::log_error("scene changer: the scene cannot be instanced; staying where we are");
        return false;
    }
    _incoming = next->get_instance_id();
    // The task is not awaited, so true means the change has begun, not that the new scene is
    // showing.
    _change();
    return true;
}

void SceneChanger::_drop_incoming() {
    auto* pending = dynamic_cast<eng::Node*>(eng::ObjectDB::get(_incoming));
    _incoming = eng::ObjectID();
    // A node with a parent belongs to the tree by now and is left alone.
    if (pending && !pending->get_parent()) pending->free();
}

eng::Task SceneChanger::_change() {
    changing_scene = true;
    // A whole change takes about 0.7 s: 0.1 s of waiting, then 0.3 s for each fade.
    co_await eng::wait(WAIT_BEFORE_FADE, true);
    Fade->set_visible(true);
    AnimationPlayer->play("fade");
    co_await eng::wait_signal(AnimationPlayer, "animation_finished");

    eng::SceneTree* tree = get_tree();
    // Looked up by id again because the node may have been freed during the waits. If it is gone,
    // the old scene stays and the screen still fades back.
    auto* next = dynamic_cast<eng::Node*>(eng::ObjectDB::get(_incoming));
    // Cleared before the switch, so the destructor has no claim on a node the tree has taken over.
    _incoming = eng::ObjectID();
    if (tree && next) {
        eng::Node* current = tree->get_current_scene();
        // Read before the switch, while the old scene is still the current one; empty if there was
        // none.
        previous_scene_filename = current ? current->get_filename() : std::string();
        tree->change_scene_to(next);
        // The screen left behind takes its pauses with it; the autoloads keep theirs.
        if (GamePause* pause = GamePause::singleton()) pause->clear();
    } else if (next) {
        // With no tree to take it, the new scene has no other owner.
        next->free();
    }

    AnimationPlayer->play_backwards("fade");
    co_await eng::wait_signal(AnimationPlayer, "animation_finished");
    Fade->set_visible(false);
    // Lowered before the signal, so a handler of scene_changed can start the next change at once.
    changing_scene = false;
    emit_signal("scene_changed");
}

ENG_REGISTER_CLASS(SceneChanger);

} // namespace qv
