/*
 * Places a number near a hit, colours and words it by its font name, then starts its animations
 * and an upward tween. All of it happens in one call to show_number, and the position has to be
 * set first because the tween starts from it.
 */
#include "src/game_objects/damage_number_indicator.hpp"

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"

namespace qv {

namespace {
constexpr int64_t SCATTER_X = 12; // px either side, so numbers of one combo do not stack
constexpr double RISE = 25.0;     // px
constexpr double RISE_TIME = 3.0; // s
} // namespace

void DamageNumberIndicator::bind_members(eng::ClassBinder<DamageNumberIndicator>& b) {
    // These defaults serve calls made by name and repeat those of the C++ declaration, so the two
    // must be changed together.
    b.method("show_number", &DamageNumberIndicator::show_number,
             {eng::Value(0), eng::Value(eng::Vector2()), eng::Value("normal"), eng::Value(false)});
}

void DamageNumberIndicator::show_number(int64_t numb, eng::Vector2 glob_pos, const std::string& font, bool critic) {
    // A hit at x 100 shows its number somewhere from 88 to 112.
    const double dx = double(eng::global_random().randi_range(-SCATTER_X, SCATTER_X));
    set_global_position(glob_pos + eng::Vector2(dx, 0));

    auto* label = get_node_as<eng::Label>("Label");
    if (label) {
        // The names stand for kinds of number rather than exact colours: "red" is a pale pink and
        // "blue" a cyan.
        if (font == "red") label->add_color_override("font_color", eng::Color(1.0, 0.75, 0.8));
        else if (font == "green") label->add_color_override("font_color", eng::Color(0.0, 1.0, 0.0));
        else if (font == "blue") label->add_color_override("font_color", eng::Color(0.0, 1.0, 1.0));
        label->set_text(font == "green" ? eng::cat("+", numb) : eng::cat(numb));
    }
    auto* anim_critic = get_node_as<eng::AnimationPlayer>("AnimCritic");
    if (critic && numb > 0 && anim_critic && anim_critic->has_animation("critic")) anim_critic->play("critic");
    else if (label) label->set_scale({1, 1});

    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play("show");
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        // The tween drives the local position, so the start is read from it too: y 200 rises to
        // 175.
        const double y = get_position().y;
        tween->interpolate_property(this, "position:y", y, y - RISE, RISE_TIME, eng::Tween::TRANS_CUBIC, eng::Tween::EASE_OUT);
        tween->start();
    }
}

ENG_REGISTER_SCRIPT(DamageNumberIndicator, "src/game_objects/damage_number_indicator");

} // namespace qv
