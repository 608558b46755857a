/*
 * Simulates rigid bodies with Box2D inside a scene whose other colliders live in the engine's own
 * physics space. On a physics step, _step copies the non-rigid objects, then the rigid bodies,
 * then the nearby pieces of tile maps into a b2World, advances it, writes the moved bodies back to
 * their nodes and compares contacts with those of the step before. Each b2Body belongs to an Owner
 * and each fixture points at a ShapeTag, which is how the contact callbacks get from Box2D back to
 * layers, shape indices and one-way settings. Signals are only queued during the step and go out
 * later from _post. Nodes work in pixels and Box2D in metres, so lengths are divided by PPM on the
 * way in.
 */
#include "engine/physics/box2d_world.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/physics/box2d_internal.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/physics/rigid_body2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/tile_map.hpp"

namespace eng {

ENG_REGISTER_CLASS(Box2DWorld);

namespace box2d {

namespace {
// Taking the rotation out of a transform leaves rounding noise in the basis. Without this
// tolerance a node that merely turns could look reshaped and have its fixtures rebuilt.
constexpr double BASIS_EPSILON = 1e-9;

// Adds a convex outline, in metres and in the body's own frame, as one or more polygon fixtures.
// The hull is welded, checked for area and then cut up; an outline that shrinks to a point or a
// line adds nothing.
void add_polygon(b2Body* body, const std::vector<Vector2>& outline, float radius, const b2FixtureDef& base) {
    // Our own clean-up first: Box2D quietly swaps a polygon it cannot use for a 2 m box.
    std::vector<Vector2> hull = geometry::convex_hull(outline);
    std::vector<Vector2> pts;
    // Corners closer than Box2D's own slop are merged. The loop compares neighbours, and the one
    // after it closes the ring by comparing the last corner with the first.
    const double weld = double(b2_linearSlop);
    for (Vector2 p : hull)
        if (pts.empty() || (p - pts.back()).length() > weld) pts.push_back(p);
    while (pts.size() > 1 && (pts.front() - pts.back()).length() <= weld) pts.pop_back();
    if (pts.size() < 3 || std::abs(geometry::signed_area2(pts)) < weld * weld * 2.0) return;

    // Box2D takes up to 8 corners: cut bigger outlines into a fan from the first corner.
    size_t start = 1;
    // Each piece takes corner 0 and up to seven more. With 12 corners the first piece is 0 and 1
    // to 7 and the second is 0 and 7 to 11, where start reaches the last index and the loop ends.
    while (start + 1 < pts.size()) {
        size_t end = std::min(start + size_t(b2_maxPolygonVertices) - 2, pts.size() - 1);
        b2Vec2 v[b2_maxPolygonVertices];
        int32 count = 0;
        v[count++] = {float(pts[0].x), float(pts[0].y)};
        for (size_t i = start; i <= end; ++i) v[count++] = {float(pts[i].x), float(pts[i].y)};
        b2PolygonShape poly;
        poly.Set(v, count);
        // A rounded shape gets a thicker skin instead of extra corners, never thinner than Box2D's
        // default one.
        if (radius > 0.0f) poly.m_radius = std::max(radius, float(b2_polygonRadius));
        b2FixtureDef fd = base;
        // CreateFixture clones the shape, so pointing at a local polygon is fine.
        fd.shape = &poly;
        body->CreateFixture(&fd);
        // The next piece starts at the corner this one ended on, so the two share an edge and
        // leave no gap.
        start = end;
    }
}

void add_circle(b2Body* body, b2Vec2 centre, float radius, const b2FixtureDef& base) {
    // Written as a negated test so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0.0f)) return;
    b2CircleShape circle;
    circle.m_p = centre;
    circle.m_radius = radius;
    b2FixtureDef fd = base;
    fd.shape = &circle;
    body->CreateFixture(&fd);
}
} // namespace

// Fills out with one key for each usable shape of the object. The sync methods compare this list
// with the one the fixtures were built from, so whatever should trigger a rebuild has to be part
// of the key.
void collect_object_shapes(const CollisionObject2D* object, std::vector<Owner::ShapeKey>& out) {
    out.clear();
    int64_t index = 0;
    for (Node* child : object->get_children()) {
        if (auto* cs = dynamic_cast<CollisionShape2D*>(child)) {
            // The index is taken before the shape is checked, so disabled or empty shapes still
            // use up a number. With three shapes and the middle one disabled, the keys carry 0 and
            // 2, and reported indices don't shift when it is switched on.
            int64_t i = index++;
            const Shape2D* shape = cs->get_shape().get();
            if (cs->is_disabled() || !shape || shape->get_core().points.empty()) continue;
            // The version catches an edit made inside the same Shape2D object, which the pointer
            // alone would not show.
            out.push_back({cs->get_instance_id(), shape, shape->get_version(), cs->get_transform(), i,
                           cs->is_one_way_collision_enabled(), cs->get_one_way_collision_margin()});
        } else if (auto* poly = dynamic_cast<CollisionPolygon2D*>(child)) {
            for (const Ref<Shape2D>& part : poly->get_parts()) {
                // Each convex part of a polygon has its own index: after one plain shape, a
                // polygon of three parts takes 1, 2 and 3.
                int64_t i = index++;
                if (poly->is_disabled() || !part || part->get_core().points.empty()) continue;
                out.push_back({poly->get_instance_id(), part.get(), part->get_version(), poly->get_transform(), i,
                               poly->is_one_way_collision_enabled(), poly->get_one_way_collision_margin()});
            }
        }
    }
}

// Splits a global transform into what a b2Body can hold, position and angle, and a remaining basis
// with scale, skew and mirroring that must be baked into the fixtures. A node turned 90 degrees
// and scaled by 2 gives an angle of pi/2 and a basis with axes (2, 0) and (0, 2).
Frame frame_of(const Transform2D& global) {
    Frame f;
    f.origin = global.origin;
    f.angle = std::atan2(global.x.y, global.x.x);
    f.basis = Transform2D(-f.angle, {}) * Transform2D(global.x, global.y, {});
    return f;
}

bool same_basis(const Transform2D& a, const Transform2D& b) {
    return std::abs(a.x.x - b.x.x) <= BASIS_EPSILON && std::abs(a.x.y - b.x.y) <= BASIS_EPSILON &&
           std::abs(a.y.x - b.y.x) <= BASIS_EPSILON && std::abs(a.y.y - b.y.y) <= BASIS_EPSILON;
}

// Turns one shape core into fixtures according to its number of points: one is a circle, two a
// segment or capsule, more a convex polygon. The radius rounds whichever of these it is.
void add_shape_fixtures(b2Body* body, const ShapeCore& core, const Transform2D& xform, const b2FixtureDef& base) {
    size_t n = core.points.size();
    if (n == 0) return;
    // A circle can't become an ellipse here, so the longer axis decides: a radius of 10 px under a
    // scale of (2, 1) becomes 20 px.
    double scale = std::max(xform.x.length(), xform.y.length());
    float radius = float(core.radius * scale / PPM);
    std::vector<Vector2> pts;
    pts.reserve(n);
    for (Vector2 p : core.points) pts.push_back(xform.xform(p) / PPM);
    if (n == 1) {
        add_circle(body, {float(pts[0].x), float(pts[0].y)}, radius, base);
        return;
    }
    if (n == 2) {
        b2Vec2 a(float(pts[0].x), float(pts[0].y)), b(float(pts[1].x), float(pts[1].y));
        b2Vec2 d = b - a;
        float length = d.Length();
        if (radius > 0.0f) {
            // A capsule: a box between two round ends.
            if (length <= b2_linearSlop) {
                add_circle(body, 0.5f * (a + b), radius, base);
                return;
            }
            // This is the segment turned by 90 degrees and scaled to the radius. For d = (4, 0)
            // and radius 1 it is 0.25 * (0, 4) = (0, 1), so the box reaches one metre to either
            // side.
            b2Vec2 side = (radius / length) * b2Vec2(-d.y, d.x);
            add_polygon(body, {pts[0] + Vector2(side.x, side.y), pts[1] + Vector2(side.x, side.y),
                               pts[1] - Vector2(side.x, side.y), pts[0] - Vector2(side.x, side.y)},
                        0.0f, base);
            add_circle(body, a, radius, base);
            add_circle(body, b, radius, base);
            return;
        }
        // A segment without radius or length has nothing to collide with.
        if (length <= b2_linearSlop) return;
        b2EdgeShape edge;
        // Two-sided, so the edge stops bodies from both directions whatever the order of its
        // points.
        edge.SetTwoSided(a, b);
        b2FixtureDef fd = base;
        fd.shape = &edge;
        body->CreateFixture(&fd);
        return;
    }
    add_polygon(body, pts, radius, base);
}

// Rebuilds the fixtures from owner.shape_keys, which the caller must have updated, using the
// friction and bounce already stored in the owner. On a dynamic body apply_mass has to follow,
// because Box2D recomputes the mass as fixtures come and go.
void build_object_fixtures(Owner& owner, const Transform2D& basis, float density) {
    // The fixtures hold raw pointers to the tags, so they must go before the tags are freed.
    destroy_fixtures(owner.body);
    owner.tags.clear();
    for (const Owner::ShapeKey& key : owner.shape_keys) {
        Transform2D xform = basis * key.local;
        // Held by unique_ptr so the address given to Box2D stays valid while the tags vector
        // grows.
        auto tag = std::make_unique<ShapeTag>();
        tag->owner = &owner;
        tag->shape_index = key.index;
        tag->one_way = key.one_way;
        tag->one_way_margin = key.one_way_margin / PPM;
        // Up is the shape's own negative y axis in the body's frame. BeginContact turns it by the
        // body's angle, so a rotated platform stays solid on its own top side.
        Vector2 up = (-xform.y).normalized();
        tag->local_up = {float(up.x), float(up.y)};
        b2FixtureDef fd;
        fd.friction = float(owner.friction);
        fd.restitution = float(owner.bounce);
        fd.density = density;
        fd.userData.pointer = reinterpret_cast<uintptr_t>(tag.get());
        add_shape_fixtures(owner.body, key.shape->get_core(), xform, fd);
        owner.tags.push_back(std::move(tag));
    }
    owner.built_basis = basis;
    owner.built = true;
}

void destroy_fixtures(b2Body* body) {
    while (b2Fixture* f = body->GetFixtureList()) body->DestroyFixture(f);
}

// Gives the body exactly the requested mass, spread as if its shapes had equal density. Box2D's
// own figure depends on area, so this is needed again after anything that makes it recompute the
// mass.
void apply_mass(b2Body* body, double mass) {
    if (body->GetType() != b2_dynamicBody) return;
    float total = 0.0f, inertia = 0.0f;
    b2Vec2 centre(0.0f, 0.0f);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        // At unit density the masses serve as weights. Shapes of mass 3 at x = 0 and 1 at x = 4
        // put the centre at x = 1.
        f->GetShape()->ComputeMass(&md, 1.0f);
        total += md.mass;
        centre += md.mass * md.center;
        inertia += md.I;
    }
    b2MassData out;
    out.mass = float(mass);
    out.center = total > 0.0f ? (1.0f / total) * centre : b2Vec2(0.0f, 0.0f);
    // Both the sum and SetMassData measure inertia about the body's origin, so scaling is enough:
    // with a total of 4 and a wanted mass of 8 it doubles. A body with only edges or no shapes has
    // a total of 0 and gets no inertia, so contacts can't turn it.
    out.I = total > 0.0f ? inertia * float(mass) / total : 0.0f;
    body->SetMassData(&out);
}

// SetTransform does not wake the neighbours. Without this a sleeping body would hang in the air
// after its support was moved away.
void wake_touching(b2Body* body) {
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) e->other->SetAwake(true);
}

} // namespace box2d

// ---------------------------------------------------------------- the world

using box2d::from_b2;
using box2d::Owner;
using box2d::OwnerKind;
using box2d::ShapeTag;
using box2d::to_b2;

namespace {

constexpr double PPM = Box2DWorld::PIXELS_PER_METRE;
// A one-way shape holds only contacts whose normal is within 45 degrees of its solid side.
constexpr float ONE_WAY_COS = 0.7071f;
// A node that jumps further than this in one step is put there, not swept there.
constexpr double MAX_FOLLOW = 64.0;   // px per step
constexpr uint64_t CHUNK_KEEP = 120;  // steps a chunk stays mirrored after nothing needs it
constexpr double FIRST_REACH = 64.0;  // px: how far tile shapes are assumed to reach at first
// Equal to a block of 32 by 32 chunks. gather_needed tests it before listing any, so one huge body
// can't flood the list.
constexpr int64_t MAX_CHUNKS_PER_BODY = 1024;

// A static inside a function is built on first use, so it doesn't depend on the order in which
// globals start up. A world copies the value when it is made; later changes reach only later
// worlds.
Vector2& default_gravity() {
    static Vector2 g(0.0, Box2DWorld::DEFAULT_GRAVITY);
    return g;
}

// Callers keep ids and look the object up when they need it. The result is also null when the
// object is of another type, so it has to be checked.
template <class T>
T* live(ObjectID id) {
    return dynamic_cast<T*>(ObjectDB::get(id));
}

ShapeTag* tag_of(b2Fixture* f) { return reinterpret_cast<ShapeTag*>(f->GetUserData().pointer); }

b2BodyType type_of(RigidBody2D::Mode mode) {
    switch (mode) {
    case RigidBody2D::MODE_STATIC: return b2_staticBody;
    case RigidBody2D::MODE_KINEMATIC: return b2_kinematicBody;
    // Rigid and character modes both end up here; they differ in whether the rotation is fixed,
    // not in the body type.
    default: return b2_dynamicBody;
    }
}

// Floor rather than truncation keeps chunks the same size around zero: half a chunk to the left of
// the origin is chunk -1, not 0. The clamp keeps the result within the 32 bits that chunk_key has
// for it.
int64_t chunk_of(double v) {
    v = std::clamp(std::floor(v / Box2DWorld::CHUNK_SIZE), -double(1 << 30), double(1 << 30));
    return int64_t(v);
}
// x fills the upper half and y the lower. The step through uint32_t stops a negative y from
// spreading its sign bits over x: (-1, 2) gives 0xFFFFFFFF00000002.
uint64_t chunk_key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }

