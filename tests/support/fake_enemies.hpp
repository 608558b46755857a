#pragma once

// Recording stand-ins for what world objects and spells need of enemies and bosses: the shared
// enemy component, the kid ghost, a boss body and its helper node. Each records its operations in
// `log`; the defeat is triggered by the test.

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node2d.hpp"
#include "tests/support/call_log.hpp"

namespace qv::test {

// The child "EnemyBase" of an enemy's root: puts the root into "enemies" when ready and reports
// its defeat with `enemy_defeated(NodeEnemy)`.
class FakeEnemyBase : public eng::Node {
    ENG_CLASS(FakeEnemyBase, eng::Node)
public:
    eng::NodePath hurtbox;
    std::string state = "idle";
    CallLog log;

    FakeEnemyBase() { set_name("EnemyBase"); }
    static void bind_members(eng::ClassBinder<FakeEnemyBase>& b);
    void _ready() override;

    // What the hurt box's defeat sets off: the signal with the root, the root out of "enemies",
    // the state "dead".
    void defeat();
};

// A kid ghost (group "kid_ghost"): records `start_chase` and whom it was told to chase.
class FakeKidGhost : public eng::Node2D {
    ENG_CLASS(FakeKidGhost, eng::Node2D)
public:
    bool chasing = false;
    bool dead = false;
    eng::ObjectID chased;
    CallLog log;

    FakeKidGhost() { add_to_group("kid_ghost"); }
    static void bind_members(eng::ClassBinder<FakeKidGhost>& b);
    void start_chase(eng::Node* node_to_chase);
};

// A boss body (group "boss") with `start_battle`.
class FakeBoss : public eng::Node2D {
    ENG_CLASS(FakeBoss, eng::Node2D)
public:
    CallLog log;

    FakeBoss() { add_to_group("boss"); }
    static void bind_members(eng::ClassBinder<FakeBoss>& b);
    void start_battle() { log.record("start_battle"); }
};

// The boss helper node (group "boss_node"): `boss_ide`, `start_battle`, `unlock_boss_doors`.
class FakeBossNode : public eng::Node {
    ENG_CLASS(FakeBossNode, eng::Node)
public:
    std::string boss_ide;
    bool open_doors_on_defeat = true;
    CallLog log;

    FakeBossNode() {
        set_name("BossNode");
        add_to_group("boss_node");
    }
    static void bind_members(eng::ClassBinder<FakeBossNode>& b);
    void start_battle() { log.record("start_battle"); }
    void unlock_boss_doors() { log.record("unlock_boss_doors"); }
};

} // namespace qv::test
