#pragma once

// Hits in a headless room: the game's tables and scenes, a scenario with its camera, the
// recording interface, a stand-in heroine, and helpers that land one weapon on one hurt box.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/random.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/damage_number_indicator.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/hit_hurt_boxes/hurt_box_player.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/fake_heroine.hpp"

namespace qv::test {

class CombatTest : public RoomTest {
protected:
    static constexpr uint64_t SEED = 8128;
    static constexpr int FRAMES_BETWEEN_HITS = 4; // past the lock-out after a whip hit

    void SetUp() override {
        // Mounted first, so the singletons find the tables and the sound bank.
        mount_repository();
        RoomTest::SetUp();
        if (eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend()) null->clear_records();
        eng::global_random().seed(SEED);
        scenario = new GScenario();
        scenario->set_name("GameScenario");
        camera = new RoomCamera();
        camera->set_name("Camera");
        scenario->add_child(camera);
        room->add_child(scenario);
        ui = new FakeGameInterface();
        room->add_child(ui);
        eng::TranslationServer::get().load_folder();
        eng::TranslationServer::get().set_locale("en");
    }
    void TearDown() override {
        _scenes.clear();
        RoomTest::TearDown();
        eng::TranslationServer::get().clear();
    }

    eng::Node* instance(const std::string& path) {
        eng::Ref<eng::PackedScene>& slot = _scenes[path];
        if (!slot) slot = eng::ResourceLoader::load_scene(path);
        EXPECT_TRUE(slot) << path;
        return slot ? slot->instance() : nullptr;
    }
    template <class T>
    T* instance_as(const std::string& path) {
        eng::Node* n = instance(path);
        auto* t = dynamic_cast<T*>(n);
        EXPECT_NE(t, nullptr) << path;
        if (!t && n) n->free();
        return t;
    }
    static void add_box_shape(eng::Node* owner, eng::Vector2 extents = {8, 8}) {
        auto* cs = new eng::CollisionShape2D();
        cs->set_name("CollisionShape2D");
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents(extents);
        cs->set_shape(shape);
        owner->add_child(cs);
    }

    // --- the enemy's side

    // A hurt box for a row, at the room's origin; `before` sets its exports before it is ready.
    HurtboxEnemy* add_enemy(const std::string& id, const std::function<void(HurtboxEnemy&)>& before = {}) {
        auto* hb = instance_as<HurtboxEnemy>("src/game_objects/hit_hurt_boxes/hurtbox_enemy");
        if (!hb) return nullptr;
        hb->identifier = id;
        if (before) before(*hb);
        add_box_shape(hb);
        room->add_child(hb);
        hb->connect("damage_received", eng::Callable::from_function(hb, [this](std::span<const eng::Value> args) {
                        damages.push_back(args[0].to_int());
                        return eng::Value();
                    }));
        return hb;
    }
    HurtboxEnemySimple* add_breakable(const std::function<void(HurtboxEnemySimple&)>& before = {}) {
        auto* hb = instance_as<HurtboxEnemySimple>("src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple");
        if (!hb) return nullptr;
        if (before) before(*hb);
        add_box_shape(hb);
        room->add_child(hb);
        return hb;
    }
    // One of her weapons, laid over `target`: the next physics step reports the touch.
    HitboxPlayer* weapon(const std::string& id, eng::Node2D* target, const std::function<void(HitboxPlayer&)>& setup = {}) {
        auto* w = instance_as<HitboxPlayer>("src/game_objects/hit_hurt_boxes/hitbox_player");
        if (!w) return nullptr;
        w->identifier = id;
        if (setup) setup(*w);
        add_box_shape(w, {4, 4});
        w->set_position(target->get_global_position());
        room->add_child(w);
        return w;
    }
    // Lands one hit and takes the weapon away; the damage it dealt (-1 when none came).
    int64_t strike(const std::string& id, eng::Node2D* target, const std::function<void(HitboxPlayer&)>& setup = {},
                   bool critical = false) {
        clear_numbers();
        const size_t before = damages.size();
        HitboxPlayer* w = weapon(id, target, setup);
        if (!w) return -1;
        roll_next(critical);
        tree.step_frame();
        w->free();
        tree.step_frames(FRAMES_BETWEEN_HITS);
        return damages.size() > before ? damages.back() : -1;
    }
    // Seeds the random source so that the next critical roll comes out as asked: a hit's roll is
    // its first draw.
    static void roll_next(bool critical) {
        for (uint64_t seed = 1;; ++seed) {
            eng::Random probe(seed);
            if ((probe.randf() <= 0.05) == critical) {
                eng::global_random().seed(seed);
                return;
            }
        }
    }

