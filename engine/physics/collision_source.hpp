#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"

namespace eng {

class Node;
class Shape2D;

// A non-owning reference to a callable, for visitors called in a tight loop: no allocation,
// one indirect call. It must not outlive the callable it was made from.
template <class Sig>
class FunctionRef;

template <class R, class... A>
class FunctionRef<R(A...)> {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, A...>)
    FunctionRef(F&& f) // NOLINT: implicit on purpose, like a function pointer
        : _obj(const_cast<void*>(static_cast<const void*>(&f))),
          _call([](void* o, A... args) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(std::forward<A>(args)...); }) {}
    R operator()(A... args) const { return _call(_obj, std::forward<A>(args)...); }

private:
    void* _obj;
    R (*_call)(void*, A...);
};

// One solid shape that a source puts into the physics space, already in world coordinates.
struct SourceShape {
    // Must stay alive while the source may hand it out (a tile set holds it).
    const Shape2D* shape = nullptr;
    // Shape space to world (canvas) space: the node's global transform times the cell's offset
    // times the tile's own shape transform.
    Transform2D transform;
    // A one-way shape only stops what comes at it from its local -y side (from above, unrotated),
    // and only while the mover starts no deeper into it than `one_way_margin` pixels.
    bool one_way = false;
    double one_way_margin = 1.0;
    // A number that names this shape within its source for as long as it exists (for a tile map:
    // something built from the cell and the shape's number in the tile). Area signals report it
    // as the body shape index.
    int64_t shape_index = 0;
};

using SourceShapeVisitor = FunctionRef<void(const SourceShape&)>;

// Anything that is not a CollisionObject2D but has solid shapes: a tile map. The space treats
// it as a static body with the given layer and mask: kinematic bodies slide on it, ray casts
// hit it, and areas see it as a body (body_entered passes the source's node).
//
// The space asks for shapes around each query instead of copying them, so the source may keep
// them however it likes; it only has to answer quickly for a small rectangle.
class CollisionSource {
public:
    virtual ~CollisionSource() = default;
    // Calls `visit` for every shape whose world bounds may touch `world_rect` (extra ones are
    // fine, missing ones are not), in the same order every time for the same contents.
    virtual void collect_shapes(const Rect2& world_rect, SourceShapeVisitor visit) const = 0;
    virtual uint32_t get_collision_layer() const = 0;
    virtual uint32_t get_collision_mask() const = 0;
    // Must grow whenever any shape could have changed: cells set or erased, the tile set or a
    // tile's shapes changed, the node moved. Areas use it to know they can skip a source.
    virtual uint64_t get_collision_version() const = 0;
    // What a body standing on it moves with, in px/s (a scrolling conveyor map); usually zero.
    virtual Vector2 get_collision_velocity() const { return {}; }
};

// A source joins the physics space of `node`'s tree. Call on entering the tree and leave on
// exiting it (NOTIFICATION_ENTER_TREE / NOTIFICATION_EXIT_TREE); `node` is what colliders and
// area signals report. Adding twice is ignored; a node outside a tree is refused with a log line.
void add_collision_source(Node* node, CollisionSource* source);
void remove_collision_source(Node* node, CollisionSource* source);

} // namespace eng
