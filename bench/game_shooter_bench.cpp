// The built-in shooter in the middle of a round: one whole frame (physics step, the zombies'
// walks and reaches, their animations, the player turning, the arena drawn at 341 x 192 with the
// gun and the HUD over it) with 30 zombies on their feet should stay under 3 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/math_funcs.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "stages/doomclone/main.hpp"
#include "stages/doomclone/zombie.hpp"

namespace {

constexpr int ZOMBIES = 30;
constexpr double RING_NEAR = 12.0; // units from the player
constexpr double RING_FAR = 26.0;
constexpr int FRAMES_PER_LAP = 120; // then the zombies go back to the ring, far from her

struct Round {
    eng::SceneTree tree{new eng::Viewport()};
    qv::DoomcloneMain* game = nullptr;
    std::vector<qv::DoomcloneZombie*> zombies;
    std::vector<eng::Vector3> ring;

    Round() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        qv::add_autoloads(tree);
        eng::global_random().seed(5);
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/doomclone/main");
        game = scene ? dynamic_cast<qv::DoomcloneMain*>(scene->instance()) : nullptr;
        if (!game) return;
        tree.get_root()->add_child(game);
        tree.step_frames(2);
        eng::Input::get().action_press("attack");
        tree.step_frame();
        eng::Input::get().action_release("attack");
        tree.step_seconds(1.1);
        // The round's own spawns stop: the count stays what is measured.
        if (auto* timer = game->get_node_as<eng::Timer>("TimerSpawnEnemy")) timer->stop();
        for (int i = 0; i < ZOMBIES; ++i) game->_on_TimerSpawnEnemy_timeout();
        eng::Node* enemies = game->get_node("Enemies");
        for (int i = 0; i < int(enemies->get_child_count()); ++i) {
            auto* z = dynamic_cast<qv::DoomcloneZombie*>(enemies->get_child(i));
            if (!z) continue;
            const double a = eng::TAU * i / ZOMBIES;
            const double r = RING_NEAR + (RING_FAR - RING_NEAR) * (i % 5) / 4.0;
            ring.emplace_back(std::cos(a) * r, 0, std::sin(a) * r);
            z->set_translation(ring.back());
            zombies.push_back(z);
        }
        tree.step_seconds(1.1); // risen and walking
        eng::Input::get().action_press("ui_left");
    }
    ~Round() {
        eng::Input::get().reset();
        eng::ResourceFS::shutdown();
    }
    bool ready() const {
        if (!game || zombies.size() != size_t(ZOMBIES) || game->get_page() != qv::DoomcloneMain::Page::PLAYING) return false;
        for (auto* z : zombies)
            if (!z->get_target()) return false;
        return true;
    }
    void back_to_the_ring() {
        for (size_t i = 0; i < zombies.size(); ++i) zombies[i]->set_translation(ring[i]);
    }
};

void BM_ShooterFrame30Zombies(benchmark::State& state) {
    Round round;
    if (!round.ready()) {
        state.SkipWithError("the round did not start with its zombies walking");
        return;
    }
    auto* view = static_cast<eng::Viewport*>(round.tree.get_root());
    const uint64_t drawn = view->get_draw_count();
    int frame = 0;
    for (auto _ : state) {
        round.tree.step_frame();
        if (++frame % FRAMES_PER_LAP == 0) {
            state.PauseTiming();
            round.back_to_the_ring();
            state.ResumeTiming();
        }
    }
    if (round.game->is_gameover) state.SkipWithError("a zombie reached the player");
    // The camera turns every frame, so every frame is drawn anew.
    if (view->get_draw_count() - drawn < uint64_t(state.iterations())) state.SkipWithError("frames were not drawn");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ShooterFrame30Zombies)->Unit(benchmark::kMillisecond);

} // namespace
