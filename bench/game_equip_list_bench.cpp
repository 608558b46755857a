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
#include "src/ui/pause_menu/equip_page.hpp"

namespace {

// The EQUIP page from its scene in the game's view, with every one of the 33 pieces owned.
struct EquipPageStage {
    EquipPageStage() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        qv::add_autoloads(tree);
        auto* view = static_cast<eng::Viewport*>(tree.get_root());
        view->set_render_disabled(true); // the rebuild, not the drawing
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui/pause_menu/equip_page");
        if (scene) page = dynamic_cast<qv::EquipPage*>(scene->instance());
        if (page) tree.get_root()->add_child(page);
        eng::Array owned;
        for (size_t i = 1; i < qv::GVar::count(qv::GVar::Enum::EQUIPMENT); ++i) owned.push_back(int64_t(i) - 1);
        qv::VarsGlobal::singleton()->game_data.set("player_equip_items", owned);
        tree.step_frames(2);
    }
    ~EquipPageStage() {
        eng::Input::get().reset();
        eng::ResourceFS::shutdown();
    }
    EquipPageStage(const EquipPageStage&) = delete;
    EquipPageStage& operator=(const EquipPageStage&) = delete;

    eng::SceneTree tree{new eng::Viewport()};
    qv::EquipPage* page = nullptr;
};

// One showing of the accessory list: the old entries go, the owned pieces are sorted into the
// slot, the new entries are laid out and the worn one takes the focus in the frame after.
void BM_RebuildEquipList(benchmark::State& state) {
    EquipPageStage stage;
    if (!stage.page) {
        state.SkipWithError("the EQUIP page does not load");
        return;
    }
    for (auto _ : state) {
        stage.page->update_equip_buttons(0);
        stage.tree.step_frame();
    }
}
BENCHMARK(BM_RebuildEquipList)->Unit(benchmark::kMicrosecond);

} // namespace
