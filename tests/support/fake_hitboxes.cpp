/*
 * Binds the fields of both hit boxes so that sensors can read them by name; the enemy's exposes
 * `identifier` alone, which lets tests tell the two apart.
 */
#include "tests/support/fake_hitboxes.hpp"

namespace qv::test {

ENG_REGISTER_CLASS(FakeHitboxPlayer);
ENG_REGISTER_CLASS(FakeHitboxEnemy);

void FakeHitboxPlayer::bind_members(eng::ClassBinder<FakeHitboxPlayer>& b) {
    b.property("identifier", &FakeHitboxPlayer::identifier);
    b.property("from_circuit_action", &FakeHitboxPlayer::from_circuit_action);
    b.property("custom_attrb_elemental", &FakeHitboxPlayer::custom_attrb_elemental);
}

void FakeHitboxEnemy::bind_members(eng::ClassBinder<FakeHitboxEnemy>& b) {
    b.property("identifier", &FakeHitboxEnemy::identifier);
}

} // namespace qv::test