void set_material(Owner& o, double friction, double bounce) {
    if (o.friction == friction && o.bounce == bounce) return;
    o.friction = friction;
    o.bounce = bounce;
    // Before the first step there is no body yet; the stored values are used when the fixtures are
    // built.
    if (!o.body) return;
    for (b2Fixture* f = o.body->GetFixtureList(); f; f = f->GetNext()) {
        f->SetFriction(float(friction));
        f->SetRestitution(float(bounce));
    }
    // A contact keeps the friction and bounce mixed when it began. It has to be reset after the
    // fixtures have changed, as the reset mixes their current values.
    for (b2ContactEdge* e = o.body->GetContactList(); e; e = e->next) {
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
    }
}

// Marks current contacts for another ShouldCollide and has the fixtures paired afresh, so pairs
// refused earlier get a new chance. Both take effect in the next world step.
void refilter(Owner& o) {
    if (!o.body) return;
    for (b2Fixture* f = o.body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// Layer, mask and exceptions; a change makes Box2D ask the filter again.
void set_filter(Owner& o, uint32_t layer, uint32_t mask, const std::vector<ObjectID>& exceptions) {
    // The sync methods call this on every step, so an unchanged filter must cost no more than the
    // comparison.
    if (o.layer == layer && o.mask == mask && o.exceptions == exceptions) return;
    o.layer = layer;
    o.mask = mask;
    o.exceptions = exceptions;
    refilter(o);
}

bool lists(const std::vector<ObjectID>& list, ObjectID id) { return std::find(list.begin(), list.end(), id) != list.end(); }

} // namespace

// Holds the b2World and everything mirrored into it, and serves as its contact filter and
// listener. Rigid bodies, objects and chunks all use Owner, so the callbacks can treat them alike
// and look at the kind where it matters.
struct Box2DWorld::Impl : public b2ContactFilter, public b2ContactListener {
    struct Chunk {
        std::unique_ptr<Owner> owner;
        // The last step in which a rigid body was near enough to need this chunk.
        uint64_t needed_step = 0;
    };
    // One provider of static shapes, such as a tile map, cut into square chunks that are mirrored
    // only near moving bodies. Node and source pointer together identify it.
    struct Source {
        ObjectID node;
        CollisionSource* source = nullptr;
        // Shared by all chunks of the source, so a body touching two neighbouring chunks is
        // reported as touching one thing.
        uint64_t order = 0;
        uint64_t version = 0;
        uint32_t layer = 0;
        uint32_t mask = 0;
        double friction = 1.0;
        double bounce = 0.0;
        // Tells "not read yet" from a real version 0, so the first sync always takes over the
        // source's settings.
        bool have_version = false;
        uint64_t seen_step = 0;
        // Half the diagonal, with radius, of the largest shape met so far. It only grows.
        double reach = FIRST_REACH;
        std::map<uint64_t, Chunk> chunks; // by key, so they are made and dropped in one order
    };
    enum class EventType : uint8_t { ENTERED, EXITED, SHAPE_ENTERED, SHAPE_EXITED, SLEEPING };
    // Refers to objects by id, because the queue is emptied after the step and by then either side
    // may be gone.
    struct Event {
        EventType type;
        ObjectID body;
        ObjectID other;
        int64_t other_shape = 0;
        int64_t local_shape = 0;
    };

    Box2DWorld* self = nullptr;
    ObjectID tree;
    ObjectID space;
    int step_callback = 0;
    int post_hook = 0;
    std::unique_ptr<b2World> world;
    // Also serves as a mark: whatever carries the current number in seen_step was found in this
    // step. It is raised before the first sync, so a fresh seen_step of 0 never counts as seen.
    uint64_t step = 0;
    // Hands out one sequence for bodies, objects and sources alike. Contacts are sorted by it,
    // which gives events a repeatable order instead of one based on addresses.
    uint64_t next_order = 1;

    std::vector<std::unique_ptr<Owner>> rigids; // join order
    std::vector<std::unique_ptr<Owner>> objects; // mirrors, in the order they were made
    std::unordered_map<ObjectID, Owner*> object_by_id;
    std::vector<std::unique_ptr<Source>> sources;
    // Contacts with a one-way shape that began from its open side: ignored until they end.
    std::unordered_set<const b2Contact*> pass_through;
    std::vector<Event> events;

    // Scratch.
    std::vector<CollisionObject2D*> seen;
    // Swapped with an owner's list when that one is out of date, so afterwards it holds the old
    // keys until collect_object_shapes clears it.
    std::vector<Owner::ShapeKey> keys;
    std::vector<uint64_t> needed;
    std::vector<RigidBody2D::Contact> now;

    // The world is declared before the owners and would by default be destroyed after them.
    // Resetting it here makes the bodies go while the owners and tags they point to still exist.
    ~Impl() override {
        if (!world) return;
        world->SetContactListener(nullptr);
        world->SetContactFilter(nullptr);
        world.reset();
    }

    // A negative damping on the body means "use the world's default"; zero is a real value and
    // stays zero.
    double damp(double own, double fallback) const { return own < 0.0 ? fallback : own; }

    // ------------------------------------------------------------ Box2D callbacks

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        ShapeTag* ta = tag_of(fa);
        ShapeTag* tb = tag_of(fb);
        // Shapes of one owner never collide with each other.
        if (!ta || !tb || ta->owner == tb->owner) return false;
        const Owner& a = *ta->owner;
        const Owner& b = *tb->owner;
        bool ra = a.kind == OwnerKind::RIGID, rb = b.kind == OwnerKind::RIGID;
        bool hit;
        // Between two rigid bodies it is enough that one of them looks for the other. Against an
        // object or chunk only the rigid body's mask counts: with mask 1 it passes through a wall
        // on layer 2, whatever the wall's own mask says.
        if (ra && rb) hit = (a.mask & b.layer) || (b.mask & a.layer);
        else if (ra) hit = (a.mask & b.layer) != 0;
        else if (rb) hit = (b.mask & a.layer) != 0;
        else return false;
        // An exception listed on either side is enough to keep the pair apart.
        return hit && !lists(a.exceptions, b.id) && !lists(b.exceptions, a.id);
    }

    // Decides once, as the touch begins, whether a one-way shape stops this contact. Box2D calls
    // it before the PreSolve of the same update, so a contact to be ignored has no effect even in
    // its first step.
    void BeginContact(b2Contact* c) override {
        ShapeTag* ta = tag_of(c->GetFixtureA());
        ShapeTag* tb = tag_of(c->GetFixtureB());
        if (!ta || !tb) return;
        // When both shapes are one-way, the one of fixture A decides.
        ShapeTag* platform = ta->one_way ? ta : tb->one_way ? tb : nullptr;
        if (!platform) return;
        b2Body* body = platform == ta ? c->GetFixtureA()->GetBody() : c->GetFixtureB()->GetBody();
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // Box2D's normal points from fixture A to B, so it is flipped when the platform is B.
        b2Vec2 normal = platform == ta ? wm.normal : -wm.normal; // from the platform to the other
        b2Vec2 up = b2Mul(body->GetTransform().q, platform->local_up);
        float depth = 0.0f;
        // Separations are negative where the shapes overlap, so this finds the deepest overlap in
        // metres, or 0 if there is none.
        for (int32 i = 0; i < c->GetManifold()->pointCount; ++i) depth = std::max(depth, -wm.separations[i]);
        // A box landing on top has a dot product near 1 and is held; one from the side gives 0 and
        // one from below -1, and both pass. Even from above, an overlap deeper than the margin
        // plus both polygon skins counts as already inside and passes.
        bool solid = b2Dot(normal, up) >= ONE_WAY_COS && depth <= float(platform->one_way_margin) + 2.0f * b2_polygonRadius;
        if (!solid) pass_through.insert(c);
    }

    // Box2D reuses contact memory. A pointer left behind could make a later, unrelated contact
    // pass through.
    void EndContact(b2Contact* c) override { pass_through.erase(c); }

    void PreSolve(b2Contact* c, const b2Manifold*) override {
        // Box2D enables each contact again on every update, so this has to be repeated for as long
        // as the contact lasts.
        if (pass_through.count(c)) c->SetEnabled(false);
    }

    // ------------------------------------------------------------ mirrors of our own space

    void clear_mirrors() {
        // DestroyBody ends the contacts and drops the fixtures while their owners and tags are
        // still alive; only then are the lists cleared.
        for (auto& o : objects) world->DestroyBody(o->body);
        objects.clear();
        object_by_id.clear();
        for (auto& s : sources) drop_chunks(*s);
        sources.clear();
    }

    // Moves a body that follows its node: a small move becomes this step's velocity, so what
    // it carries or pushes feels it; a jump is a jump.
    void follow(Owner& o, const Transform2D& g, double delta) {
        b2Body* b = o.body;
        box2d::Frame f = box2d::frame_of(g);
        b2Vec2 p = to_b2(f.origin);
        float a = float(f.angle);
        // Compared with the last transform asked for, not with the body, whose float position
        // differs by rounding.
        bool moved = !(g == o.target);
        o.target = g;
        // A new body sits at the origin until now. Sweeping it to its place would give it a huge
        // speed and let it push things on the way.
        if (!o.placed) {
            b->SetTransform(p, a);
            o.placed = true;
            return;
        }
        if (b->GetType() == b2_staticBody) {
            if (moved) {
                b->SetTransform(p, a);
                box2d::wake_touching(b);
            }
            return;
        }
        // The velocity from the last move is still set and would carry the body past its node, so
        // it is cleared once the node rests.
        if (!moved) {
            if (b->GetLinearVelocity() != b2Vec2(0.0f, 0.0f) || b->GetAngularVelocity() != 0.0f) {
                b->SetLinearVelocity({0.0f, 0.0f});
                b->SetAngularVelocity(0.0f);
            }
            // Stepping by velocity lands within rounding of the target; settle exactly.
            if (b->GetPosition() != p || b->GetAngle() != a) b->SetTransform(p, a);
            return;
        }
        b2Vec2 d = p - b->GetPosition();
        // Takes the short way round: from 3.1 to -3.1 radians the turn is about 0.08, not -6.2.
        float turn = std::remainder(a - b->GetAngle(), 2.0f * std::numbers::pi_v<float>);
        // A turn of more than 90 degrees in one step counts as a jump too.
        if (double(d.Length()) * PPM > MAX_FOLLOW || std::abs(turn) > std::numbers::pi_v<float> * 0.5f) {
            b->SetTransform(p, a);
            b->SetLinearVelocity({0.0f, 0.0f});
            b->SetAngularVelocity(0.0f);
            box2d::wake_touching(b);
            return;
        }
        // The step multiplies by delta again, so the body lands on its target: 2 px in 1/60 s
        // becomes 120 px per second, in metres. _step has already refused a delta of zero.
        float inv = float(1.0 / delta);
        b->SetLinearVelocity(inv * d);
        b->SetAngularVelocity(turn * inv);
    }

    void sync_objects(double delta) {
        seen.clear();
        if (auto* sp = live<PhysicsSpace2D>(space)) {
            sp->for_each_object([&](CollisionObject2D* o) {
                CollisionKind k = o->get_collision_kind();
                // Areas don't block anything, and rigid bodies have their own owners in the rigids
                // list.
                if (k == CollisionKind::AREA || dynamic_cast<RigidBody2D*>(o)) return;
                seen.push_back(o);
            });
        }
        for (CollisionObject2D* o : seen) {
            // The reference points into the map, so filling it in below also registers the new
            // owner.
            Owner*& slot = object_by_id[o->get_instance_id()];
            if (!slot) {
                auto owner = std::make_unique<Owner>();
                owner->kind = OwnerKind::OBJECT;
                owner->id = o->get_instance_id();
                owner->order = next_order++;
                b2BodyDef def;
                // Static bodies are kinematic here as well. That lets follow give them a velocity
                // when their node moves, which a static Box2D body can't have.
                def.type = b2_kinematicBody;
                def.userData.pointer = reinterpret_cast<uintptr_t>(owner.get());
                owner->body = world->CreateBody(&def);
                slot = owner.get();
                objects.push_back(std::move(owner));
            }
            Owner& m = *slot;
            m.seen_step = step;
            static const std::vector<ObjectID> none;
            auto* pb = dynamic_cast<PhysicsBody2D*>(o);
            set_filter(m, o->get_collision_layer(), o->get_collision_mask(), pb ? pb->get_exception_ids() : none);
            // Done before the rebuild below, which reads friction and bounce from the owner.
            if (auto* sb = dynamic_cast<StaticBody2D*>(o)) set_material(m, sb->get_friction(), sb->get_bounce());
            Transform2D g = o->get_global_transform();
            box2d::Frame f = box2d::frame_of(g);
            box2d::collect_object_shapes(o, keys);
            // Position and rotation are left to follow; only a changed shape list or a new scale,
            // skew or mirroring makes new fixtures.
            if (!m.built || keys != m.shape_keys || !box2d::same_basis(f.basis, m.built_basis)) {
                m.shape_keys.swap(keys);
                box2d::build_object_fixtures(m, f.basis, 0.0f);
            }
            follow(m, g, delta);
        }
        // Gone from the space (freed, left the tree): out of the world, waking what they held.
        std::erase_if(objects, [&](const std::unique_ptr<Owner>& o) {
            if (o->seen_step == step) return false;
            // Returning true frees the owner, so the map entry and the body that point to it must
            // go first.
            object_by_id.erase(o->id);
            world->DestroyBody(o->body);
            return true;
        });
    }

    // ------------------------------------------------------------ rigid bodies

    void create_rigid(Owner& o, const Transform2D& g, const box2d::Frame& f) {
        RigidBody2D& r = *o.rigid;
        b2BodyDef def;
        def.type = type_of(r._mode);
        def.position = to_b2(f.origin);
        def.angle = float(f.angle);
        // A static body can't carry a velocity, so none is passed for it.
        if (def.type != b2_staticBody) {
            def.linearVelocity = to_b2(r._linear_velocity);
            def.angularVelocity = float(r._angular_velocity);
        }
        def.linearDamping = float(damp(r._linear_damp, self->_linear_damp));
        def.angularDamping = float(damp(r._angular_damp, self->_angular_damp));
        def.allowSleep = r._can_sleep;
        def.awake = !r._sleeping;
        def.fixedRotation = r._mode == RigidBody2D::MODE_CHARACTER;
        def.gravityScale = float(r._gravity_scale);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&o);
        o.body = world->CreateBody(&def);
        r._body = o.body;
        // Copied by hand because the fixtures about to be built take these values from the owner.
        o.friction = r._friction;
        o.bounce = r._bounce;
        // The density only has to be positive; apply_mass replaces the resulting mass on dynamic
        // bodies.
        box2d::build_object_fixtures(o, f.basis, 1.0f);
        box2d::apply_mass(o.body, r._mass);
        // Their push is in the velocity already; the spin needed the shapes.
        if (def.type == b2_dynamicBody) {
            for (const auto& [offset, impulse] : r._pending_impulses) {
                // The arm runs from the centre of mass, known only now that shapes and mass are
                // set, to the point that was hit. An impulse in line with that centre adds no
                // spin. The false below means a sleeping body neither wakes nor takes the spin.
                b2Vec2 arm = to_b2(f.origin + offset) - o.body->GetWorldCenter();
                o.body->ApplyAngularImpulse(b2Cross(arm, to_b2(impulse)), false);
            }
        }
        // Cleared for the other modes too, so old impulses don't come back after a change of mode.
        r._pending_impulses.clear();
        // These are the starting values for later comparisons. Without them the first write_back
        // or sync would mistake the starting pose for a move.
        o.last_position = o.body->GetPosition();
        o.last_angle = o.body->GetAngle();
        o.written = r.get_transform();
        o.written_global = o.target = g;
        o.placed = true;
        // A body that starts asleep has not changed state, so it must not announce one.
        r._reported_sleeping = !o.body->IsAwake();
    }

    void sync_rigids(double delta) {
        for (size_t i = 0; i < rigids.size(); ++i) {
            Owner& o = *rigids[i];
            RigidBody2D& r = *o.rigid;
            set_filter(o, r.get_collision_layer(), r.get_collision_mask(), r.get_exception_ids());
            Transform2D g = r.get_global_transform();
            box2d::Frame f = box2d::frame_of(g);
            box2d::collect_object_shapes(&r, keys);
            // add_body only records the node. Its b2Body is made here, when its transform, shapes
            // and settings are read together.
            if (!o.body) {
                o.shape_keys.swap(keys);
                create_rigid(o, g, f);
                continue;
            }
            if (keys != o.shape_keys || !box2d::same_basis(f.basis, o.built_basis)) {
                o.shape_keys.swap(keys);
                box2d::build_object_fixtures(o, f.basis, 1.0f);
                // Building fixtures has made Box2D compute a mass from their area, so the node's
                // own mass is put back.
                box2d::apply_mass(o.body, r._mass);
                // A sleeping body might have lost its support or now overlap something, and would
                // otherwise not react.
                o.body->SetAwake(true);
            }
            if (o.body->GetType() == b2_dynamicBody) {
                // Code put the node somewhere else: the body goes there. Its own fields tell,
                // so a parent that moves does not drag it along.
                if (!(r.get_transform() == o.written)) {
                    // Only the place changes; the body keeps its velocity.
                    o.body->SetTransform(to_b2(f.origin), float(f.angle));
                    o.body->SetAwake(true);
                    o.last_position = o.body->GetPosition();
                    o.last_angle = o.body->GetAngle();
                    o.written = r.get_transform();
                    o.written_global = g;
                }
            } else {
                follow(o, g, delta);
            }
        }
    }

    // Carries the result of the step to the nodes of dynamic bodies. The other modes are skipped
    // because there the node leads and the body follows.
    void write_back() {
        for (size_t i = 0; i < rigids.size(); ++i) {
            Owner& o = *rigids[i];
            if (!o.body || o.body->GetType() != b2_dynamicBody) continue;
            RigidBody2D& r = *o.rigid;
            b2Vec2 p = o.body->GetPosition();
            float a = o.body->GetAngle();
            // A resting body still puts its node back when a parent moved it.
            bool dragged = !(r.get_global_transform() == o.written_global);
            if (p == o.last_position && a == o.last_angle && !dragged) continue;
            r.set_global_position(from_b2(p));
            // The angle is written only in rigid mode, so a character keeps whatever rotation its
            // node has. Otherwise it is left alone until it changes or a parent disturbs it.
            if ((a != o.last_angle || dragged) && r._mode == RigidBody2D::MODE_RIGID) r.set_global_rotation(double(a));
            o.last_position = p;
            o.last_angle = a;
            // Read back from the node rather than taken from p and a. Going through the parent's
            // transform may round, and the next sync would take the difference for a move made by
            // code.
            o.written = r.get_transform();
            o.written_global = r.get_global_transform();
        }
    }

    // ------------------------------------------------------------ tile maps and other sources

    void drop_chunks(Source& s) {
        for (auto& [key, chunk] : s.chunks)
            if (chunk.owner->body) world->DestroyBody(chunk.owner->body);
        s.chunks.clear();
    }

    void build_chunk(Source& s, uint64_t key, Chunk& chunk) {
        auto owner = std::make_unique<Owner>();
        owner->kind = OwnerKind::CHUNK;
        owner->id = s.node;
        owner->order = s.order;
        // Chunks are never refiltered or given new material in place; sync_sources drops and
        // rebuilds them when these settings change.
        owner->layer = s.layer;
        owner->mask = s.mask;
        owner->friction = s.friction;
        owner->bounce = s.bounce;
        // Reverses chunk_key. The pass through int32_t restores the sign, so 0xFFFFFFFF becomes -1
        // again.
        int64_t cx = int64_t(int32_t(uint32_t(key >> 32))), cy = int64_t(int32_t(uint32_t(key)));
        Rect2 area(double(cx) * CHUNK_SIZE, double(cy) * CHUNK_SIZE, CHUNK_SIZE, CHUNK_SIZE);
        Vector2 end = area.end();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.userData.pointer = reinterpret_cast<uintptr_t>(owner.get());
        b2Body* body = world->CreateBody(&def);
        Owner& o = *owner;
        o.body = body;
        s.source->collect_shapes(area, [&](const SourceShape& ss) {
            if (!ss.shape) return;
            const ShapeCore& core = ss.shape->get_core();
            if (core.points.empty()) return;
            // Each shape belongs to the one chunk holding the centre of its bounds.
            Vector2 lo = ss.transform.xform(core.points[0]), hi = lo;
            for (Vector2 p : core.points) {
                Vector2 w = ss.transform.xform(p);
                lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
                hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
            }
            double grow = core.radius * std::max(ss.transform.x.length(), ss.transform.y.length());
            Vector2 centre = (lo + hi) * 0.5;
            // The upper borders are excluded, so a shape centred exactly on one goes to the next
            // chunk and isn't made twice.
            if (!(centre.x >= area.position.x && centre.x < end.x && centre.y >= area.position.y && centre.y < end.y))
                return;
            // A tile of 32 by 32 px has a half diagonal of about 22.6 and leaves the initial 64
            // alone, while a shape of 200 by 200 px raises it to about 141.4. Later searches then
            // look that much further.
            s.reach = std::max(s.reach, ((hi - lo) * 0.5).length() + grow);
            auto tag = std::make_unique<ShapeTag>();
            tag->owner = &o;
            tag->shape_index = ss.shape_index;
            tag->one_way = ss.one_way;
            tag->one_way_margin = ss.one_way_margin / PPM;
            Vector2 up = (-ss.transform.y).normalized();
            tag->local_up = {float(up.x), float(up.y)};
            b2FixtureDef fd;
            fd.friction = float(s.friction);
            fd.restitution = float(s.bounce);
            fd.userData.pointer = reinterpret_cast<uintptr_t>(tag.get());
            box2d::add_shape_fixtures(body, core, ss.transform, fd);
            o.tags.push_back(std::move(tag));
        });
        // An empty chunk stays in the map with a null body. That remembers that there is nothing
        // here, so the source isn't asked again on every step.
        if (!body->GetFixtureList()) {
            world->DestroyBody(body);
            o.body = nullptr;
        }
        chunk.owner = std::move(owner);
    }

    void sync_sources() {
        if (auto* sp = live<PhysicsSpace2D>(space)) {
            sp->for_each_source([&](Node* node, CollisionSource* src) {
                ObjectID id = node->get_instance_id();
                auto it = std::find_if(sources.begin(), sources.end(), [&](const std::unique_ptr<Source>& s) {
                    return s->node == id && s->source == src;
                });
                if (it == sources.end()) {
                    auto s = std::make_unique<Source>();
                    s->node = id;
                    s->source = src;
                    s->order = next_order++;
                    sources.push_back(std::move(s));
                    it = sources.end() - 1;
                }
                (*it)->seen_step = step;
            });
        }
        std::erase_if(sources, [&](const std::unique_ptr<Source>& s) {
            if (s->seen_step == step) return false;
            drop_chunks(*s);
            return true;
        });

        for (auto& sp : sources) {
            Source& s = *sp;
            uint64_t version = s.source->get_collision_version();
            uint32_t layer = s.source->get_collision_layer(), mask = s.source->get_collision_mask();
            // Sources other than tile maps keep these defaults.
            double friction = 1.0, bounce = 0.0;
            if (auto* map = live<TileMap>(s.node)) {
                friction = map->get_collision_friction();
                bounce = map->get_collision_bounce();
            }
            if (!s.have_version || version != s.version || layer != s.layer || mask != s.mask ||
                friction != s.friction || bounce != s.bounce) {
                drop_chunks(s); // wakes whatever rested on them
                s.version = version;
                s.have_version = true;
                s.layer = layer;
                s.mask = mask;
                s.friction = friction;
                s.bounce = bounce;
            }
            // Runs after the settings above are taken over, because it compares each body's mask
            // with s.layer.
            gather_needed(s);
            for (uint64_t key : needed) {
                auto [it, fresh] = s.chunks.try_emplace(key);
                if (fresh) build_chunk(s, key, it->second);
                it->second.needed_step = step;
            }
            std::erase_if(s.chunks, [&](const auto& entry) {
                const Chunk& c = entry.second;
                // A chunk last needed in step 100 is kept through step 220 and dropped in 221.
                // Adding on the left avoids subtracting from an unsigned step, which would wrap
                // during the first 120 steps.
                if (c.needed_step + CHUNK_KEEP >= step) return false;
                if (c.owner->body) world->DestroyBody(c.owner->body);
                return true;
            });
        }
    }

    // The chunks whose shapes a rigid body could touch this step: its bounds, swept by its
    // velocity, grown by the reach of the largest shape seen.
    void gather_needed(const Source& s) {
        needed.clear();
        for (auto& rp : rigids) {
            const Owner& o = *rp;
            // Mirrors the rule in ShouldCollide: a body that would pass through this source needs
            // none of its chunks.
            if (!o.body || o.body->GetType() != b2_dynamicBody || !(o.mask & s.layer) || lists(o.exceptions, s.node))
                continue;
            const b2Fixture* f = o.body->GetFixtureList();
            if (!f) continue;
            b2AABB box = f->GetAABB(0);
            for (; f; f = f->GetNext())
                for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) box.Combine(f->GetAABB(i));
            Vector2 lo = from_b2(box.lowerBound), hi = from_b2(box.upperBound);
            // The sweep covers 1/30 s of travel: at 600 px per second the bounds grow by 20 px in
            // the direction of motion, while the other side stays put.
            Vector2 sweep = from_b2(o.body->GetLinearVelocity()) * (1.0 / 30.0);
            lo = {std::min(lo.x, lo.x + sweep.x), std::min(lo.y, lo.y + sweep.y)};
            hi = {std::max(hi.x, hi.x + sweep.x), std::max(hi.y, hi.y + sweep.y)};
            // A shape is stored with the chunk of its centre, so one centred outside the bounds
            // can still stick into them by up to its reach.
            double grow = s.reach + 4.0;
            int64_t x0 = chunk_of(lo.x - grow), y0 = chunk_of(lo.y - grow);
            int64_t x1 = chunk_of(hi.x + grow), y1 = chunk_of(hi.y + grow);
            // 32 by 32 chunks still pass, 33 by 33 make 1089 and don't. The body is then left out
            // for this source while the others go on; the clamp in chunk_of keeps the product
            // within int64_t.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > MAX_CHUNKS_PER_BODY) {
                log_error(cat("Box2DWorld: a rigid body spans too much of a tile map to mirror (", lo, " to ", hi, ")"));
                continue;
            }
            for (int64_t x = x0; x <= x1; ++x)
                for (int64_t y = y0; y <= y1; ++y) needed.push_back(chunk_key(x, y));
        }
        // Bodies close together ask for the same chunks. Sorting brings duplicates side by side
        // for unique and fixes the order in which chunks are built.
        std::sort(needed.begin(), needed.end());
        needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
    }

    // ------------------------------------------------------------ reports

    void gather_reports() {
        for (size_t i = 0; i < rigids.size(); ++i) {
            Owner& o = *rigids[i];
            if (!o.body) continue;
            RigidBody2D& r = *o.rigid;
            ObjectID rid = r.get_instance_id();
            if (r._reports_contacts()) diff_contacts(o, r, rid);
            bool sleeping = !o.body->IsAwake();
            // Compares with the last state announced, so one change queues one event however long
            // the body then sleeps.
            if (sleeping != r._reported_sleeping) {
                r._reported_sleeping = sleeping;
                events.push_back({EventType::SLEEPING, rid, {}, 0, 0});
            }
        }
    }

    // Compares the touching shape pairs with those of the last report and queues the differences.
    // Both lists are sorted, with other_order as the leading key, and the binary searches and the
    // merge depend on that.
    void diff_contacts(Owner& o, RigidBody2D& r, ObjectID rid) {
        now.clear();
        for (b2ContactEdge* e = o.body->GetContactList(); e; e = e->next) {
            b2Contact* c = e->contact;
            // Box2D still counts a contact as touching when a one-way shape lets it through, so
            // those are left out here.
            if (!c->IsTouching() || pass_through.count(c)) continue;
            bool mine_a = c->GetFixtureA()->GetBody() == o.body;
            ShapeTag* mine = tag_of(mine_a ? c->GetFixtureA() : c->GetFixtureB());
            ShapeTag* other = tag_of(mine_a ? c->GetFixtureB() : c->GetFixtureA());
            if (!mine || !other) continue;
            now.push_back({other->owner->order, other->owner->id, other->shape_index, mine->shape_index});
        }
        std::sort(now.begin(), now.end());
        // One shape can consist of several fixtures, such as the parts of a capsule, which give
        // the same pair more than once.
        now.erase(std::unique(now.begin(), now.end()), now.end());
        const std::vector<RigidBody2D::Contact>& old = r._contacts;
        size_t limit = size_t(r._contacts_reported);
        // With room for 2, A and B reported before and A, C and D touching now, A stays, C takes
        // the free place and D waits. This keeps a crowded body from swapping its reports back and
        // forth.
        if (now.size() > limit) {
            // What it already reports stays; newcomers fill what room is left.
            std::vector<RigidBody2D::Contact> kept;
            for (const auto& c : now)
                if (std::binary_search(old.begin(), old.end(), c)) kept.push_back(c);
            for (const auto& c : now)
                if (kept.size() < limit && !std::binary_search(old.begin(), old.end(), c)) kept.push_back(c);
            // Newcomers were added at the end, so the order the merge relies on has to be
            // restored.
            std::sort(kept.begin(), kept.end());
            now.swap(kept);
        }

        // One other body at a time: every exit first, then every entry.
        std::vector<Event> enters;
        size_t i = 0, j = 0;
        while (i < old.size() || j < now.size()) {
            // A list that has run out yields the largest value, so the other one decides which
            // body comes next.
            uint64_t order = i < old.size() ? old[i].other_order : UINT64_MAX;
            if (j < now.size()) order = std::min(order, now[j].other_order);
            size_t i0 = i, j0 = j;
            while (i < old.size() && old[i].other_order == order) ++i;
            while (j < now.size() && now[j].other_order == order) ++j;
            ObjectID other = i > i0 ? old[i0].other : now[j0].other;
            // No old pairs with this body means it is new. This goes in before its shape events,
            // so body_entered comes ahead of body_shape_entered.
            if (i == i0) enters.push_back({EventType::ENTERED, rid, other, 0, 0});
            size_t x = i0, y = j0;
            // Walks both sorted runs together. If shapes 0 and 1 of the other body were touched
            // and now 1 and 2 are, 0 exits, 1 is silent and 2 enters, with no event for the body
            // itself.
            while (x < i || y < j) {
                if (y >= j || (x < i && old[x] < now[y])) {
                    events.push_back({EventType::SHAPE_EXITED, rid, other, old[x].other_shape, old[x].local_shape});
                    ++x;
                } else if (x >= i || now[y] < old[x]) {
                    enters.push_back({EventType::SHAPE_ENTERED, rid, other, now[y].other_shape, now[y].local_shape});
                    ++y;
                } else {
                    ++x;
                    ++y;
                }
            }
            // Nothing is left of this body, so its exit follows the exits of its shapes.
            if (j == j0) events.push_back({EventType::EXITED, rid, other, 0, 0});
        }
        events.insert(events.end(), enters.begin(), enters.end());
        // Has to come last, since old is a reference to this very list.
        r._contacts = now;
    }

    void emit(std::vector<Event>& list) {
        for (const Event& e : list) {
            // Looked up again for each event, because a handler called earlier in this loop may
            // have freed the body or moved it to another world.
            auto* body = live<RigidBody2D>(e.body);
            if (!body || body->_world.get() != self) continue;
            if (e.type == EventType::SLEEPING) {
                body->emit_signal("sleeping_state_changed");
                continue;
            }
            Object* other = ObjectDB::get(e.other);
            if (!other) continue;
            switch (e.type) {
            case EventType::ENTERED: body->emit_signal("body_entered", other); break;
            case EventType::EXITED: body->emit_signal("body_exited", other); break;
            case EventType::SHAPE_ENTERED:
                body->emit_signal("body_shape_entered", int64_t(e.other.id), other, e.other_shape, e.local_shape);
                break;
            case EventType::SHAPE_EXITED:
                body->emit_signal("body_shape_exited", int64_t(e.other.id), other, e.other_shape, e.local_shape);
                break;
            case EventType::SLEEPING: break;
            }
        }
    }
};

