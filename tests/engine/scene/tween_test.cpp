/*
 * Checks the easing curves, value interpolation and the Tween node that applies them over time.
 * The first tests call ease_value and interpolate_value directly; the rest mostly tween a
 * TweenPuppet, whose bound properties and methods are reached by name, and read back its values
 * and the recorded signals. The usual order is to add interpolations, call start() and then
 * step(), which advances the tree by frames of 1/60 s and numbers them. The recording callbacks
 * and the checks share the event list and the frame counter, which runs on through a whole test.
 */
#include "engine/scene/tween.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/engine_time.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// ---------------------------------------------------------------- easing curves

struct EaseRow {
    TransitionType trans;
    EaseType ease;
    double at[5]; // t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out from the textbook closed forms of each curve (not from our code, which builds the
// other easings from the ease-in).
const EaseRow EASE_TABLE[] = {
    {TRANS_LINEAR, EASE_IN, {0, 0.25, 0.5, 0.75, 1}},
    {TRANS_LINEAR, EASE_OUT, {0, 0.25, 0.5, 0.75, 1}},
    {TRANS_LINEAR, EASE_IN_OUT, {0, 0.25, 0.5, 0.75, 1}},
    {TRANS_LINEAR, EASE_OUT_IN, {0, 0.25, 0.5, 0.75, 1}},
    {TRANS_SINE, EASE_IN, {0, 0.0761204674887, 0.292893218813, 0.617316567635, 1}},
    {TRANS_SINE, EASE_OUT, {0, 0.382683432365, 0.707106781187, 0.923879532511, 1}},
    {TRANS_SINE, EASE_IN_OUT, {0, 0.146446609407, 0.5, 0.853553390593, 1}},
    {TRANS_SINE, EASE_OUT_IN, {0, 0.353553390593, 0.5, 0.646446609407, 1}},
    {TRANS_QUINT, EASE_IN, {0, 0.0009765625, 0.03125, 0.2373046875, 1}},
    {TRANS_QUINT, EASE_OUT, {0, 0.7626953125, 0.96875, 0.9990234375, 1}},
    {TRANS_QUINT, EASE_IN_OUT, {0, 0.015625, 0.5, 0.984375, 1}},
    {TRANS_QUINT, EASE_OUT_IN, {0, 0.484375, 0.5, 0.515625, 1}},
    {TRANS_QUART, EASE_IN, {0, 0.00390625, 0.0625, 0.31640625, 1}},
    {TRANS_QUART, EASE_OUT, {0, 0.68359375, 0.9375, 0.99609375, 1}},
    {TRANS_QUART, EASE_IN_OUT, {0, 0.03125, 0.5, 0.96875, 1}},
    {TRANS_QUART, EASE_OUT_IN, {0, 0.46875, 0.5, 0.53125, 1}},
    {TRANS_QUAD, EASE_IN, {0, 0.0625, 0.25, 0.5625, 1}},
    {TRANS_QUAD, EASE_OUT, {0, 0.4375, 0.75, 0.9375, 1}},
    {TRANS_QUAD, EASE_IN_OUT, {0, 0.125, 0.5, 0.875, 1}},
    {TRANS_QUAD, EASE_OUT_IN, {0, 0.375, 0.5, 0.625, 1}},
    {TRANS_EXPO, EASE_IN, {0, 0.00552427172802, 0.03125, 0.176776695297, 1}},
    {TRANS_EXPO, EASE_OUT, {0, 0.823223304703, 0.96875, 0.994475728272, 1}},
    {TRANS_EXPO, EASE_IN_OUT, {0, 0.015625, 0.5, 0.984375, 1}},
    {TRANS_EXPO, EASE_OUT_IN, {0, 0.484375, 0.5, 0.515625, 1}},
    {TRANS_ELASTIC, EASE_IN, {0, -0.00552427172802, -0.015625, 0.0883883476483, 1}},
    {TRANS_ELASTIC, EASE_OUT, {0, 0.911611652352, 1.015625, 1.00552427173, 1}},
    {TRANS_ELASTIC, EASE_IN_OUT, {0, 0.0119694444237, 0.5, 0.988030555576, 1}},
    {TRANS_ELASTIC, EASE_OUT_IN, {0, 0.5078125, 0.5, 0.4921875, 1}},
    {TRANS_CUBIC, EASE_IN, {0, 0.015625, 0.125, 0.421875, 1}},
    {TRANS_CUBIC, EASE_OUT, {0, 0.578125, 0.875, 0.984375, 1}},
    {TRANS_CUBIC, EASE_IN_OUT, {0, 0.0625, 0.5, 0.9375, 1}},
    {TRANS_CUBIC, EASE_OUT_IN, {0, 0.4375, 0.5, 0.5625, 1}},
    {TRANS_CIRC, EASE_IN, {0, 0.0317541634481, 0.133974596216, 0.338562172234, 1}},
    {TRANS_CIRC, EASE_OUT, {0, 0.661437827766, 0.866025403784, 0.968245836552, 1}},
    {TRANS_CIRC, EASE_IN_OUT, {0, 0.0669872981078, 0.5, 0.933012701892, 1}},
    {TRANS_CIRC, EASE_OUT_IN, {0, 0.433012701892, 0.5, 0.566987298108, 1}},
    {TRANS_BOUNCE, EASE_IN, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {TRANS_BOUNCE, EASE_OUT, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {TRANS_BOUNCE, EASE_IN_OUT, {0, 0.1171875, 0.5, 0.8828125, 1}},
    {TRANS_BOUNCE, EASE_OUT_IN, {0, 0.3828125, 0.5, 0.6171875, 1}},
    {TRANS_BACK, EASE_IN, {0, -0.0641365625, -0.0876975, 0.1825903125, 1}},
    {TRANS_BACK, EASE_OUT, {0, 0.8174096875, 1.0876975, 1.0641365625, 1}},
    {TRANS_BACK, EASE_IN_OUT, {0, -0.09968184375, 0.5, 1.09968184375, 1}},
    {TRANS_BACK, EASE_OUT_IN, {0, 0.54384875, 0.5, 0.45615125, 1}},
};

TEST(Easing, SampleValuesOfEveryCurve) {
    const double ts[5] = {0, 0.25, 0.5, 0.75, 1};
    for (const EaseRow& row : EASE_TABLE) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(ease_value(row.trans, row.ease, ts[i]), row.at[i], 1e-9)
                << "transition " << row.trans << " ease " << row.ease << " at " << ts[i];
        }
        // The ends are exact, and so is anything outside them: a tween lands on its target.
        EXPECT_EQ(ease_value(row.trans, row.ease, 0.0), 0.0);
        EXPECT_EQ(ease_value(row.trans, row.ease, 1.0), 1.0);
        // Compared with no tolerance: outside 0 to 1 the time is held at the nearer end, so even a
        // curve that overshoots on the way, such as TRANS_BACK, cannot run on past its target.
        EXPECT_EQ(ease_value(row.trans, row.ease, -0.5), 0.0);
        EXPECT_EQ(ease_value(row.trans, row.ease, 1.5), 1.0);
    }
    // Adding a transition or easing to the enums without rows for it fails here; 11 transitions by
    // 4 easings need 44 rows.
    EXPECT_EQ(std::size(EASE_TABLE), size_t(TRANS_COUNT) * size_t(EASE_COUNT));
}

TEST(Easing, KnownPointsAndShapes) {
    EXPECT_DOUBLE_EQ(ease_value(TRANS_QUAD, EASE_IN, 0.5), 0.25);
    // Ease-out at 0.5 is 1 - 0.5^3 = 0.875.
    EXPECT_DOUBLE_EQ(ease_value(TRANS_CUBIC, EASE_OUT, 0.5), 0.875);
    double back_low = 1, back_high = 0;
    for (int i = 1; i < 100; ++i) {
        double t = i / 100.0;
        back_low = std::min(back_low, ease_value(TRANS_BACK, EASE_IN, t));
        back_high = std::max(back_high, ease_value(TRANS_BACK, EASE_OUT, t));
        for (int tr = 0; tr < TRANS_COUNT; ++tr) {
            auto trans = TransitionType(tr);
            // Out mirrors in, and the two-sided easings are point-symmetric about the middle.
            EXPECT_NEAR(ease_value(trans, EASE_OUT, t), 1.0 - ease_value(trans, EASE_IN, 1.0 - t), 1e-12);
            EXPECT_NEAR(ease_value(trans, EASE_IN_OUT, t) + ease_value(trans, EASE_IN_OUT, 1.0 - t), 1.0, 1e-12);
            EXPECT_NEAR(ease_value(trans, EASE_OUT_IN, t) + ease_value(trans, EASE_OUT_IN, 1.0 - t), 1.0, 1e-12);
        }
    }
    // The usual 1.70158 overshoot: about 10% below the start.
    EXPECT_NEAR(back_low, -0.1, 0.002);
    // Ease-out mirrors ease-in, so its peak is 1 - (-0.1) = 1.1.
    EXPECT_NEAR(back_high, 1.1, 0.002);
}

TEST(Easing, InterpolatedValueKinds) {
    // Whole numbers truncate toward zero, on either side of it.
    EXPECT_EQ(interpolate_value(0, 10, 0.59).to_int(), 5);
    // 5.9 becomes 5 and -5.9 becomes -5; rounding down would give -6 here.
    EXPECT_EQ(interpolate_value(0, -10, 0.59).to_int(), -5);
    EXPECT_EQ(interpolate_value(0, 10, 0.59).type(), ValueType::INT);
    EXPECT_EQ(interpolate_value(0, 1.0, 0.25).type(), ValueType::REAL);
    EXPECT_DOUBLE_EQ(interpolate_value(0, 1.0, 0.25).to_real(), 0.25);
    EXPECT_EQ(interpolate_value(Vector2(0, 10), Vector2(10, 20), 0.5).to_vector2(), Vector2(5, 15));
    EXPECT_EQ(interpolate_value(Rect2(0, 0, 2, 4), Rect2(10, 10, 4, 8), 0.5).to_rect2(), Rect2(5, 5, 3, 6));
    // The channels move separately, alpha included: at 0.25 red goes from 1 to 0.75 and green from
    // 0 to 0.25.
    Color c = interpolate_value(Color(1, 0, 0, 1), Color(0, 1, 0, 0), 0.25).to_color();
    EXPECT_DOUBLE_EQ(c.r, 0.75);
    EXPECT_DOUBLE_EQ(c.g, 0.25);
    EXPECT_DOUBLE_EQ(c.a, 0.75);
    EXPECT_FALSE(can_interpolate(Vector2(), 1.0));
    EXPECT_FALSE(can_interpolate(true, false));
    // Values that cannot be blended keep the start until the weight reaches 1, then switch to the
    // end.
    EXPECT_EQ(interpolate_value("a", "b", 0.5).to_string(), "a");
    EXPECT_EQ(interpolate_value("a", "b", 1.0).to_string(), "b");
}

// ---------------------------------------------------------------- the Tween node

class TweenPuppet : public Node {
    ENG_CLASS(TweenPuppet, Node)
public:
    double value = 0;
    double glow = 0;
    int64_t count = 0;
    Vector2 pos;
    Color tint{1, 1, 1, 1};
    std::string label;
    std::vector<double> taken;
    std::vector<std::string> pings;

