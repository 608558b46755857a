#pragma once

#include <vector>

#include "engine/scene/node2d.hpp"

namespace eng {

class Viewport;

// Tells when its rectangle comes into its viewport's view and leaves it. Checked once a frame,
// after the frame's processing: `screen_entered` fires on the first frame it is on screen
// (including the frame it was added, if it was added on screen), `screen_exited` once when it
// leaves, and also when it leaves the tree while on screen. "On screen" is the view of the
// nearest Viewport above it, so inside the game's sub-view it means the game view.
class VisibilityNotifier2D : public Node2D {
    ENG_CLASS(VisibilityNotifier2D, Node2D)
public:
    static void bind_members(ClassBinder<VisibilityNotifier2D>& b);

    Rect2 get_rect() const { return _rect; }
    void set_rect(const Rect2& rect) { _rect = rect; }
    bool is_on_screen() const { return _on_screen; }

    // Called by the viewport each frame.
    void _update_on_screen(const Viewport& viewport);

    void _notification(int what) override;

protected:
    virtual void _screen_changed(bool on_screen);

private:
    Rect2 _rect{-10, -10, 20, 20};
    ObjectID _viewport;
    bool _on_screen = false;
};

// A notifier that also holds its parent while it is off screen: the animation players, animated
// sprites and particle emitters below the parent (not inside scenes instanced there, which hold
// themselves), and when asked the parent's processing and physics processing. Everything is
// held from entering the tree until the first frame it is seen, and let go when it leaves the
// tree. A held player keeps its animation and position but does not advance, whatever plays
// meanwhile; held sprites and emitters freeze where they are.
class VisibilityEnabler2D : public VisibilityNotifier2D {
    ENG_CLASS(VisibilityEnabler2D, VisibilityNotifier2D)
public:
    static void bind_members(ClassBinder<VisibilityEnabler2D>& b);

    bool pause_animations = true;
    bool pause_animated_sprites = true;
    bool pause_particles = true;
    bool freeze_bodies = true; // kept for scenes; bodies are not frozen yet
    bool process_parent = false;
    bool physics_process_parent = false;

    void _notification(int what) override;

protected:
    void _screen_changed(bool on_screen) override;

private:
    // What a held node had before, to give it back.
    struct Held {
        ObjectID node;
        int process_mode = 0; // animation players
        double speed_scale = 1.0; // sprites and emitters
    };

    void _apply(bool enabled);
    void _hold(Node* node);
    void _release();

    std::vector<Held> _held;
    bool _holding = false;
};

} // namespace eng
