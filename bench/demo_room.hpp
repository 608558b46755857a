#pragma once

#include <cstdlib>
#include <functional>

#include "engine/input/input.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"

namespace qv::bench {

// The game's tree under the root the game gives it (a viewport, whose pass walks every node each
// frame) with the content folder and the autoloads; both go again with it.
struct GameTree {
    GameTree() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        qv::add_autoloads(tree);
    }
    ~GameTree() {
        eng::Input::get().reset();
        eng::ResourceFS::shutdown();
    }
    GameTree(const GameTree&) = delete;
    GameTree& operator=(const GameTree&) = delete;

    eng::SceneTree tree{new eng::Viewport()};
};

// The demo room in the game's tree, stepped `settle_frames` past its entry.
struct DemoRoom : GameTree {
    explicit DemoRoom(int settle_frames) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/vask/ruins/ruins_entrance");
        if (scene) tree.get_root()->add_child(scene->instance());
        tree.step_frames(settle_frames);
    }
};

// A pause page from its scene in the game's tree, drawing off (what is measured is the filling,
// not the drawing): `prepare` sets the game's data up first, then the page enters the tree and
// two frames settle it.
template <class Page>
struct PageStage : GameTree {
    PageStage(const char* scene_path, const std::function<void()>& prepare) {
        static_cast<eng::Viewport*>(tree.get_root())->set_render_disabled(true);
        prepare();
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(scene_path);
        if (scene) page = dynamic_cast<Page*>(scene->instance());
        if (page) tree.get_root()->add_child(page);
        tree.step_frames(2);
    }

    Page* page = nullptr;
};

} // namespace qv::bench
