#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"

namespace eng {
class AnimationPlayer;
class Range;
class Sprite;
class Tween;
} // namespace eng

namespace qv {

// The timed use of a quick-menu item: a bar fills above the heroine and only when it is full is
// the item taken and its effect applied. Most of her own moves cancel it first. One lives in
// every room's scenario, so a room change drops a running use with the room.
class QuickMenuItemStatus : public eng::Node2D {
    ENG_CLASS(QuickMenuItemStatus, eng::Node2D)
public:
    // --- state
    bool is_active = false;
    int64_t _current_item = -1;

    static void bind_members(eng::ClassBinder<QuickMenuItemStatus>& b);
    void _ready() override;
    void _process(double delta) override;

    // Cancels any running use, then starts one of `item`; an item the quick menu does not offer
    // starts nothing.
    void use_item(int64_t item);
    void cancel_use();
    void _on_Tween_tween_all_completed();

private:
    eng::Range* _bar() const;
    eng::Tween* _tween() const;
    void _play(const char* anim);
};

} // namespace qv
