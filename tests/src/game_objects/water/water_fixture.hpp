#pragma once

// Water in a headless room: water maps loaded from their scene, a swimmer that records the
// physics modes she is switched to, and her two detectors.

#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/game_objects/vfx/water_splash.hpp"
#include "src/game_objects/water/area_detect_water.hpp"
#include "src/game_objects/water/water_area_tilemap.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {

// The heroine as water sees her: she moves, and can be told to swim or walk.
class Swimmer : public eng::Node2D {
    ENG_CLASS(Swimmer, eng::Node2D)
public:
    std::string physics_param = "normal";
    eng::Vector2 velocity;
    std::vector<std::string> modes;
    static void bind_members(eng::ClassBinder<Swimmer>& b) {
        b.property("physics_param", &Swimmer::physics_param);
        b.property("velocity", &Swimmer::velocity);
        b.method("change_physics_params", &Swimmer::change_physics_params, {eng::Value("normal")});
    }
    void change_physics_params(const std::string& param) {
        modes.push_back(param);
        physics_param = param;
    }
};

class WaterTest : public RoomTest {
protected:
    // A pool of `cols` x `rows` cells with its top-left corner at `at`; its first row is surface.
    static constexpr int COLS = 10, ROWS = 4;
    static constexpr double CELL = 16;

    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        // The sound bank is read when the singletons start, before the content was there.
        if (Audio* audio = Audio::singleton()) {
            audio->load_bank();
            // The buses are the process's: an earlier test may have left the muffling on.
            audio->underwater_filter_enabled(false);
        }
        if (eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend()) null->clear_records();
        bar = ThermalBar::singleton();
        ASSERT_NE(bar, nullptr);
        scenario = new eng::Node();
        scenario->set_name("GameScenario");
        room->add_child(scenario);
        vars->GameScenario = scenario;
    }
    void TearDown() override {
        _water_scene = {};
        _detector_scene = {};
        RoomTest::TearDown();
    }

    WaterAreaTilemap* make_water(eng::Vector2 at = {0, 0}) {
        if (!_water_scene) _water_scene = eng::ResourceLoader::load_scene("src/game_objects/water/water_area_tilemap");
        auto* w = dynamic_cast<WaterAreaTilemap*>(_water_scene ? _water_scene->instance() : nullptr);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        for (int x = 0; x < COLS; ++x)
            for (int y = 0; y < ROWS; ++y) w->set_cell(x, y, y == 0 ? WaterAreaTilemap::SURFACE_TILE : 0);
        w->set_position(at);
        return w;
    }
    WaterAreaTilemap* add_water(eng::Vector2 at = {0, 0}) {
        WaterAreaTilemap* w = make_water(at);
        if (w) room->add_child(w);
        return w;
    }

    Swimmer* add_swimmer(eng::Vector2 at = DRY) {
        auto* s = new Swimmer();
        s->set_name("Voduvez");
        s->set_position(at);
        room->add_child(s);
        vars->Player = s;
        return s;
    }

    AreaDetectWater* add_detector(eng::Node* on, bool head) {
        if (!_detector_scene) _detector_scene = eng::ResourceLoader::load_scene("src/game_objects/water/area_detect_water");
        auto* d = dynamic_cast<AreaDetectWater*>(_detector_scene ? _detector_scene->instance() : nullptr);
        EXPECT_NE(d, nullptr);
        if (!d) return nullptr;
        d->is_char_head = head;
        d->set_name(head ? "AreaDetectWater" : "AreaDetectWater2");
        on->add_child(d);
        return d;
    }

    // Moves her and lets the physics report what her areas now touch.
    void move_to(eng::Node2D* who, eng::Vector2 at) {
        who->set_position(at);
        tree.step_frames(2);
    }

    std::vector<WaterSplash*> splashes() const {
        std::vector<WaterSplash*> out;
        for (size_t i = 0; i < scenario->get_child_count(); ++i)
            if (auto* s = dynamic_cast<WaterSplash*>(scenario->get_child(int64_t(i))); s && !s->is_queued_for_deletion())
                out.push_back(s);
        return out;
    }

    static constexpr eng::Vector2 DRY{80, -100};
    static constexpr eng::Vector2 WET{80, 32};

    ThermalBar* bar = nullptr;
    eng::Node* scenario = nullptr;

private:
    eng::Ref<eng::PackedScene> _water_scene, _detector_scene;
};

} // namespace qv::test
