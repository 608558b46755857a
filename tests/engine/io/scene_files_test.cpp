// Every scene file in the repository loads and instances: a content error names the file,
// the node and the field here, before anything runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/io/scene_format.hpp"
#include "engine/scene/node.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

bool ends_with(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Scene files under the source tree, as resource paths, skipping build folders and git's own.
std::vector<std::string> scene_files(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        // The game's own folders (and the test rooms) hold scenes with game scripts, which this
        // suite does not link; the game suite loads those (tests/src/content/game_scene_files_test.cpp).
        const bool game_folder = (it.depth() == 0 && (name == "src" || name == "stages" || name == "dialogue_events")) ||
                                 (it.depth() == 1 && name == "rooms" && it->path().parent_path().filename() == "tests");
        if (it->is_directory(ec) && (name == ".git" || game_folder || (it.depth() == 0 && name.rfind("build", 0) == 0))) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && ends_with(name, SCENE_FILE_SUFFIX))
            out.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SceneFiles, EverySceneInTheRepositoryLoadsAndInstances) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    if (!source) source = QV_SOURCE_DIR;
    ASSERT_EQ(ResourceFS::init(source), Error::OK);
    ResourceLoader::clear_cache();

    std::vector<std::string> files = scene_files(source);
    EXPECT_FALSE(files.empty()) << "no scene files under " << source;
    size_t objects = ObjectDB::live_count();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        Ref<PackedScene> scene;
        std::string error;
        EXPECT_EQ(ResourceLoader::load_scene(file, scene, true, &error), Error::OK) << error;
        if (!scene) continue;
        Node* node = scene->instance();
        EXPECT_NE(node, nullptr);
        if (node) delete_object(node);
    }
    ResourceLoader::clear_cache();
    EXPECT_EQ(ObjectDB::live_count(), objects);
    ResourceFS::shutdown();
}

} // namespace
} // namespace eng
