// The spells, the glyph, the whip tips and the thrown iron are drawn: every picture their scenes
// name has a sheet, so none of them falls back to a placeholder box.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/texture.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(SpellArt, EveryPictureTheirScenesNameIsDrawn) {
    const char* env = std::getenv("QV_SOURCE_DIR");
    const fs::path root = env ? env : QV_SOURCE_DIR;
    ASSERT_EQ(eng::ResourceFS::init(root.string()), eng::Error::OK);
    // Three scenes named one by one, because the folders they lie in are not searched as a whole.
    std::vector<fs::path> scenes = {root / "src/game_objects/elemental_circuit.scene.json",
                                    root / "src/game_objects/circuits_improve.scene.json",
                                    root / "src/game_objects/vfx/invertio_gravity_vfx.scene.json"};
    for (const char* folder : {"src/game_objects/elemental_circuits", "src/game_objects/weapons"})
        for (const auto& entry : fs::directory_iterator(root / folder))
            if (entry.path().string().ends_with(".scene.json")) scenes.push_back(entry.path());
    // Matches a quoted path that begins with assets/ and ends in .png, wherever it stands in the
    // scene's text. The group leaves out the quotes.
    const std::regex picture("\"(assets/[^\"]+\\.png)\"");
    // A set, so a picture that several scenes share is counted and loaded once.
    std::set<std::string> named;
    for (const fs::path& scene : scenes) {
        std::ifstream in(scene);
        ASSERT_TRUE(in) << scene;
        std::stringstream text;
        text << in.rdbuf();
        // The match iterators point into this string, so it needs a name and must outlive the
        // loop.
        const std::string s = text.str();
        for (auto it = std::sregex_iterator(s.begin(), s.end(), picture); it != std::sregex_iterator(); ++it)
            named.insert((*it)[1].str());
    }
    // Keeps the test from passing on an empty list if the pattern or the scene format changes.
    EXPECT_GE(named.size(), 30u);
    // The loader hands back a texture even when there is no picture, so has_image is what tells
    // the two apart.
    for (const std::string& path : named)
        EXPECT_TRUE(eng::Texture::load_or_placeholder(path)->has_image()) << path;
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv
