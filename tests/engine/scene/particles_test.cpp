// Particle emitters: emission over a cycle, one-shot bursts, emitting toggles and restart, the
// tree's pause and time scale, their own random source, process materials, and colour ramps.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/particles.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Runs particle emitters in a scene tree at 60 frames a second and checks how many particles are
// out, where they are and what they draw; separate tests cover the colour gradients that serve as
// ramps. Emitters begin switched on, so burst() only has to set them up and add them to the tree,
// and stepping frames then advances the cycle: a lifetime of 0.5 seconds takes 30 frames.
// Parameters changed after burst() but before the first step still apply to the first particles.
class ParticlesTest : public TreeFixture {
protected:
    // `amount` particles that all leave at once and live `lifetime` seconds.
    CPUParticles2D* burst(int amount, double lifetime, bool one_shot) {
        auto* p = make<CPUParticles2D>("Particles");
        p->set_amount(amount);
        p->set_lifetime(lifetime);
        // Full explosiveness removes the stagger between particles, so the whole amount leaves in
        // the first frame and shares one age.
        p->set_explosiveness(1.0);
        p->set_one_shot(one_shot);
        root()->add_child(p);
        return p;
    }
};

TEST_F(ParticlesTest, OneShotStopsEmittingAfterOneCycleAndFadesOut) {
    CPUParticles2D* p = burst(10, 0.5, true);
    tree->step_frame();
    EXPECT_EQ(p->get_active_count(), 10);
    tree->step_frames(27); // 28 of the 30 frames a cycle takes
    EXPECT_TRUE(p->is_emitting());
    EXPECT_EQ(p->get_active_count(), 10);
    // This makes 31 frames, one past the cycle's 30. The flag is then read both through the getter
    // and by property name, and the two must agree.
    tree->step_frames(3);
    EXPECT_FALSE(p->is_emitting());
    EXPECT_FALSE(p->get("emitting").to_bool());
    tree->step_frames(10);
    EXPECT_EQ(p->get_active_count(), 0);
    // Processing may stop only once the last particle is gone. Stopping it together with the
    // emission would freeze the particles still out.
    EXPECT_FALSE(p->is_processing_internal()) << "an idle emitter costs nothing";
}

TEST_F(ParticlesTest, AmountSetBeforeEnteringTheTreeIsUsed) {
    auto* p = make<CPUParticles2D>("Splash");
    p->set_amount(80);
    p->set_explosiveness(1.0);
    root()->add_child(p);
    tree->step_frame();
    EXPECT_EQ(p->get_amount(), 80);
    // The property and the active count are checked apart, because the amount could read 80 while
    // fewer particles actually leave.
    EXPECT_EQ(p->get_active_count(), 80);
}

TEST_F(ParticlesTest, EmissionSpreadsOverTheCycleAndTogglesCleanly) {
    auto* p = make<CPUParticles2D>("Gas");
    p->set_emitting(false);
    p->set_amount(4); // slots leave at 0, 0.25, 0.5 and 0.75 s
    p->set_lifetime(1.0);
    root()->add_child(p);
    // A full second passes with emission off, so the cycle has to count from the moment emitting
    // is switched on, not from when the node entered the tree.
    tree->step_frames(60);
    EXPECT_EQ(p->get_active_count(), 0);

    p->set_emitting(true);
    tree->step_frames(20);
    // 20 frames are 0.33 s, past the slots at 0 and 0.25 but short of the one at 0.5.
    EXPECT_EQ(p->get_active_count(), 2);
    tree->step_frames(30);
    // At 50 frames, or 0.83 s, the last slot has left and the first, which lives 1 s, is still
    // out.
    EXPECT_EQ(p->get_active_count(), 4);

    // Off: nothing new leaves, and what is out lives its time.
    p->set_emitting(false);
    tree->step_frames(5);
    EXPECT_EQ(p->get_active_count(), 4);
    tree->step_frames(65);
    // The last particle left at 0.75 s and lives until 1.75 s; this is frame 120 of the emission's
    // clock, or 2 s.
    EXPECT_EQ(p->get_active_count(), 0);

    // On again: a new cycle from its start.
    p->set_emitting(true);
    tree->step_frame();
    // Only the slot at 0 is out after one frame. Carrying on from the old phase would not bring
    // out exactly this one.
    EXPECT_EQ(p->get_active_count(), 1);
}

TEST_F(ParticlesTest, RestartClearsAndRetriggersABurst) {
    CPUParticles2D* p = burst(6, 0.5, true);
    tree->step_frames(5);
    EXPECT_EQ(p->get_active_count(), 6);
    p->restart();
    // No frame runs between the restart and this check, so the particles must be cleared by the
    // call itself.
    EXPECT_EQ(p->get_active_count(), 0);
    EXPECT_TRUE(p->is_emitting());
    tree->step_frames(60);
    // 60 frames are twice the cycle, so the one-shot has switched itself off and the next restart
    // has to switch it on again.
    EXPECT_FALSE(p->is_emitting());
    p->restart();
    tree->step_frame();
    EXPECT_EQ(p->get_active_count(), 6);
    // Switching emitting back on re-triggers a finished one-shot too.
    tree->step_frames(60);
    p->set("emitting", true);
    tree->step_frame();
    EXPECT_EQ(p->get_active_count(), 6);
}

