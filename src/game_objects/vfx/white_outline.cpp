/*
 * Gives the parent sprite and SpriteTest one copy of the outline material and starts the flash
 * from the node's own AnimationPlayer. With a positive timer_delay the flash waits in a coroutine,
 * while the material is handed over without waiting.
 */
#include "src/game_objects/vfx/white_outline.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

void WhiteOutline::bind_members(eng::ClassBinder<WhiteOutline>& b) {
    b.property("enabled", &WhiteOutline::enabled);
    b.property("timer_delay", &WhiteOutline::timer_delay);
}

void WhiteOutline::_ready() {
    if (!enabled) return;
    // A delay of 1.5 plays flash_oneshot after 1.5 s; 0 or less plays flash at once.
    if (timer_delay > 0.0) _flash_after_delay();
    else if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("flash");
    auto* parent = dynamic_cast<eng::Sprite*>(get_parent());
    auto* test = get_node_as<eng::Sprite>("SpriteTest");
    if (!parent || !test || !test->get_material()) return;
    // Without duplicate() the flash would show on other users of the same material resource too.
    eng::Ref<eng::Material> shared = test->get_material()->duplicate().cast<eng::Material>();
    parent->set_material(shared);
    test->set_material(shared);
}

eng::Task WhiteOutline::_flash_after_delay() {
    auto* timer = get_node_as<eng::Timer>("Timer");
    if (!timer) co_return;
    timer->start(timer_delay);
    co_await eng::wait_signal(timer, "timeout");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("flash_oneshot");
}

ENG_REGISTER_SCRIPT(WhiteOutline, "src/game_objects/vfx/white_outline");

} // namespace qv
