// Sprites: the frame grid, regions and flips as drawn; textures loaded from image files (and the
// placeholders that stand in for missing art); per-instance material copies.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/sprite.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Checks the frame, rectangle and flips that a sprite puts in its draw item, and the textures it
// gets from files through the loader. Helpers make sized textures without an image, count signals,
// and collect one item's drawing without a viewport. The file tests share a fixture that points
// the resource file system at a temporary folder and empties the loader's cache before and after,
// since that state is shared between tests. A frame outside the grid is clamped and logged at once
// in the tree, but kept outside it until the node enters.
Ref<Texture> sized_texture(double w, double h) {
    Ref<Texture> t = Ref<Texture>::make();
    t->set_size(Vector2(w, h));
    return t;
}

// The counter is captured by reference, so it has to outlive every emission of the signal it is
// connected to.
void count_signal(Object* o, const char* signal, int& counter) {
    o->connect(signal, Callable::from_function(nullptr, [&counter](std::span<const Value>) -> Value {
                   ++counter;
                   return {};
               }));
}

// Calls the item's own drawing directly, so its children, its place in the tree and any viewport
// play no part in the result. The drawer fills `items` while _draw_self runs.
std::vector<DrawItem> draw(CanvasItem& item) {
    std::vector<DrawItem> items;
    CanvasDrawer drawer(items);
    item._draw_self(drawer);
    return items;
}

class SpriteTest : public TreeFixture {
protected:
    // The sprite is already in the tree when the grid is set, so a later frame outside the grid is
    // corrected straight away. Tests that need values set before entering make their sprite
    // themselves.
    Sprite* sheet(int hframes, int vframes, double w, double h) {
        Sprite* s = make<Sprite>("Sprite", root());
        s->set_texture(sized_texture(w, h));
        s->set_hframes(hframes);
        s->set_vframes(vframes);
        return s;
    }
};

