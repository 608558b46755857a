/*
 * Adapts the mummy's behaviour by handing it the spider's attack state and node paths, and by
 * filling in two of its steps: what follows the slide, and what an attack releases. The release
 * spawns a venom cloud at the marker.
 */
#include "src/game_objects/enemies/giant_spider.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr double CLOUD_SPEED_FACTOR = 2.0; // times the cloud's own drift
constexpr double CLOUD_TIME = 2.0;         // s it harms

const kit::Spawn CLOUD{"src/game_objects/enemies_weapons/venom_cloud"};

} // namespace

GiantSpider::GiantSpider()
    : Mummy(Kind{"attack", "GiantSpider/AreaFrontPlayer", "GiantSpider/AreaBackPlayer", "GiantSpider/PositionAtk"}) {}

void GiantSpider::bind_members(eng::ClassBinder<GiantSpider>&) {}

void GiantSpider::_after_slide() { kit::lean_with_floor(*this, _sprite.of(*this)); }

void GiantSpider::_release(eng::Node2D* marker) {
    kit::play_sound("floor_slide2");
    kit::spawn_into_room(base(), attack_scene, CLOUD, marker, true, [](eng::Node& n) {
        // Scales the speed the cloud brings with it instead of fixing one, so a cloud set to 40
        // moves at 80 and a change in its scene carries through.
        n.set("speed", n.get("speed").to_real() * CLOUD_SPEED_FACTOR);
        n.set("time_active", CLOUD_TIME);
    });
}

ENG_REGISTER_SCRIPT(GiantSpider, "src/game_objects/enemies/giant_spider");

} // namespace qv
