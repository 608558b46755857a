#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/draw_list.hpp"
#include "engine/scene/node.hpp"

namespace eng {

class Camera2D;
class CanvasItem;
class CanvasLayer;
class Image;
class ParallaxBackground;
class SoftwareRenderer;
class Texture;
class VisibilityNotifier2D;

// A view with its own canvas: every canvas item below it that is not below a nested Viewport,
// its own current Camera2D, and a frame it renders into. The tree's root is one; sub-views (the
// game view under the interface, the minimap) are others, shown through a ViewportContainer.
//
// Each frame, after the frame's processing: visibility notifiers are checked against the view
// (before deferred calls and frees, so a projectile that leaves the screen goes this frame),
// then, after the frees, sub-viewports render and then this one.
class Viewport : public Node {
    ENG_CLASS(Viewport, Node)
public:
    enum class UpdateMode { DISABLED = 0, ONCE = 1, WHEN_VISIBLE = 2, ALWAYS = 3 };
    static constexpr int DEFAULT_WIDTH = 341;
    static constexpr int DEFAULT_HEIGHT = 192;

    Viewport();
    ~Viewport() override;
    static void bind_members(ClassBinder<Viewport>& b);

    // --- size. Whole pixels, at least 1 x 1; a change emits size_changed.
    Vector2 get_size() const { return _size; }
    void set_size(Vector2 size);
    // With an override, frames render at the override's size whatever the size is; a container
    // stretches them to the size when `stretch` is on.
    void set_size_override(bool enable, Vector2 size = Vector2(-1, -1), Vector2 margin = Vector2());
    bool is_size_override_enabled() const { return _override_enabled; }
    Vector2 get_size_override() const { return _override_size; }
    void set_size_override_stretch(bool enable) { _override_stretch = enable; }
    bool is_size_override_stretch_enabled() const { return _override_stretch; }
    // The size of the frames: the override when it is on, else the size.
    Vector2 get_render_size() const;
    // The window's size in pixels when this viewport is shown in one (the root), else its size.
    Vector2 get_window_size() const;
    // The window calls this when it is resized; the logical size stays. Emits size_changed.
    void _set_window_size(Vector2 size);

    // --- view
    // The view's own rectangle: (0, 0) and the render size.
    Rect2 get_visible_rect() const;
    // World (default canvas) to view pixels: the current camera's, identity without one.
    Transform2D get_canvas_transform() const { return _canvas_transform; }
    void set_canvas_transform(const Transform2D& xform);
    // The part of the world the view shows (the visible rect mapped back through the camera).
    Rect2 get_visible_world_rect() const;
    // From the canvas `item` draws on (its CanvasLayer's, or the world's) to view pixels.
    Transform2D get_item_canvas_transform(const CanvasItem* item) const;
    Camera2D* get_camera() const;

    // --- render target
    bool is_transparent_background() const { return _transparent_bg; }
    void set_transparent_background(bool v) { _transparent_bg = v; }
    Color get_clear_color() const { return _clear_color; }
    void set_clear_color(Color c) { _clear_color = c; }
    UpdateMode get_update_mode() const { return _update_mode; }
    void set_update_mode(UpdateMode mode) { _update_mode = mode; }
    // No frames at all, for headless runs that need no pixels. Notifiers still work.
    bool is_render_disabled() const { return _render_disabled; }
    void set_render_disabled(bool v) { _render_disabled = v; }

    // --- a picture under the canvas (a 3D camera's view)
    // Called in every collection with the render size; the texture it gives back fills the
    // frame under every canvas layer. One at a time; an empty one removes it.
    using Underlay = std::function<Ref<Texture>(Vector2 render_size)>;
    void set_underlay(Underlay underlay) { _underlay = std::move(underlay); }
    bool has_underlay() const { return bool(_underlay); }

