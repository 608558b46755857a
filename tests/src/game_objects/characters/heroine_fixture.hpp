#pragma once

// The heroine from her real scene, on small maps of static boxes, with the game's singletons and
// injected input.

#include <string>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/animation_tree.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/characters/voduvez.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/src/game_objects/room/terrain.hpp"

namespace qv::test {

class HeroineTest : public RoomTest {
protected:
    static constexpr uint32_t TERRAIN = TERRAIN_LAYER;
    static constexpr uint32_t ONEWAY = ONEWAY_LAYER;
    static constexpr double FRAME = 1.0 / 60.0;

    void SetUp() override {
        eng::Input::get().reset();
        // Mounted first, so the singletons find the tables and the sound bank.
        mount_repository();
        RoomTest::SetUp();
    }
    void TearDown() override {
        RoomTest::TearDown();
        eng::Input::get().reset();
    }

    // A solid box covering `rect`; one-way boxes sit on their own layer, as in the rooms.
    eng::StaticBody2D* box(const eng::Rect2& rect, bool one_way = false) { return add_box(room, rect, one_way); }
    // A long floor whose top is at y = `top`.
    eng::StaticBody2D* floor_at(double top, double from_x = -400, double to_x = 400) {
        return box(eng::Rect2(from_x, top, to_x - from_x, 32));
    }

    // Spawns a playable character from its scene with her feet at `at` and waits until she reads
    // input.
    template <class C>
    C* spawn_character(const char* scene_path, eng::Vector2 at) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(scene_path);
        EXPECT_TRUE(scene);
        if (!scene) return nullptr;
        auto* c = dynamic_cast<C*>(scene->instance());
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        c->set_position(at);
        room->add_child(c);
        for (int i = 0; i < 30 && !c->is_character_ready(); ++i) tree.step_frame();
        EXPECT_TRUE(c->is_character_ready());
        return c;
    }
    Voduvez* spawn(eng::Vector2 at) { return spawn_character<Voduvez>("src/game_objects/characters/voduvez", at); }
    // Spawned just above a floor and settled on it.
    Voduvez* spawn_on_floor(double floor_top = 0, double x = 0) {
        floor_at(floor_top);
        Voduvez* v = spawn({x, floor_top - 1});
        frames(10);
        return v;
    }

    void frames(int n) { tree.step_frames(n); }
    static void hold(const char* action) { eng::Input::get().action_press(action); }
    static void release(const char* action) { eng::Input::get().action_release(action); }
    // A press that lasts one frame.
    void tap(const char* action) {
        hold(action);
        frames(1);
        release(action);
    }
    void obtain(GVar::EC_ABILITY ability) {
        ElementalCircuits::singleton()->obtain(int64_t(GVar::EC_MODE::ABILITY), int64_t(ability));
    }
    // Owns the action circuit and selects it in the current set.
    void select(GVar::EC_ACTION circuit) {
        ElementalCircuits::singleton()->obtain(int64_t(GVar::EC_MODE::ACTION), int64_t(circuit));
        data().get("player_ec_action_selected").to_array().set(vars->get_current_set(), int64_t(circuit));
    }
    void select(GVar::ALLOYS alloy) {
        data().get("player_ec_alloy_selected").to_array().set(vars->get_current_set(), int64_t(alloy));
    }
    int64_t stat(const char* key) { return data().get(key).to_int(); }
    void set_stat(const char* key, int64_t value) { data().set(key, value); }
    // A press that the input buffer sees, as a touch button or a replay sends it.
    void press_event(const char* action) {
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, true));
        frames(1);
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, false));
    }
    static eng::Timer* timer_of(const eng::Node* v, const char* name) {
        return v->get_node_as<eng::Timer>(eng::NodePath(std::string("Timers/") + name));
    }
    static bool running(const eng::Node* v, const char* name) {
        const eng::Timer* t = timer_of(v, name);
        return t && !t->is_stopped();
    }
    // How many times the named effect of the sound bank started.
    static size_t starts(const char* sfx) {
        auto* p = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node(sfx));
        EXPECT_TRUE(p && p->get_stream()) << sfx;
        if (!p || !p->get_stream()) return 0;
        return eng::AudioServer::get().get_null_backend()->count_starts(p->get_stream()->get_stream_path());
    }
    // Puts the playing animation at `share` percent of its length.
    static void seek_share(Voduvez* v, double share) {
        auto* player = v->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        player->seek(player->get_current_animation_length() * share / 100.0);
    }
    // With the double jump, runs her right off the end of a floor; null unless her feet left it.
    Voduvez* run_off_a_ledge() {
        obtain(GVar::EC_ABILITY::DOUBLE_JUMP);
        floor_at(0, -400, 0);
        Voduvez* v = spawn({-30, -1});
        if (!v) return nullptr;
        frames(5);
        hold("ui_right");
        return step_until([&] { return !v->is_on_floor(); }, 120) ? v : nullptr;
    }
    // Crouches her and puts a roof 32 px over the floor: room for a crouch, not for standing.
    void crouch_under_low_roof() {
        hold("ui_down");
        frames(2);
        box(eng::Rect2(-100, -64, 200, 32));
        frames(2);
    }
    // Counts the emissions of a signal without arguments.
    static void count(eng::Object* emitter, const char* signal, int& counter) {
        emitter->connect(signal, eng::Callable::from_function(emitter, [&counter](std::span<const eng::Value>) {
                             ++counter;
                             return eng::Value();
                         }));
    }
    static std::string anim_name(const Voduvez* v) { return v->anim_state_machine->get_current_node().str(); }
    // A node of the magnet group, the kind of object she can stand upside down under.
    eng::Node* magnet() {
        auto* m = new eng::Node2D();
        m->set_name("Magnet");
        m->add_to_group("magnes");
        room->add_child(m);
        return m;
    }
    // Steps until `done` holds (at most `limit` frames); whether it did.
    template <class F>
    bool step_until(F done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
};

} // namespace qv::test
