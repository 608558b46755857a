/*
 * Ties an enemy's place in the count to its signals, with one callable serving both defeat and
 * leaving.
 */
#include "src/game_objects/spawn_count.hpp"

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/node.hpp"

namespace qv {

void SpawnCount::add(eng::Object* owner, eng::Node* enemy, bool on_leaving) {
    if (!enemy) return;
    // The id is captured, not the pointer, since the enemy may be gone by then. Erasing an absent
    // id does nothing, so defeat followed by leaving counts once.
    const eng::ObjectID id = enemy->get_instance_id();
    _living.insert(id);
    // The count is the owner's member: the callable dies with the owner.
    auto out = eng::Callable::from_function(
        owner,
        [this, id](std::span<const eng::Value>) {
            _count_out(id);
            return eng::Value();
        },
        eng::cat("count_out_", id.id));
    if (eng::Node* hurtbox = enemy->get_node_or_null("HurtboxEnemy"))
        hurtbox->connect("defeated", out);
    else
        eng::log_error(eng::cat(enemy->get_filename(), ": no HurtboxEnemy, so its defeat frees no place"));
    if (on_leaving) enemy->connect("tree_exited", out);
}

} // namespace qv