    // --- frames
    // Renders now: sub-viewports first, then this one, whatever the update mode.
    void render();
    // Builds and sorts the draw list without drawing it (render() does this too).
    void collect_draw_list();
    // The last collected list in drawing order, and the lights collected with it. Valid until
    // the next collection.
    const std::vector<const DrawItem*>& get_draw_list() const { return _sorted; }
    const FrameLighting& get_lighting() const { return _lighting; }
    // A copy of the last frame, upright, RGBA8 (transparent black before the first frame).
    Ref<Image> get_texture_image() const;
    // The last frame as a texture that follows every new frame, for containers and sprites.
    Ref<Texture> get_texture() const;
    const Image& get_frame() const;
    // Frames this view has produced. A frame whose draw list, lights and textures are all as in
    // the last one keeps the last one's pixels instead of drawing them again; it still counts.
    uint64_t get_render_count() const { return _render_count; }
    // Frames actually drawn (the count above less the ones kept).
    uint64_t get_draw_count() const { return _draw_count; }

    // --- used by Camera2D, notifiers, parallax and nested viewports
    void _make_camera_current(Camera2D* camera);
    void _clear_current_camera(Camera2D* camera);
    void _camera_exited(Camera2D* camera);
    // The current camera moved: the canvas transform and the camera's screen offset.
    void _camera_moved(const Transform2D& canvas_xform, Vector2 screen_offset);
    Vector2 get_camera_screen_offset() const { return _camera_screen_offset; }
    void _add_notifier(VisibilityNotifier2D* n);
    void _remove_notifier(VisibilityNotifier2D* n);
    void _add_parallax(ParallaxBackground* p);
    void _remove_parallax(ParallaxBackground* p);

    void _notification(int what) override;

private:
    struct Layer;
    struct ItemState;

    void _frame_notifiers();
    void _frame_draw();
    void _render_self();
    void _attach();
    void _detach();
    void _resize_target();
    void _visit(Node* node, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer);
    void _visit_children(Node* node, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer);
    void _visit_item(CanvasItem* item, const Layer& layer, const ItemState* parent, CanvasDrawer& drawer);
    void _visit_layer(CanvasLayer* layer_node, CanvasDrawer& drawer);
    void _add_underlay();
    // Whether what was just collected would draw exactly the pixels the frame already holds.
    bool _same_as_last_frame() const;
    void _remember_frame();

    Vector2 _size{DEFAULT_WIDTH, DEFAULT_HEIGHT};
    Vector2 _override_size{-1, -1};
    Vector2 _window_size;
    Transform2D _canvas_transform;
    Vector2 _camera_screen_offset;
    Color _clear_color{0, 0, 0, 1};
    UpdateMode _update_mode = UpdateMode::ALWAYS;
    bool _override_enabled = false;
    bool _override_stretch = false;
    bool _transparent_bg = false;
    bool _render_disabled = false;

    ObjectID _camera;
    std::vector<ObjectID> _camera_history; // cameras that were current, the latest last
    std::vector<ObjectID> _notifiers;
    std::vector<ObjectID> _parallax;
    std::vector<ObjectID> _sub_viewports;
    ObjectID _parent_viewport;
    int _idle_hook = 0;
    int _draw_hook = 0;

    Underlay _underlay;
    std::vector<DrawItem> _items;
    std::vector<const DrawItem*> _sorted;
    FrameLighting _lighting;
    uint32_t _order = 0;
    std::unique_ptr<SoftwareRenderer> _renderer;
    Ref<Image> _image;
    Ref<Texture> _texture;
    uint64_t _render_count = 0;
    uint64_t _draw_count = 0;

    // What the frame in `_image` was drawn from: its items in collection order (their textures
    // kept alive, so none can be replaced by another at the same address), the state of each
    // item's texture and each light's texture then, its lights, clear and size, and the
    // image's own version right after (anyone writing into the frame makes it stale).
    struct TextureState {
        const Texture* texture = nullptr;
        const Image* image = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        Color placeholder; // what a texture without an image shows
        bool operator==(const TextureState&) const = default;
    };
    static TextureState _texture_state(const Texture* texture);
    std::vector<DrawItem> _frame_items;
    std::vector<TextureState> _frame_textures;
    FrameLighting _frame_lighting;
    Color _frame_clear;
    Vector2 _frame_size;
    std::string _frame_font;
    uint64_t _frame_version = 0;
    bool _frame_known = false;
};

} // namespace eng
