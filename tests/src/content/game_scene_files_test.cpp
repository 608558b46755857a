// Every scene under the game's folders loads and instances with the game's classes linked: a
// content error names the file, the node and the field here, before anything runs. And every
// sprite, frame, animation and tile a scene names is drawn: no art stays a placeholder box.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/io/pixel_sheet.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/tile_set.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "engine/scene3d/wall3d.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/ui_elements/_quick_menu_item_status.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Returns paths relative to root with forward slashes, the form the resource loader is given
// below. A folder that does not exist is passed over without an error.
std::vector<std::string> game_scene_files(const fs::path& root) {
    std::vector<std::string> out;
    for (const char* folder : {"src", "stages", "dialogue_events", "tests/rooms"}) {
        std::error_code ec;
        if (!fs::is_directory(root / folder, ec)) continue;
        // The error_code forms keep an unreadable folder from throwing; after an error the walk of
        // that top folder ends and the next one is tried.
        for (auto it = fs::recursive_directory_iterator(root / folder, fs::directory_options::skip_permission_denied, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            const std::string name = it->path().filename().string();
            const std::string suffix = ".scene.json";
            // The strict size test keeps the compare offset from wrapping on short names and
            // leaves out a file called just ".scene.json".
            if (it->is_regular_file(ec) && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    // Directory order is unspecified; sorting makes runs report in the same order everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(GameSceneFiles, EverySceneOfTheGameLoadsAndInstances) {
    const char* source = std::getenv("QV_SOURCE_DIR");
    if (!source) source = QV_SOURCE_DIR;
    ASSERT_EQ(eng::ResourceFS::init(source), eng::Error::OK);
    eng::ResourceLoader::clear_cache();
    const std::vector<std::string> files = game_scene_files(source);
    // Two known files from different folders prove that the search reached them. With a wrong root
    // the list would be empty and the loop below would pass without loading anything.
    EXPECT_NE(std::find(files.begin(), files.end(), "stages/vask/ruins/ruins_entrance.scene.json"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "tests/rooms/test_room.scene.json"), files.end());
    // Taken with the cache empty, so that the comparison at the end starts from the same state.
    const size_t objects = eng::ObjectDB::live_count();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        eng::Ref<eng::PackedScene> scene;
        std::string error;
        EXPECT_EQ(eng::ResourceLoader::load_scene(file, scene, true, &error), eng::Error::OK) << error;
        // Moves on to the next file, so one broken scene does not hide the faults of the others.
        if (!scene) continue;
        eng::Node* node = scene->instance();
        EXPECT_NE(node, nullptr);
        // The instance belongs to the test and is not in a tree, so it is freed here by hand.
        if (node) eng::delete_object(node);
    }
    // Must come before the count: cached resources are still alive and would look like leaks.
    eng::ResourceLoader::clear_cache();
    // Equality shows that loading, instancing and deleting all the scenes left no object behind.
    EXPECT_EQ(eng::ObjectDB::live_count(), objects);
    eng::ResourceFS::shutdown();
}

const char* source_dir() {
    const char* source = std::getenv("QV_SOURCE_DIR");
    return source ? source : QV_SOURCE_DIR;
}

// Whether any pixel of `cell` is not fully transparent.
bool drawn(const eng::Texture& tex, const eng::Rect2& cell) {
    // Without an image there are no pixels to look at, so the answer is no; callers that have a
    // better message for missing art test has_image first.
    if (!tex.has_image()) return false;
    const eng::Image& img = *tex.get_image();
    // Pixels outside the image are skipped, so a region that hangs over the edge is judged by the
    // part inside, and one wholly outside counts as not drawn.
    for (int y = int(cell.position.y); y < int(cell.position.y + cell.size.y); ++y)
        for (int x = int(cell.position.x); x < int(cell.position.x + cell.size.x); ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height() && img.get_pixel(x, y).a > 0) return true;
    return false;
}

// Whether frame `frame` of a sheet shown as `hframes` x `vframes` has anything drawn.
bool drawn_cell(const eng::Texture& tex, int hframes, int vframes, int frame) {
    // The sprite's own check already reports missing art, so answering yes here avoids a second
    // fault for each keyed frame.
    if (!tex.has_image()) return true; // named elsewhere
    const eng::Vector2 size(tex.get_width() / hframes, tex.get_height() / vframes);
    // Frames run row by row: with 4 columns, frame 6 is column 2 of row 1. Both grid counts must
    // be above zero.
    return drawn(tex, eng::Rect2(eng::Vector2((frame % hframes) * size.x, (frame / hframes) * size.y), size));
}

// What is wrong with the art the scene rooted at `root` names, one line a fault.
class ArtCheck {
public:
    // One checker serves one scene file: walk fills the list and faults is read afterwards.
    explicit ArtCheck(const std::string& file) : _file(file) {}
    const std::vector<std::string>& faults() const { return _faults; }

    // Visits the node and then its children, passing root down unchanged so that each fault names
    // a path from the top of the scene. The casts are separate tests rather than a chain, so a
    // node that is of several of these kinds gets all the checks that apply.
    void walk(eng::Node* node, eng::Node* root) {
        const std::string where = eng::cat(_file, ": node \"", root->get_path_to(node).str(), "\"");
        if (auto* s = dynamic_cast<eng::Sprite*>(node)) _sprite(*s, where);
        if (auto* s = dynamic_cast<eng::Sprite3D*>(node)) _sprite3d(*s, where);
        if (auto* w = dynamic_cast<eng::Wall3D*>(node)) _wall(*w, where);
        if (auto* a = dynamic_cast<eng::AnimatedSprite*>(node)) _animated(*a, where);
        // Unlike sprites, particles with no texture at all are a fault, because they still draw.
        if (auto* p = dynamic_cast<eng::CPUParticles2D*>(node)) {
            if (!p->get_texture()) _fault(where, "particles without a texture draw as flat squares");
            else if (!p->get_texture()->has_image())
                _fault(where, eng::cat("particles name art that is not drawn: ", p->get_texture()->get_image_path()));
        }
        if (auto* m = dynamic_cast<eng::TileMap*>(node)) _tiles(*m, where);
        if (auto* player = dynamic_cast<eng::AnimationPlayer*>(node)) _keys(*player, where);
        for (eng::Node* child : node->get_children()) walk(child, root);
    }

private:
    void _fault(const std::string& where, const std::string& what) { _faults.push_back(where + ": " + what); }

    // A sprite without a texture is accepted, since a script may set one later. Missing art
    // returns at once, because its grid would mean nothing.
    void _sprite(const eng::Sprite& s, const std::string& where) {
        const eng::Ref<eng::Texture>& tex = s.get_texture();
        if (!tex) return;
        if (!tex->has_image()) return _fault(where, eng::cat("names art that is not drawn: ", s.get_texture_path()));
        // The sprite and the sheet must agree on both counts: a sheet drawn as 4 x 2 and shown as
        // 8 x 1 has eight frames either way but is cut in the wrong places. Sprites that show a
        // region do not cut by the grid and are exempt.
        if (tex->is_pixel_sheet() && !s.is_region_enabled() &&
            tex->get_sheet_grid() != eng::Vector2(s.get_hframes(), s.get_vframes()))
            _fault(where, eng::cat("shows a ", s.get_hframes(), " x ", s.get_vframes(), " grid of a sheet drawn as ",
                                   tex->get_sheet_grid().x, " x ", tex->get_sheet_grid().y));
    }

    void _sprite3d(const eng::Sprite3D& s, const std::string& where) {
        const eng::Ref<eng::Texture>& tex = s.get_texture();
        if (!tex) return;
        if (!tex->has_image()) return _fault(where, eng::cat("names art that is not drawn: ", s.get_texture_path()));
        if (tex->is_pixel_sheet() && tex->get_sheet_grid() != eng::Vector2(s.get_hframes(), s.get_vframes()))
            _fault(where, eng::cat("shows a ", s.get_hframes(), " x ", s.get_vframes(), " grid of a sheet drawn as ",
                                   tex->get_sheet_grid().x, " x ", tex->get_sheet_grid().y));
    }

    void _wall(const eng::Wall3D& w, const std::string& where) {
        const eng::Ref<eng::Texture>& tex = w.get_texture();
        if (!tex) return;
        if (!tex->has_image()) return _fault(where, eng::cat("names art that is not drawn: ", w.get_texture_path()));
        // A region of zero size stands for the whole texture, as it does for the frames and tiles
        // below.
        const eng::Rect2 region = w.get_region_rect().size == eng::Vector2() ? eng::Rect2(eng::Vector2(), tex->get_size()) : w.get_region_rect();
        if (!drawn(*tex, region)) _fault(where, eng::cat("shows nothing drawn at ", region, " of ", w.get_texture_path()));
    }

    void _animated(const eng::AnimatedSprite& a, const std::string& where) {
        const eng::Ref<eng::SpriteFrames>& frames = a.get_sprite_frames();
        if (!frames) return;
        // Reported without returning, so the frames of the animations that do exist are still
        // checked.
        if (!frames->has_animation(a.get_animation())) _fault(where, eng::cat("plays no animation \"", a.get_animation(), "\""));
        // Goes through all the animations of the set, not just the one the node starts with.
        for (const std::string& anim : frames->get_animation_names())
            for (int i = 0; i < frames->get_frame_count(anim); ++i) {
                eng::Ref<eng::Texture> tex = frames->get_frame(anim, i);
                if (tex && !drawn(*tex, frames->get_frame_region(anim, i).size == eng::Vector2() ?
                                            eng::Rect2(eng::Vector2(), tex->get_size()) : frames->get_frame_region(anim, i)))
                    _fault(where, eng::cat("animation \"", anim, "\" frame ", i, " is not drawn"));
            }
    }

    void _tiles(const eng::TileMap& map, const std::string& where) {
        const eng::Ref<eng::TileSet>& set = map.get_tileset();
        if (!set) return;
        // Checks the tiles the set defines, whether or not this map places them.
        for (int id : set->get_tile_ids()) {
            eng::Ref<eng::Texture> tex = set->tile_get_texture(id);
            if (!tex) continue; // a helper layer that never shows
            eng::Rect2 region = set->tile_get_region(id);
            if (region.size == eng::Vector2()) region = eng::Rect2(eng::Vector2(), tex->get_size());
            if (!drawn(*tex, region)) _fault(where, eng::cat("tile ", id, " shows nothing drawn at ", region, " of ", tex->get_image_path()));
        }
    }

    // Every frame an animation keys on a sprite is a cell the sheet draws; every animation keyed
    // on an animated sprite is one its frames have.
    void _keys(eng::AnimationPlayer& player, const std::string& where) {
        // Track paths are resolved from the player's root node, not from the player itself, so the
        // targets may lie anywhere around it.
        eng::Node* base = player.get_root_node();
        if (!base) return;
        for (const eng::StringName& name : player.get_animation_list()) {
            eng::Ref<eng::Animation> anim = player.get_animation(name);
            // The null test sits in the loop condition, so a listed name without an animation is
            // passed over.
            for (int64_t t = 0; anim && t < anim->get_track_count(); ++t) {
                if (anim->track_get_type(t) != eng::Animation::TYPE_VALUE) continue;
                const eng::NodePath path = anim->track_get_path(t);
                // A track path such as "Sprite:frame" splits into the property "frame" here and
                // the node path "Sprite" on the next line.
                const std::string prop = path.get_concatenated_subnames();
                eng::Node* target = base->get_node_or_null(path.get_as_node_path());
                // A track whose node is not in this scene is skipped and not reported.
                for (int64_t k = 0; target && k < anim->track_get_key_count(t); ++k) {
                    const eng::Value v = anim->track_get_key_value(t, k);
                    const std::string at = eng::cat("animation \"", name.str(), "\" keys ", path.str(), " = ", v.to_string());
                    // Generic so that one body serves both Sprite and Sprite3D. It dereferences
                    // the texture, so the callers test that first.
                    const auto frame_key = [&](const auto* s) {
                        const int frame = int(v.to_int());
                        // The range comes before the pixels: a frame past the end has no cell, and
                        // its message should say so instead of calling it undrawn.
                        if (frame < 0 || frame >= s->get_frame_count()) _fault(where, at + ", beyond the sheet");
                        else if (!drawn_cell(*s->get_texture(), s->get_hframes(), s->get_vframes(), frame))
                            _fault(where, at + ", a frame not drawn");
                    };
                    if (auto* s = dynamic_cast<eng::Sprite*>(target); s && prop == "frame" && s->get_texture()) frame_key(s);
                    if (auto* s = dynamic_cast<eng::Sprite3D*>(target); s && prop == "frame" && s->get_texture()) frame_key(s);
                    // Here the keyed value is an animation's name, checked against the frames the
                    // target holds now.
                    if (auto* a = dynamic_cast<eng::AnimatedSprite*>(target);
                        a && prop == "animation" && a->get_sprite_frames() && !a->get_sprite_frames()->has_animation(v.to_string()))
                        _fault(where, at + ", an animation its frames lack");
                }
            }
        }
    }

    std::string _file;
    std::vector<std::string> _faults;
};

TEST(GameSceneFiles, EverySpriteFrameAnimationAndTileAGameSceneNamesIsDrawn) {
    ASSERT_EQ(eng::ResourceFS::init(source_dir()), eng::Error::OK);
    eng::ResourceLoader::clear_cache();
    size_t checked = 0;
    for (const std::string& file : game_scene_files(source_dir())) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(file);
        eng::Node* node = scene ? scene->instance() : nullptr;
        // Skipping also keeps the scene out of checked, so many scenes failing to load would show
        // in the floor below.
        if (!node) continue; // the test above names it
        ArtCheck check(file);
        check.walk(node, node);
        // Adds one failure per fault, so a single run lists everything to be drawn.
        for (const std::string& fault : check.faults()) ADD_FAILURE() << fault;
        eng::delete_object(node);
        ++checked;
    }
    // Guards against an empty search or a general loading failure, either of which would leave no
    // faults to report.
    EXPECT_GT(checked, 20u);
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
}

// A sheet nothing names yet still reads: a fault in any of them fails here with its line.
TEST(GameSceneFiles, EverySheetUnderAssetsReads) {
    ASSERT_EQ(eng::ResourceFS::init(source_dir()), eng::Error::OK);
    const fs::path root(source_dir());
    size_t sheets = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / "assets", ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // continue still runs the increment in the loop header, so an error here cannot repeat the
        // same entry forever.
        if (ec || it->path().extension() != ".pxt") continue;
        const std::string path = fs::relative(it->path(), root, ec).generic_string();
        eng::PixelSheet sheet;
        std::string error;
        // Read directly as sheets and not through a scene, with the reader's own error text added
        // to the failure.
        EXPECT_EQ(eng::load_pixel_sheet(path, sheet, error), eng::Error::OK) << error;
        ++sheets;
    }
    EXPECT_GT(sheets, 30u);
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// Counts the node itself as well as all below it; dynamic_cast lets derived classes count too.
size_t count_timed_uses(eng::Node* node) {
    size_t n = dynamic_cast<QuickMenuItemStatus*>(node) ? 1 : 0;
    for (eng::Node* c : node->get_children()) n += count_timed_uses(c);
    return n;
}

// Keeps descending below a scenario it has found, so one nested inside another is listed as well.
// The pointers are borrowed from the scene and are valid until it is deleted.
void find_scenarios(eng::Node* node, std::vector<GScenario*>& out) {
    if (auto* s = dynamic_cast<GScenario*>(node)) out.push_back(s);
    for (eng::Node* c : node->get_children()) find_scenarios(c, out);
}

// The heroine's controller cancels a timed use through the scenario: a room without the node
// (or with two) would leave a hit that should cancel it doing nothing.
TEST(GameSceneFiles, EveryRoomScenarioHoldsExactlyOneTimedUse) {
    ASSERT_EQ(eng::ResourceFS::init(source_dir()), eng::Error::OK);
    eng::ResourceLoader::clear_cache();
    size_t scenarios = 0;
    for (const std::string& file : game_scene_files(source_dir())) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(file);
        eng::Node* node = scene ? scene->instance() : nullptr;
        // Scenes that do not load are reported by the first test of this suite.
        if (!node) continue;
        std::vector<GScenario*> found;
        find_scenarios(node, found);
        for (GScenario* s : found) {
            ++scenarios;
            // Counted beneath the scenario and not over the whole scene, so a node placed
            // elsewhere in the room does not satisfy it.
            EXPECT_EQ(count_timed_uses(s), 1u) << file;
            // The count alone does not prove that the node can be reached: the % lookup also needs
            // it to be marked as unique under this name.
            eng::Node* unique = s->get_node_or_null("%QuickMenuItemStatus");
            EXPECT_TRUE(dynamic_cast<QuickMenuItemStatus*>(unique)) << file << ": not reached by its unique name";
        }
        // Ends the life of the nodes in found, which is declared inside the loop and not used
        // after this.
        eng::delete_object(node);
    }
    // Files without a scenario pass through silently, so this floor fails the test if the search
    // stops finding scenarios at all.
    EXPECT_GE(scenarios, 9u);
    eng::ResourceLoader::clear_cache();
    eng::ResourceFS::shutdown();
}

} // namespace
} // namespace qv
