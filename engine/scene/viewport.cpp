/*
 * Turns the node tree under a viewport into pixels: a walk over the children fills a flat list of
 * draw items, which is sorted, compared with the last drawn frame and, if anything differs, handed
 * to the software renderer. A viewport without another above it gets its frames from the scene
 * tree's hooks and passes them down to nested viewports, which draw before their parent. The
 * canvas transform set by the current camera is shared by drawing, parallax backgrounds and
 * visibility notifiers. Cameras, notifiers and nested viewports are held as object ids and looked
 * up at use, since they may be freed in between.
 */
#include "engine/scene/viewport.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/render/font.hpp"
#include "engine/render/software_renderer.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/parallax.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/visibility_notifier.hpp"

namespace eng {

ENG_REGISTER_CLASS(Viewport);

namespace {

// Enough copies of a mirrored parallax layer to cover any sane view, never a runaway loop.
constexpr int MAX_MIRROR_COPIES = 64;

// Static, because ItemState keeps a pointer to a material reference and needs one that outlives
// the walk even when there is no material.
const Ref<Material>& no_material() {
    static const Ref<Material> none;
    return none;
}

// Null both when the object is gone and when it is of another type, so one test at the call covers
// both.
template <class T>
T* object_as(ObjectID id) {
    return dynamic_cast<T*>(ObjectDB::get(id));
}

using DrawKind = Node::DrawKind;

// Rounds to whole pixels and keeps each side from 1 to Image::MAX_SIDE: (99.6, 0.2) becomes (100,
// 1), so a target never has an empty side.
Vector2 whole_size(Vector2 s) {
    auto side = [](double v) { return std::clamp(std::round(v), 1.0, double(Image::MAX_SIDE)); };
    return Vector2(side(s.x), side(s.y));
}

} // namespace

// The search starts at the node itself, so a viewport finds itself; _attach asks its parent
// instead to get the one above. The cast relies on the draw kind alone, so a node that reports
// VIEWPORT must be a Viewport.
Viewport* Node::get_viewport() const {
    for (const Node* n = this; n; n = n->get_parent())
        if (n->_get_draw_kind() == DrawKind::VIEWPORT) return static_cast<Viewport*>(const_cast<Node*>(n));
    return nullptr;
}

// The canvas being walked: xform takes canvas coordinates to view pixels, index is the first sort
// key, and parallax lets _visit_layer repeat mirrored children.
struct Viewport::Layer {
    Transform2D xform;
    int index = 0;
    bool parallax = false;
};

// What an item hands down to its children. It lives on the stack of _visit_item, so the pointer to
// it is good only during that call.
struct Viewport::ItemState {
    Transform2D global;
    Color modulate;
    // Kept unclamped here; only the value given to the drawer is clamped.
    int z = 0;
    const Ref<Material>* material = nullptr;
    // In view pixels: what cuts the item's children.
    bool clipped = false;
    // Has meaning only while clipped is true.
    Rect2 clip;
};

// The image must exist before _resize_target, which reads its size. Image and texture are made
// once: resizing and drawing change this same image in place, so holders of the texture need no
// new one.
Viewport::Viewport() : _renderer(std::make_unique<SoftwareRenderer>()) {
    _set_draw_kind(DrawKind::VIEWPORT);
    _image = Ref<Image>(new Image());
    _resize_target();
    _texture = Ref<Texture>(new Texture());
    _texture->set_image(_image);
}

Viewport::~Viewport() = default;

void Viewport::bind_members(ClassBinder<Viewport>& b) {
    b.property("size", &Viewport::get_size, &Viewport::set_size);
    b.property("transparent_bg", &Viewport::is_transparent_background, &Viewport::set_transparent_background);
    b.property("clear_color", &Viewport::get_clear_color, &Viewport::set_clear_color);
    b.property("render_target_update_mode", &Viewport::get_update_mode, &Viewport::set_update_mode);
    b.property("render_disabled", &Viewport::is_render_disabled, &Viewport::set_render_disabled);
    b.property("size_override_stretch", &Viewport::is_size_override_stretch_enabled,
               &Viewport::set_size_override_stretch);
    // With only the flag given, the size defaults to (-1, -1), which set_size_override reads as
    // "keep the size".
    b.method("set_size_override", &Viewport::set_size_override, {Vector2(-1, -1), Vector2()});
    b.method("get_size_override", &Viewport::get_size_override);
    b.method("is_size_override_enabled", &Viewport::is_size_override_enabled);
    b.method("get_visible_rect", &Viewport::get_visible_rect);
    b.method("get_visible_world_rect", &Viewport::get_visible_world_rect);
    b.method("get_texture", &Viewport::get_texture);
    b.method("get_texture_image", &Viewport::get_texture_image);
    b.method("render", &Viewport::render);
    b.signal("size_changed");
}

// ---------------------------------------------------------------- size

void Viewport::set_size(Vector2 size) {
    // Rounded before the comparison, so a change of less than a pixel that rounds to the same size
    // sends no signal.
    size = whole_size(size);
    if (size == _size) return;
    _size = size;
    _resize_target();
    // The camera is updated once the new size is in place and before the signal, so handlers of
    // size_changed see the view already adjusted.
    if (Camera2D* cam = get_camera()) cam->force_update_scroll();
    emit_signal("size_changed");
}

// A negative side means no new size: the last override size is used, or _size if there has been
// none. With _size 640x360 and no earlier override, (-1, -1) gives 640x360; after an override of
// 320x180 it gives 320x180. The size is stored even when enable is false, ready for a later call.
void Viewport::set_size_override(bool enable, Vector2 size, Vector2) {
    Vector2 next = (size.x < 0 || size.y < 0) ? (_override_size.x > 0 ? _override_size : _size) : whole_size(size);
    if (enable == _override_enabled && next == _override_size) return;
    _override_enabled = enable;
    _override_size = next;
    _resize_target();
    if (Camera2D* cam = get_camera()) cam->force_update_scroll();
    emit_signal("size_changed");
}

Vector2 Viewport::get_render_size() const { return _override_enabled ? _override_size : _size; }

Vector2 Viewport::get_window_size() const { return _window_size.x > 0 ? _window_size : _size; }

// Only recorded and announced: the render target keeps its size.
void Viewport::_set_window_size(Vector2 size) {
    if (size == _window_size) return;
    _window_size = size;
    emit_signal("size_changed");
}

void Viewport::_resize_target() {
    Vector2 s = get_render_size();
    // Transparent black until the first frame draws into it: a view that never draws (a run of
    // no frames, a hidden interface layer) never takes the memory.
    if (_image->width() != int(s.x) || _image->height() != int(s.y))
        _image->defer_data(int(s.x), int(s.y), [](std::span<uint8_t>) {});
}

// ---------------------------------------------------------------- view

Rect2 Viewport::get_visible_rect() const { return Rect2(Vector2(), get_render_size()); }

// Goes through _camera_moved so that parallax backgrounds follow a transform set by hand as well;
// the last screen offset is kept.
void Viewport::set_canvas_transform(const Transform2D& xform) { _camera_moved(xform, _camera_screen_offset); }

// Maps the view back through the canvas transform. With a scale of 2 and an offset of (-100, 0), a
// 320x180 view shows the world from (50, 0) with size 160x90.
Rect2 Viewport::get_visible_world_rect() const {
    return _canvas_transform.affine_inverse().xform(get_visible_rect());
}

// Must agree with the transform _visit_layer uses for drawing, or positions worked out from it
// would miss what is on screen. A null item counts as one on the world canvas.
Transform2D Viewport::get_item_canvas_transform(const CanvasItem* item) const {
    CanvasLayer* layer = item ? item->get_canvas_layer_node() : nullptr;
    if (!layer) return _canvas_transform;
    return layer->is_following_viewport() ? _canvas_transform * layer->get_transform() : layer->get_transform();
}

Camera2D* Viewport::get_camera() const { return object_as<Camera2D>(_camera); }

void Viewport::_make_camera_current(Camera2D* camera) {
    Camera2D* old = get_camera();
    ObjectID id = camera->get_instance_id();
    // Erasing first keeps each camera in the history once, with the latest at the back.
    std::erase(_camera_history, id);
    _camera_history.push_back(id);
    _camera = id;
    // Told last, when get_camera already returns the new camera.
    if (old && old != camera) old->_lose_current();
}

// Unlike _camera_exited, this picks no successor and leaves the canvas transform where it was.
void Viewport::_clear_current_camera(Camera2D* camera) {
    std::erase(_camera_history, camera->get_instance_id());
    if (get_camera() == camera) _camera = ObjectID();
}

// With A, B and C made current in that order, C leaving tries B, then A. Candidates that are
// freed, outside the tree or on another viewport are dropped from the history on the way. A camera
// that was not current just leaves the history.
void Viewport::_camera_exited(Camera2D* camera) {
    std::erase(_camera_history, camera->get_instance_id());
    if (get_camera() != camera) return;
    _camera = ObjectID();
    // The camera that was current before takes the view back.
    while (!_camera_history.empty()) {
        Camera2D* prev = object_as<Camera2D>(_camera_history.back());
        if (prev && prev->is_inside_tree() && prev->get_camera_viewport() == this) {
            prev->_take_over();
            return;
        }
        _camera_history.pop_back();
    }
    // No camera is left, so the view returns to the untransformed canvas.
    _camera_moved(Transform2D(), Vector2());
}

void Viewport::_camera_moved(const Transform2D& canvas_xform, Vector2 screen_offset) {
    _canvas_transform = canvas_xform;
    _camera_screen_offset = screen_offset;
    // A copy, because a background reacting to the move could add or remove entries in _parallax.
    std::vector<ObjectID> ids = _parallax;
    for (ObjectID id : ids)
        if (auto* p = object_as<ParallaxBackground>(id)) p->_camera_moved(canvas_xform, screen_offset);
}

void Viewport::_add_notifier(VisibilityNotifier2D* n) { _notifiers.push_back(n->get_instance_id()); }
void Viewport::_remove_notifier(VisibilityNotifier2D* n) { std::erase(_notifiers, n->get_instance_id()); }
void Viewport::_add_parallax(ParallaxBackground* p) { _parallax.push_back(p->get_instance_id()); }
void Viewport::_remove_parallax(ParallaxBackground* p) { std::erase(_parallax, p->get_instance_id()); }

// ---------------------------------------------------------------- tree

void Viewport::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        _attach();
        break;
    case NOTIFICATION_EXIT_TREE:
    // Runs _detach again if the node has already left the tree; by then both hooks are 0, so none
    // is removed twice.
    case NOTIFICATION_PREDELETE:
        _detach();
        break;
    default:
        break;
    }
}

void Viewport::_attach() {
    Viewport* parent = get_parent() ? get_parent()->get_viewport() : nullptr;
    if (parent) {
        _parent_viewport = parent->get_instance_id();
        // Nested viewports add no hooks of their own; the parent calls them, which fixes the order
        // between the two.
        parent->_sub_viewports.push_back(get_instance_id());
        return;
    }
    // A viewport with none above it runs its frames from the tree's hooks.
    SceneTree* tree = get_tree();
    ObjectID self = get_instance_id();
    // The hooks capture the id and not `this`, so a call after the viewport is freed finds null
    // and does nothing.
    _idle_hook = tree->add_hook(SceneTree::Hook::IDLE, [self](double) {
        if (auto* vp = object_as<Viewport>(self)) vp->_frame_notifiers();
    });
    _draw_hook = tree->add_hook(SceneTree::Hook::DRAW, [self](double) {
        if (auto* vp = object_as<Viewport>(self)) vp->_frame_draw();
    });
}

void Viewport::_detach() {
    // The parent is looked up by id because it may be gone before this node.
    if (auto* parent = object_as<Viewport>(_parent_viewport)) std::erase(parent->_sub_viewports, get_instance_id());
    _parent_viewport = ObjectID();
    SceneTree* tree = get_tree();
    if (tree && _idle_hook) tree->remove_hook(_idle_hook);
    if (tree && _draw_hook) tree->remove_hook(_draw_hook);
    _idle_hook = _draw_hook = 0;
}