TEST_F(SpriteTest, FramesMapToCoordinatesAndSourceRectsRowByRow) {
    // A 4 x 3 sheet of 16 x 8 cells.
    Sprite* s = sheet(4, 3, 64, 24);
    struct Case {
        int frame;
        Vector2 coords;
        Rect2 src;
    };
    // Frames count along a row first: on 4 columns, frame 6 is column 6 % 4 = 2 and row 6 / 4 = 1,
    // so its source starts at (2 * 16, 1 * 8) = (32, 8).
    const Case cases[] = {
        {0, {0, 0}, {0, 0, 16, 8}},  {3, {3, 0}, {48, 0, 16, 8}},  {4, {0, 1}, {0, 8, 16, 8}},
        {6, {2, 1}, {32, 8, 16, 8}}, {11, {3, 2}, {48, 16, 16, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        s->set_frame(c.frame);
        EXPECT_EQ(s->get_frame_coords(), c.coords);
        EXPECT_EQ(s->get_frame_source_rect(), c.src);
        // Going back to frame 0 first means that the coordinates have to move the frame
        // themselves, not just agree with the one set above.
        s->set_frame(0);
        s->set_frame_coords(c.coords);
        EXPECT_EQ(s->get_frame(), c.frame);
    }
}

TEST_F(SpriteTest, FrameChangedOnlyWhenTheFrameChanges) {
    Sprite* s = sheet(4, 1, 64, 16);
    int changed = 0;
    count_signal(s, "frame_changed", changed);
    s->set_frame(2);
    s->set_frame(2);
    // Column 2 of row 0 is frame 2, which is already showing, so the setter for coordinates must
    // stay as quiet as the one for frames.
    s->set_frame_coords(Vector2(2, 0));
    EXPECT_EQ(changed, 1);
    s->set_frame_coords(Vector2(3, 0));
    EXPECT_EQ(changed, 2);
    // Shrinking the grid under the frame moves it, and says so.
    s->set_hframes(2);
    // Frame 3 does not exist in a 2 x 1 grid, so the sprite falls back to the last one, 1.
    EXPECT_EQ(s->get_frame(), 1);
    EXPECT_EQ(changed, 3);
}

TEST_F(SpriteTest, OutOfRangeFrameInTheTreeIsClampedAndLogged) {
    Sprite* s = sheet(2, 2, 32, 32);
    LogCapture log;
    s->set_frame(9);
    EXPECT_EQ(s->get_frame(), 3);
    s->set_frame(-1);
    EXPECT_EQ(s->get_frame(), 0);
    s->set_frame_coords(Vector2(5, 1));
    // Coordinates are clamped on each axis by itself: column 5 becomes 1 and row 1 stays. The
    // three bad writes in this test give one message each.
    EXPECT_EQ(s->get_frame_coords(), Vector2(1, 1));
    EXPECT_EQ(log.count("outside"), 3u);
}

TEST_F(SpriteTest, FrameWrittenBeforeTheGridSurvivesUntilTheTree) {
    // Scene files may write "frame" before "hframes".
    Sprite* s = make<Sprite>("Sprite");
    s->set_texture(sized_texture(80, 16));
    LogCapture log;
    s->set_frame(4);
    // The grid is still 1 x 1, so the getter answers 0 while the sprite remembers the 4. Storing
    // the clamped value instead would lose the frame before "hframes" arrives.
    EXPECT_EQ(s->get_frame(), 0) << "reads stay inside the grid";
    s->set_hframes(5);
    EXPECT_EQ(s->get_frame(), 4);
    root()->add_child(s);
    EXPECT_EQ(s->get_frame(), 4);
    EXPECT_FALSE(log.contains("outside"));

    Sprite* bad = make<Sprite>("Bad");
    // No grid ever comes to make 7 valid, so entering the tree settles it: the frame becomes 0 and
    // the message names the value that was written.
    bad->set_frame(7);
    root()->add_child(bad);
    EXPECT_EQ(bad->get_frame(), 0);
    EXPECT_TRUE(log.contains("frame 7 is outside"));
}

TEST_F(SpriteTest, SceneMayWriteTheFrameOrItsCoordinatesBeforeTheGrid) {
    struct Case {
        const char* frame_prop; // written before "hframes" and "vframes"
        int frame;              // once in the tree
        const char* logged;     // "" when nothing is wrong
    };
    // All four write a frame against a grid that is still 1 x 1. Coordinates must be remembered as
    // coordinates, since turning them into a frame number needs the final 4 columns: [2, 1] is 1 *
    // 4 + 2 = 6. Out of range, [5, 1] clamps to column 3 and gives 7, and [1, 3] clamps to row 1
    // and gives 5.
    const Case cases[] = {
        {R"("frame": 6)", 6, ""},
        {R"("frame_coords": [2, 1])", 6, ""},
        {R"("frame_coords": [5, 1])", 7, "frame coordinates (5, 1) are outside the 4 x 2 grid"},
        {R"("frame_coords": [1, 3])", 5, "frame coordinates (1, 3) are outside the 4 x 2 grid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame_prop);
        std::string scene = std::string(R"({"format": 1,
            "resources": {"sheet": {"type": "Texture", "props": {"size": [64, 32]}}},
            "root": {"name": "Cells", "type": "Sprite", "props": {"texture": {"$res": "sheet"}, )") +
                            c.frame_prop + R"(, "hframes": 4, "vframes": 2}}})";
        Ref<PackedScene> packed;
        std::string error;
        ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://cells", packed, &error), Error::OK) << error;
        // Opened before the scene is instanced, so messages from setting the properties are caught
        // as well as those from entering the tree.
        LogCapture log;
        auto* s = dynamic_cast<Sprite*>(packed->instance());
        ASSERT_NE(s, nullptr);
        int changed = 0;
        // Connected after instancing, so only signals from entering the tree are counted, not
        // those from the properties being set.
        count_signal(s, "frame_changed", changed);
        EXPECT_EQ(s->get_frame(), c.frame) << "reads before the tree already give the frame it will show";
        root()->add_child(s);
        EXPECT_EQ(s->get_frame(), c.frame);
        // The 64 x 32 texture has cells of 16 x 16. The integer division gives the row, so frame 7
        // starts at (48, 16).
        EXPECT_EQ(s->get_frame_source_rect().position, Vector2((c.frame % 4) * 16.0, (c.frame / 4) * 16.0));
        EXPECT_EQ(changed, 0) << "entering the tree does not move the frame";
        // The first character tells an empty string from a real message, so a case with no
        // expected message also checks that nothing was logged.
        if (*c.logged) EXPECT_TRUE(log.contains(c.logged));
        else EXPECT_EQ(log.count("outside"), 0u);
        s->free();
    }
}

TEST_F(SpriteTest, DrawItemCarriesFrameRegionOffsetAndFlips) {
    Sprite* s = sheet(2, 1, 64, 64);
    s->set_region_enabled(true);
    // With a region on, the grid divides the region and not the whole 64 x 64 texture. Frame 1
    // then starts at 16 + 16 = 32 across and keeps the region's 8 down.
    s->set_region_rect(Rect2(16, 8, 32, 16)); // two 16 x 16 cells inside the region
    s->set_frame(1);
    s->set_offset(Vector2(3, -2));
    s->set_flip_h(true);

    std::vector<DrawItem> items = draw(*s);
    ASSERT_EQ(items.size(), 1u);
    const DrawItem& d = items[0];
    EXPECT_EQ(d.kind, DrawItem::Kind::TEXTURE);
    EXPECT_EQ(d.texture, s->get_texture());
    EXPECT_EQ(d.src_rect, Rect2(32, 8, 16, 16));
    EXPECT_EQ(d.rect, Rect2(3 - 8, -2 - 8, 16, 16)); // centred on the offset
    EXPECT_TRUE(d.flip_h);
    EXPECT_FALSE(d.flip_v);
    // The rectangle a caller can ask for must be the one that is drawn, here (-5, -10) with size
    // 16 x 16.
    EXPECT_EQ(s->get_rect(), d.rect);

    s->set_centered(false);
    s->set_flip_h(false);
    s->set_flip_v(true);
    items = draw(*s);
    ASSERT_EQ(items.size(), 1u);
    // Without centring, the offset itself is the top-left corner, and the flips change the flags
    // but not the rectangle.
    EXPECT_EQ(items[0].rect, Rect2(3, -2, 16, 16));
    EXPECT_FALSE(items[0].flip_h);
    EXPECT_TRUE(items[0].flip_v);
}

TEST_F(SpriteTest, NoTextureDrawsNothing) {
    Sprite* s = make<Sprite>("Sprite", root());
    EXPECT_TRUE(draw(*s).empty());
    EXPECT_EQ(s->get_rect(), Rect2());
}

TEST_F(SpriteTest, TextureChangedOnSwap) {
    Sprite* s = make<Sprite>("Sprite", root());
    int changed = 0;
    count_signal(s, "texture_changed", changed);
    Ref<Texture> a = sized_texture(8, 8);
    s->set_texture(a);
    s->set_texture(a);
    s->set_texture({});
    // Setting the same texture twice counts once, and taking it away is the second change.
    EXPECT_EQ(changed, 2);
}

// ---------------------------------------------------------------- texture files

class TextureFiles : public TreeFixture {
protected:
    // The folder has to exist before ResourceFS is started on it. The cache is emptied because
    // textures are kept by path, and one loaded by an earlier test would hide the file written
    // here.
    void SetUp() override {
        TreeFixture::SetUp();
        ASSERT_TRUE(_tmp.ok());
        _dir = _tmp.str();
        std::filesystem::create_directories(_dir + "/assets/sprites");
        ASSERT_EQ(ResourceFS::init(_dir), Error::OK);
        ResourceLoader::clear_cache();
    }
    // Undoes the setup in reverse, so cached textures go before the file system they came from,
    // and the tree fixture is closed last.
    void TearDown() override {
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
        TreeFixture::TearDown();
    }

    // A w x h image whose top-left pixel is red, written under the content root.
    void write_png(const std::string& rel, int w, int h) {
        Ref<Image> img = Ref<Image>::make();
        ASSERT_EQ(img->create(w, h), Error::OK);
        // The marked pixel lets a test tell pixels read from the file from those of an image that
        // only has the right size.
        img->set_pixel(0, 0, Color(1, 0, 0, 1));
        ASSERT_EQ(img->save_png(_dir + "/" + rel), Error::OK);
    }
    void write_text(const std::string& rel, const std::string& text) {
        // Binary mode writes the text byte for byte, so line ends are the same on every platform.
        FILE* f = std::fopen((_dir + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    TempDir _tmp{"qv_texture_test"};
    std::string _dir;
};

TEST_F(TextureFiles, PngLoadsThroughTheLoaderWithItsPathAndPixels) {
    write_png("assets/sprites/bat.png", 96, 32);
    for (const char* path : {"assets/sprites/bat.png", "res://assets/sprites/bat", "assets/sprites/bat"}) {
        SCOPED_TRACE(path);
        Ref<Texture> t = ResourceLoader::load(path).cast<Texture>();
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->has_image());
        EXPECT_EQ(t->get_size(), Vector2(96, 32));
        EXPECT_EQ(t->get_path(), "res://assets/sprites/bat.png");
        EXPECT_EQ(t->get_image()->get_pixel(0, 0), Color(1, 0, 0, 1));
    }
}

TEST_F(TextureFiles, MissingOrBrokenImageGivesAPlaceholder) {
    // This file exists but cannot be decoded, so it takes a different route from the missing one
    // and must still end in a usable placeholder.
    write_text("assets/sprites/broken.png", "not a png");
    LogCapture log;
    Ref<Texture> missing = ResourceLoader::load("assets/sprites/ghost.png").cast<Texture>();
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_image());
    EXPECT_EQ(missing->get_size(), Vector2(16, 16));
    EXPECT_EQ(missing->get_path(), "res://assets/sprites/ghost.png");
    EXPECT_TRUE(log.contains("Texture not found: res://assets/sprites/ghost.png"));
    // The placeholder was loaded under this path just above, and that must not make the loader
    // report the file as present.
    EXPECT_FALSE(ResourceLoader::exists("assets/sprites/ghost.png")) << "a stand-in is not a file";

    Ref<Texture> broken = ResourceLoader::load("assets/sprites/broken.png").cast<Texture>();
    ASSERT_TRUE(broken);
    EXPECT_FALSE(broken->has_image());
    EXPECT_EQ(broken->get_size(), Vector2(16, 16));

    // The same missing sprite always looks the same.
    Ref<Texture> again = Texture::load_or_placeholder("assets/sprites/ghost");
    // The colour must not depend on how the path is written: this time it has neither the
    // extension nor a load through ResourceLoader.
    EXPECT_EQ(again->get_placeholder_color(), missing->get_placeholder_color());
}

TEST_F(TextureFiles, InlineTextureKeepsItsDeclaredSizeOnlyWithoutTheFile) {
    write_png("assets/sprites/bat.png", 48, 16);
    const char* scene = R"({"format": 1,
        "resources": {
            "present": {"type": "Texture", "props": {"path": "assets/sprites/bat.png", "size": [96, 32]}},
            "absent": {"type": "Texture", "props": {"path": "assets/sprites/owl.png", "size": [96, 32]}}},
        "root": {"name": "Root", "type": "Node2D", "children": [
            {"name": "Bat", "type": "Sprite", "props": {"texture": {"$res": "present"}, "hframes": 3}},
            {"name": "Owl", "type": "Sprite", "props": {"texture": {"$res": "absent"}, "frame": 2, "hframes": 3}},
            {"name": "Cat", "type": "Sprite", "props": {"texture": {"$load": "assets/sprites/cat.png"}}}]}})";
    Ref<PackedScene> packed;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://test_room", packed, &error), Error::OK) << error;
    Node* room = packed->instance();
    ASSERT_NE(room, nullptr);
    root()->add_child(room);
    auto* bat = room->get_node_as<Sprite>("Bat");
    auto* owl = room->get_node_as<Sprite>("Owl");
    auto* cat = room->get_node_as<Sprite>("Cat");
    ASSERT_TRUE(bat && owl && cat);
    // The real file's size wins over the declared 96 x 32, so with three frames each cell is 48 /
    // 3 = 16 pixels wide.
    EXPECT_EQ(bat->get_texture()->get_size(), Vector2(48, 16));
    EXPECT_EQ(bat->get_rect().size, Vector2(16, 16));
    // With no file the declared size stands, and the sheet still divides into three cells, which
    // keeps frame 2 valid. The cat declares no size and gets the default 16 x 16.
    EXPECT_EQ(owl->get_texture()->get_size(), Vector2(96, 32));
    EXPECT_EQ(owl->get_frame(), 2);
    EXPECT_EQ(owl->get_texture_path(), "res://assets/sprites/owl.png");
    EXPECT_EQ(cat->get_texture()->get_size(), Vector2(16, 16));
}

TEST_F(TextureFiles, TexturePathSwapsThroughTheCache) {
    write_png("assets/sprites/bed.png", 24, 12);
    Sprite* s = make<Sprite>("Sprite", root());
    s->set("texture_path", "assets/sprites/bed");
    ASSERT_TRUE(s->get_texture());
    EXPECT_EQ(s->get_texture()->get_size(), Vector2(24, 12));
    // Compares the references, not the contents: the sprite and the loader must hold one cached
    // texture, even though the path was written without its extension.
    EXPECT_EQ(s->get_texture(), ResourceLoader::load("res://assets/sprites/bed.png").cast<Texture>());
    EXPECT_EQ(s->get("texture_path"), Value("res://assets/sprites/bed.png"));

    s->set_texture_path("assets/sprites/empty_bed");
    ASSERT_TRUE(s->get_texture());
    EXPECT_FALSE(s->get_texture()->has_image());
    EXPECT_EQ(s->get_texture_path(), "res://assets/sprites/empty_bed");

    // A copy keeps the very same placeholder rather than making another.
    Ref<Texture> placeholder = s->get_texture();
    Node* copy = s->duplicate();
    EXPECT_EQ(static_cast<Sprite*>(copy)->get_texture(), placeholder);
    // The copy was never added to the tree, so it has to be deleted here.
    delete_object(copy);

    s->set_texture_path("");
    EXPECT_FALSE(s->get_texture());
}

// Art drawn as text: the sheet stands in for the image the content names, and a centred sprite
// puts the sheet's origin, not the frame's centre, on its node.
TEST_F(TextureFiles, TextSheetShowsWhereTheImageIsNamed) {
    std::filesystem::create_directories(_dir + "/assets");
    write_text("assets/palette.txt", "k #101010 outline\nr #ff0000\n");
    // The size is that of one frame, and the grid holds two side by side, so the whole image is 8
    // x 3. The top row "kr.." puts palette colour r, red, at pixel (1, 0).
    write_text("assets/sprites/imp.pxt", "size 4 3\ngrid 2 1\norigin 1 3\n"
                                         "frame 0\nkr..\n.rr.\n.kk.\nframe 1\nkkkk\n....\nr..r\n");
    bool first = true;
    for (const char* path : {"assets/sprites/imp.png", "assets/sprites/imp.pxt", "assets/sprites/imp"}) {
        SCOPED_TRACE(path);
        Ref<Texture> t = Texture::load_or_placeholder(path);
        ASSERT_TRUE(t->has_image());
        EXPECT_EQ(t->get_size(), Vector2(8, 3));
        EXPECT_EQ(t->get_sheet_frame_size(), Vector2(4, 3));
        EXPECT_EQ(t->get_sheet_grid(), Vector2(2, 1));
        // Later paths find the cached texture, already drawn from.
        if (first) {
            // Pixels are made on first use. Reading the size must not trigger that, while
            // get_pixel() below does, which is why only the first round can see the data still
            // pending.
            EXPECT_TRUE(t->get_image()->has_pending_data()) << "its size makes no pixels";
        }
        first = false;
        EXPECT_EQ(t->get_image()->get_pixel(1, 0), Color(1, 0, 0, 1));
    }
    const char* scene = R"({"format": 1,
        "resources": {"imp": {"type": "Texture", "props": {"path": "assets/sprites/imp.png", "size": [64, 64]}}},
        "root": {"name": "Root", "type": "Node2D", "children": [
            {"name": "Imp", "type": "Sprite", "props": {"texture": {"$res": "imp"}, "hframes": 2, "frame": 1}},
            {"name": "Back", "type": "Sprite", "props": {"texture_path": "assets/sprites/imp.png", "hframes": 2,
                                                           "flip_h": true}},
            {"name": "Whole", "type": "Sprite", "props": {"texture_path": "assets/sprites/imp.png"}},
            {"name": "Corner", "type": "Sprite", "props": {"texture_path": "assets/sprites/imp.png", "hframes": 2,
                                                             "centered": false, "offset": [1, 1]}}]}})";
    Ref<PackedScene> packed;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://imp_room", packed, &error), Error::OK) << error;
    Node* room = packed->instance();
    root()->add_child(room);
    // The origin (1, 3) lands on the node, so the frame starts at (-1, -3). The sheet's own size
    // is used, not the 64 x 64 the scene declares.
    EXPECT_EQ(room->get_node_as<Sprite>("Imp")->get_rect(), Rect2(-1, -3, 4, 3)) << "the origin on the node";
    // Flipping mirrors the origin within the frame's width: 4 - 1 = 3, so the frame starts at -3
    // and the same point of the art stays on the node.
    EXPECT_EQ(room->get_node_as<Sprite>("Back")->get_rect(), Rect2(-3, -3, 4, 3)) << "mirrored with the flip";
    // With the default grid the sprite shows all 8 x 3 pixels, which is not the sheet's 4 x 3
    // frame. The origin then does not apply, and the sprite is centred at half its size.
    EXPECT_EQ(room->get_node_as<Sprite>("Whole")->get_rect(), Rect2(-4, -1.5, 8, 3)) << "not one frame: the centre";
    // An uncentred sprite ignores the origin and starts exactly at its offset.
    EXPECT_EQ(room->get_node_as<Sprite>("Corner")->get_rect(), Rect2(1, 1, 4, 3));
}

TEST_F(TextureFiles, BrokenTextSheetIsAnErrorNamingTheLineAndDrawsAPlaceholder) {
    std::filesystem::create_directories(_dir + "/assets");
    write_text("assets/palette.txt", "k #101010\n");
    write_text("assets/sprites/bad.pxt", "size 2 1\nframe\nkx\n");
    LogCapture log;
    Ref<Texture> t = Texture::load_or_placeholder("assets/sprites/bad.png");
    EXPECT_FALSE(t->has_image());
    EXPECT_FALSE(t->is_pixel_sheet());
    EXPECT_TRUE(log.contains("res://assets/sprites/bad.pxt:3: column 2: 'x' is not in the palette"));
}

// ---------------------------------------------------------------- materials

TEST(ShaderMaterialCopy, DuplicateOwnsItsParameters) {
    Ref<ShaderMaterial> shared = Ref<ShaderMaterial>::make();
    shared->set_shader("outline");
    shared->set_shader_param("line_thickness", 1);
    shared->set_shader_param("offsets", Array{Value(1), Value(2)});
    Ref<ShaderMaterial> own = shared->duplicate().cast<ShaderMaterial>();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->get_shader(), "outline");
    // Changing a plain value in the copy must leave the shared material at 1, so one sprite can
    // switch off its outline without affecting the others.
    own->set_shader_param("line_thickness", 0);
    // An array needs its own check, because a shallow copy could leave both materials holding the
    // same list. The push must not reach the shared one, which keeps its 2 entries.
    Array offsets = own->get_shader_param("offsets").to_array();
    offsets.push_back(Value(3));
    EXPECT_EQ(shared->get_shader_param("line_thickness"), Value(1));
    EXPECT_EQ(shared->get_shader_param("offsets").to_array().size(), 2u);
}

} // namespace
} // namespace eng