// ---------------------------------------------------------------- lifetime

Box2DWorld* Box2DWorld::of(const Node* node) { return node ? of_tree(node->get_tree()) : nullptr; }

// Keeps one world per scene tree in the tree's metadata and makes it the first time someone asks.
// Calls with the same tree then find that entry, so its bodies can meet.
Box2DWorld* Box2DWorld::of_tree(SceneTree* tree) {
    if (!tree) return nullptr;
    static const StringName key("_box2d_world");
    if (auto* w = tree->get_meta(key).to_object_as<Box2DWorld>()) return w;
    auto* world = new Box2DWorld(tree);
    tree->set_meta(key, Value(static_cast<Object*>(world)));
    return world;
}

Box2DWorld::Box2DWorld(SceneTree* tree) : _impl(std::make_unique<Impl>()), _gravity(default_gravity()) {
    Impl& m = *_impl;
    m.self = this;
    m.tree = tree->get_instance_id();
    m.world = std::make_unique<b2World>(to_b2(_gravity));
    // Box2D keeps these as plain pointers to the Impl, which is why its destructor unhooks them.
    m.world->SetContactFilter(&m);
    m.world->SetContactListener(&m);
    ObjectID id = get_instance_id();
    PhysicsSpace2D* space = PhysicsSpace2D::of_tree(tree);
    m.space = space->get_instance_id();
    // The callbacks capture the id, not this, so one that fires after the world is gone finds
    // nothing and does nothing.
    m.step_callback = space->add_step_callback([id](double delta) {
        if (auto* w = live<Box2DWorld>(id)) w->_step(delta);
    });
    m.post_hook = tree->add_hook(SceneTree::Hook::PHYSICS_POST, [id](double) {
        if (auto* w = live<Box2DWorld>(id)) w->_post();
    });
}

