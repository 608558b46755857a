/*
 * Keeps a wall standing until its hurt box reports defeat, then records a flag, leaves a particle
 * burst and frees the wall. _ready checks that flag first, so a wall broken earlier goes before
 * its shapes or hint are set up. The hint runs apart from this: a delayed task connects to the
 * equipment signal and switches the sparkle.
 */
#include "src/game_objects/props/breakable_wall.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"

namespace qv {

namespace {
constexpr double HINT_DELAY = 0.3; // s before it follows the equipment
constexpr int HINT_SLOT = 1;       // the top slot of a set
} // namespace

void BreakableWall::bind_members(eng::ClassBinder<BreakableWall>& b) {
    b.property("identifier", &BreakableWall::identifier);
    b.property("max_hits", &BreakableWall::get_max_hits, &BreakableWall::set_max_hits);
    b.method("_on_HurtboxEnemySimple_defeated", &BreakableWall::_on_HurtboxEnemySimple_defeated);
    b.method("_refresh_hint", &BreakableWall::_refresh_hint);
    b.signal("breaked");
}

// The count is kept even when the hurt box can't be found yet; _ready hands it over again.
void BreakableWall::set_max_hits(int64_t hits) {
    _max_hits = hits;
    if (auto* hurtbox = get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple")) hurtbox->max_hits = hits;
}

void BreakableWall::_ready() {
    auto* hurtbox = get_node_as<HurtboxEnemySimple>("HurtboxEnemySimple");
    if (hurtbox) hurtbox->max_hits = _max_hits;
    VarsGlobal* vars = VarsGlobal::singleton();
    // The identifier "a1" is looked up as "wall_destroyed_a1". An empty one skips the lookup, so
    // the wall is always rebuilt.
    if (vars && !identifier.empty() && vars->has_flag(FLAG_PREFIX + identifier)) {
        queue_free();
        return;
    }
    // The hurt box takes the wall's own outline: a copy of its last shape.
    eng::Node* last = nullptr;
    for (eng::Node* child : get_children()) {
        if (auto* shape = dynamic_cast<eng::CollisionShape2D*>(child)) {
            shape->set_disabled(false);
            last = shape;
        } else if (auto* poly = dynamic_cast<eng::CollisionPolygon2D*>(child)) {
            poly->set_disabled(false);
            last = poly;
        }
    }
    // A node has one parent, so the hurt box needs a duplicate while the original goes on blocking
    // as part of the body.
    if (hurtbox && last) hurtbox->add_child(last->duplicate());
    else eng::log_error(eng::cat("BreakableWall '", get_name(), "': needs a HurtboxEnemySimple and a shape"));
    _follow_equipment();
}

bool BreakableWall::hint_worn() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars && vars->get_equipped(HINT_SLOT) == int64_t(GVar::EQUIPMENT::GLASSESOFFICE);
}

eng::Task BreakableWall::_follow_equipment() {
    co_await eng::wait(HINT_DELAY);
    if (eng::Node* ui = FuncsRoom::interface_node(); ui && ui->has_signal("equip_changed"))
        ui->connect("equip_changed", eng::callable_mp(this, &BreakableWall::_refresh_hint));
    // The signal only tells of later changes, so what she already wears is read once here.
    _refresh_hint();
}

void BreakableWall::_refresh_hint() {
    if (auto* sparkle = get_node_as<eng::CPUParticles2D>("CPUParticles2D")) sparkle->set_emitting(hint_worn());
}

// A second defeat before the queued deletion takes effect must not repeat the burst or the signal.
void BreakableWall::_on_HurtboxEnemySimple_defeated() {
    if (is_queued_for_deletion()) return;
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && !identifier.empty()) vars->add_flag(FLAG_PREFIX + identifier);
    eng::Node* scenario = FuncsRoom::scenario();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(BURST_SCENE);
    // The scenario is tested before instancing, so no burst is made without a parent. As the
    // scenario's child it outlives the wall; its position is set from the wall's global one, which
    // fits a scenario at the origin.
    if (auto* burst = scene && scenario ? dynamic_cast<eng::CPUParticles2D*>(scene->instance()) : nullptr) {
        burst->set_position(get_global_position());
        burst->set_emitting(true);
        scenario->add_child_deferred(burst);
    }
    emit_signal("breaked");
    queue_free();
}

ENG_REGISTER_SCRIPT(BreakableWall, "src/game_objects/props/breakable_wall");

} // namespace qv