// ---------------------------------------------------------------- frames

void Viewport::_frame_notifiers() {
    // Handlers may free notifiers or add new ones: walk a copy, check each is still ours.
    std::vector<ObjectID> ids = _notifiers;
    for (ObjectID id : ids) {
        auto* n = object_as<VisibilityNotifier2D>(id);
        if (n && n->is_inside_tree() && n->get_viewport() == this) n->_update_on_screen(*this);
    }
    std::vector<ObjectID> subs = _sub_viewports;
    // Nested viewports test their notifiers after this one, against their own view.
    for (ObjectID id : subs)
        if (auto* vp = object_as<Viewport>(id)) vp->_frame_notifiers();
}

void Viewport::_frame_draw() {
    // Nested views draw first, so an item here that shows their texture gets this frame's picture
    // and not the last one. They are visited even when this viewport itself does not draw.
    std::vector<ObjectID> subs = _sub_viewports;
    for (ObjectID id : subs)
        if (auto* vp = object_as<Viewport>(id)) vp->_frame_draw();
    if (_render_disabled || _update_mode == UpdateMode::DISABLED) return;
    _render_self();
    // ONCE is used up by this pass even if _render_self found nothing changed and kept the old
    // pixels.
    if (_update_mode == UpdateMode::ONCE) _update_mode = UpdateMode::DISABLED;
}

