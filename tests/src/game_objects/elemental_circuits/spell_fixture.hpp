#pragma once

// Spells in a headless room: the game's tables and scenes, the real heroine standing on a floor
// as VarsGlobal.Player, the recording interface, a view so that notifiers know what is on
// screen, and stand-in enemies on the shared enemy component.

#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/characters/voduvez.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"
#include "tests/support/fake_enemies.hpp"

namespace qv::test {

// What the light in the darkness widens: the heroine's vignette, as far as the spell sees it.
class StandInVignette : public eng::Node {
    ENG_CLASS(StandInVignette, eng::Node)
public:
    double vignette_extra_scale = 0.0;
    StandInVignette() {
        set_name("Vignette");
        add_to_group("vignette_player");
    }
    static void bind_members(eng::ClassBinder<StandInVignette>& b) {
        b.property("vignette_extra_scale", &StandInVignette::vignette_extra_scale);
    }
};

class SpellTest : public CombatTest {
protected:
    static constexpr double FLOOR = 160.0; // the floor's top
    static constexpr int64_t ACTION = int64_t(GVar::EC_MODE::ACTION);
    static constexpr int64_t ABILITY = int64_t(GVar::EC_MODE::ABILITY);

    void SetUp() override {
        eng::Input::get().reset();
        CombatTest::SetUp();
        // A view of the room's first screen, so that what leaves it is off screen.
        view = new eng::Viewport();
        view->set_name("View");
        view->set_size({341, 192});
        room->add_child(view);
        room->remove_child(scenario);
        view->add_child(scenario);
        circuits = ElementalCircuits::singleton();
        ASSERT_NE(circuits, nullptr);
        data().set("player_mp_now", 999);
        data().set("player_mp_max", 999);
    }

    void TearDown() override {
        CombatTest::TearDown();
        eng::Input::get().reset();
    }

    // The heroine from her scene, standing at x on the floor, facing `facing`.
    Voduvez* spawn_heroine(double x = 100, int64_t facing = 1) {
        if (!floor_body) {
            auto* body = new eng::StaticBody2D();
            body->set_name("Floor");
            body->set_position({170, FLOOR + 16});
            add_box_shape(body, {400, 16});
            scenario->add_child(body);
            floor_body = body;
        }
        data().set("player_facing", facing);
        auto* v = instance_as<Voduvez>("src/game_objects/characters/voduvez");
        if (!v) return nullptr;
        v->set_position({x, FLOOR - 1});
        scenario->add_child(v);
        for (int i = 0; i < 40 && !v->is_character_ready(); ++i) tree.step_frame();
        EXPECT_TRUE(v->is_character_ready());
        EXPECT_EQ(vars->Player.get(), v);
        heroine = v;
        return v;
    }

    // An enemy on the shared component: a body with its hurt box (`id` names its row) and,
    // when asked, a notifier that says whether it is on screen.
    struct Enemy {
        eng::Node2D* root = nullptr;
        FakeEnemyBase* base = nullptr;
        HurtboxEnemy* hurtbox = nullptr;
    };
    Enemy add_target(eng::Vector2 at, const std::string& id = "missingno", bool notifier = false) {
        Enemy e;
        e.root = new eng::Node2D();
        e.root->set_name("Enemy");
        e.root->set_position(at);
        e.base = new FakeEnemyBase();
        e.base->hurtbox = eng::NodePath("../HurtboxEnemy");
        e.root->add_child(e.base);
        e.hurtbox = instance_as<HurtboxEnemy>("src/game_objects/hit_hurt_boxes/hurtbox_enemy");
        if (!e.hurtbox) return e;
        e.hurtbox->identifier = id;
        add_box_shape(e.hurtbox, {8, 12});
        e.root->add_child(e.hurtbox);
        if (notifier) {
            auto* seen = new eng::VisibilityNotifier2D();
            seen->set_name("VisibilityNotifier2D");
            seen->set_rect({-8, -12, 16, 24});
            e.root->add_child(seen);
        }
        // What the real component does when its hurt box is spent.
        FakeEnemyBase* base = e.base;
        e.hurtbox->connect("defeated", eng::Callable::from_function(base, [base](std::span<const eng::Value>) {
                               base->defeat();
                               return eng::Value();
                           }));
        scenario->add_child(e.root);
        return e;
    }

    eng::Node* cast(GVar::EC_ACTION action, eng::Vector2 at = {150, 120}) {
        return circuits->spawn_action_circuit(int64_t(action), at);
    }
    size_t live(const char* group = ElementalCircuits::LIVE_GROUP) { return tree.get_node_count_in_group(group); }
    int64_t mana() { return data().get("player_mp_now").to_int(); }
    int64_t blood() { return data().get("player_bl_now").to_int(); }
    void own(int64_t mode, int64_t circuit) { circuits->obtain(mode, circuit); }

    template <class T>
    std::vector<T*> in_room() const {
        std::vector<T*> out;
        for (eng::Node* c : scenario->get_children())
            if (auto* t = dynamic_cast<T*>(c); t && !c->is_queued_for_deletion()) out.push_back(t);
        return out;
    }

    eng::Viewport* view = nullptr;
    ElementalCircuits* circuits = nullptr;
    Voduvez* heroine = nullptr;
    eng::Node* floor_body = nullptr;
};

} // namespace qv::test
