// 3D scenes in scene files: every node of the layer loads with its fields, and bad sizes and
// fields of view are refused naming the file, the node and the field, with nothing built.

#include <gtest/gtest.h>

#include <string>

#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene3d/audio_stream_player3d.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/collision_shape3d.hpp"
#include "engine/scene3d/kinematic_body3d.hpp"
#include "engine/scene3d/ray_cast3d.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "engine/scene3d/wall3d.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using Scene3DFilesTest = TreeFixture;

// The numbers here are the ones the first test expects back, so a change to either needs the other
// changed too. Two nodes are named Shape, one under Wall and one under Player, which is why the
// test reaches nodes by path. The player's "shape": 2 is the capsule.
const char* ARENA = R"({"format": 1, "root": {"name": "Arena", "type": "Node3D", "children": [
  {"name": "Wall", "type": "StaticBody3D", "props": {"translation": [0, 0, -6], "collision_layer": 1}, "children": [
    {"name": "Face", "type": "Wall3D", "props": {"size": [12, 2], "texture_path": "assets/sprites/golden/wall.png"}},
    {"name": "Shape", "type": "CollisionShape3D", "props": {"extents": [6, 1, 0.1], "translation": [0, 1, 0]}}]},
  {"name": "Player", "type": "KinematicBody3D", "props": {"collision_mask": 3, "safe_margin": 0.002}, "children": [
    {"name": "Shape", "type": "CollisionShape3D", "props": {"shape": 2, "radius": 0.4, "height": 1.0}},
    {"name": "Camera", "type": "Camera3D", "props": {"translation": [0, 1.5, 0], "fov": 65, "current": true,
       "floor_color": "#404040", "ceiling_color": "#202030"}},
    {"name": "RayCast", "type": "RayCast3D", "props": {"enabled": true, "cast_to": [0, 0, -30], "collision_mask": 2}}]},
  {"name": "Torch", "type": "Sprite3D", "props": {"translation": [2, 0, -5], "texture_path": "assets/sprites/golden/torch.png",
     "hframes": 4, "frame": 2, "pixel_size": 0.05, "modulate": [1, 0.9, 0.8]}},
  {"name": "Moan", "type": "AudioStreamPlayer3D", "props": {"stream": "assets/sfx/golden/moan.ogg", "unit_size": 2,
     "max_distance": 40}}
]}})";

// Loads ARENA from text, instances it under a viewport and reads the fields back through the
// nodes' getters, so parsing, building and entering the tree are covered together.
TEST_F(Scene3DFilesTest, EveryNodeOfTheLayerLoadsWithItsFields) {
    Ref<PackedScene> scene;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(ARENA, "arena.scene.json", scene, &error), Error::OK) << error;
    // The old tree goes before the new one is made. Assigning straight over it would construct the
    // second SceneTree while the first was still alive.
    tree.reset();
    // The root is a Viewport, which makes the static_cast to Viewport in the current-camera check
    // below valid.
    tree = std::make_unique<SceneTree>(new Viewport());
    Node* arena = scene->instance();
    root()->add_child(arena);
    auto* shape = arena->get_node_as<CollisionShape3D>("Player/Shape");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->get_shape(), CollisionShape3D::SHAPE_CAPSULE);
    EXPECT_EQ(arena->get_node_as<Wall3D>("Wall/Face")->get_size(), Vector2(12, 2));
    // The file's "current": true must do two things: set the camera's own flag, and make the
    // viewport it was added under name it as its current camera.
    auto* camera = arena->get_node_as<Camera3D>("Player/Camera");
    EXPECT_TRUE(camera->is_current());
    EXPECT_EQ(Camera3D::get_current(static_cast<Viewport*>(root())), camera);
    EXPECT_EQ(camera->get_fov(), 65);
    EXPECT_EQ(arena->get_node_as<RayCast3D>("Player/RayCast")->get_cast_to(), Vector3(0, 0, -30));
    EXPECT_EQ(arena->get_node_as<Sprite3D>("Torch")->get_frame(), 2);
    EXPECT_EQ(arena->get_node_as<AudioStreamPlayer3D>("Moan")->get_unit_size(), 2);
    // The comparison is exact, so the margin has to come through at full precision: 0.002 squeezed
    // into a float would no longer equal the double written here.
    EXPECT_EQ(arena->get_node_as<KinematicBody3D>("Player")->get_safe_margin(), 0.002);
}

