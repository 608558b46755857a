/*
 * Times three basic costs of the object and scene layer: emitting a signal, creating and freeing
 * nodes, and stepping a frame of a large tree. The small classes supply the bound signal, the
 * bound method and the per-frame work these need.
 */
#include <benchmark/benchmark.h>

#include "engine/core/object.hpp"
#include "engine/scene/scene_tree.hpp"

namespace {

class Emitter : public eng::Node {
    ENG_CLASS(Emitter, eng::Node)
public:
    static void bind_members(eng::ClassBinder<Emitter>& b) { b.signal("hit", {"damage"}); }
};

class Listener : public eng::Node {
    ENG_CLASS(Listener, eng::Node)
public:
    int64_t total = 0;
    void on_hit(int64_t damage) { total += damage; }
    // connect() below finds the handler by this string, so the two spellings must agree.
    static void bind_members(eng::ClassBinder<Listener>& b) { b.method("on_hit", &Listener::on_hit); }
};

class Ticker : public eng::Node {
    ENG_CLASS(Ticker, eng::Node)
public:
    double t = 0;
    void _process(double delta) override { t += delta; }
};

void BM_SignalEmit(benchmark::State& state) {
    Emitter emitter;
    // Listeners are held by pointer because the emitter is given their raw addresses, which must
    // not move as the vector grows.
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<Listener>());
        emitter.connect("hit", listeners.back().get(), "on_hit");
    }
    for (auto _ : state) emitter.emit_signal("hit", 3);
    // Needs at least one listener, so an Arg of 0 would be invalid here.
    benchmark::DoNotOptimize(listeners.front()->total);
    // An item is one emission, however many listeners it reaches: with Arg(10), ten handler calls
    // count as one.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(10);

void BM_NodeCreateAddFree(benchmark::State& state) {
    eng::SceneTree tree;
    auto* parent = new eng::Node();
    tree.get_root()->add_child(parent);
    for (auto _ : state) {
        // Each iteration ends with the parent empty again. The inner loop relies on free()
        // lowering the child count at once.
        for (int i = 0; i < 100; ++i) parent->add_child(new eng::Node());
        while (parent->get_child_count()) parent->get_child(-1)->free();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_NodeCreateAddFree);

template <class N>
void frame_step_of(benchmark::State& state) {
    eng::SceneTree tree;
    // A bushy tree: 100 groups of 100, like rooms full of small objects.
    for (int g = 0; g < 100; ++g) {
        auto* group = new eng::Node();
        tree.get_root()->add_child(group);
        // 99 children plus the group itself make 100 nodes, so 10,000 sit below the root. Groups
        // are plain nodes in both variants.
        for (int i = 0; i < 99; ++i) group->add_child(new N());
    }
    // One untimed step first, so work done only on the first frame stays out of the figures.
    tree.step_frame();
    for (auto _ : state) tree.step_frame();
    state.counters["nodes"] = double(tree.get_node_count());
}

void BM_FrameStep10kIdle(benchmark::State& state) { frame_step_of<eng::Node>(state); }
BENCHMARK(BM_FrameStep10kIdle)->Unit(benchmark::kMicrosecond);

void BM_FrameStep10kProcessing(benchmark::State& state) { frame_step_of<Ticker>(state); }
BENCHMARK(BM_FrameStep10kProcessing)->Unit(benchmark::kMicrosecond);

} // namespace