Box2DWorld::~Box2DWorld() {
    Impl& m = *_impl;
    // Space and tree may already be gone when the world is destroyed, so both are looked up by id
    // first.
    if (auto* space = live<PhysicsSpace2D>(m.space)) space->remove_step_callback(m.step_callback);
    if (auto* tree = live<SceneTree>(m.tree)) tree->remove_hook(m.post_hook);
    for (auto& o : m.rigids) {
        // The nodes can outlive the world, and their pointers would otherwise lead into memory
        // freed with the Impl.
        o->rigid->_body = nullptr;
        o->rigid->_owner = nullptr;
    }
}

Vector2 Box2DWorld::get_default_gravity() { return default_gravity(); }

void Box2DWorld::set_default_gravity(Vector2 gravity) {
    if (gravity.is_finite()) default_gravity() = gravity;
}

void Box2DWorld::set_gravity(Vector2 gravity) {
    if (!gravity.is_finite()) {
        log_error(cat("Box2DWorld: gravity ", gravity, " is not finite"));
        return;
    }
    _gravity = gravity;
    _impl->world->SetGravity(to_b2(gravity));
    // Box2D applies no gravity to sleeping bodies, so they would stay put until something touched
    // them.
    for (auto& o : _impl->rigids)
        if (o->body) o->body->SetAwake(true);
}

