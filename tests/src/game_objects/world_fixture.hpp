#pragma once

// World objects in a headless room: the combat room (scenario, camera, recording interface,
// tables, texts, sounds) plus the real heroine on a floor, scenes placed by path, and a counter
// of the notices the toast singleton showed.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/game_objects/characters/voduvez.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv::test {

class WorldTest : public CombatTest {
protected:
    static constexpr double FLOOR_Y = 0;

    void SetUp() override {
        ASSERT_TRUE(user_dir.ok());
        // Saves go to a folder of this test's own.
        eng::set_user_data_dir(user_dir.str());
        eng::Input::get().reset();
        CombatTest::SetUp();
        vars->selected_slot = 0;
        vars->selected_stage = "vask";
    }
    void TearDown() override {
        CombatTest::TearDown();
        eng::Input::get().reset();
        eng::set_user_data_dir("");
    }

    // The record in the slot's save file; empty when there is none.
    eng::Dictionary stored_record() const {
        std::vector<uint8_t> bytes;
        if (eng::read_file(Savedata::save_path(0, "vask"), bytes) != eng::Error::OK) return {};
        eng::Value v;
        if (eng::decode_value(bytes, v) != eng::Error::OK) return {};
        return v.to_dictionary().get("game_data").to_dictionary();
    }

    // A scene by path, set up by `before`, placed at `at` in the scenario.
    template <class T>
    T* place(const std::string& scene, eng::Vector2 at, const std::function<void(T&)>& before = {}) {
        T* p = instance_as<T>(scene);
        if (!p) return nullptr;
        if (before) before(*p);
        p->set_position(at);
        scenario->add_child(p);
        return p;
    }

    // A long floor whose top is y = 0 under the scenario.
    void add_floor() {
        auto* body = new eng::StaticBody2D();
        body->set_name("Floor");
        body->set_position({0, 16});
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents({2000, 16});
        cs->set_shape(shape);
        body->add_child(cs);
        scenario->add_child(body);
    }
    // The heroine from her scene, standing at `x` on the floor and reading input.
    Voduvez* spawn_heroine(double x) {
        Voduvez* v = instance_as<Voduvez>("src/game_objects/characters/voduvez");
        if (!v) return nullptr;
        v->set_position({x, FLOOR_Y - 1});
        scenario->add_child(v);
        vars->Player = v;
        for (int i = 0; i < 30 && !v->is_character_ready(); ++i) tree.step_frame();
        tree.step_frames(5);
        return v;
    }
    // One fresh press of an action, held for a frame.
    void tap(const char* action) {
        eng::Input::get().action_press(action);
        tree.step_frame();
        eng::Input::get().action_release(action);
        tree.step_frame();
    }
    void hold(const char* action) { eng::Input::get().action_press(action); }
    void let_go(const char* action) { eng::Input::get().action_release(action); }
    // The notices the toast singleton showed while `log` listened.
    static std::vector<std::string> notices(const eng::LogCapture& log) {
        std::vector<std::string> out;
        const std::string prefix = "Notification: ";
        for (const eng::LogRecord& r : log.records())
            if (r.text.rfind(prefix, 0) == 0) out.push_back(r.text.substr(prefix.size()));
        return out;
    }
    // Lets a scene change that was asked for run to its end.
    void finish_scene_change() {
        for (int i = 0; i < 120 && SceneChanger::singleton()->changing_scene; ++i) tree.step_frame();
    }

    eng::TempDir user_dir{"qv_world_test"};
};

} // namespace qv::test