// Draws on demand: it ignores render_disabled and the update mode, here and in nested viewports,
// and does not use up ONCE.
void Viewport::render() {
    std::vector<ObjectID> subs = _sub_viewports;
    for (ObjectID id : subs)
        if (auto* vp = object_as<Viewport>(id)) vp->render();
    _render_self();
}

void Viewport::_render_self() {
    // The list is collected on every pass because it is what the comparison works on; items' _draw
    // therefore runs even when the pixels are kept.
    collect_draw_list();
    ++_render_count;
    // An idle view (a minimap nobody moves, a menu while nothing happens) keeps its frame.
    if (_same_as_last_frame()) return;
    Vector2 s = get_render_size();
    _renderer->begin(int(s.x), int(s.y), _transparent_bg ? Color::TRANSPARENT : _clear_color);
    _renderer->set_lighting(&_lighting);
    _renderer->set_time(get_tree() ? get_tree()->get_canvas_time() : 0.0);
    _renderer->draw_list(_sorted);
    // The frame's pixels become the image's; the renderer draws the next one over the last.
    _renderer->finish_into(*_image);
    // Counts frames really drawn, while _render_count also counts those skipped as unchanged.
    ++_draw_count;
    _remember_frame();
}

// A snapshot of what decides a texture's pixels. The image version catches an image changed in
// place, where the pointers stay equal. A null texture gives the default state, so every item
// still fills one slot in _frame_textures.
Viewport::TextureState Viewport::_texture_state(const Texture* texture) {
    TextureState t;
    if (!texture) return t;
    t.texture = texture;
    t.image = texture->get_image().get();
    t.width = texture->get_width();
    t.height = texture->get_height();
    if (t.image) t.version = t.image->get_version();
    else t.placeholder = texture->get_placeholder_color();
    return t;
}

bool Viewport::_same_as_last_frame() const {
    // The version also differs if the target was written to outside of drawing since the last
    // frame, and then the old pixels can't be kept.
    if (!_frame_known || _image->get_version() != _frame_version) return false;
    if (get_render_size() != _frame_size || (_transparent_bg ? Color::TRANSPARENT : _clear_color) != _frame_clear)
        return false;
    if (_items.size() != _frame_items.size() || !(_lighting == _frame_lighting) || get_font_path() != _frame_font)
        return false;
    // Walks _frame_textures in the order _remember_frame fills it: one entry per item, then one
    // per light. The size check above keeps the item part in step.
    size_t t = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        const DrawItem& item = _items[i];
        // A shader's parameters can change under the same material: always drawn.
        if (item.material || !(item == _frame_items[i])) return false;
        if (!(_texture_state(item.texture.get()) == _frame_textures[t++])) return false;
    }
    for (const LightItem& light : _lighting.lights)
        if (!(_texture_state(light.texture.get()) == _frame_textures[t++])) return false;
    return true;
}

void Viewport::_remember_frame() {
    _frame_textures.clear();
    for (const DrawItem& item : _items) _frame_textures.push_back(_texture_state(item.texture.get()));
    for (const LightItem& light : _lighting.lights) _frame_textures.push_back(_texture_state(light.texture.get()));
    // The drawn list moves over whole: the sorted pointers stay valid until the next collection.
    std::swap(_items, _frame_items);
    _frame_lighting = _lighting;
    _frame_clear = _transparent_bg ? Color::TRANSPARENT : _clear_color;
    _frame_size = get_render_size();
    _frame_font = get_font_path();
    // Read after finish_into, so the version includes this frame's own write.
    _frame_version = _image->get_version();
    _frame_known = true;
}

// A separate image filled from the current frame; get_texture gives the live one that later frames
// are drawn into.
Ref<Image> Viewport::get_texture_image() const {
    Ref<Image> copy(new Image());
    copy->create_from_data(_image->width(), _image->height(), _image->data());
    return copy;
}

