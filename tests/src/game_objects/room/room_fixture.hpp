#pragma once

// Rooms in a headless tree with the game's singletons: a stand-in heroine, areas with box shapes,
// and the demo room loaded from the repository.

#include <cstdlib>
#include <string>

#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/node2d.hpp"
#include "tests/support/game_state.hpp"

namespace qv::test {

// The fields of the heroine that rooms read.
class StandInPlayer : public eng::Node2D {
    ENG_CLASS(StandInPlayer, eng::Node2D)
public:
    bool enabled_input = true;
    eng::Vector2 velocity;
    static void bind_members(eng::ClassBinder<StandInPlayer>& b) {
        b.property("enabled_input", &StandInPlayer::enabled_input);
        b.property("velocity", &StandInPlayer::velocity);
    }
};

class RoomTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        room = new eng::Node();
        room->set_name("Room");
        tree.get_root()->add_child(room);
        room_ref = room;
    }
    // The test's nodes go before the fixture does: their handlers may point into it.
    void TearDown() override {
        if (eng::Node* r = room_ref.get()) r->free();
        if (_fs) {
            eng::ResourceLoader::clear_cache();
            eng::ResourceFS::shutdown();
        }
        GameStateTest::TearDown();
    }

    void mount_repository() {
        const char* source = std::getenv("QV_SOURCE_DIR");
        if (!source) source = QV_SOURCE_DIR;
        ASSERT_EQ(eng::ResourceFS::init(source), eng::Error::OK);
        _fs = true;
    }

    StandInPlayer* add_player(eng::Vector2 at) {
        auto* p = new StandInPlayer();
        p->set_name("Voduvez");
        p->set_position(at);
        room->add_child(p);
        vars->Player = p;
        return p;
    }

    // An area with a box shape, placed at `at` under `parent`.
    template <class A = eng::Area2D>
    A* add_area(eng::Node* parent, eng::Vector2 at, const std::string& name = "Area", eng::Vector2 extents = {8, 8}) {
        auto* a = new A();
        a->set_name(name);
        a->set_position(at);
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents(extents);
        cs->set_shape(shape);
        a->add_child(cs);
        parent->add_child(a);
        return a;
    }

    eng::Node* room = nullptr;
    eng::ObjectRef<eng::Node> room_ref;

private:
    bool _fs = false;
};

} // namespace qv::test