    // The strings are the names that tweens and scripts use, so the keys in the tests must match
    // them. A slash is part of the name, while the tests reach into a value with a colon, as in
    // pos:x.
    static void bind_members(ClassBinder<TweenPuppet>& b) {
        b.property("value", &TweenPuppet::value);
        b.property("shader_param/glow", &TweenPuppet::glow);
        b.property("count", &TweenPuppet::count);
        b.property("pos", &TweenPuppet::pos);
        b.property("tint", &TweenPuppet::tint);
        b.property("label", &TweenPuppet::label);
        b.method("take", &TweenPuppet::take);
        b.method("ping", &TweenPuppet::ping);
    }
    void take(double v) { taken.push_back(v); }
    void ping(std::string s) { pings.push_back(std::move(s)); }
};

// One recorded signal. For tween_all_completed, which is recorded without its arguments, the
// signal is "all" and the key is empty.
struct Event {
    std::string signal;
    std::string key;
    int frame;
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Event& e) { return o << e.signal << "(" << e.key << ")@" << e.frame; }

// Gives each test a puppet and a tween below it in the tree, with the tween's signals already
// recorded.
class TweenTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        puppet = make<TweenPuppet>("Puppet", root());
        tween = make<Tween>("Tween", puppet);
        record(tween);
    }

    void record(Tween* t) {
        for (const char* s : {"tween_started", "tween_completed"}) {
            // `name` is copied into the callback because the loop variable is gone when the signal
            // comes. `this` is not kept alive by the callback, so the fixture must outlive the
            // tween's emissions.
            std::string name = s;
            t->connect(s, Callable::from_function(nullptr, [this, name](std::span<const Value> args) -> Value {
                           // args[0] is the target object and args[1] the property or method name.
                           events.push_back({name, args[1].to_string(), frame});
                           return {};
                       }));
        }
        t->connect("tween_all_completed", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                       events.push_back({"all", "", frame});
                       return {};
                   }));
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the step, so that signals sent during it carry the number of the
            // frame in progress, with 1 for the first.
            ++frame;
            tree->step_frame();
        }
    }

    size_t count(const std::string& signal) const {
        size_t n = 0;
        for (const Event& e : events) n += e.signal == signal;
        return n;
    }

    TweenPuppet* puppet = nullptr;
    Tween* tween = nullptr;
    std::vector<Event> events;
    int frame = 0;
};

