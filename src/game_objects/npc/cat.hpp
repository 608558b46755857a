#pragma once

#include <string>

#include "engine/physics/kinematic_body2d.hpp"

namespace qv {

// One of the three stray cats. It idles and meows; shown the fish toy it lets itself be taken
// home, and a story character counts the cats so rescued.
class Cat : public eng::KinematicBody2D {
    ENG_CLASS(Cat, eng::KinematicBody2D)
public:
    static constexpr const char* FLAG_PREFIX = "sophiacat";
    static constexpr int64_t CATS = 3;

    int64_t cat = 0;
    int64_t dir = 1;
    bool auto_queue = true;

    static void bind_members(eng::ClassBinder<Cat>& b);
    void _ready() override;

    void meow();
    void change_state(const std::string& new_state);
    const std::string& get_state() const { return _state; }
    bool is_rescued() const { return _rescued; }

private:
    std::string _flag() const;
    void _on_TimerMeow_timeout() { change_state("meow"); }
    void _on_InteractableArea2DIndicator_interact_requested();

    bool _rescued = false;
    std::string _state;
};

} // namespace qv
