/*
 * Decides which camera a viewport shows and draws that camera's picture. A registry shared by all
 * cameras keeps, for each viewport id, the cameras that have been current, with the one showing at
 * the back; _take_view and _let_go edit it and set the viewport's underlay to match. The viewport
 * calls that underlay when it collects a frame, which leads to draw_view: collect gathers walls
 * and billboards from the tree, the renderer draws them, and the pixels are copied into the image
 * behind the texture handed back.
 */
#include "engine/scene3d/camera3d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "engine/scene3d/wall3d.hpp"

namespace eng {

ENG_REGISTER_CLASS(Camera3D);

namespace {

// The cameras each viewport has had current, the one showing last.
struct ViewCameras {
    ObjectID viewport;
    std::vector<ObjectID> history;
};

std::vector<ViewCameras>& registry() {
    static std::vector<ViewCameras> views;
    return views;
}

// The pointer is into the registry's vector, so it holds only until an entry is added or removed.
// With `make` false an unknown viewport gives null.
ViewCameras* cameras_of(ObjectID viewport, bool make) {
    for (ViewCameras& v : registry())
        if (v.viewport == viewport) return &v;
    if (!make) return nullptr;
    return &registry().emplace_back(ViewCameras{viewport, {}});
}

// Captures the id, not a pointer, so an underlay that outlives its camera gives back an empty
// texture.
Viewport::Underlay underlay_of(ObjectID camera) {
    return [camera](Vector2 size) {
        auto* cam = dynamic_cast<Camera3D*>(ObjectDB::get(camera));
        return cam ? cam->draw_view(size) : Ref<Texture>();
    };
}

} // namespace

// The texture is tied to the frame image once; draw_view later rewrites that image and returns the
// same texture.
Camera3D::Camera3D() : _frame(Ref<Image>::make()), _texture(Ref<Texture>::make()) { _texture->set_image(_frame); }

Camera3D::~Camera3D() = default;

std::string Camera3D::fov_fault(double degrees) {
    if (std::isfinite(degrees) && degrees >= MIN_FOV && degrees <= MAX_FOV) return {};
    return cat("fov must be between 1 and 179 degrees, got ", Value(degrees).to_string());
}

void Camera3D::bind_members(ClassBinder<Camera3D>& b) {
    b.property("fov", &Camera3D::get_fov, &Camera3D::set_fov);
    b.property("near", &Camera3D::get_near, &Camera3D::set_near);
    b.property("far", &Camera3D::get_far, &Camera3D::set_far);
    b.property("ceiling_color", &Camera3D::get_ceiling_color, &Camera3D::set_ceiling_color);
    b.property("floor_color", &Camera3D::get_floor_color, &Camera3D::set_floor_color);
    b.property("current", &Camera3D::is_current, &Camera3D::set_current);
    b.method("make_current", &Camera3D::make_current);
    b.method("clear_current", &Camera3D::clear_current);
    b.property_check("fov", [](const Value& v, std::string& error) {
        error = fov_fault(v.to_real());
        return error.empty();
    });
}

void Camera3D::set_fov(double degrees) {
    if (std::string fault = fov_fault(degrees); !fault.empty())
        return log_error(cat("Camera3D '", get_name(), "': ", fault));
    _view.fov = degrees;
}

void Camera3D::set_near(double units) {
    // Near and far are each checked against the other's present value, so order matters: going
    // from 1 and 10 to 20 and 50 needs far set first.
    if (!(units > 0.0) || !(units < _view.far))
        return log_error(cat("Camera3D '", get_name(), "': near must be above 0 and below far (", _view.far,
                             "), got ", units));
    _view.near = units;
}

void Camera3D::set_far(double units) {
    if (!(units > _view.near) || std::isnan(units))
        return log_error(cat("Camera3D '", get_name(), "': far must be beyond near (", _view.near, "), got ", units));
    _view.far = units;
}

// ---------------------------------------------------------------- current

bool Camera3D::is_current() const {
    // Outside the tree there is no view to ask, so this is the wish that takes effect on entry;
    // inside, only the back of the history counts, whatever _current says.
    if (!is_inside_tree()) return _current;
    Viewport* vp = get_viewport();
    ViewCameras* v = vp ? cameras_of(vp->get_instance_id(), false) : nullptr;
    return v && !v->history.empty() && v->history.back() == get_instance_id();
}

void Camera3D::set_current(bool current) {
    _current = current;
    if (!is_inside_tree()) return;
    if (current) _take_view();
    else _let_go();
}

Camera3D* Camera3D::get_current(const Viewport* viewport) {
    ViewCameras* v = viewport ? cameras_of(viewport->get_instance_id(), false) : nullptr;
    return v && !v->history.empty() ? dynamic_cast<Camera3D*>(ObjectDB::get(v->history.back())) : nullptr;
}

void Camera3D::_take_view() {
    Viewport* vp = get_viewport();
    if (!vp) return;
    ViewCameras* v = cameras_of(vp->get_instance_id(), true);
    // Erasing first keeps each id in the history once, so [A, B] becomes [B, A] when A is made
    // current again.
    std::erase(v->history, get_instance_id());
    v->history.push_back(get_instance_id());
    vp->set_underlay(underlay_of(get_instance_id()));
}

void Camera3D::_let_go() {
    Viewport* vp = get_viewport();
    ViewCameras* v = vp ? cameras_of(vp->get_instance_id(), false) : nullptr;
    if (!v) return;
    // Has to be read before the erase. A camera that was not showing just drops out of the history
    // and the underlay stays.
    bool showing = !v->history.empty() && v->history.back() == get_instance_id();
    std::erase(v->history, get_instance_id());
    if (showing) {
        // The camera that was current before takes the view back.
        while (!v->history.empty()) {
            auto* prev = dynamic_cast<Camera3D*>(ObjectDB::get(v->history.back()));
            // With [A, B] left after C lets go, a B that is freed, out of the tree or under
            // another viewport is dropped and A shows.
            if (prev && prev->is_inside_tree() && prev->get_viewport() == vp) break;
            v->history.pop_back();
        }
        vp->set_underlay(v->history.empty() ? Viewport::Underlay() : underlay_of(v->history.back()));
    }
    if (v->history.empty()) {
        ObjectID gone = v->viewport; // v points into the list being compacted
        std::erase_if(registry(), [gone](const ViewCameras& e) { return e.viewport == gone; });
    }
}

void Camera3D::_notification(int what) {
    Super::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        if (_current) _take_view();
        break;
    case NOTIFICATION_EXIT_TREE:
        _let_go();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- drawing

View3D Camera3D::get_view() const {
    View3D v = _view;
    v.position = get_global_translation();
    v.heading = get_heading();
    return v;
}

void Camera3D::collect(const Viewport* viewport, std::vector<WallQuad>& walls, std::vector<Billboard>& billboards) {
    if (!viewport) return;
    std::vector<const Node*> stack;
    auto push_children = [&stack](const Node* n) {
        const auto& kids = n->get_children();
        // Pushed last to first, so the first child is popped first and its whole subtree comes
        // before its next sibling.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    };
    push_children(viewport);
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (dynamic_cast<const Viewport*>(n)) continue; // draws its own view
        if (auto* n3 = dynamic_cast<const Node3D*>(n)) {
            // This skips the push of its children too, so a hidden node hides its whole subtree;
            // nodes that are not Node3D have no such test and are just passed through.
            if (!n3->is_visible()) continue;
            if (auto* w = dynamic_cast<const Wall3D*>(n3)) walls.push_back(w->make_quad());
            else if (auto* s = dynamic_cast<const Sprite3D*>(n3)) {
                Billboard b;
                if (s->make_billboard(b)) billboards.push_back(std::move(b));
            }
        }
        push_children(n);
    }
}

Ref<Texture> Camera3D::draw_view(Vector2 size) {
    _walls.clear();
    _billboards.clear();
    collect(get_viewport(), _walls, _billboards);
    _renderer.render(get_view(), _walls, _billboards, int(size.x), int(size.y));
    _renderer.copy_to(*_frame);
    return _texture;
}

} // namespace eng
