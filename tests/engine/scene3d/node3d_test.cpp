// Node3D: turns about the vertical axis, parents composing with children, headings, global
// writes, reparenting, and the 3D vectors that scene files and animations set.

#include "engine/scene3d/node3d.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Tests the transform maths on its own first, then Node3D in a live tree, and last Vector3 as a
// dynamic Value. This helper compares approximately, because turns go through sines and cosines,
// and prints both vectors when they differ. The expected places rest on one convention: forward is
// -z, and a positive turn about the vertical axis goes left, towards -x. A node's global place is
// its local one carried through its Node3D parents, so the tests mostly change one node and read
// another.
void expect_near(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_TRUE(got.is_equal_approx(want)) << what << ": got " << got << ", want " << want;
}

using Node3DTest = TreeFixture;

TEST(Transform3D, TurnsAboutTheVerticalAxisLeftwardsAndBack) {
    struct Case {
        double degrees;
        Vector3 forward; // where -z goes
    };
    // Forward under a turn of t is (-sin t, 0, -cos t), which gives (-1, 0, 0) for 90 degrees. 450
    // is a full turn more and must land on the same place.
    const Case cases[] = {{0, {0, 0, -1}}, {90, {-1, 0, 0}}, {180, {0, 0, 1}}, {-90, {1, 0, 0}}, {450, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        Basis b = Basis::from_rotation_y(deg2rad(c.degrees));
        expect_near(b.xform(Vector3::FORWARD), c.forward, "basis");
        expect_near(Vector3::FORWARD.rotated_y(deg2rad(c.degrees)), c.forward, "vector");
        expect_near(b.xform(Vector3::UP), Vector3::UP, "up stays up");
    }
}

TEST(Transform3D, EulerAnglesRoundTripAndInverseUndoes) {
    const Vector3 angles[] = {{0, 0, 0}, {0.3, -1.2, 0.1}, {-0.7, 2.9, -0.4}, {PI / 2, 0.5, 0}};
    for (Vector3 e : angles) {
        SCOPED_TRACE(testing::Message() << e);
        Basis b = Basis::from_euler(e);
        // Bases are compared rather than angles, since different angles can describe the same
        // turn.
        Basis again = Basis::from_euler(b.get_euler());
        EXPECT_TRUE(again.is_equal_approx(b)) << "rebuilt from its own angles";
        // The uneven scale matters: for a pure turn a transpose would do as the inverse, but here
        // the scale has to be undone too.
        Transform3D t = Transform3D::from_parts({1, 2, 3}, e, {2, 0.5, 1.5});
        Vector3 p(0.25, -4, 7);
        expect_near(t.affine_inverse().xform(t.xform(p)), p, "inverse");
    }
    // A collapsed basis inverts to the identity rather than spreading NaN.
    Transform3D flat({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 0, 0});
    // The first axis has no length, so the determinant is 0 and dividing by it would give
    // infinities or NaN.
    EXPECT_TRUE(flat.affine_inverse().origin.is_finite());
}

TEST_F(Node3DTest, ParentAndChildCompose) {
    auto* parent = make<Node3D>("Parent", root());
    auto* child = make<Node3D>("Child", parent);
    parent->set_translation({10, 0, 0});
    parent->rotate_y_degrees(90);
    child->set_translation({0, 1, -2}); // two units ahead of the parent, one up
    // The parent's turn takes the local (0, 1, -2) to (-2, 1, 0), and its place adds (10, 0, 0).
    expect_near(child->get_global_translation(), {8, 1, 0}, "child ahead of a parent facing -x");
    EXPECT_NEAR(child->get_heading_degrees(), 90, 1e-9);

    // Moving the parent again moves the child: the cached global transform follows.
    parent->set_translation({0, 0, 5});
    // The child's global place was already read before this move, so a stale cache would still
    // answer (8, 1, 0).
    expect_near(child->get_global_translation(), {-2, 1, 5}, "after the parent moved");
    child->rotate_y_degrees(-90);
    EXPECT_NEAR(child->get_heading_degrees(), 0, 1e-9);
    expect_near(child->to_local(child->to_global({1, 2, 3})), {1, 2, 3}, "to_local undoes to_global");

    // A plain node in between starts a new chain of transforms.
    auto* plain = make<Node>("Plain", parent);
    auto* below = make<Node3D>("Below", plain);
    below->set_translation({1, 0, 0});
    // Had the plain node passed the parent's transform on, the turned step would end at (0, 0, 4).
    expect_near(below->get_global_translation(), {1, 0, 0}, "below a plain node");
}

TEST_F(Node3DTest, ADirectionTurnsWithTheHeading) {
    auto* body = make<Node3D>("Body", root());
    auto* head = make<Node3D>("Head", body);
    struct Case {
        double body_degrees, head_degrees;
        Vector3 local, world;
    };
    const Case cases[] = {
        {0, 0, {0, 0, -1}, {0, 0, -1}},
        {90, 0, {0, 0, -1}, {-1, 0, 0}}, // forward after a left turn
        {90, 0, {1, 0, 0}, {0, 0, -1}},  // a step right
        {45, 45, {0, 0, -1}, {-1, 0, 0}}, // the head's heading adds to the body's
        {-30, 0, {0, 3, 0}, {0, 3, 0}},   // up is not turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.body_degrees << " + " << c.head_degrees << ": " << c.local);
        // Rotations are set, not added, so no case inherits the turn of the one before.
        body->set_rotation_degrees({0, c.body_degrees, 0});
        head->set_rotation_degrees({0, c.head_degrees, 0});
        expect_near(head->turned_by_heading(c.local), c.world);
    }
    // Pitch does not change the heading.
    body->set_rotation_degrees({30, 90, 0});
    head->set_rotation_degrees({});
    EXPECT_NEAR(head->get_heading_degrees(), 90, 1e-9);
}

TEST_F(Node3DTest, GlobalWritesAndReparentingKeepTheWorldPlace) {
    auto* a = make<Node3D>("A", root());
    auto* b = make<Node3D>("B", root());
    a->set_translation({5, 0, 0});
    a->rotate_y_degrees(90);
    b->set_translation({0, 0, -3});
    auto* n = make<Node3D>("N", a);
    // The local translation has to be worked back through a's transform: (1, 2, 3) less (5, 0, 0)
    // is (-4, 2, 3), and turning that back by 90 degrees gives (-3, 2, -4).
    n->set_global_translation({1, 2, 3});
    expect_near(n->get_global_translation(), {1, 2, 3}, "global write under a turned parent");
    Transform3D before = n->get_global_transform();
    n->reparent(b);
    EXPECT_EQ(n->get_parent(), b);
    // The whole transform is compared, not only the place. The node faced -x through a's turn
    // alone, so under the unturned b it must carry those 90 degrees itself.
    EXPECT_TRUE(n->get_global_transform().is_equal_approx(before));
    // b stands at z = -3 without a turn, so the local z is 3 - (-3) = 6.
    expect_near(n->get_translation(), {1, 2, 6}, "local to the new parent");

    Node* copy = b->duplicate();
    root()->add_child(copy);
    expect_near(copy->get_node_as<Node3D>("N")->get_translation(), {1, 2, 6}, "a copy keeps its children's places");

    LogCapture log;
    // One bad component refuses the whole vector: the zeros for y and z are not taken over either.
    n->set_translation({NAN, 0, 0});
    expect_near(n->get_translation(), {1, 2, 6}, "a NaN is refused");
    EXPECT_TRUE(log.contains("refused translation"));
}

TEST_F(Node3DTest, HidingHidesEverythingBelow) {
    auto* a = make<Node3D>("A", root());
    auto* plain = make<Node>("Plain", a);
    auto* c = make<Node3D>("C", plain);
    EXPECT_TRUE(c->is_visible_in_tree());
    a->hide();
    // is_visible is the node's own flag and stays as it was; only the in-tree answer looks at the
    // ancestors. That search goes on past a plain node, which does cut the chain of transforms.
    EXPECT_TRUE(c->is_visible());
    EXPECT_FALSE(c->is_visible_in_tree());
}

TEST_F(Node3DTest, SceneFilesAndAnimationTracksSetThreeDVectors) {
    // Both spellings of a vector are covered: a bare array, read by the type of the property, and
    // the tagged form for the scale.
    const char* json = R"({"format": 1, "root": {"name": "Zombie", "type": "Node3D",
        "props": {"translation": [1, 0, -4], "rotation_degrees": [0, 90, 0], "scale": {"$Vector3": [1, 2, 1]}},
        "children": [{"name": "Anim", "type": "AnimationPlayer"}]}})";
    Ref<PackedScene> scene;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(json, "zombie.scene.json", scene, &error), Error::OK) << error;
    auto* z = static_cast<Node3D*>(scene->instance());
    root()->add_child(z);
    expect_near(z->get_translation(), {1, 0, -4}, "translation");
    EXPECT_NEAR(z->get_heading_degrees(), 90, 1e-9);
    expect_near(z->get_scale(), {1, 2, 1}, "scale");

    // Rising out of the ground: one component of the vector, blended.
    Ref<Animation> rise = Ref<Animation>::make();
    rise->set_length(1.0);
    int track = rise->add_track(Animation::TYPE_VALUE);
    // The dot stands for the player's parent, the zombie, not for the player itself. The last part
    // picks y, so x and z must keep the values from the scene file.
    rise->track_set_path(track, NodePath(".:translation:y"));
    rise->track_insert_key(track, 0.0, -2.0);
    rise->track_insert_key(track, 1.0, 0.0);
    int whole = rise->add_track(Animation::TYPE_VALUE);
    rise->track_set_path(whole, NodePath(".:scale"));
    rise->track_insert_key(whole, 0.0, Vector3(0, 0, 0));
    rise->track_insert_key(whole, 1.0, Vector3(2, 2, 2));
    auto* anim = z->get_node_as<AnimationPlayer>("Anim");
    anim->add_animation("reborn", rise);
    anim->play("reborn");
    // The seek applies the tracks at once, with no step of the tree. Half way, y is -2 + 0.5 * 2 =
    // -1 and the scale is half of 2.
    anim->seek(0.5, true);
    expect_near(z->get_translation(), {1, -1, -4}, "half way up");
    expect_near(z->get_scale(), {1, 1, 1}, "scale blended");

    const char* bad = R"({"format": 1, "root": {"name": "Z", "type": "Node3D", "props": {"translation": [1, 0]}}})";
    EXPECT_NE(ResourceLoader::load_scene_from_text(bad, "bad.scene.json", scene, &error), Error::OK);
    // The message must lead to the spot in the data: file, node, property and the form expected
    // there.
    EXPECT_NE(error.find("bad.scene.json: node \"Z\", props.translation: expected [x, y, z]"), std::string::npos)
        << error;
}

TEST(Vector3Value, ComparesHashesPrintsAndTakesItsParts) {
    Value v(Vector3(1, 2.5, -3));
    EXPECT_EQ(v.type(), ValueType::VECTOR3);
    EXPECT_EQ(v.to_string(), "(1, 2.5, -3)");
    EXPECT_EQ(v, Value(Vector3(1, 2.5, -3)));
    EXPECT_NE(v, Value(Vector3(1, 2.5, 3)));
    EXPECT_NE(v, Value(Vector2(1, 2.5))) << "not a 2D vector";
    // Equal values must hash alike, or the dictionary lookup below, made with a separately built
    // key, would miss.
    EXPECT_EQ(v.hash(), Value(Vector3(1, 2.5, -3)).hash());
    EXPECT_FALSE(Value(Vector3()).to_bool());
    Dictionary d;
    d[v] = 1;
    EXPECT_EQ(d.get(Value(Vector3(1, 2.5, -3))), Value(1));
}

} // namespace
} // namespace eng