void Box2DWorld::set_default_linear_damp(double damp) {
    if (!std::isfinite(damp) || damp < 0.0) return;
    _linear_damp = damp;
    // Goes through all bodies, but one with a damping of its own just gets that same value again.
    for (auto& o : _impl->rigids) body_damp_changed(o->rigid);
}

void Box2DWorld::set_default_angular_damp(double damp) {
    if (!std::isfinite(damp) || damp < 0.0) return;
    _angular_damp = damp;
    for (auto& o : _impl->rigids) body_damp_changed(o->rigid);
}

size_t Box2DWorld::get_body_count() const { return _impl->rigids.size(); }

size_t Box2DWorld::get_chunk_count() const {
    size_t n = 0;
    for (auto& s : _impl->sources) n += s->chunks.size();
    return n;
}

// ---------------------------------------------------------------- bodies

void Box2DWorld::add_body(RigidBody2D* body) {
    // A body that already has an owner is left as it is, so adding it twice does no harm.
    if (!body || body->_owner) return;
    auto owner = std::make_unique<Owner>();
    owner->kind = OwnerKind::RIGID;
    owner->id = body->get_instance_id();
    owner->order = _impl->next_order++;
    owner->rigid = body;
    body->_owner = owner.get();
    _impl->rigids.push_back(std::move(owner));
}

