/*
 * Times the two halves of getting a scene from text: parsing and checking it into a PackedScene,
 * and building live nodes from one already parsed. Both use the JSON that fifty_node_scene puts
 * together by hand. The instance benchmark loads the scene once before its loop, while the load
 * benchmark parses the text again in every iteration.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace {

// A 50-node scene in the shape rooms have: a root, 7 groups of a timer and 6 plain nodes, with
// props, groups, a few unique names and connections.
std::string fifty_node_scene() {
    std::string groups;
    for (int g = 0; g < 7; ++g) {
        std::string children;
        for (int c = 0; c < 6; ++c) {
            // JSON allows no trailing comma, so the comma goes before every entry but the first.
            if (c > 0) children += ",";
            children += eng::cat(R"({"name": "N)", c, R"(", "type": "Node", "groups": ["things"], "props": {"pause_mode": 1}})");
        }
        if (g > 0) groups += ",";
        groups += eng::cat(R"({"name": "Group)", g, R"(", "type": "Timer", "unique": true,
            "props": {"wait_time": 0.5, "one_shot": true, "autostart": false}, "children": [)", children, "]}");
    }
    std::string connections;
    for (int g = 0; g < 7; ++g) {
        if (g > 0) connections += ",";
        // Links each timer's timeout to queue_free on its own first child, as in Group3 to
        // Group3/N0.
        connections += eng::cat(R"({"from": "Group)", g, R"(", "signal": "timeout", "to": "Group)", g,
                                R"(/N0", "method": "queue_free"})");
    }
    return eng::cat(R"({"format": 1, "root": {"name": "Room", "type": "Node", "children": [)", groups,
                    R"(]}, "connections": [)", connections, "]}");
}

void BM_SceneInstance50(benchmark::State& state) {
    eng::Ref<eng::PackedScene> scene;
    std::string error;
    if (eng::ResourceLoader::load_scene_from_text(fifty_node_scene(), "bench.scene.json", scene, &error) !=
        eng::Error::OK) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        eng::Node* root = scene->instance();
        benchmark::DoNotOptimize(root);
        // Freed in the loop so that instances don't pile up; the time shown covers building and
        // deleting.
        eng::delete_object(root);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(scene->get_node_count()));
}
BENCHMARK(BM_SceneInstance50);

// Parsing and checking, which happens once per file.
void BM_SceneLoadText50(benchmark::State& state) {
    const std::string text = fifty_node_scene();
    for (auto _ : state) {
        // Declared inside the loop, so each pass starts with an empty reference and drops its own
        // at the end.
        eng::Ref<eng::PackedScene> scene;
        std::string error;
        eng::ResourceLoader::load_scene_from_text(text, "bench.scene.json", scene, &error);
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_SceneLoadText50);

} // namespace
