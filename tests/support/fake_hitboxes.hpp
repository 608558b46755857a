#pragma once

// Hit boxes as the sensors of the rooms read them: by their fields alone.

#include <string>

#include "engine/physics/area2d.hpp"

namespace qv::test {

// A weapon of the heroine: its attack kind, the spell that made it, its own element list.
class FakeHitboxPlayer : public eng::Area2D {
    ENG_CLASS(FakeHitboxPlayer, eng::Area2D)
public:
    std::string identifier;
    std::string from_circuit_action;
    std::string custom_attrb_elemental;
    static void bind_members(eng::ClassBinder<FakeHitboxPlayer>& b);
};

// Something of an enemy that hurts her: an identifier, and none of her weapon's fields.
class FakeHitboxEnemy : public eng::Area2D {
    ENG_CLASS(FakeHitboxEnemy, eng::Area2D)
public:
    std::string identifier = "missingno";
    static void bind_members(eng::ClassBinder<FakeHitboxEnemy>& b);
};

} // namespace qv::test