    struct Shown {
        std::string text;
        eng::Color colour;
        bool critical = false;
    };
    std::vector<Shown> numbers() const {
        std::vector<Shown> out;
        for (eng::Node* c : scenario->get_children()) {
            auto* n = dynamic_cast<DamageNumberIndicator*>(c);
            if (!n || n->is_queued_for_deletion()) continue;
            auto* label = n->get_node_as<eng::Label>("Label");
            auto* mark = n->get_node_as<eng::AnimationPlayer>("AnimCritic");
            out.push_back({label ? label->get_text() : "", label ? label->get_color("font_color") : eng::Color(),
                           mark && mark->is_playing()});
        }
        return out;
    }
    void clear_numbers() {
        for (eng::Node* c : scenario->get_children())
            if (dynamic_cast<DamageNumberIndicator*>(c)) c->queue_free();
        tree.step_frame();
    }
    // Frees what the room holds of one kind.
    template <class T>
    void free_spawned() {
        std::vector<eng::Node*> doomed;
        for (eng::Node* c : scenario->get_children())
            if (dynamic_cast<T*>(c)) doomed.push_back(c);
        for (eng::Node* c : doomed) c->free();
    }
    template <class T>
    size_t spawned() const {
        size_t n = 0;
        for (eng::Node* c : scenario->get_children())
            if (dynamic_cast<T*>(c) && !c->is_queued_for_deletion()) ++n;
        return n;
    }
    // How many times the bank's effect started.
    static size_t played(const char* sfx) {
        auto* p = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node(sfx));
        EXPECT_TRUE(p && p->get_stream()) << sfx;
        if (!p || !p->get_stream()) return 0;
        return eng::AudioServer::get().get_null_backend()->count_starts(p->get_stream()->get_stream_path());
    }

    // --- the heroine's side

    FakeHeroine* add_heroine(eng::Vector2 at = {0, 200}) {
        auto* h = new FakeHeroine();
        h->set_position(at);
        hurt_box = instance_as<HurtBoxPlayer>("src/game_objects/hit_hurt_boxes/hurt_box_player");
        if (hurt_box) {
            hurt_box->set_name("HurtBoxPlayer");
            hurt_box->set_position({0, -18});
            add_box_shape(hurt_box, {6, 16});
            h->add_child(hurt_box);
        }
        room->add_child(h);
        vars->Player = h;
        return h;
    }
    // Something of an enemy laid over `target`.
    HitboxEnemy* enemy_weapon(const std::string& id, eng::Node2D* target, const std::function<void(HitboxEnemy&)>& setup = {}) {
        auto* w = instance_as<HitboxEnemy>("src/game_objects/hit_hurt_boxes/hitbox_enemy");
        if (!w) return nullptr;
        w->identifier = id;
        if (setup) setup(*w);
        add_box_shape(w, {4, 4});
        w->set_position(target->get_global_position());
        room->add_child(w);
        return w;
    }
    // One touch of an enemy weapon on her hurt box, then the grace time runs out.
    void touch(const std::string& id, const std::function<void(HitboxEnemy&)>& setup = {}) {
        clear_numbers();
        HitboxEnemy* w = enemy_weapon(id, hurt_box, setup);
        if (!w) return;
        tree.step_frame();
        w->free();
    }
    // Past the grace time after a hit, and past any slow motion it brought.
    void wait_grace() { tree.step_seconds(1.5); }
    int64_t hp() { return data().get("player_hp_now").to_int(); }
    // A row of `enemies` that hits for `atk`, made for the test.
    void add_enemy_row(const std::string& id, int64_t atk) {
        eng::Dictionary row = tables->get_row("enemies", "missingno").duplicate();
        row.set("atk", atk);
        tables->get_db("enemies").set(id, row);
    }

    GScenario* scenario = nullptr;
    RoomCamera* camera = nullptr;
    FakeGameInterface* ui = nullptr;
    HurtBoxPlayer* hurt_box = nullptr;
    std::vector<int64_t> damages;

private:
    std::map<std::string, eng::Ref<eng::PackedScene>> _scenes;
};

} // namespace qv::test