Ref<Texture> Viewport::get_texture() const { return _texture; }

const Image& Viewport::get_frame() const { return *_image; }

// ---------------------------------------------------------------- draw list

void Viewport::collect_draw_list() {
    _items.clear();
    _sorted.clear();
    _lighting.clear();
    // Restarts the numbering, so an unchanged tree gives equal items in the next frame and can be
    // recognised as unchanged.
    _order = 0;
    CanvasDrawer drawer(_items, &_lighting);
    Layer world{_canvas_transform, 0, false};
    _visit_children(this, world, nullptr, drawer);
    if (_underlay) _add_underlay();
    _sorted.reserve(_items.size());
    // Pointers are taken only when the list is complete, since growing the vector would move its
    // items.
    for (const DrawItem& item : _items) _sorted.push_back(&item);
    // Sorts by layer, then z, then visiting order: in one layer, z values 1, 0, 0 with orders 0,
    // 1, 2 are drawn as 1, 2, 0. Everything one item draws shares a single order number, so the
    // sort must be stable to keep its draw calls in sequence.
    std::stable_sort(_sorted.begin(), _sorted.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->layer != b->layer) return a->layer < b->layer;
        if (a->z != b->z) return a->z < b->z;
        return a->order < b->order;
    });
}

void Viewport::_add_underlay() {
    Ref<Texture> picture = _underlay(get_render_size());
    if (!picture) return;
    DrawItem& d = _items.emplace_back();
    d.kind = DrawItem::Kind::TEXTURE;
    d.texture = picture;
    d.rect = Rect2(Vector2(), get_render_size());
    // Below every layer, and never lit or tinted: it is a finished picture.
    d.layer = std::numeric_limits<int>::min();
    d.light_mode = CanvasItemMaterial::LIGHT_MODE_UNSHADED;
    d.light_mask = 0;
}

void Viewport::_visit_children(Node* node, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer) {
    // By index: a _draw that adds children must not invalidate the walk.
    for (size_t i = 0; i < node->get_child_count(); ++i) _visit(node->get_children()[i], layer, parent, drawer);
}

void Viewport::_visit(Node* node, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer) {
    switch (node->_get_draw_kind()) {
    case DrawKind::CANVAS_ITEM:
    case DrawKind::PARALLAX_LAYER:
        // A parallax layer reached this way is an ordinary item; only _visit_layer repeats it.
        return _visit_item(static_cast<CanvasItem*>(node), layer, parent, drawer);
    case DrawKind::CANVAS_LAYER:
    case DrawKind::PARALLAX_BACKGROUND:
        // Neither the surrounding layer nor the parent item is passed on: a canvas layer starts
        // afresh with its own transform and index.
        return _visit_layer(static_cast<CanvasLayer*>(node), drawer);
    case DrawKind::VIEWPORT:
        return; // draws on its own canvas
    case DrawKind::PLAIN:
        // Items below a plain node start a new chain of transforms on the same canvas.
        return _visit_children(node, layer, nullptr, drawer);
    }
}

