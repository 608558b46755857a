#include "src/game_objects/enemies/elyndra.hpp"

#include <array>

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

// Two lunges down, two forward, one ghost in five.
constexpr std::array<const char*, 5> IN_FRONT = {"attack_a", "attack_a", "attack_b", "attack_b", "attack_c"};
constexpr double DOWN_LUNGE = 0.15;  // s
constexpr double LUNGE = 0.2;        // s
constexpr double NO_LUNGE = 0.15;    // s, the after-images of a hit

} // namespace

void Elyndra::bind_members(eng::ClassBinder<Elyndra>& b) {
    b.method("spawn_ghost", &Elyndra::spawn_ghost);
    b.method("snd_woosh", &Elyndra::snd_woosh);
}

const char* Elyndra::_attack_in_front() const { return IN_FRONT[eng::global_random().pick_index(IN_FRONT.size())]; }

FloatingCaster::Lunge Elyndra::_lunge() const {
    const double f = double(facing());
    const std::string& s = state();
    if (s == "attack_a") return {{f, 1.0}, DOWN_LUNGE};
    if (s == "attack_b") return {{f, 0.0}, LUNGE};
    if (s == "attack_c") return {{f, _vertical_to_player()}, LUNGE};
    return {{}, NO_LUNGE};
}

// Summons come whatever the heroine's state or the screen: only the attack's draw asks.
void Elyndra::spawn_ghost() {
    kit::spawn_into_room(base(), _ghost, {"src/game_objects/enemies_weapons/elyndra_ghost", nullptr}, _ghost_at.of(*this));
}

void Elyndra::snd_woosh() { kit::play_sound("woosh_attack"); }

ENG_REGISTER_SCRIPT(Elyndra, "src/game_objects/enemies/elyndra");

} // namespace qv
