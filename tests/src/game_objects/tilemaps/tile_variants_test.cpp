// Terrain maps that show another picture by variant: each changes a copy of the tile set of its
// own, and two of them name themselves after their variant.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/tile_set.hpp"
#include "src/game_objects/tilemaps/eztilia.hpp"
#include "src/game_objects/tilemaps/eztilia_rocks.hpp"
#include "src/game_objects/tilemaps/tilemap_terrain_1.hpp"
#include "src/game_objects/tilemaps/xibalba.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

// Tests change maps only through the public setters and then read the result back from the tile
// set, name and collision layer.
class TileVariantsTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
    }
    template <class T>
    T* map(const char* path) {
        // A failed load is reported here but does not end the test; the caller gets null, as it
        // does when the scene's root is not a T. Only a map of the right type joins the room.
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path);
        EXPECT_TRUE(scene) << path;
        auto* m = scene ? dynamic_cast<T*>(scene->instance()) : nullptr;
        if (m) room->add_child(m);
        return m;
    }
    // The picture every tile of the map shows, or "mixed", or "not drawn" for missing art.
    static std::string texture_of(const eng::TileMap* m) {
        // Stays empty for a tile set without tiles, so such a map fails a comparison with a file
        // name instead of passing unnoticed.
        std::string file;
        for (int id : m->get_tileset()->get_tile_ids()) {
            eng::Ref<eng::Texture> tex = m->get_tileset()->tile_get_texture(id);
            // One tile without an image decides the answer for the whole map, and this is asked
            // before its path is used.
            if (!tex->has_image()) return "not drawn";
            std::string path = tex->get_image_path();
            // Keeps the part after the last slash. Without a slash, npos + 1 wraps to 0 and the
            // whole path stays.
            path = path.substr(path.find_last_of('/') + 1);
            if (!file.empty() && file != path) return "mixed";
            file = path;
        }
        return file;
    }
};

TEST_F(TileVariantsTest, TwoXibalbaMapsInOneRoomKeepTheirOwnTextures) {
    auto* blue = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    auto* green = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    // Both variants are set before either picture is read: with a shared tile set the later green
    // would show on the blue map too.
    blue->set_variant(int64_t(Xibalba::VARIANT::BLUE));
    green->set_variant(int64_t(Xibalba::VARIANT::GREEN));
    EXPECT_EQ(texture_of(blue), "xibalba_blue.png");
    EXPECT_EQ(texture_of(green), "xibalba_green.png");
    EXPECT_NE(blue->get_tileset(), green->get_tileset());
    // Loaded after the two changes, so a variant written into the scene's own tile set would show
    // up here.
    auto* fresh = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    EXPECT_EQ(texture_of(fresh), "xibalba_brown.png") << "the scene's own tile set is never changed";
    // Shapes come along with the copy.
    EXPECT_EQ(blue->get_tileset()->get_tile_ids(), fresh->get_tileset()->get_tile_ids());
}

TEST_F(TileVariantsTest, EachVariantShowsItsFile) {
    struct Case {
        const char* type;
        const char* file;
    };
    // One map goes through all four types, so each call must replace the picture of the one
    // before. The plain type comes last, as a real change back from build_snow.
    auto* ez = map<Eztilia>("src/game_objects/tilemaps/eztilia");
    for (const Case& c : {Case{"normal_snow", "eztilia_snow.png"}, Case{"build", "eztilia_build.png"},
                          Case{"build_snow", "eztilia_build_snow.png"}, Case{"normal", "eztilia.png"}}) {
        ez->set_type(c.type);
        EXPECT_EQ(texture_of(ez), c.file) << c.type;
    }
    auto* rocks = map<EztiliaRocks>("src/game_objects/tilemaps/eztilia_rocks");
    rocks->set_type("normal_snow");
    EXPECT_EQ(texture_of(rocks), "eztilia_rocks_snow.png");
    auto* terrain = map<TilemapTerrain1>("src/game_objects/tilemaps/tilemap_terrain_1");
    terrain->set_variant(int64_t(TilemapTerrain1::VARIANT::VEGETATION));
    EXPECT_EQ(texture_of(terrain), "terrain1_vegetation.png");
    // The position in this list is the variant number: 2 expects xibalba_green.png.
    const char* xibalba[] = {"brown", "blue", "green", "purple", "red", "gray"};
    auto* x = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    for (int v = 0; v < 6; ++v) {
        x->set_variant(v);
        EXPECT_EQ(texture_of(x), std::string("xibalba_") + xibalba[v] + ".png");
    }
}

TEST_F(TileVariantsTest, MapsNameThemselvesAfterTheirVariant) {
    auto* terrain = map<TilemapTerrain1>("src/game_objects/tilemaps/tilemap_terrain_1");
    // Going to 1 and back to 0 shows that the name is built anew each time and not added to.
    terrain->set_variant(1);
    EXPECT_EQ(terrain->get_name(), "TileMapTerrainVegetation");
    terrain->set_variant(0);
    EXPECT_EQ(terrain->get_name(), "TileMapTerrainStone");

    auto* x = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    x->set_variant(int64_t(Xibalba::VARIANT::BLUE));
    EXPECT_EQ(x->get_name(), "TileMapXibalbaBlue");
    // The layer is a bit mask: layer 1 is bit 0, value 1, and layer 3 is bit 2, value 4. One-way
    // must give 4 and not 5, so the map leaves layer 1.
    EXPECT_EQ(x->get_collision_layer(), 1u);
    x->set_is_oneway(true);
    EXPECT_EQ(x->get_name(), "TileMapXibalbaOnewayBlue");
    EXPECT_EQ(x->get_collision_layer(), 4u) << "from layer 1 to layer 3";
    EXPECT_EQ(texture_of(x), "xibalba_blue.png");
    x->set_is_oneway(false);
    EXPECT_EQ(x->get_name(), "TileMapXibalbaBlue");
    EXPECT_EQ(x->get_collision_layer(), 1u);
}

TEST_F(TileVariantsTest, UnknownVariantsAreRefusedAndChangeNothing) {
    eng::LogCapture log;
    auto* ez = map<Eztilia>("src/game_objects/tilemaps/eztilia");
    // A valid type goes first, so that a refusal has a known state to keep.
    ez->set_type("build");
    ez->set_type("lava");
    EXPECT_EQ(ez->get_type(), "build");
    EXPECT_EQ(texture_of(ez), "eztilia_build.png");
    EXPECT_TRUE(log.contains("lava"));
    auto* x = map<Xibalba>("src/game_objects/tilemaps/xibalba");
    x->set_variant(4);
    // The valid numbers are 0 to 5, so -1 and 6 are the nearest ones outside on either side.
    for (int64_t bad : {-1, 6, 99}) x->set_variant(bad);
    EXPECT_EQ(x->get_variant(), 4);
    EXPECT_EQ(x->get_name(), "TileMapXibalbaRed");
    EXPECT_EQ(texture_of(x), "xibalba_red.png");
    auto* terrain = map<TilemapTerrain1>("src/game_objects/tilemaps/tilemap_terrain_1");
    terrain->set_variant(2);
    EXPECT_EQ(terrain->get_variant(), 0);
}

} // namespace
} // namespace qv::test
