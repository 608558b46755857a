/*
 * Records what tests ask of enemies and bosses, and binds the members so that they can be reached
 * by name as well as from C++. The enemy component acts on its parent, the enemy's root, and the
 * other classes act on themselves.
 */
#include "tests/support/fake_enemies.hpp"

namespace qv::test {

ENG_REGISTER_CLASS(FakeEnemyBase);
ENG_REGISTER_CLASS(FakeKidGhost);
ENG_REGISTER_CLASS(FakeBoss);
ENG_REGISTER_CLASS(FakeBossNode);

void FakeEnemyBase::bind_members(eng::ClassBinder<FakeEnemyBase>& b) {
    b.property("hurtbox", &FakeEnemyBase::hurtbox);
    b.property("state", &FakeEnemyBase::state);
    b.signal("enemy_defeated", {"NodeEnemy"});
}

void FakeEnemyBase::_ready() {
    if (eng::Node* root = get_parent()) root->add_to_group("enemies");
}

// Handlers of `enemy_defeated` run first, while the root is still in "enemies" and `state` has its
// old value.
void FakeEnemyBase::defeat() {
    log.record("defeat");
    eng::Node* root = get_parent();
    emit_signal("enemy_defeated", eng::Value(root));
    if (root) root->remove_from_group("enemies");
    state = "dead";
}

void FakeKidGhost::bind_members(eng::ClassBinder<FakeKidGhost>& b) {
    b.method("start_chase", &FakeKidGhost::start_chase);
}

void FakeKidGhost::start_chase(eng::Node* node_to_chase) {
    log.record("start_chase", {eng::Value(node_to_chase)});
    // The call is already logged, so a repeat shows in `log` but keeps the first target.
    if (chasing || dead) return;
    chasing = true;
    chased = node_to_chase ? node_to_chase->get_instance_id() : eng::ObjectID();
}

void FakeBoss::bind_members(eng::ClassBinder<FakeBoss>& b) { b.method("start_battle", &FakeBoss::start_battle); }

void FakeBossNode::bind_members(eng::ClassBinder<FakeBossNode>& b) {
    b.property("boss_ide", &FakeBossNode::boss_ide);
    b.property("open_doors_on_defeat", &FakeBossNode::open_doors_on_defeat);
    b.method("start_battle", &FakeBossNode::start_battle);
    b.method("unlock_boss_doors", &FakeBossNode::unlock_boss_doors);
}

} // namespace qv::test
