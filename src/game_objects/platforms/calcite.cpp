/*
 * Breaks the block when a carbon-coated whip enters its hurtbox, while the hurtbox's damage report
 * separately sends "impacted". Breaking has two stages: the block is hidden and its collision
 * switched off at once, and the node is freed when TimerQueue runs out.
 */
#include "src/game_objects/platforms/calcite.hpp"

#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

namespace qv {

void Calcite::bind_members(eng::ClassBinder<Calcite>& b) {
    b.method("_on_HurtboxEnemySimple_area_entered", &Calcite::_on_HurtboxEnemySimple_area_entered);
    b.method("_on_HurtboxEnemySimple_damaged", &Calcite::_on_HurtboxEnemySimple_damaged);
    b.method("_on_TimerQueue_timeout", &Calcite::_on_TimerQueue_timeout);
    b.signal("impacted");
}

void Calcite::_ready() {}

namespace {
// The selected alloys are a list indexed by set: with set 1 current, the entry at index 1 has to
// be ALLOYS::C. A missing list, a set out of range or an entry that is not a number counts as no
// carbon.
bool carbon_selected() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    const eng::Value sel = vars->game_data.get("player_ec_alloy_selected");
    if (sel.type() != eng::ValueType::ARRAY) return false;
    const eng::Array list = sel.to_array();
    const int64_t set = vars->get_current_set();
    if (set < 0 || set >= int64_t(list.size())) return false;
    const eng::Value alloy = list.get(set);
    return alloy.is_num() && alloy.to_int() == int64_t(GVar::ALLOYS::C);
}
} // namespace

void Calcite::_on_HurtboxEnemySimple_area_entered(eng::Node* area) {
    auto* hit = dynamic_cast<HitboxPlayer*>(area);
    // The broken block waits for its timer, and a further hit in that time must not restart the
    // timer.
    if (_broken || !hit || !hit->is_whip() || !carbon_selected()) return;
    _broken = true;
    if (Audio* a = Audio::singleton()) a->play_sfx("impact_mineral");
    if (auto* sprite = get_node_as<eng::CanvasItem>("Calcite")) sprite->hide();
    // Deferred, because this runs from an area signal, in the middle of the physics work these
    // switches would alter.
    if (eng::Node* hurtbox = get_node_or_null("HurtboxEnemySimple")) hurtbox->set_deferred("monitoring", false);
    if (eng::Node* shape = get_node_or_null("CollisionShape2D")) shape->set_deferred("disabled", true);
    if (auto* particles = get_node_as<eng::CPUParticles2D>("CPUParticles2D")) particles->set_emitting(true);
    if (auto* t = get_node_as<eng::Timer>("TimerQueue")) t->start();
    else queue_free();
}

ENG_REGISTER_SCRIPT(Calcite, "src/game_objects/platforms/calcite");

} // namespace qv
