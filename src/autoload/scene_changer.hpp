#pragma once

#include <string>

#include "engine/core/object_id.hpp"
#include "engine/core/task.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class AnimationPlayer;
class ColorRect;
} // namespace eng

namespace qv {

// Every change of screen or room goes through here: a short wait, a fade to black, the switch,
// the fade back. It runs on while the tree is paused, since pause menus change scenes too.
// Signals: scene_changed() once the new scene has faded in.
class SceneChanger : public eng::Node {
    ENG_CLASS(SceneChanger, eng::Node)
public:
    // True from the start of a change until the new scene has faded in.
    bool changing_scene = false;
    std::string previous_scene_filename;

    eng::AnimationPlayer* AnimationPlayer = nullptr; // holds "fade"
    eng::ColorRect* Fade = nullptr;

    SceneChanger();
    ~SceneChanger() override;
    static void bind_members(eng::ClassBinder<SceneChanger>& b);
    static SceneChanger* singleton();

    // False at once, and nothing fades, when no scene exists at `path`, when it does not load or
    // instance, or while another change runs. Callers need not wait for anything.
    bool change_scene(const std::string& path);
    bool change_scene_to(const eng::Ref<eng::PackedScene>& scene);

private:
    eng::Task _change();
    void _drop_incoming();

    eng::ObjectID _incoming; // instanced, not yet in the tree; ours until the switch
};

} // namespace qv