void Box2DWorld::remove_body(RigidBody2D* body) {
    Impl& m = *_impl;
    auto it = std::find_if(m.rigids.begin(), m.rigids.end(), [&](const auto& o) { return o->rigid == body; });
    if (it == m.rigids.end()) return;
    // Still null when the body is removed before its first step.
    if ((*it)->body) m.world->DestroyBody((*it)->body);
    body->_body = nullptr;
    body->_owner = nullptr;
    m.rigids.erase(it);
}

void Box2DWorld::body_mode_changed(RigidBody2D* body) {
    Owner* o = body->_owner;
    if (!o || !o->body) return;
    b2Body* b = o->body;
    b2BodyType type = type_of(body->_mode);
    // A node moved by code since the last step goes where it was put, whichever mode reads it.
    Transform2D g = body->get_global_transform();
    // A dynamic body is judged by its local transform, so a moving parent doesn't count as a move
    // by code; the other modes follow their global transform and are judged by that.
    bool known = b->GetType() == b2_dynamicBody ? body->get_transform() == o->written : g == o->target;
    if (!known) {
        box2d::Frame f = box2d::frame_of(g);
        b->SetTransform(to_b2(f.origin), float(f.angle));
    }
    if (b->GetType() != type) b->SetType(type);
    b->SetFixedRotation(body->_mode == RigidBody2D::MODE_CHARACTER);
    // Comes after SetType and SetFixedRotation, as both can make Box2D recompute the mass from the
    // shapes.
    box2d::apply_mass(b, body->_mass);
    // Sets the baselines of both schemes, written for dynamic bodies and target for followed ones,
    // so the next sync sees no move whichever mode is now in force.
    o->written = body->get_transform();
    o->written_global = o->target = g;
    o->last_position = b->GetPosition();
    o->last_angle = b->GetAngle();
    if (type != b2_staticBody) b->SetAwake(true);
}

