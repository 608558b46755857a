#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/input/input.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/inventory_page.hpp"

namespace {

// The INVENTORY page from its scene in the game's view, with some of every one of the 59 items.
struct InventoryPageStage {
    InventoryPageStage() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        qv::add_autoloads(tree);
        auto* view = static_cast<eng::Viewport*>(tree.get_root());
        view->set_render_disabled(true); // the rebuild, not the drawing
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui/pause_menu/inventory_page");
        if (scene) page = dynamic_cast<qv::InventoryPage*>(scene->instance());
        if (page) tree.get_root()->add_child(page);
        eng::Dictionary inventory;
        for (size_t i = 0; i < qv::GVar::count(qv::GVar::Enum::INVENTORY_ITEM); ++i) inventory.set(int64_t(i), int64_t(3));
        qv::VarsGlobal::singleton()->game_data.set("player_inventory", inventory);
        tree.step_frames(2);
    }
    ~InventoryPageStage() {
        eng::Input::get().reset();
        eng::ResourceFS::shutdown();
    }
    InventoryPageStage(const InventoryPageStage&) = delete;
    InventoryPageStage& operator=(const InventoryPageStage&) = delete;

    eng::SceneTree tree{new eng::Viewport()};
    qv::InventoryPage* page = nullptr;
};

// One showing of the page: the old icons go, one per item is made from its scene and laid out,
// and the first takes the focus in the frame after.
void BM_RebuildInventoryGrid(benchmark::State& state) {
    InventoryPageStage stage;
    if (!stage.page) {
        state.SkipWithError("the INVENTORY page does not load");
        return;
    }
    for (auto _ : state) {
        stage.page->update_inventory_grid();
        stage.tree.step_frame();
    }
}
BENCHMARK(BM_RebuildInventoryGrid)->Unit(benchmark::kMicrosecond);

} // namespace
