/*
 * Maps a notifier's rectangle into view pixels, compares it with what its viewport shows, and acts
 * only when the answer changes. On entering the tree a notifier registers with its viewport, which
 * then drives _update_on_screen; a change goes through the virtual _screen_changed, which emits
 * the signals. The enabler hooks into that call to stop nodes around it while off screen and to
 * give them back their former settings once seen. Nodes are remembered by ObjectID and looked up
 * again before use, because signal handlers and game code may free them in between.
 */
#include "engine/scene/visibility_notifier.hpp"

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/viewport.hpp"

namespace eng {

ENG_REGISTER_CLASS(VisibilityNotifier2D);
ENG_REGISTER_CLASS(VisibilityEnabler2D);

void VisibilityNotifier2D::bind_members(ClassBinder<VisibilityNotifier2D>& b) {
    b.property("rect", &VisibilityNotifier2D::get_rect, &VisibilityNotifier2D::set_rect);
    b.method("is_on_screen", &VisibilityNotifier2D::is_on_screen);
    b.signal("screen_entered");
    b.signal("screen_exited");
    b.signal("viewport_entered", {"viewport"});
    b.signal("viewport_exited", {"viewport"});
}

void VisibilityNotifier2D::_update_on_screen(const Viewport& viewport) {
    Transform2D to_view = viewport.get_item_canvas_transform(this) * get_global_transform();
    Rect2 r = _rect.abs();
    Vector2 a = to_view.xform(r.position);
    // Grows a box around all four mapped corners, since under rotation two opposite ones do not
    // give the extent: a 20 x 20 rect turned by 45 degrees has a box about 28.3 pixels wide at
    // scale 1.
    Rect2 bounds(a, Vector2());
    bounds = bounds.expand(to_view.xform(Vector2(r.end().x, r.position.y)));
    bounds = bounds.expand(to_view.xform(r.end()));
    bounds = bounds.expand(to_view.xform(Vector2(r.position.x, r.end().y)));
    // A rect of no area still counts while it lies inside the view.
    bool on = bounds.has_no_area() ? viewport.get_visible_rect().has_point(bounds.position)
                                   : bounds.intersects(viewport.get_visible_rect());
    if (on != _on_screen) _screen_changed(on);
}

void VisibilityNotifier2D::_screen_changed(bool on_screen) {
    // The flag changes before the signals, so a handler asking is_on_screen() gets the new state.
    // A handler may also free this notifier, so the second signal goes out only if the saved id
    // still resolves.
    _on_screen = on_screen;
    ObjectID self = get_instance_id();
    Node* vp = dynamic_cast<Node*>(ObjectDB::get(_viewport));
    if (on_screen) {
        emit_signal("viewport_entered", vp);
        if (ObjectDB::get(self)) emit_signal("screen_entered");
    } else {
        emit_signal("viewport_exited", vp);
        if (ObjectDB::get(self)) emit_signal("screen_exited");
    }
}

void VisibilityNotifier2D::_notification(int what) {
    Super::_notification(what);
    if (what == NOTIFICATION_ENTER_TREE) {
        if (Viewport* vp = get_viewport()) {
            _viewport = vp->get_instance_id();
            vp->_add_notifier(this);
        }
    } else if (what == NOTIFICATION_EXIT_TREE) {
        if (auto* vp = dynamic_cast<Viewport*>(ObjectDB::get(_viewport))) vp->_remove_notifier(this);
        // Leaving the tree while on screen counts as going off it. The signal's argument is looked
        // up through _viewport, so the id is cleared last.
        if (_on_screen) _screen_changed(false);
        _viewport = ObjectID();
    }
}

// ---------------------------------------------------------------- enabler

void VisibilityEnabler2D::bind_members(ClassBinder<VisibilityEnabler2D>& b) {
    b.property("pause_animations", &VisibilityEnabler2D::pause_animations);
    b.property("freeze_bodies", &VisibilityEnabler2D::freeze_bodies);
    b.property("pause_particles", &VisibilityEnabler2D::pause_particles);
    b.property("pause_animated_sprites", &VisibilityEnabler2D::pause_animated_sprites);
    b.property("process_parent", &VisibilityEnabler2D::process_parent);
    b.property("physics_process_parent", &VisibilityEnabler2D::physics_process_parent);
}

void VisibilityEnabler2D::_notification(int what) {
    // Off before the parent's ready, so a parent with _process does not run until it is seen.
    if (what == NOTIFICATION_ENTER_TREE) _apply(false);
    Super::_notification(what);
    // Super may have started a hold through _screen_changed(false), so the release comes after it
    // and nothing stays held outside the tree.
    if (what == NOTIFICATION_EXIT_TREE) _apply(true);
}

void VisibilityEnabler2D::_screen_changed(bool on_screen) {
    ObjectID self = get_instance_id();
    VisibilityNotifier2D::_screen_changed(on_screen);
    // The signals just emitted may have freed this node or taken it out of the tree; then there is
    // nothing left to apply.
    if (ObjectDB::get(self) && is_inside_tree()) _apply(on_screen);
}

void VisibilityEnabler2D::_apply(bool enabled) {
    Node* parent = get_parent();
    if (!parent) return;
    if (process_parent) parent->set_process(enabled);
    if (physics_process_parent) parent->set_physics_process(enabled);
    if (enabled) return _release();
    // One hold at a time: a second pass would add entries with the stopped values, not the ones
    // from before.
    if (_holding) return;
    _holding = true;
    _hold(parent);
}

void VisibilityEnabler2D::_hold(Node* node) {
    for (Node* c : node->get_children()) {
        if (c == this || !c->get_filename().empty()) continue;
        if (auto* player = dynamic_cast<AnimationPlayer*>(c); player && pause_animations) {
            // A manual player never advances by itself, even when game code plays something new.
            _held.push_back({c->get_instance_id(), int(player->get_playback_process_mode()), 0.0});
            player->set_playback_process_mode(AnimationPlayer::ProcessMode::MANUAL);
        } else if (auto* sprite = dynamic_cast<AnimatedSprite*>(c); sprite && pause_animated_sprites) {
            _held.push_back({c->get_instance_id(), 0, sprite->get_speed_scale()});
            sprite->set_speed_scale(0.0);
        } else if (auto* emitter = dynamic_cast<CPUParticles2D*>(c); emitter && pause_particles) {
            _held.push_back({c->get_instance_id(), 0, emitter->get_speed_scale()});
            emitter->set_speed_scale(0.0);
        }
        // Goes on below held nodes too, so a sprite under an animation player is stopped as well.
        _hold(c);
    }
}

void VisibilityEnabler2D::_release() {
    _holding = false;
    std::vector<Held> held = std::move(_held);
    _held.clear();
    // What game code changed meanwhile is its choice and stays.
    for (const Held& h : held) {
        // A node freed while held resolves to null, fails the casts below and is passed over.
        Object* o = ObjectDB::get(h.node);
        if (auto* player = dynamic_cast<AnimationPlayer*>(o)) {
            if (player->get_playback_process_mode() == AnimationPlayer::ProcessMode::MANUAL)
                player->set_playback_process_mode(AnimationPlayer::ProcessMode(h.process_mode));
        } else if (auto* sprite = dynamic_cast<AnimatedSprite*>(o)) {
            // 0.0 is what _hold set, so finding it is taken as untouched: a sprite held at 1.5
            // returns to 1.5, while one that game code set to 2.0 meanwhile stays at 2.0.
            if (sprite->get_speed_scale() == 0.0) sprite->set_speed_scale(h.speed_scale);
        } else if (auto* emitter = dynamic_cast<CPUParticles2D*>(o)) {
            if (emitter->get_speed_scale() == 0.0) emitter->set_speed_scale(h.speed_scale);
        }
    }
}

} // namespace eng