void Box2DWorld::body_material_changed(RigidBody2D* body) {
    if (Owner* o = body->_owner) set_material(*o, body->_friction, body->_bounce);
}

void Box2DWorld::body_damp_changed(RigidBody2D* body) {
    Owner* o = body->_owner;
    if (!o || !o->body) return;
    o->body->SetLinearDamping(float(_impl->damp(body->_linear_damp, _linear_damp)));
    o->body->SetAngularDamping(float(_impl->damp(body->_angular_damp, _angular_damp)));
}

// ---------------------------------------------------------------- stepping

void Box2DWorld::_step(double delta) {
    // Also refuses NaN, which fails any comparison.
    if (!(delta > 0.0)) return;
    Impl& m = *_impl;
    ++m.step;
    if (m.rigids.empty()) {
        // Nothing to simulate: let go of the mirrors until a rigid body comes back.
        if (!m.objects.empty() || !m.sources.empty()) m.clear_mirrors();
        return;
    }
    m.sync_objects(delta);
    m.sync_rigids(delta);
    // Has to follow sync_rigids: the chunks are picked from the bounds and velocities of bodies
    // that must already exist and be in place.
    m.sync_sources();
    m.world->Step(float(delta), VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    m.write_back();
    m.gather_reports();
}

void Box2DWorld::_post() {
    std::vector<Impl::Event> events;
    // The queue is taken away before any handler runs, so events queued meanwhile go into a fresh
    // list instead of changing the one being walked.
    std::swap(events, _impl->events);
    _impl->emit(events);
}

} // namespace eng
