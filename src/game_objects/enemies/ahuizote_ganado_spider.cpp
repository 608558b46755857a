#include "src/game_objects/enemies/ahuizote_ganado_spider.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr double PAUSE = 0.5;                // s standing between walks
constexpr double GAS_AHEAD = 40.0;           // px in front of the beast
constexpr double GAS_TIME = 1.0;             // s the pool harms
const eng::Color GAS_COLOUR{0.63, 0.13, 0.94}; // purple

const kit::Spawn FLASK{"src/game_objects/enemies_weapons/acid_spawner", nullptr, true};
// The spider may not be in the game yet: then nothing comes out.
const kit::Spawn SPIDER{"src/game_objects/enemies/giant_spider2", nullptr, true, false};

} // namespace

AhuizoteGanadoSpider::AhuizoteGanadoSpider() : AhuizotePatroller({PAUSE, PAUSE}) {}

void AhuizoteGanadoSpider::bind_members(eng::ClassBinder<AhuizoteGanadoSpider>& b) {
    b.method("_spawn_enemy", &AhuizoteGanadoSpider::_spawn_enemy);
    b.method("_on_TimerSpawnPoison_timeout", &AhuizoteGanadoSpider::_on_TimerSpawnPoison_timeout);
    b.method("_on_EnemyBase_enemy_defeated", &AhuizoteGanadoSpider::_on_EnemyBase_enemy_defeated);
}

// A silent pool of gas, laid where it falls: harmless for its first second, then poisonous for
// one, hurting as the beast does.
void AhuizoteGanadoSpider::_on_TimerSpawnPoison_timeout() {
    if (!kit::on_screen(_notifier.of(*this))) return;
    const std::string identifier = [&] {
        auto* own = dynamic_cast<HitboxEnemy*>(_hitbox.of(*this));
        return own ? own->identifier : std::string("ahuizote_ganado_spider");
    }();
    const eng::Vector2 at = get_global_position() + eng::Vector2(GAS_AHEAD * double(facing()), 0.0);
    kit::spawn_into_room_at(base(), _flask, FLASK, at, [&](eng::Node& flask) {
        flask.set("kick_force", 0.0);
        flask.set("play_snd", false);
        flask.call("kick", eng::global_random().bounded(2) == 0 ? 1 : -1);
        if (auto* hitbox = flask.get_node_as<HitboxEnemy>("HitboxEnemy")) {
            hitbox->poison = true;
            hitbox->identifier = identifier;
        }
        if (auto* slime = flask.get_node_as<eng::CanvasItem>("PlasmoidSpawnerSlime")) slime->set_visible(false);
        if (auto* gas = flask.get_node_as<eng::CPUParticles2D>("ParticlesGas")) gas->set("color", GAS_COLOUR);
        flask.set("time_active", GAS_TIME);
    });
}

void AhuizoteGanadoSpider::_spawn_enemy() { kit::spawn_into_room(base(), _spider, SPIDER, _blood.of(*this)); }

void AhuizoteGanadoSpider::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    if (eng::Timer* poison = _poison.of(*this)) poison->stop();
}

ENG_REGISTER_SCRIPT(AhuizoteGanadoSpider, "src/game_objects/enemies/ahuizote_ganado_spider");

} // namespace qv
