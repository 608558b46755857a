/*
 * Logs what is asked of the heroine and changes state in two cases: death stops her physics
 * updates, and set_enabled_input stores the lock. Hits cost no health here, so a test reads their
 * values from `log`.
 */
#include "tests/support/fake_heroine.hpp"

namespace qv::test {

ENG_REGISTER_CLASS(FakeHeroine);

FakeHeroine::FakeHeroine() {
    set_name("Voduvez");
    BodyNode = new eng::Node2D();
    BodyNode->set_name("BodyNode");
    // Relative to her: with no rotation or scale, a heroine at (100, 200) has her body at (100,
    // 176).
    BodyNode->set_position({0, -24});
    add_child(BodyNode);
}

void FakeHeroine::bind_members(eng::ClassBinder<FakeHeroine>& b) {
    // Writing the property sets the field without a log entry; the method set_enabled_input does
    // both.
    b.property("enabled_input", &FakeHeroine::enabled_input);
    b.property("facing", &FakeHeroine::facing);
    b.property_readonly("BodyNode", &FakeHeroine::_get_body_node);
    // The default stands for the last parameter, `invenc_time`; calls by name must pass the other
    // two.
    b.method("hurt", &FakeHeroine::hurt, {eng::Value(1.7)});
    b.method("death", &FakeHeroine::death);
    b.method("invencibility", &FakeHeroine::invencibility, {eng::Value(1.7), eng::Value(true)});
    b.method("set_enabled_input", &FakeHeroine::set_enabled_input, {eng::Value(true)});
    b.method("stop_move", &FakeHeroine::stop_move);
    b.method("move", &FakeHeroine::move);
    b.method("whip_attack", &FakeHeroine::whip_attack, {eng::Value("atk-a")});
    b.method("execute_command", &FakeHeroine::execute_command);
}

void FakeHeroine::hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time) {
    log.record("hurt", {knockback_intensity, eng::Value(damage_area), invenc_time});
}

void FakeHeroine::death() {
    log.record("death");
    set_physics_process(false);
}

void FakeHeroine::invencibility(double time_inv, bool modulate_sprite) {
    log.record("invencibility", {time_inv, modulate_sprite});
}

void FakeHeroine::set_enabled_input(bool enable) {
    enabled_input = enable;
    log.record("set_enabled_input", {enable});
}

} // namespace qv::test
