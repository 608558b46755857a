/*
 * Sends out blood waves when the attack animation calls spawn_obj, and spaces the attacks with a
 * timer. _start_attack only asks whether that timer has stopped; _entered starts it when the state
 * becomes "attack". A separate handler keeps the layered effect sprites on the same frame.
 */
#include "src/game_objects/enemies/great_demon_4.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 80;            // px/s
constexpr double ATTACK_COOL_DOWN = 8.0; // s from the start of one attack to the next
constexpr double WAVE_SPEED = 200.0;     // px/s
// Left, right, up and down, in that order.
const eng::Vector2 WAVE_AIMS[] = {{-30, 0}, {30, 0}, {0, -30}, {0, 30}}; // px from the sprite
constexpr const char* EFFECTS[] = {"Sprite/EcSangriImpalia2", "Sprite/EcSangriImpalia3", "Sprite/EcSangriImpalia4"};

} // namespace

GreatDemon4::GreatDemon4() : GreatDemon(Member{SPEED, false, {"attack"}, true}) {}

void GreatDemon4::bind_members(eng::ClassBinder<GreatDemon4>& b) {
    b.method("spawn_obj", &GreatDemon4::spawn_obj);
    b.method("_on_EcSangriImpalia_frame_changed", &GreatDemon4::_on_EcSangriImpalia_frame_changed);
}

void GreatDemon4::_start_attack() {
    // Without the timer node there is no cool-down and the attack starts at once.
    const eng::Timer* t = _cool_down.of(*this);
    if (!t || t->is_stopped()) change_state("attack");
}

void GreatDemon4::_entered(const std::string& state) {
    // Armed on entry and not at the end, so the 8 s include the attack itself: a request 5 s after
    // the last start finds the timer running and is dropped.
    if (state == "attack")
        if (eng::Timer* t = _cool_down.of(*this)) t->start(ATTACK_COOL_DOWN);
}

void GreatDemon4::spawn_obj() {
    const eng::Sprite* s = sprite();
    const eng::Vector2 at = s ? s->get_global_position() : get_global_position();
    // The second argument is a global point, not an offset: from (100, 50) the first two aims
    // become (70, 50) and (130, 50).
    for (eng::Vector2 aim : WAVE_AIMS)
        send_bloodwave(at, at + aim, [](eng::Node& n) { n.set("speed", WAVE_SPEED); });
}

// The four effects play as one.
void GreatDemon4::_on_EcSangriImpalia_frame_changed() {
    const auto* first = get_node_as<eng::Sprite>("Sprite/EcSangriImpalia");
    if (!first) return;
    for (const char* path : EFFECTS)
        if (auto* other = get_node_as<eng::Sprite>(path)) other->set_frame(first->get_frame());
}

ENG_REGISTER_SCRIPT(GreatDemon4, "src/game_objects/enemies/great_demon_4");

} // namespace qv