void Viewport::_visit_item(CanvasItem* item, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer) {
    // Hides the whole subtree, as the children are visited only from here.
    if (!item->is_visible()) return;
    // A toplevel item takes no transform, colour, z, material or cut from its parent, but stays on
    // the same layer.
    const ItemState* p = item->is_set_as_toplevel() ? nullptr : parent;
    ItemState s;
    Transform2D local = item->get_transform();
    s.global = p ? p->global * local : local;
    s.modulate = p ? p->modulate * item->get_modulate() : item->get_modulate();
    // A child with z 2 under a parent with z 5 gets 7 if relative, otherwise 2.
    s.z = item->get_z_index() + ((p && item->is_z_relative()) ? p->z : 0);
    // Using the parent's material passes on what the parent itself ended up with, so it carries
    // through several levels; without a parent it is the empty material.
    if (item->get_use_parent_material()) s.material = p ? p->material : &no_material();
    else s.material = &item->get_material();
    // A cut applies to the item and its children; toplevel items leave their parents' cuts.
    const Rect2* inherited = p && p->clipped ? &p->clip : nullptr;
    // Two cuts are kept: own_cut limits what the item draws itself, s.clip what its children draw.
    // Both start as the inherited one.
    Rect2 own_cut;
    s.clipped = inherited != nullptr;
    if (inherited) own_cut = s.clip = *inherited;
    if (item->_get_view_clip_rects(layer.xform * s.global, inherited, own_cut, s.clip)) s.clipped = true;
    const bool clipped = s.clipped;

    // Looked up beforehand so that the usual item, with no child behind it, skips one pass over
    // its children.
    bool any_behind = false;
    for (Node* c : item->get_children()) {
        CanvasItem* ci = c->_as_canvas_item();
        if (ci && ci->is_draw_behind_parent_enabled()) {
            any_behind = true;
            break;
        }
    }
    // Children behind are visited before the item takes its order number, the others after it.
    // With one of each, the child behind gets 0, the item 1 and the other child 2. A different z
    // still outranks this.
    auto children = [&](bool behind) {
        for (size_t i = 0; i < item->get_child_count(); ++i) {
            Node* c = item->get_children()[i];
            CanvasItem* ci = c->_as_canvas_item();
            bool is_behind = ci && ci->is_draw_behind_parent_enabled();
            if (is_behind != behind) continue;
            if (ci) _visit_item(ci, layer, &s, drawer);
            else _visit(c, layer, &s, drawer);
        }
    };
    if (any_behind) children(true);

    int z = std::clamp(s.z, CanvasItem::Z_MIN, CanvasItem::Z_MAX);
    // Self modulate is multiplied in only here, so it colours the item but not its children. The
    // context must be set before drawing starts, as the drawn items take their place and look from
    // it.
    drawer.set_context(layer.xform * s.global, s.modulate * item->get_self_modulate(), layer.index, z, _order++,
                       *s.material, item->get_light_mask(), clipped ? &own_cut : nullptr);
    item->_begin_draw(&drawer);
    // Built-in drawing comes first, so what _draw adds lies on top of it.
    item->_draw_self(drawer);
    item->_draw();
    item->_end_draw();

    children(false);
}

void Viewport::_visit_layer(CanvasLayer* cl, CanvasDrawer& drawer) {
    if (!cl->is_visible()) return;
    Transform2D x = cl->is_following_viewport() ? _canvas_transform * cl->get_transform() : cl->get_transform();
    Layer layer{x, cl->get_layer(), cl->_get_draw_kind() == DrawKind::PARALLAX_BACKGROUND};
    for (size_t i = 0; i < cl->get_child_count(); ++i) {
        Node* c = cl->get_children()[i];
        auto* pl = layer.parallax && c->_get_draw_kind() == DrawKind::PARALLAX_LAYER ? static_cast<ParallaxLayer*>(c)
                                                                                     : nullptr;
        // Without mirroring, one visit is enough. The null parent means that children take only
        // the transform and index from the layer.
        if (!pl || pl->get_motion_mirroring() == Vector2()) {
            _visit(c, layer, nullptr, drawer);
            continue;
        }
        // A mirrored layer repeats every `motion_mirroring` pixels (scaled with the layer) to
        // cover the view; its position has been wrapped into the first period.
        Vector2 step = (pl->get_motion_mirroring() * pl->get_scale()).abs();
        Vector2 pos = pl->get_position();
        Vector2 view = get_render_size();
        // Gives the first and last copy along one axis. With period 100, position -30 and a view
        // 320 wide, ceil(350 / 100) is 4, so copies -1 to 4 start at -130 up to 370 and cover 0 to
        // 320. A period of 0 leaves the single copy 0.
        auto range = [](double period, double at, double extent, int& first, int& last) {
            first = last = 0;
            if (period <= 0) return;
            first = -1;
            last = std::min(MAX_MIRROR_COPIES, int(std::ceil((extent - at) / period)));
        };
        int x0, x1, y0, y1;
        range(step.x, pos.x, view.x, x0, x1);
        range(step.y, pos.y, view.y, y0, y1);
        for (int j = y0; j <= y1; ++j)
            for (int k = x0; k <= x1; ++k) {
                Layer copy = layer;
                // The shift is applied inside the layer's transform, so the copies move and scale
                // with the layer.
                copy.xform = layer.xform * Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(k * step.x, j * step.y));
                // Each copy walks the whole subtree again, so _draw runs once per copy and later
                // copies get higher order numbers.
                _visit_item(pl, copy, nullptr, drawer);
            }
    }
}

} // namespace eng
