#pragma once

// Enemies in a headless room: the combat fixture's scenario, camera, recording interface and
// stand-in heroine (her hurt box, and her weapons laid over a target), with the scenario inside a
// 341 x 192 view so that screen notifiers and the camera's view area work, and solid ground.
//
// The camera stays at the origin unless a test moves it: the view shows x -170.5 .. 170.5 and
// y -96 .. 96, and a floor laid with `floor_at(0)` is the ground in the middle of it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/viewport.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/room/sensors.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"
#include "tests/src/game_objects/room/terrain.hpp"

namespace qv::test {

class EnemyRoomTest : public CombatTest {
protected:
    static constexpr double FRAME = 1.0 / 60.0;
    static constexpr const char* ENEMIES = "src/game_objects/enemies/";
    static constexpr const char* WEAPONS = "src/game_objects/enemies_weapons/";

    void SetUp() override {
        CombatTest::SetUp();
        // The tree's own seed, not the combat fixture's: runs here draw as every tree test does.
        eng::global_random().seed(eng::TreeChecks::SEED);
        view = new eng::Viewport();
        view->set_name("View");
        view->set_size({341, 192});
        view->set_render_disabled(true);
        room->add_child(view);
        room->remove_child(scenario);
        view->add_child(scenario);
        camera->set_current(true);
        view_area = add_area(camera, {}, VisibilityNotifierCameraArea::VIEW_AREA_NAME, {170.5, 96});
        view_area->set_monitoring(false);
    }

    // --- the room

    eng::StaticBody2D* box(const eng::Rect2& rect, bool one_way = false) { return add_box(scenario, rect, one_way); }
    // A floor whose top is at y = `top`, from `from_x` to `to_x`.
    eng::StaticBody2D* floor_at(double top, double from_x = -400, double to_x = 400) {
        return box(eng::Rect2(from_x, top, to_x - from_x, 32));
    }
    // A wall whose face toward the middle is at x = `x`, rising from the floor at y = 0.
    eng::StaticBody2D* wall_at(double x, double height = 96) {
        return box(x >= 0 ? eng::Rect2(x, -height, 32, height) : eng::Rect2(x - 32, -height, 32, height));
    }
    // A slope from (x0, 0) rising to (x1, -rise), solid beneath.
    eng::StaticBody2D* slope(double x0, double x1, double rise) {
        return add_polygon(scenario, {{x0, 0}, {x1, -rise}, {x1, 0}});
    }
    void look_at(eng::Vector2 at) { camera->set_position(at); }

    // --- enemies and attacks

    // The scene at `path` (under the enemies folder unless it names a folder), placed at `at`;
    // `before` sets its fields before it enters the room.
    template <class T = eng::Node2D>
    T* spawn(const std::string& path, eng::Vector2 at, const std::function<void(T&)>& before = {}) {
        T* n = instance_as<T>(path.find('/') == std::string::npos ? ENEMIES + path : path);
        if (!n) return nullptr;
        n->set_position(at);
        if (before) before(*n);
        scenario->add_child(n);
        return n;
    }
    // The enemy placed at `at` and past `n` frames of its start-up, facing right: it does not turn
    // to the heroine by itself when its start-up ends.
    template <class T>
    T* settled(const std::string& path, eng::Vector2 at = {0, 0}, const std::function<void(T&)>& before = {}, int n = 10) {
        T* e = spawn<T>(path, at, [&](T& body) {
            if (auto* b = body.template get_node_as<EnemyBase>("EnemyBase")) b->auto_facing_on_ready = false;
            if (before) before(body);
        });
        frames(n);
        if (EnemyBase* b = base_of(e)) b->change_direction("1");
        return e;
    }
    static EnemyBase* base_of(eng::Node* enemy) { return enemy ? enemy->get_node_as<EnemyBase>("EnemyBase") : nullptr; }
    static HurtboxEnemy* hurtbox_of(eng::Node* enemy) {
        EnemyBase* base = base_of(enemy);
        return base ? dynamic_cast<HurtboxEnemy*>(base->get_hurtbox()) : nullptr;
    }
    // Lands one whip hit on the enemy's hurt box.
    void hit(eng::Node* enemy) {
        if (HurtboxEnemy* hb = hurtbox_of(enemy)) strike("whip_a", hb);
    }
    // The killing blow, whatever its defence.
    void defeat(eng::Node* enemy) {
        if (HurtboxEnemy* hb = hurtbox_of(enemy)) {
            hb->hp_now = 1;
            hb->def = 0;
            hb->defense_reset = false;
            strike("whip_a", hb);
        }
    }
    // The heroine standing with her feet at `at`.
    FakeHeroine* heroine_at(eng::Vector2 at) { return add_heroine(at); }
    // Takes her hurt box away: no touch hurts her, so no hit stop slows the room's time (and no
    // sensor that looks for her hurt box finds her).
    void untouchable() {
        if (hurt_box) hurt_box->free();
        hurt_box = nullptr;
    }

    // --- time

    void frames(int n) { tree.step_frames(n); }
    void seconds(double s) { tree.step_seconds(s); }
    // Steps until `done` holds (at most `limit` frames); whether it did.
    template <class F>
    bool step_until(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    // The facing after each of `n` frames.
    std::vector<int64_t> facings(EnemyBase* base, int n) {
        std::vector<int64_t> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(base->facing);
        }
        return out;
    }
    static int turns_in(const std::vector<int64_t>& seen, int64_t from) {
        int n = 0;
        for (int64_t f : seen) {
            n += f != from;
            from = f;
        }
        return n;
    }

    eng::Viewport* view = nullptr;
    eng::Area2D* view_area = nullptr;
};

} // namespace qv::test