TEST_F(TweenTest, LandsExactlyOnTargetWhenStepsDoNotDivideTheDuration) {
    // 0.23 s is 13.8 frames: the last step overshoots and must still write `to` itself.
    ASSERT_TRUE(tween->interpolate_property(puppet, "value", 0.0, 7.3, 0.23, Tween::TRANS_QUAD, Tween::EASE_OUT));
    ASSERT_TRUE(tween->start());
    step(13);
    // 13 of 13.8 frames is 0.942 of the way. Quad ease-out gives 1 - 0.058^2 = 0.9966, so the
    // value is about 7.28, just short of the target.
    EXPECT_GT(puppet->value, 7.0);
    EXPECT_LT(puppet->value, 7.3);
    EXPECT_TRUE(tween->is_active());
    step(1);
    // The 14th frame is at 0.2333 s. Exact equality shows that the target is written as given,
    // with no rounding from the easing. The finished interpolation is also removed from the tween.
    EXPECT_EQ(puppet->value, 7.3);
    EXPECT_FALSE(tween->is_active());
    EXPECT_EQ(tween->get_interpolation_count(), 0u);
    EXPECT_EQ(events, (std::vector<Event>{{"tween_started", "value", 1}, {"tween_completed", "value", 14},
                                          {"all", "", 14}}));
}

TEST_F(TweenTest, DelayHoldsTheStartValueBack) {
    puppet->value = 100;
    tween->interpolate_property(puppet, "value", 0.0, 10.0, 0.5, Tween::TRANS_LINEAR, Tween::EASE_IN_OUT, 0.5);
    tween->start();
    step(29);
    EXPECT_EQ(puppet->value, 100);
    EXPECT_EQ(count("tween_started"), 0u);
    step(1); // 0.5 s: the delay is over and the start value is written
    EXPECT_NEAR(puppet->value, 0.0, 1e-9);
    EXPECT_EQ(events.at(0), (Event{"tween_started", "value", 30}));
    step(15);
    EXPECT_NEAR(puppet->value, 5.0, 1e-9);
    step(15);
    EXPECT_EQ(puppet->value, 10.0);
    EXPECT_EQ(events.back(), (Event{"all", "", 60}));
}

TEST_F(TweenTest, CompletesPerPropertyThenAll) {
    puppet->pos = Vector2(3, 4);
    // At 60 frames a second these three end at frames 12, 24 and 18, so the order of completion
    // differs from the order of adding.
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.2);
    tween->interpolate_property(puppet, "pos:x", 0.0, 8.0, 0.4);
    // A whole-number fade on a real channel still fades.
    tween->interpolate_property(puppet, ":tint:a", 1, 0, 0.3);
    tween->start();
    step(9);
    // 9 frames are 0.15 s, half of 0.3 s. With 1 and 0 blended as whole numbers the alpha would
    // truncate to 0 at once.
    EXPECT_NEAR(puppet->tint.a, 0.5, 1e-9);
    step(15);
    EXPECT_EQ(puppet->pos, Vector2(8, 4)); // only x moved
    EXPECT_EQ(puppet->tint.a, 0.0);
    std::vector<Event> ends;
    for (const Event& e : events)
        if (e.signal != "tween_started") ends.push_back(e);
    // The leading colon of ":tint:a" is not in the reported key, and the closing event follows the
    // last completion within the same frame.
    EXPECT_EQ(ends, (std::vector<Event>{{"tween_completed", "value", 12},
                                        {"tween_completed", "tint:a", 18},
                                        {"tween_completed", "pos:x", 24},
                                        {"all", "", 24}}));
    EXPECT_EQ(count("tween_started"), 3u);
}

TEST_F(TweenTest, SignalsCarryTheTargetObject) {
    Object* seen = nullptr;
    tween->connect("tween_completed", Callable::from_function(nullptr, [&](std::span<const Value> args) -> Value {
                       seen = args[0].to_object();
                       return {};
                   }));
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.1);
    tween->start();
    step(6);
    EXPECT_EQ(seen, puppet);
}

TEST_F(TweenTest, StopAndResumeGoOnFromTheSameValue) {
    struct Case {
        const char* name;
        bool whole_tween;
    };
    for (Case c : {Case{"one interpolation", false}, Case{"whole tween", true}}) {
        SCOPED_TRACE(c.name);
        tween->remove_all();
        puppet->value = 0;
        tween->interpolate_property(puppet, "value", 0.0, 1.0, 1.0);
        tween->start();
        step(30);
        double held = puppet->value;
        EXPECT_NEAR(held, 0.5, 1e-9);
        if (c.whole_tween) tween->stop_all();
        else tween->stop(puppet, "value");
        step(30);
        EXPECT_EQ(puppet->value, held);
        if (c.whole_tween) tween->resume_all();
        else tween->resume(puppet, "value");
        step(1);
        // The time spent stopped is not counted: a resumed tween moves by one ordinary frame,
        // 1/60, where a clock that had run on would already give 1.0.
        EXPECT_NEAR(puppet->value, held + 1.0 / 60, 1e-9);
        step(29);
        EXPECT_EQ(puppet->value, 1.0);
        EXPECT_FALSE(tween->is_active());
    }
}

TEST_F(TweenTest, RepeatKeepsAnExactPeriod) {
    tween->set_repeat(true);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.5);
    tween->start();
    // Four laps of 30 frames and one frame of the fifth, which leaves the value at (1/60) / 0.5 =
    // 1/30.
    step(121);
    std::vector<int> laps;
    for (const Event& e : events)
        if (e.signal == "all") laps.push_back(e.frame);
    EXPECT_EQ(laps, (std::vector<int>{30, 60, 90, 120}));
    EXPECT_EQ(count("tween_completed"), 4u);
    EXPECT_EQ(count("tween_started"), 5u); // the fifth lap has begun
    EXPECT_NEAR(puppet->value, 1.0 / 30, 1e-9);
    EXPECT_TRUE(tween->is_active());
}

TEST_F(TweenTest, RepeatCarriesTheOvershootIntoTheNextLap) {
    // 0.23 s laps end at 13.8, 27.6, 41.4, 55.2 and 69 frames: the fifth lap is one frame
    // shorter than the others, or the spin would drift against the sounds it sets off.
    tween->set_repeat(true);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.23);
    tween->start();
    step(70);
    std::vector<int> laps;
    for (const Event& e : events)
        if (e.signal == "all") laps.push_back(e.frame);
    // Laps that began again from zero would end every 14 frames, the fifth at 70. With the rest
    // carried over, 5 * 0.23 s = 1.15 s falls on frame 69.
    EXPECT_EQ(laps, (std::vector<int>{14, 28, 42, 56, 69}));
}

TEST_F(TweenTest, ObeysItsNodesPauseMode) {
    struct Case {
        PauseMode mode;
        bool runs_in_pause;
    };
    for (Case c : {Case{PauseMode::INHERIT, false}, Case{PauseMode::STOP, false}, Case{PauseMode::PROCESS, true}}) {
        SCOPED_TRACE(int(c.mode));
        // The cases that hold during the pause end at 0.5 with the interpolation unfinished, so it
        // has to be removed before the next one.
        tween->remove_all();
        puppet->value = 0;
        tween->set_pause_mode(c.mode);
        tween->interpolate_property(puppet, "value", 0.0, 1.0, 1.0);
        tween->start();
        tree->set_pause(true);
        step(30);
        EXPECT_NEAR(puppet->value, c.runs_in_pause ? 0.5 : 0.0, 1e-9);
        tree->set_pause(false);
        // The second half starts from wherever the pause left the value: PROCESS goes from 0.5 to
        // 1.0, the others from 0 to 0.5.
        step(30);
        EXPECT_NEAR(puppet->value, c.runs_in_pause ? 1.0 : 0.5, 1e-9);
    }
}

TEST_F(TweenTest, TimeScaleSlowsIt) {
    Engine::get().set_time_scale(0.1);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.5);
    tween->start();
    // A frame brings 0.1/60 s, so 30 of them make 0.05 s, a tenth of the 0.5 s duration; the whole
    // takes 300 frames.
    step(30);
    EXPECT_NEAR(puppet->value, 0.1, 1e-9);
    step(269);
    EXPECT_TRUE(tween->is_active());
    step(1);
    EXPECT_EQ(puppet->value, 1.0);
    EXPECT_EQ(events.back(), (Event{"all", "", 300}));
}

TEST_F(TweenTest, PhysicsModeStepsWithPhysics) {
    tween->set_tween_process_mode(Tween::ProcessMode::PHYSICS);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 1.0);
    tween->start();
    tree->physics_step(); // no frame at all
    EXPECT_NEAR(puppet->value, 1.0 / 60, 1e-12);
}

// Easing out of slow motion: the tween's own clock speeds up as it raises the scale, and it
// must still end on exactly 1 (content compares the scale with 1.0).
TEST_F(TweenTest, TweeningTheTimeScaleEndsExactlyOnOne) {
    struct Case {
        const char* name;
        bool through_owner;
    };
    for (Case c : {Case{"Engine.time_scale", false}, Case{"TimeScaleOwner.value", true}}) {
        SCOPED_TRACE(c.name);
        Engine::get().reset_time_scale();
        std::unique_ptr<TimeScaleOwner> owner;
        Object* target = &Engine::get();
        const char* property = "time_scale";
        if (c.through_owner) {
            // Declared outside this branch, the owner lives to the end of the loop body, so the
            // target stays valid while the tween runs.
            owner = std::make_unique<TimeScaleOwner>(0.07);
            target = owner.get();
            property = "value";
        } else {
            Engine::get().set_time_scale(0.07);
        }
        // The end is given as the whole number 1 and the start as a real, yet the scale must move
        // smoothly and finish on exactly 1.0.
        ASSERT_TRUE(tween->interpolate_property(target, property, 0.07, 1, 0.7));
        tween->start();
        int frames = 0;
        // The limit of 1000 frames ends the loop if the tween never finishes.
        while (tween->is_active() && frames < 1000) {
            step(1);
            ++frames;
        }
        EXPECT_EQ(Engine::get().get_time_scale(), 1.0);
        // 0.7 s of game time that starts at 0.07x takes about two real seconds.
        EXPECT_GT(frames, 110);
        // The scale grows evenly with game time, so the real time is 0.7 / 0.93 * ln(1 / 0.07),
        // about 2.0 s or 120 frames; the range leaves room for stepping in whole frames.
        EXPECT_LT(frames, 130);
    }
}

TEST_F(TweenTest, FreedTargetIsDroppedSilently) {
    auto* other = make<TweenPuppet>("Other", root());
    tween->interpolate_property(other, "value", 0.0, 1.0, 0.5);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 1.0);
    tween->start();
    step(10);
    other->free();
    step(50);
    EXPECT_EQ(puppet->value, 1.0);
    // The freed target's interpolation would have ended at frame 30. The one left ends at 60, and
    // the closing signal comes once for it.
    for (const Event& e : events) EXPECT_FALSE(e.signal == "tween_completed" && e.frame < 60) << e;
    EXPECT_EQ(count("all"), 1u);

    // With every target gone the tween just goes quiet.
    events.clear();
    auto* lone = make<TweenPuppet>("Lone", root());
    tween->interpolate_property(lone, "value", 0.0, 1.0, 0.5);
    tween->start();
    step(2);
    lone->free();
    step(40);
    // The frame counter was not cleared with the events, so the new start is at 61. Neither a
    // completion nor the closing signal follows, since nothing ran to its end.
    EXPECT_EQ(events, (std::vector<Event>{{"tween_started", "value", 61}}));
    EXPECT_FALSE(tween->is_active());
}

TEST_F(TweenTest, SeekTellResetAndRuntime) {
    puppet->count = 3;
    tween->interpolate_property(puppet, "value", 0.0, 10.0, 1.0);
    tween->interpolate_property(puppet, "count", 0, 10, 1.0, Tween::TRANS_LINEAR, Tween::EASE_IN_OUT, 0.5);
    // The longest delay plus duration: max(1.0, 0.5 + 1.0).
    EXPECT_DOUBLE_EQ(tween->get_runtime(), 1.5);
    // Seeking works before start() and writes the values at once. For count, 0.25 s of its 1.0 s
    // has passed after the delay, giving 2.5.
    tween->seek(0.75);
    EXPECT_DOUBLE_EQ(puppet->value, 7.5);
    EXPECT_EQ(puppet->count, 2); // 2.5 truncated
    EXPECT_DOUBLE_EQ(tween->tell(), 0.75);
    EXPECT_TRUE(events.empty()); // seeking emits nothing
    tween->start();
    // start() goes on from the sought 0.75 s, so 15 frames reach 1.0 s. The first event is a
    // completion and not a start, as the seek had already passed the beginning.
    step(15);
    EXPECT_EQ(puppet->value, 10.0);
    EXPECT_EQ(events.at(0), (Event{"tween_completed", "value", 15}));
    // The stop-and-restore convention: back to the start value.
    tween->stop_all();
    // At 1.0 s count is halfway, at 5. The reset puts this interpolation's clock back without
    // touching the property, and the 0.5 s delay then counts again, so the 0 is written 30 frames
    // after the resume.
    tween->reset(puppet, "count");
    EXPECT_EQ(puppet->count, 5); // delayed: nothing written until the delay has passed again
    tween->resume_all();
    step(30);
    EXPECT_EQ(puppet->count, 0);
    tween->reset_all();
    EXPECT_DOUBLE_EQ(tween->tell(), 0.0);
}

TEST_F(TweenTest, MethodAndCallbackInterpolations) {
    tween->interpolate_method(puppet, "take", 0.0, 1.0, 0.1);
    // 0.2 is the time until the single call, and what follows the method name is passed to it. A
    // callback reports a completion, at frame 12, but no start.
    tween->interpolate_callback(puppet, 0.2, "ping", "bell");
    tween->start();
    step(20);
    // 0.1 s is 6 frames with one call each; start() itself does not call the method.
    ASSERT_EQ(puppet->taken.size(), 6u);
    for (size_t i = 1; i < puppet->taken.size(); ++i) EXPECT_GT(puppet->taken[i], puppet->taken[i - 1]);
    EXPECT_EQ(puppet->taken.back(), 1.0);
    EXPECT_EQ(puppet->pings, std::vector<std::string>{"bell"});
    EXPECT_EQ(events, (std::vector<Event>{{"tween_started", "take", 1},
                                          {"tween_completed", "take", 6},
                                          {"tween_completed", "ping", 12},
                                          {"all", "", 12}}));
}

TEST_F(TweenTest, ScriptsDriveItByName) {
    // Goes through call() by name: the enums are passed as plain integers, the delay is left to
    // its default, and the bool result comes back as a Value.
    EXPECT_EQ(tween->call("interpolate_property", puppet, ":pos", Vector2(), Vector2(6, 6), 0.1,
                          int(TRANS_CUBIC), int(EASE_OUT)),
              Value(true));
    tween->call("interpolate_callback", puppet, 0.05, "ping", "by name");
    tween->call("start");
    step(6);
    EXPECT_EQ(puppet->pos, Vector2(6, 6));
    EXPECT_EQ(puppet->pings, std::vector<std::string>{"by name"});
}

TEST_F(TweenTest, PropertyNamesMayHoldSlashes) {
    ASSERT_TRUE(tween->interpolate_property(puppet, "shader_param/glow", 0.0, 1.0, 0.1));
    tween->start();
    step(6);
    EXPECT_EQ(puppet->glow, 1.0);
    EXPECT_EQ(events.back(), (Event{"all", "", 6}));
    // Index 0 is the start event; the key keeps the full name with its slash.
    EXPECT_EQ(events.at(1), (Event{"tween_completed", "shader_param/glow", 6}));
}

TEST_F(TweenTest, RefusesWhatItCannotInterpolate) {
    // The calls below fail for different reasons: unknown property, text that cannot be blended,
    // ends of different kinds, no target, negative duration, unknown method. A refusal returns
    // false and leaves nothing in the tween.
    LogCapture log;
    EXPECT_FALSE(tween->interpolate_property(puppet, "missing", 0.0, 1.0, 1.0));
    EXPECT_FALSE(tween->interpolate_property(puppet, "label", "a", "b", 1.0));
    EXPECT_FALSE(tween->interpolate_property(puppet, "pos", 0.0, Vector2(1, 1), 1.0));
    EXPECT_FALSE(tween->interpolate_property(nullptr, "value", 0.0, 1.0, 1.0));
    EXPECT_FALSE(tween->interpolate_property(puppet, "value", 0.0, 1.0, -1.0));
    EXPECT_FALSE(tween->interpolate_method(puppet, "nope", 0.0, 1.0, 1.0));
    EXPECT_EQ(tween->get_interpolation_count(), 0u);
    EXPECT_TRUE(log.contains("no property 'missing'"));
    EXPECT_TRUE(log.contains("cannot interpolate 'label'"));
}

TEST_F(TweenTest, HandlersMayFreeTheTween) {
    // Turns invalid when the tween is freed, which lets the handler and the checks ask without
    // touching a dead object.
    ObjectRef<Tween> ref(tween);
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.1);
    tween->interpolate_property(puppet, "pos:y", 0.0, 1.0, 0.1);
    tween->connect("tween_completed", Callable::from_function(nullptr, [&](std::span<const Value>) -> Value {
                       // Both interpolations end in frame 6, so the tween may be freed while it
                       // still has a completion to send. The check keeps a second call from
                       // freeing it again.
                       if (Tween* t = ref.get()) t->free();
                       return {};
                   }));
    tween->start();
    step(10);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_EQ(puppet->value, 1.0);
}

TEST_F(TweenTest, AddingWhileRunningStartsItsOwnClock) {
    tween->interpolate_property(puppet, "value", 0.0, 1.0, 0.5);
    tween->start();
    step(15);
    // No second start() is needed while the tween runs. This one counts from frame 15, so at frame
    // 30 it has done 0.25 of its 0.5 s, while the first is finished.
    tween->interpolate_property(puppet, "pos:x", 0.0, 1.0, 0.5);
    step(15);
    EXPECT_EQ(puppet->value, 1.0);
    EXPECT_NEAR(puppet->pos.x, 0.5, 1e-9);
    // The closing signal waits for the late interpolation: none by frame 30, one by frame 45.
    EXPECT_EQ(count("all"), 0u);
    step(15);
    EXPECT_EQ(count("all"), 1u);
}

} // namespace
} // namespace eng