// Each row is loaded on its own and must fail with an error naming the file and the row's
// fragment, leave the scene reference empty and leave no object behind.
TEST_F(Scene3DFilesTest, BadSizesAndFieldsOfViewAreRefusedWithTheNodeAndField) {
    // Pastes both arguments into the text as they are: the type without quotes, the props as a
    // whole JSON object. The closing "}]}}" ends Thing, the children list, the root and the
    // document. The one child is named Thing, hence "Arena/Thing" in the messages.
    auto scene_with = [](const std::string& type, const std::string& props) {
        return R"({"format": 1, "root": {"name": "Arena", "type": "Node3D", "children": [
            {"name": "Thing", "type": ")" + type + R"(", "props": )" + props + "}]}}";
    };
    // The json is an owned string because scene_with builds it at run time. The message is a
    // fragment to be found in the error, not the whole error.
    struct Case {
        const char* what;
        std::string json;
        const char* message;
    };
    // For the field of view, 0.5 and 180 lie just outside the accepted range of 1 to 179, whose
    // ends are tried after this table.
    const Case cases[] = {
        {"a flat box", scene_with("CollisionShape3D", R"({"extents": [1, 0, 1]})"),
         "node \"Arena/Thing\", props.extents: a box's extents must be above 0 on every axis, got (1, 0, 1)"},
        {"a box inside out", scene_with("CollisionShape3D", R"({"extents": [-1, 1, 1]})"), "props.extents: a box's extents"},
        {"no radius", scene_with("CollisionShape3D", R"({"shape": 1, "radius": 0})"),
         "node \"Arena/Thing\", props.radius: a shape's size must be above 0, got 0"},
        {"a negative height", scene_with("CollisionShape3D", R"({"shape": 2, "height": -0.5})"),
         "props.height: a shape's size must be above 0, got -0.5"},
        {"an unknown shape kind", scene_with("CollisionShape3D", R"({"shape": 3})"),
         "props.shape: shape must be 0 (box), 1 (cylinder) or 2 (capsule), got 3"},
        {"a wall of no width", scene_with("Wall3D", R"({"size": [0, 2]})"),
         "props.size: a wall's size must be above 0 both ways, got (0, 2)"},
        {"a camera seeing nothing", scene_with("Camera3D", R"({"fov": 0.5})"),
         "node \"Arena/Thing\", props.fov: fov must be between 1 and 179 degrees, got 0.5"},
        {"a camera seeing all round", scene_with("Camera3D", R"({"fov": 180})"),
         "props.fov: fov must be between 1 and 179 degrees, got 180"},
        {"a field of view that is no number", scene_with("Camera3D", R"({"fov": "wide"})"),
         "props.fov: expected a number, got \"wide\""},
        {"an unknown 3D type", scene_with("Box3D", R"({})"), "node \"Arena/Thing\": unknown type \"Box3D\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted afresh for each row, before its load, so objects left by one row could not be
        // blamed on the next.
        size_t objects = ObjectDB::live_count();
        Ref<PackedScene> scene;
        std::string error;
        // Which error code comes back is left open; what is pinned down is the text of the
        // message.
        EXPECT_NE(ResourceLoader::load_scene_from_text(c.json, "res://tests/rooms/arena.scene.json", scene, &error),
                  Error::OK);
        EXPECT_FALSE(scene.is_valid());
        EXPECT_NE(error.find("res://tests/rooms/arena.scene.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(ObjectDB::live_count(), objects) << "nothing is built";
    }
    // The edges of the range are fine.
    for (const char* fov : {"1", "179"}) {
        // Both ends belong to the range, so a check written with "less than or equal to 1" would
        // fail here.
        Ref<PackedScene> scene;
        std::string error;
        // The std::string around the first piece is needed, since two plain character pointers
        // cannot be joined with +. For "179" the props become {"fov": 179}.
        EXPECT_EQ(ResourceLoader::load_scene_from_text(scene_with("Camera3D", std::string(R"({"fov": )") + fov + "}"),
                                                       "ok.scene.json", scene, &error),
                  Error::OK)
            << error;
    }
}

} // namespace
} // namespace eng
