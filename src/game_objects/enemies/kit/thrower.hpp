#pragma once

#include <string>

#include "engine/core/ref_counted.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv::kit {

// What sets one thrower apart from another in the throw cycle.
struct ThrowCycle {
    // What an even draw brings after a throw with the heroine still in range (an odd one backs off).
    enum class Even {
        HOP_AND_THROW,    // a hop, and the next throw at once
        HOP_AND_BACK_OFF, // a hop, and a back-off that no timer ends
        BACK_OFF,         // no draw: it always backs off
    };
    // What a lost floor ahead does while walking.
    enum class Edge { HOP, KEEP_TO_PLATFORM };

    const char* weapon = nullptr;                 // the scene thrown
    const char* marker = "Sprite/Position2DBone"; // where it leaves the hand
    const char* direction_field = "direction";    // "dir" on the spears and axes
    bool aimed = true;                            // given the heroine's place as its target
    bool faces_at_release = false;
    const char* attack = "throw";                 // the state the cycle throws (or leaps) in
    StateSet faces_on_entry{"throw"};             // entering one of these faces the heroine
    const char* entry_sound = nullptr;            // played at each entry into `attack`
    Even even = Even::HOP_AND_THROW;
    double hop = -120.0;                          // px/s upward, the hop after a throw
    bool hops_only_standing = false;              // the draw waits for a thrower at rest
    double back_off_min = 0.5;                    // s
    double back_off_max = 2.0;                    // s
    bool faces_after_back_off = false;
    Edge edge = Edge::HOP;
    double edge_hop = -140.0;                     // px/s upward, over a lost floor
    StateSet reacts_in = ANY_STATE;               // range entry and exit, screen-entry turn
    const char* sound_gate = "VisibleBody";       // the notifier the throw's whoosh needs on screen
};

// A random whole number that comes out even: one chance in two.
bool even_draw();

} // namespace qv::kit

namespace qv {

// The throw cycle: in view a thrower walks toward the heroine, stops once she is in the range
// area in front of it and throws; after each throw it throws again (with a small hop) or backs
// away for a while, as a random draw and its table say. Members give their numbers and table,
// name the method keys of their animations, and override the hooks where their own rules differ.
class Thrower : public EnemyBody {
    ENG_CLASS(Thrower, EnemyBody)
public:
    static constexpr const char* WALK_INVERSE = "walk-inverse";

    Thrower() = default;
    static void bind_members(eng::ClassBinder<Thrower>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    const kit::ThrowCycle& cycle() const { return _cycle; }
    bool player_in_range() const;
    bool body_on_screen() const;

    // --- what the animations call; members bind them under their own names
    void play_throw_snd();
    // Creates the weapon at the marker, unless the heroine is down or the body off screen.
    void release();
    // The end of a throw: again, back off, or walk on.
    void end_of_throw();
    // On the floor only: up at `vy` px/s, and a sideways push after a moment.
    void hop(double vy);

    virtual void _on_AreaPlayerRange_object_entered(const eng::Value& obj);
    virtual void _on_AreaPlayerRange_object_exited(const eng::Value& obj);
    virtual void _on_VisibilityNotifierCameraArea_screen_entered();
    virtual void _on_VisibilityNotifierCameraArea_screen_exited();
    void _on_HurtboxEnemy_damaged();
    void _on_AreaBack_object_entered(const eng::Value& obj);
    void _on_DetectNoFloor_object_exited(const eng::Value& obj);
    virtual void _on_TimerMoveAfterJump_timeout();
    void _on_TimerEndWalkInverse_timeout();
    void _on_EnemyBase_state_changed(const eng::Value& state);

protected:
    Thrower(int64_t gravity_px_s2, int64_t speed_px_s, const kit::ThrowCycle& cycle);

    // The attack the cycle starts when the heroine comes in range (and at the end of a back-off
    // with her in range): the table's attack state, unless the member chooses.
    virtual void start_attack();
    virtual void state_entered(const std::string& state);
    // Whether a release may happen in the state the thrower is in.
    virtual bool may_release() const { return true; }
    // Fields of the weapon beyond its direction and target.
    virtual void arm(eng::Node& weapon);
    virtual void released() {}
    // The end of a back-off, by its timer or a wall.
    void end_back_off();
    void back_off(double min_s, double max_s);

    eng::Timer* move_after_jump() const { return _after_jump.of(*this); }

private:
    kit::ThrowCycle _cycle;
    eng::Ref<eng::PackedScene> _weapon;
    kit::Part<Area2DCast> _range{"Sprite/AreaPlayerRange"};
    kit::Part<Area2DCast> _floor{"Sprite/DetectNoFloor"};
    kit::Part<eng::Node2D> _marker{"Sprite/Position2DBone"};
    kit::Part<eng::Node> _visible{"VisibleBody"};
    kit::Part<eng::Node> _sound_gate{"VisibleBody"};
    kit::Part<eng::Timer> _after_jump{"TimerMoveAfterJump"};
    kit::Part<eng::Timer> _end_back_off{"TimerEndWalkInverse"};
};

} // namespace qv
