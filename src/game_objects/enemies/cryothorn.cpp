/*
 * Gives the diving flyer its start, its choice of hover points, its fire and a way back to the
 * heroine. It waits in "idle" until the start timer puts it in "fly"; from there the base class
 * runs attacks and shifts, asking _shift_target for each destination. _own_step comes first in
 * every physics frame and takes the whole frame over while the flyer is dead or out of view.
 */
#include "src/game_objects/enemies/cryothorn.hpp"

#include "engine/core/color.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double HOMING_SPEED = 150.0;                    // px/s back toward her, out of view
constexpr double SHIFT_X = 100.0;                         // px either way of its own x
constexpr double SHIFT_UP_MIN = 50.0, SHIFT_UP_MAX = 80.0; // px above her
constexpr double FAR = 200.0;                             // px: farther, it keeps about its own height
constexpr double FAR_DROP_MIN = -30.0, FAR_DROP_MAX = 100.0; // px from its own y
constexpr const char* FIRE_TINT = "0093ff";
constexpr const char* FIRE_TINTED[] = {"Sprite", "ExplosionParticlesSmall"};
const kit::Spawn FIRE{"src/game_objects/enemies_weapons/firerun", nullptr, false, false};

} // namespace

void Cryothorn::bind_members(eng::ClassBinder<Cryothorn>& b) {
    b.property_readonly("_seen_player", &Cryothorn::has_seen_player);
    b.method("spawn_fire", &Cryothorn::spawn_fire);
    b.method("_breath_snd", &Cryothorn::_breath_snd);
    b.method("_on_TimerStart_timeout", &Cryothorn::_on_TimerStart_timeout);
    b.method("_on_VisibilityNotifierCameraArea_screen_entered", &Cryothorn::_on_VisibilityNotifierCameraArea_screen_entered);
}

void Cryothorn::_ready() { change_state("idle", true); }

void Cryothorn::_on_TimerStart_timeout() { change_state("fly", true); }

// Never cleared again: one sighting is enough for it to fly back from then on.
void Cryothorn::_on_VisibilityNotifierCameraArea_screen_entered() { _seen_player = true; }

// True ends the frame before the base class dives, eases or slides, so the homing branch has to do
// its own slide.
bool Cryothorn::_own_step(double) {
    if (is_dead()) return true;
    if (_on_screen()) return false;
    // Not yet seen, it stays where it was placed instead of flying in from afar.
    if (!_seen_player) return true;
    // Straight back to her: a shift under way would hold it where it is.
    _mover.stop(*this);
    EnemyBase* b = base();
    const eng::Vector2 to = b ? b->get_player_position() : get_global_position();
    velocity = get_global_position().direction_to(to) * HOMING_SPEED;
    velocity = move_and_slide(velocity);
    return true;
}

eng::Vector2 Cryothorn::_shift_target() const {
    const eng::Vector2 here = get_global_position();
    EnemyBase* b = base();
    // Its own place as target makes a shift that goes nowhere.
    if (!b || !_on_screen()) return here;
    const double x = here.x + eng::global_random().randf_range(-SHIFT_X, SHIFT_X);
    // From y 200 this gives y 170 to 300, mostly downward, since y grows downward.
    if (b->get_player_distance() > FAR) return {x, here.y + eng::global_random().randf_range(FAR_DROP_MIN, FAR_DROP_MAX)};
    // With her feet at y 300 it picks y 220 to 250, and from x 400 an x of 300 to 500.
    return {x, b->get_player_position().y - eng::global_random().randf_range(SHIFT_UP_MIN, SHIFT_UP_MAX)};
}

void Cryothorn::spawn_fire() {
    kit::spawn_into_room(base(), _fire, FIRE, _fire_at.of(*this), true, [](eng::Node& fire) {
        // Parts are found by name; one that is absent or can't be tinted is passed over.
        for (const char* part : FIRE_TINTED)
            if (auto* item = dynamic_cast<eng::CanvasItem*>(fire.get_node_or_null(eng::NodePath(part))))
                item->set_modulate(eng::Color::html(FIRE_TINT));
    });
}

void Cryothorn::_breath_snd() { kit::play_sound("ec_shoot2"); }

ENG_REGISTER_SCRIPT(Cryothorn, "src/game_objects/enemies/cryothorn");

} // namespace qv
