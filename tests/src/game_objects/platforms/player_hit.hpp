#pragma once

// A bare player hit box of `identifier` at `at` under `parent`, on her weapons' layer and looking
// at nothing: what the platforms' tests strike with.

#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

namespace qv::test {

inline HitboxPlayer* add_player_hit(eng::Node* parent, const char* identifier, eng::Vector2 at) {
    auto* hit = new HitboxPlayer();
    hit->identifier = identifier;
    hit->set_collision_layer(16);
    hit->set_collision_mask(0);
    hit->set_monitoring(false);
    auto* shape = new eng::CollisionShape2D();
    eng::Ref<eng::CircleShape2D> circle(new eng::CircleShape2D());
    circle->set_radius(4);
    shape->set_shape(circle);
    hit->add_child(shape);
    hit->set_position(at);
    parent->add_child(hit);
    return hit;
}

} // namespace qv::test
