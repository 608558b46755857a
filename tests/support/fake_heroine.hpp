#pragma once

// A recording stand-in for the heroine as her hurt box, the pickups and the passages reach her:
// the reactions a hit asks of her (`hurt`, `death`, `invencibility`), the locks a pickup puts on
// her, the walks a door makes her take (`move`, `stop_move`), her facing, her body node, and
// physics updates that death switches off. Each call is recorded in `log`.

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "tests/support/call_log.hpp"

namespace qv::test {

class FakeHeroine : public eng::Node2D {
    ENG_CLASS(FakeHeroine, eng::Node2D)
public:
    bool enabled_input = true;
    int64_t facing = 1;
    eng::Node2D* BodyNode = nullptr;
    CallLog log;

    FakeHeroine();
    static void bind_members(eng::ClassBinder<FakeHeroine>& b);
    void _physics_process(double) override {}

    void hurt(int64_t knockback_intensity, eng::Node* damage_area, double invenc_time = 1.7);
    // As hers does: no more physics updates, so later hits are ignored.
    void death();
    void invencibility(double time_inv = 1.7, bool modulate_sprite = true);
    void set_enabled_input(bool enable = true);
    void stop_move() { log.record("stop_move"); }
    void move(eng::Vector2 dir) { log.record("move", {dir}); }
    void whip_attack(const std::string& wtype = "atk-a") { log.record("whip_attack", {wtype}); }
    void execute_command(const std::string& command_name) { log.record("execute_command", {command_name}); }

private:
    eng::Node* _get_body_node() const { return BodyNode; }
};

} // namespace qv::test