TEST_F(ParticlesTest, PauseTimeScaleAndSpeedScaleApply) {
    CPUParticles2D* paused = burst(3, 0.5, true);
    tree->set_pause(true);
    tree->step_frames(60);
    // A pause must hold the burst back without using it up: no particle leaves, yet the emitter
    // still reports that it is emitting.
    EXPECT_EQ(paused->get_active_count(), 0);
    EXPECT_TRUE(paused->is_emitting());
    tree->set_pause(false);

    Engine::get().set_time_scale(0.5);
    tree->step_frames(50); // 0.42 s of game time
    EXPECT_TRUE(paused->is_emitting());
    tree->step_frames(20);
    // 70 frames at half speed are 0.58 s of game time, past the 0.5 s cycle.
    EXPECT_FALSE(paused->is_emitting());
    // The time scale is held by the engine singleton, so it would outlast this part and slow the
    // next emitter as well.
    Engine::get().set_time_scale(1.0);

    CPUParticles2D* fast = burst(3, 0.5, true);
    fast->set_speed_scale(2.0);
    tree->step_frames(16);
    // 16 frames at double speed are 0.53 s for this emitter, just past its cycle. At normal speed
    // they would be 0.27 s.
    EXPECT_FALSE(fast->is_emitting());
}

TEST_F(ParticlesTest, RunningNeverTouchesTheGameRandomSequence) {
    global_random().seed(77);
    CPUParticles2D* a = burst(5, 1.0, false);
    a->set_explosiveness(0.3);
    a->set_randomness(1.0);
    a->params().spread = 180;
    a->params().initial_velocity = 40;
    a->params().initial_velocity_random = 1;
    // Taken after the emitter is made and set up, so drawing a seed from the game's sequence at
    // that point is allowed, while a draw during the run is not.
    RandomState after_create = global_random().get_state();
    tree->step_frames(90);
    EXPECT_EQ(global_random().get_state(), after_create);
    std::vector<Vector2> first = a->get_particle_positions();
    // Without this, two empty lists would pass the comparison at the end.
    ASSERT_FALSE(first.empty());
    a->free();

    // The same game seed gives the same particles.
    global_random().seed(77);
    CPUParticles2D* b = burst(5, 1.0, false);
    b->set_explosiveness(0.3);
    b->set_randomness(1.0);
    b->params().spread = 180;
    b->params().initial_velocity = 40;
    b->params().initial_velocity_random = 1;
    tree->step_frames(90);
    // The comparison is exact, so the second emitter needs the same settings and the same number
    // of frames as the first.
    EXPECT_EQ(b->get_particle_positions(), first);
}

TEST_F(ParticlesTest, MotionFollowsVelocityAndGravity) {
    CPUParticles2D* p = burst(1, 2.0, false);
    p->params().direction = Vector2(0, -1);
    p->params().spread = 0;
    p->params().initial_velocity = 60;
    p->params().gravity = Vector2(0, 60);
    tree->step_frames(60); // one second: up 60, back down 30
    std::vector<Vector2> at = p->get_particle_positions();
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0].x, 0, 1e-9);
    // Rising 60 * 1 and falling 0.5 * 60 * 1 * 1 leaves 30 up, which is negative y. Motion summed
    // frame by frame can differ from that formula by about half a pixel, hence the wide tolerance.
    EXPECT_NEAR(at[0].y, -30, 1.0);
}

TEST_F(ParticlesTest, GlobalCoordinatesLeaveParticlesBehind) {
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        CPUParticles2D* p = burst(1, 5.0, false);
        p->params().gravity = Vector2();
        p->set_use_local_coordinates(local);
        tree->step_frame();
        p->set_position(Vector2(100, 0));
        tree->step_frame();
        std::vector<Vector2> at = p->get_particle_positions();
        ASSERT_EQ(at.size(), 1u);
        // Positions come back relative to the emitter. A local particle travels with it and stays
        // at (0, 0); a global one stays at the world's origin, 100 pixels left of the moved
        // emitter.
        EXPECT_EQ(at[0], local ? Vector2(0, 0) : Vector2(-100, 0));
        p->free();
    }
}

TEST_F(ParticlesTest, ProcessMaterialDrivesParticles2D) {
    auto* p = make<Particles2D>("Gas");
    p->set_amount(1);
    p->set_explosiveness(1.0);
    p->set_lifetime(5.0);
    Ref<ParticlesMaterial> m = Ref<ParticlesMaterial>::make();
    m->set("gravity", Vector2(0, 0));
    p->set_process_material(m);
    root()->add_child(p);
    tree->step_frames(30);
    EXPECT_EQ(p->get_particle_positions(), std::vector<Vector2>{Vector2()}) << "the emitter's own gravity is not used";
    // Set from code while the gas drifts, as facing changes.
    m->set("gravity", Vector2(50 * -1, 20));
    tree->step_frames(30);
    std::vector<Vector2> at = p->get_particle_positions();
    ASSERT_EQ(at.size(), 1u);
    // Half a second from rest at (-50, 20) gives x = -0.5 * 50 * 0.25 = -6.25 and y = 2.5, and the
    // bounds leave room for stepping error. The particle was already in flight, so a change to the
    // material must reach it after assignment.
    EXPECT_LT(at[0].x, -5);
    EXPECT_GT(at[0].y, 2);
}

TEST_F(ParticlesTest, SceneFileBuildsAnEmitterWithARamp) {
    // In the ramp's eight-digit colour the alpha comes first, so "#0000ff00" is green with zero
    // alpha.
    const char* scene = R"({"format": 1,
        "resources": {"fade": {"type": "Gradient", "props": {"offsets": [0, 1], "colors": ["#ffffff", "#0000ff00"]}}},
        "root": {"name": "Shine", "type": "CPUParticles2D",
                 "props": {"amount": 3, "lifetime": 1, "explosiveness": 1, "one_shot": true,
                           "color": "#ff0000", "color_ramp": {"$res": "fade"}, "scale_amount": 2}}})";
    Ref<PackedScene> packed;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://shine", packed, &error), Error::OK) << error;
    auto* p = dynamic_cast<CPUParticles2D*>(packed->instance());
    ASSERT_NE(p, nullptr);
    root()->add_child(p);
    tree->step_frames(30); // halfway through their life
    std::vector<DrawItem> items;
    CanvasDrawer drawer(items);
    p->_draw_self(drawer);
    ASSERT_EQ(items.size(), 3u);
    for (const DrawItem& d : items) {
        EXPECT_EQ(d.kind, DrawItem::Kind::RECT);
        EXPECT_EQ(d.rect.size, Vector2(2, 2));
        // Halfway, the ramp is (0.5, 1, 0.5, 0.5), and multiplying by red keeps half the red and
        // half the alpha. One frame is 1/60 of the life, about 0.017, which the tolerance of 0.02
        // covers.
        EXPECT_NEAR(d.modulate.r, 0.5, 0.02); // red times a ramp halfway from white to green
        EXPECT_NEAR(d.modulate.g, 0.0, 1e-9);
        EXPECT_NEAR(d.modulate.a, 0.5, 0.02);
    }
}

TEST(GradientTest, InterpolatesBetweenSortedPoints) {
    Ref<Gradient> g = Ref<Gradient>::make();
    // The offsets are out of order, and the colours come in three accepted forms: hex string,
    // Color and array of numbers.
    g->set_offsets(Array{Value(1.0), Value(0.0), Value(0.5)});
    g->set_colors(Array{Value("#0000ff"), Value(Color(1, 0, 0)), Value(Array{Value(0), Value(1), Value(0)})});
    // Colours pair with offsets as written, then the points sort: red 0, green 0.5, blue 1.
    struct Case {
        double at;
        Color want;
    };
    // Positions outside 0 to 1 take the nearest end's colour, while 0.25 and 0.75 fall midway
    // between two points and mix them equally.
    const Case cases[] = {{-1, {1, 0, 0}}, {0, {1, 0, 0}}, {0.25, {0.5, 0.5, 0}}, {0.5, {0, 1, 0}},
                          {0.75, {0, 0.5, 0.5}}, {1, {0, 0, 1}}, {3, {0, 0, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        Color got = g->interpolate(c.at);
        EXPECT_NEAR(got.r, c.want.r, 1e-9);
        EXPECT_NEAR(got.g, c.want.g, 1e-9);
        EXPECT_NEAR(got.b, c.want.b, 1e-9);
    }
}

TEST(GradientTest, ListsPairAsWrittenWhicheverComesFirst) {
    const Array offsets{Value(1.0), Value("half"), Value(0.0)};
    const Array colors{Value("#0000ff"), Value("#00ff00"), Value("#ff0000")};
    for (bool colors_first : {false, true}) {
        SCOPED_TRACE(colors_first ? "colors first" : "offsets first");
        Ref<Gradient> g = Ref<Gradient>::make();
        LogCapture log;
        if (colors_first) g->set("colors", colors);
        g->set("offsets", offsets);
        if (!colors_first) g->set("colors", colors);
        // The bad offset drops its own point (green) and no other colour moves.
        EXPECT_TRUE(log.contains("Gradient offsets[1]"));
        // Dropping the bad offset before pairing would give blue 1 and green 0 and lose red.
        // Pairing first loses only green, in either order of setting.
        ASSERT_EQ(g->get_point_count(), 2);
        EXPECT_EQ(g->get_offset(0), 0.0);
        EXPECT_EQ(g->get_color(0), Color(1, 0, 0));
        EXPECT_EQ(g->get_offset(1), 1.0);
        EXPECT_EQ(g->get_color(1), Color(0, 0, 1));

        // Written back (as a copy does), the points come out the same.
        Ref<Gradient> copy = g->duplicate().cast<Gradient>();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->get_offsets(), g->get_offsets());
        EXPECT_EQ(copy->get_colors(), g->get_colors());
    }
}

} // namespace
} // namespace eng
