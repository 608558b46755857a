// Every scene under the game's folders loads and instances with the game's classes linked: a
// content error names the file, the node and the field here, before anything runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> game_scene_files(const fs::path& root) {
    std::vector<std::string> out;
    for (const char* folder : {"src", "stages", "dialogue_events"}) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(root / folder, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const std::string name = it->path().filename().string();
            const std::string suffix = ".scene.json";
            if (it->is_regular_file(ec) && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GameSceneFiles, EverySceneOfTheGameLoadsAndInstances) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    if (!source) source = QV_SOURCE_DIR;
    ASSERT_EQ(eng::ResourceFS::init(source), eng::Error::OK);
    eng::ResourceLoader::clear_cache();
    const std::vector<std::string> files = game_scene_files(source);
    EXPECT_NE(std::find(files.begin(), files.end(), "stages/vask/ruins/ruins_entrance.scene.json"), files.end());
    const size_t objects = eng::ObjectDB::live_count();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        eng::Ref<eng::PackedScene> scene;
        std::string error;
        EXPECT_EQ(eng::ResourceLoader::load_scene(file, scene, true, &error), eng::Error::OK) << error;
        if (!scene) continue;
        eng::Node* node = scene->instance();
        EXPECT_NE(node, nullptr);
        if (node) eng::delete_object(node);
    }
    eng::ResourceLoader::clear_cache();
    EXPECT_EQ(eng::ObjectDB::live_count(), objects);
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv
