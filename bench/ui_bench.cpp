// The interface on a busy screen: a scrolling list of 40 rows of buttons and labels (480
// controls, more than any menu of the game) must build and settle in under 10 ms, lay out and
// collect its draw list in under 3 ms, and find the control under the pointer in under 0.2 ms.

#include <benchmark/benchmark.h>

#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"

namespace {

constexpr int ROWS = 40;
constexpr int PAIRS = 6; // button and label pairs per row

eng::ScrollContainer* build(eng::Node* parent) {
    auto* scroll = new eng::ScrollContainer();
    scroll->set_size(eng::Vector2(341, 192));
    parent->add_child(scroll);
    auto* list = new eng::VBoxContainer();
    list->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    scroll->add_child(list);
    for (int r = 0; r < ROWS; ++r) {
        auto* row = new eng::HBoxContainer();
        list->add_child(row);
        for (int c = 0; c < PAIRS; ++c) {
            auto* b = new eng::Button();
            b->set_text("OPTION");
            row->add_child(b);
            auto* l = new eng::Label();
            l->set_text("Value");
            row->add_child(l);
        }
    }
    return scroll;
}


void BM_BuildScreen(benchmark::State& state) {
    eng::SceneTree tree(new eng::Viewport());
    static_cast<eng::Viewport*>(tree.get_root())->set_render_disabled(true);
    for (auto _ : state) {
        eng::ScrollContainer* s = build(tree.get_root());
        tree.step_frame();
        s->free();
    }
}
BENCHMARK(BM_BuildScreen)->Unit(benchmark::kMillisecond);

void BM_LayoutAndDrawList(benchmark::State& state) {
    eng::SceneTree tree(new eng::Viewport());
    auto* view = static_cast<eng::Viewport*>(tree.get_root());
    view->set_render_disabled(true);
    eng::ScrollContainer* s = build(view);
    tree.step_frame();
    int scroll = 0;
    for (auto _ : state) {
        s->set_v_scroll(scroll = (scroll + 7) % 200); // moves the list: a layout each time
        s->sort_now();
        view->collect_draw_list();
        benchmark::DoNotOptimize(view->get_draw_list().size());
    }
}
BENCHMARK(BM_LayoutAndDrawList)->Unit(benchmark::kMillisecond);

void BM_ControlUnderPointer(benchmark::State& state) {
    eng::SceneTree tree(new eng::Viewport());
    static_cast<eng::Viewport*>(tree.get_root())->set_render_disabled(true);
    build(tree.get_root());
    tree.step_frame();
    eng::Gui* gui = eng::Gui::of(&tree);
    double x = 0;
    for (auto _ : state) {
        x = x > 340 ? 0 : x + 3;
        benchmark::DoNotOptimize(gui->get_control_at(eng::Vector2(x, 100)));
    }
}
BENCHMARK(BM_ControlUnderPointer)->Unit(benchmark::kMicrosecond);

} // namespace
