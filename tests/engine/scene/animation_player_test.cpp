/*
 * Plays animations on a small tree of test nodes and checks when method keys fire, which values
 * reach the sprite and which signals the player sends. The fixture puts Actor under the root, with
 * Sprite and AnimationPlayer below it. Track paths start at Actor, so "." calls a method on it and
 * "Sprite:value" writes to its child. A step raises a frame counter and then runs the tree for a
 * sixtieth of a second, and marks and signals are stored with that counter. Some tests work on
 * Animation alone, without a player.
 */
#include "engine/scene/animation_player.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/engine_time.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Holds one recorded event, a fired method key or a signal. Whole lists are compared, so a test
// checks order, count and timing together.
struct Mark {
    std::string name;
    int frame;
    bool operator==(const Mark&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Mark& m) { return o << m.name << "@" << m.frame; }

class AnimPuppet : public Node {
    ENG_CLASS(AnimPuppet, Node)
public:
    double value = 0;
    int64_t frame = 0;
    bool visible = false;
    Vector2 pos;
    Color tint;
    std::vector<Mark> marks;
    // Points at the fixture's counter and is set only on Actor. A mark on any other puppet carries
    // frame -1.
    const int* clock = nullptr;

    static void bind_members(ClassBinder<AnimPuppet>& b) {
        b.property("value", &AnimPuppet::value);
        b.property("frame", &AnimPuppet::frame);
        b.property("visible", &AnimPuppet::visible);
        b.property("pos", &AnimPuppet::pos);
        b.property("tint", &AnimPuppet::tint);
        b.method("mark", &AnimPuppet::mark);
    }
    void mark(std::string name) { marks.push_back({std::move(name), clock ? *clock : -1}); }
};

// A list holding one list. Array{Array{...}} would be read as a copy by some compilers.
Array only(const Array& inner) {
    Array a;
    a.push_back(inner);
    return a;
}

// A one-second walk cycle, written the way a scene file writes it.
Ref<Animation> walk_animation() {
    auto anim = Ref<Animation>::make();
    anim->set("length", 1.0);
    // The order of the tracks counts: the muting test addresses the method track as 0 and
    // Sprite:value as 1. The visible track names no update mode, yet it steps rather than blends
    // because its values are bools.
    anim->set("tracks",
              Array{Dictionary{{"type", "method"},
                               {"path", "."},
                               {"keys", Array{Array{0.0, "mark", Array{"k0"}}, Array{0.1, "mark", Array{"k1"}},
                                              Array{0.5, "mark", Array{"k5"}}, Array{0.9, "mark", Array{"k9"}},
                                              Array{1.0, "mark", Array{"k10"}}}}},
                    Dictionary{{"type", "value"}, {"path", "Sprite:value"}, {"keys", Array{Array{0.0, 0.0}, Array{1.0, 10.0}}}},
                    Dictionary{{"type", "value"},
                               {"path", "Sprite:frame"},
                               {"update", "discrete"},
                               {"keys", Array{Array{0.0, 0}, Array{0.25, 1}, Array{0.5, 2}, Array{0.75, 3}}}},
                    Dictionary{{"type", "value"}, {"path", "Sprite:visible"}, {"keys", Array{Array{0.0, false}, Array{0.5, true}}}},
                    Dictionary{{"type", "value"},
                               {"path", "Sprite:pos"},
                               {"keys", Array{Array{0.0, Vector2(0, 0)}, Array{1.0, Vector2(10, 20)}}}}});
    return anim;
}

class AnimationPlayerTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        actor = make<AnimPuppet>("Actor", root());
        actor->clock = &frame;
        sprite = make<AnimPuppet>("Sprite", actor);
        player = make<AnimationPlayer>("AnimationPlayer", actor);
        player->add_animation("walk", walk_animation());
        for (const char* s : {"animation_started", "animation_finished"}) {
            std::string name = s;
            player->connect(s, Callable::from_function(nullptr, [this, name](std::span<const Value> args) -> Value {
                                // Dropping the first 10 characters removes "animation_", so
                                // animation_started for walk is stored as started:walk.
                                signals.push_back({name.substr(10) + ":" + args[0].to_string(), frame});
                                return {};
                            }));
        }
        player->connect("animation_changed", Callable::from_function(nullptr, [this](std::span<const Value> args) -> Value {
                            signals.push_back({"changed:" + args[0].to_string() + ">" + args[1].to_string(), frame});
                            return {};
                        }));
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The counter moves before the tree does, so whatever fires in the first step is
            // stamped 1. Signals sent by play() itself, between steps, carry the number of the
            // last finished frame, which is 0 at the start.
            ++frame;
            tree->step_frame();
        }
    }

    Ref<Animation> short_animation(const char* tag, double length) {
        auto anim = Ref<Animation>::make();
        anim->set_length(length);
        int64_t t = anim->add_track(Animation::TYPE_METHOD);
        anim->track_set_path(t, ".");
        anim->method_track_insert_key(t, 0.0, "mark", Array{std::string(tag) + "0"});
        return anim;
    }

    AnimPuppet* actor = nullptr;
    AnimPuppet* sprite = nullptr;
    AnimationPlayer* player = nullptr;
    std::vector<Mark> signals;
    int frame = 0;
};

// Key times are divided by both speeds: k9 at 0.9 s comes on frame 54, or on 27 at speed 2.
// Backwards, time counts from the end, so k9 is 0.1 s away and fires on frame 6. The key at the
// starting end fires in the first step, not inside play().
TEST_F(AnimationPlayerTest, MethodKeysFireOnceEachInPlayOrder) {
    struct Case {
        const char* name;
        double custom_speed;
        double playback_speed;
        bool backwards;
        std::vector<Mark> expected;
    };
    const Case cases[] = {
        {"speed 1", 1.0, 1.0, false, {{"k0", 1}, {"k1", 6}, {"k5", 30}, {"k9", 54}, {"k10", 60}}},
        {"custom speed 2", 2.0, 1.0, false, {{"k0", 1}, {"k1", 3}, {"k5", 15}, {"k9", 27}, {"k10", 30}}},
        {"playback speed 2", 1.0, 2.0, false, {{"k0", 1}, {"k1", 3}, {"k5", 15}, {"k9", 27}, {"k10", 30}}},
        {"backwards", -1.0, 1.0, true, {{"k10", 1}, {"k9", 6}, {"k5", 30}, {"k1", 54}, {"k0", 60}}},
        {"backwards at speed 2", -1.0, 2.0, true, {{"k10", 1}, {"k9", 3}, {"k5", 15}, {"k1", 27}, {"k0", 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->marks.clear();
        player->stop();
        player->set_speed_scale(c.playback_speed);
        if (c.backwards) player->play_backwards("walk");
        else player->play("walk", -1, c.custom_speed);
        // The counter runs on from case to case, so frames are measured from here. Seventy steps
        // go past the 60 that the slowest case needs.
        int start = frame;
        step(70);
        std::vector<Mark> relative;
        for (const Mark& m : actor->marks) relative.push_back({m.name, m.frame - start});
        EXPECT_EQ(relative, c.expected);
        EXPECT_FALSE(player->is_playing());
    }
}

// One call to advance() may cross several keys, and they must all fire in time order. The first
// call goes to 0.6 and passes k0, k1 and k5. The second would reach 5.6 but stops at the length of
// 1.0, after firing k9 and k10.
TEST_F(AnimationPlayerTest, KeysCrossedInOneBigStepAllFireInOrder) {
    player->set_playback_process_mode(AnimationPlayer::ProcessMode::MANUAL);
    player->play("walk");
    step(5); // manual: the tree does not move it
    EXPECT_TRUE(actor->marks.empty());
    player->advance(0.6);
    EXPECT_EQ(actor->marks, (std::vector<Mark>{{"k0", 5}, {"k1", 5}, {"k5", 5}}));
    player->advance(5.0);
    EXPECT_EQ(actor->marks.size(), 5u);
    EXPECT_EQ(actor->marks.back(), (Mark{"k10", 5}));
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(player->get_current_animation_position(), 1.0);
}

TEST_F(AnimationPlayerTest, ContinuousBlendsDiscreteStepsOnlyWhenCrossed) {
    player->play("walk");
    step(15); // 0.25 s
    EXPECT_NEAR(sprite->value, 2.5, 1e-9);
    EXPECT_NEAR(sprite->pos.x, 2.5, 1e-9);
    EXPECT_NEAR(sprite->pos.y, 5.0, 1e-9);
    EXPECT_EQ(sprite->frame, 1);
    EXPECT_FALSE(sprite->visible); // bools never blend
    step(15);
    EXPECT_EQ(sprite->frame, 2);
    EXPECT_TRUE(sprite->visible);
    // Between keys a discrete track leaves the property to game code; a continuous one does not.
    sprite->frame = 99;
    sprite->value = -1;
    // This brings the position to 40 frames, or 0.667 s. The blended value is about 6.67 there,
    // and no discrete key lies between 0.5 and this point. Five more frames reach the key at 0.75.
    step(10);
    EXPECT_EQ(sprite->frame, 99);
    EXPECT_GT(sprite->value, 6.0);
    step(5);
    EXPECT_EQ(sprite->frame, 3);
    step(15);
    EXPECT_EQ(sprite->value, 10.0);
    EXPECT_EQ(sprite->pos, Vector2(10, 20));
}

// Going down past a discrete key must show the value of the key before it, just as playing
// forwards would at that time. After 16 steps the position is 1 - 16/60 = 0.7333, so frame shows 2
// from the key at 0.5.
TEST_F(AnimationPlayerTest, PlayingBackwardsShowsThePoseBeforeEachKey) {
    player->play_backwards("walk");
    step(1);
    EXPECT_EQ(sprite->frame, 3); // the starting point
    step(15); // 0.7333: just crossed 0.75 going down
    EXPECT_EQ(sprite->frame, 2);
    step(30); // 0.2333
    EXPECT_EQ(sprite->frame, 0);
    EXPECT_FALSE(sprite->visible);
}

TEST_F(AnimationPlayerTest, SeekAppliesValuesOnlyWhenAskedAndNeverFiresMethods) {
    player->set_assigned_animation("walk");
    player->seek(0.6);
    EXPECT_EQ(sprite->value, 0.0);
    player->seek(0.6, true);
    EXPECT_NEAR(sprite->value, 6.0, 1e-9);
    EXPECT_EQ(sprite->frame, 2);
    EXPECT_TRUE(sprite->visible);
    EXPECT_TRUE(actor->marks.empty());
    // Playing on from the sought point fires only what lies ahead.
    player->play();
    step(30);
    // Without a name, play() takes the assigned animation. From 0.6, k9 is 18 frames away and k10
    // is 24, and the counter was still at 0 because seeking takes no steps.
    EXPECT_EQ(actor->marks, (std::vector<Mark>{{"k9", 18}, {"k10", 24}}));
}

// The rest pose is an ordinary animation stored under the name RESET, and the call returns false
// until there is one. It writes the values at once, without a step, and leaves nothing playing.
TEST_F(AnimationPlayerTest, ResetAnimationIsTheRestPose) {
    EXPECT_FALSE(player->reset_to_rest());
    auto rest = Ref<Animation>::make();
    rest->set_tracks(Array{Dictionary{{"path", "Sprite:value"}, {"keys", only(Array{0.0, 42.0})}},
                           Dictionary{{"path", "Sprite:frame"}, {"update", "discrete"}, {"keys", only(Array{0.0, 7})}}});
    player->add_animation("RESET", rest);
    EXPECT_TRUE(player->reset_to_rest());
    EXPECT_EQ(sprite->value, 42.0);
    EXPECT_EQ(sprite->frame, 7);
    EXPECT_FALSE(player->is_playing());
}

// stop(false) keeps the position and the assigned name but empties the current name, so a later
// play() goes on from 0.5. Six frames later only k0, k1 and k5 have fired. stop(true) goes back to
// 0 and writes the pose there at once, without a step.
TEST_F(AnimationPlayerTest, StopHoldsOrRewinds) {
    player->play("walk");
    step(30);
    player->stop(false);
    step(10);
    EXPECT_NEAR(sprite->value, 5.0, 1e-9);
    EXPECT_NEAR(player->get_current_animation_position(), 0.5, 1e-9);
    EXPECT_EQ(player->get_current_animation(), StringName());
    EXPECT_EQ(player->get_assigned_animation(), StringName("walk"));
    // Held, it goes on from the same point: the keys behind it do not fire again.
    player->play("walk");
    step(6);
    EXPECT_NEAR(sprite->value, 6.0, 1e-9);
    EXPECT_EQ(actor->marks.size(), 3u);
    player->stop(true);
    EXPECT_EQ(player->get_current_animation_position(), 0.0);
    EXPECT_EQ(sprite->value, 0.0);
    EXPECT_EQ(sprite->frame, 0);
    EXPECT_FALSE(sprite->visible);
}

// Calling play() for the animation already running neither rewinds it nor sends animation_started
// again. Once it has ended on frame 60, play() starts over: the signal comes during the call,
// stamped 71, and k0 fires in the next step, on 72.
TEST_F(AnimationPlayerTest, ReplayRunsOnButRestartsOnceEnded) {
    player->play("walk");
    step(30);
    player->play("walk");
    step(1);
    EXPECT_NEAR(player->get_current_animation_position(), 31.0 / 60, 1e-9);
    step(40);
    EXPECT_EQ(signals, (std::vector<Mark>{{"started:walk", 0}, {"finished:walk", 60}}));
    actor->marks.clear();
    player->play("walk");
    step(1);
    EXPECT_EQ(actor->marks, (std::vector<Mark>{{"k0", 72}}));
    EXPECT_EQ(signals.back(), (Mark{"started:walk", 71}));
}

// A queued animation starts on the frame where the one before it ends, with the signals in the
// order finished, changed, started. Lengths of 0.25, 0.5 and 1.0 s put the ends on frames 15, 45
// and 105. The new animation's first key waits for the next step, so show0 comes on 16.
TEST_F(AnimationPlayerTest, QueueChainsAnimations) {
    player->add_animation("pre", short_animation("pre", 0.25));
    player->add_animation("show", short_animation("show", 0.5));
    player->play("pre");
    player->queue("show");
    player->queue("walk");
    EXPECT_EQ(player->get_queue().size(), 2u);
    step(120);
    EXPECT_EQ(signals, (std::vector<Mark>{{"started:pre", 0},
                                          {"finished:pre", 15},
                                          {"changed:pre>show", 15},
                                          {"started:show", 15},
                                          {"finished:show", 45},
                                          {"changed:show>walk", 45},
                                          {"started:walk", 45},
                                          {"finished:walk", 105}}));
    EXPECT_EQ(actor->marks.front(), (Mark{"pre0", 1}));
    EXPECT_EQ(actor->marks.at(1), (Mark{"show0", 16}));
}

// A cycle is 30 frames, so the wraps fall on 30, 60, 90 and 120 and the cycle count is 4. On a
// wrap the key at zero fires in that same step, whereas after play() it fires on frame 1.
TEST_F(AnimationPlayerTest, LoopingAnimationsNeverFinish) {
    auto loop = Ref<Animation>::make();
    loop->set_length(0.5);
    loop->set_loop(true);
    int64_t t = loop->add_track(Animation::TYPE_METHOD);
    loop->track_set_path(t, ".");
    loop->method_track_insert_key(t, 0.0, "mark", Array{"a"});
    loop->method_track_insert_key(t, 0.25, "mark", Array{"b"});
    player->add_animation("spin", loop);
    player->play("spin");
    step(121);
    std::vector<int> a_frames, b_frames;
    for (const Mark& m : actor->marks) (m.name == "a" ? a_frames : b_frames).push_back(m.frame);
    EXPECT_EQ(a_frames, (std::vector<int>{1, 30, 60, 90, 120}));
    EXPECT_EQ(b_frames, (std::vector<int>{15, 45, 75, 105}));
    EXPECT_EQ(player->get_cycle_count(), 4);
    EXPECT_TRUE(player->is_playing());
    EXPECT_EQ(signals, (std::vector<Mark>{{"started:spin", 0}}));
}

TEST_F(AnimationPlayerTest, TracksCanBeMutedAndKeysEditedWhilePlaying) {
    // The player hands out the animation it plays, not a copy, so the edits below show in the
    // steps that follow.
    Ref<Animation> walk = player->get_animation("walk");
    player->play("walk");
    step(30);
    // The two tracks by index, as room scripts address them.
    walk->track_set_enabled(0, false);
    walk->track_set_enabled(1, false);
    step(10);
    EXPECT_NEAR(sprite->value, 5.0, 1e-9);
    walk->track_set_enabled(1, true);
    // The first argument is the track and the second the key, so this changes the key at 1.0 s
    // from 10 to 100. The next 20 steps end on frame 60, exactly at that key.
    walk->track_set_key_value(1, 1, 100.0);
    step(20);
    EXPECT_EQ(sprite->value, 100.0);
    EXPECT_EQ(actor->marks.size(), 3u); // k9 and k10 were muted
    EXPECT_FALSE(walk->track_is_enabled(0));
}

// A paused tree holds the player until its pause mode is PROCESS, so the first 30 frames add
// nothing and the next 30 reach 0.5 s. At half time scale the other 0.5 s takes 60 frames, which
// puts the finish on 120.
TEST_F(AnimationPlayerTest, PauseAndTimeScale) {
    player->play("walk");
    tree->set_pause(true);
    step(30);
    EXPECT_EQ(sprite->value, 0.0);
    player->set_pause_mode(PauseMode::PROCESS);
    step(30);
    EXPECT_NEAR(sprite->value, 5.0, 1e-9);
    tree->set_pause(false);
    Engine::get().set_time_scale(0.5);
    step(60);
    EXPECT_NEAR(sprite->value, 10.0, 1e-9);
    EXPECT_FALSE(player->is_playing());
    EXPECT_EQ(signals.back(), (Mark{"finished:walk", 120}));
}

// The player is a child of the node its own key deletes, so it can vanish while it is still
// working through its keys. With free that happens inside the call, with queue_free later, and
// playback must survive both.
TEST_F(AnimationPlayerTest, MethodKeyFreeingTheOwnerIsSafe) {
    for (const char* method : {"queue_free", "free"}) {
        SCOPED_TRACE(method);
        auto* owner = make<AnimPuppet>("Doomed", root());
        auto* p = make<AnimationPlayer>("Anim", owner);
        auto anim = Ref<Animation>::make();
        anim->set_length(1.0);
        int64_t t = anim->add_track(Animation::TYPE_METHOD);
        anim->track_set_path(t, ".");
        anim->method_track_insert_key(t, 0.5, method);
        // Keys after the freeing one, in the same step and later on.
        int64_t t2 = anim->add_track(Animation::TYPE_METHOD);
        anim->track_set_path(t2, ".");
        anim->method_track_insert_key(t2, 0.5, "mark", Array{"same step"});
        anim->method_track_insert_key(t2, 0.6, "mark", Array{"later"});
        p->add_animation("die", anim);
        ObjectRef<AnimPuppet> ref(owner);
        p->play("die");
        step(40);
        EXPECT_FALSE(ref.is_valid());
    }
}

// The key's first argument is the signal's name and the rest are passed on, so the listener
// receives 3 and "left". The key at 0.1 s falls on frame 6 of the 10 stepped.
TEST_F(AnimationPlayerTest, SignalKeysEmitThroughMethodKeys) {
    actor->add_user_signal("hit");
    Array got;
    actor->connect("hit", Callable::from_function(nullptr, [&](std::span<const Value> args) -> Value {
                       for (const Value& v : args) got.push_back(v);
                       return {};
                   }));
    auto anim = Ref<Animation>::make();
    anim->set_tracks(Array{Dictionary{{"type", "method"}, {"path", "."}, {"keys", only(Array{0.1, "emit_signal", Array{"hit", 3, "left"}})}}});
    player->add_animation("strike", anim);
    player->play("strike");
    step(10);
    EXPECT_EQ(got, (Array{3, "left"}));
}

// Nope is missing for all 30 frames of play, yet its track may log a single line, not one for each
// frame.
TEST_F(AnimationPlayerTest, MissingNodesAreLoggedOncePerTrack) {
    LogCapture log;
    auto anim = Ref<Animation>::make();
    anim->set_length(0.5);
    anim->set_tracks(Array{Dictionary{{"path", "Nope:value"}, {"keys", Array{Array{0.0, 1.0}, Array{0.5, 2.0}}}},
                           Dictionary{{"path", "Sprite:value"}, {"keys", Array{Array{0.0, 1.0}, Array{0.5, 2.0}}}}});
    player->add_animation("broken", anim);
    player->play("broken");
    step(40);
    EXPECT_EQ(log.count("node not found"), 1u);
    EXPECT_EQ(sprite->value, 2.0); // the good track still plays
}

// Host is outside the tree while its properties are set, so autoplay begins only when it is added.
// At speed 2 the walk ends after 30 frames, which empties current_animation but keeps the assigned
// name. Writing a name to current_animation starts playback.
TEST_F(AnimationPlayerTest, SceneFilePropertiesAndAutoplay) {
    auto* host = make<AnimPuppet>("Host");
    auto* s = make<AnimPuppet>("Sprite", host);
    (void)s;
    auto* p = make<AnimationPlayer>("AnimationPlayer", host);
    p->set("animations", Dictionary{{"walk", Value(static_cast<const Object*>(walk_animation().get()))}});
    p->set("autoplay", "walk");
    p->set("playback_speed", 2.0);
    EXPECT_TRUE(p->has_animation("walk"));
    root()->add_child(host);
    EXPECT_EQ(p->get("current_animation").to_string(), "walk");
    step(30);
    EXPECT_EQ(p->get("current_animation").to_string(), "");
    EXPECT_EQ(p->get("assigned_animation").to_string(), "walk");
    p->set("current_animation", "walk");
    EXPECT_TRUE(p->is_playing());
}

// Bad tracks are dropped and the good ones close up, so entries 0 and 3 of the list become tracks
// 0 and 1. The messages count by the list as written, which is why the log says track 3 for the
// method track that the calls below address as 1.
TEST(Animation, ScenesAuthorTracksAndBadEntriesAreNamed) {
    LogCapture log;
    auto anim = Ref<Animation>::make();
    anim->set_resource_name("door");
    anim->set("length", 0.8);
    anim->set("loop", true);
    Array tracks{
        Dictionary{{"type", "value"}, {"path", "Sprite:frame"}, {"update", "discrete"}, {"keys", Array{Array{0.1, 1}, Array{0.0, 0}}}},
        Dictionary{{"type", "bogus"}, {"path", "X:y"}},
        Dictionary{{"type", "value"}, {"path", "Sprite"}, {"keys", Array{}}},
        Dictionary{{"type", "method"}, {"path", "."}, {"keys", Array{Array{0.5, "play_snd", Array{"woosh"}}, Array{"late", "x"}, Array{0.2}}}},
        Dictionary{{"type", "value"}, {"path", "Sprite:value"}, {"update", "sometimes"}},
    };
    anim->set("tracks", tracks);
    ASSERT_EQ(anim->get_track_count(), 2);
    EXPECT_TRUE(log.contains("Animation 'door': track 1: unknown type 'bogus'"));
    EXPECT_TRUE(log.contains("track 2 (Sprite): a value track's path needs a property"));
    EXPECT_TRUE(log.contains("track 3 (.), key 1"));
    EXPECT_TRUE(log.contains("track 3 (.), key 2"));
    EXPECT_TRUE(log.contains("track 4 (Sprite:value): unknown update mode 'sometimes'"));
    // Keys come out sorted, and the scene form reads back as it went in.
    EXPECT_EQ(anim->track_get_key_time(0, 0), 0.0);
    EXPECT_EQ(anim->method_track_get_name(1, 0), StringName("play_snd"));
    EXPECT_EQ(anim->method_track_get_params(1, 0), (Array{"woosh"}));
    auto copy = Ref<Animation>::make();
    copy->set_tracks(anim->get_tracks());
    EXPECT_EQ(copy->get_tracks(), anim->get_tracks());
    EXPECT_EQ(anim->get("length").to_real(), 0.8);
    EXPECT_TRUE(anim->get("loop").to_bool());
    EXPECT_EQ(anim->find_track("Sprite:frame"), 0);
    EXPECT_EQ(anim->find_track("Nope:frame"), -1);
}

TEST(Animation, KeysAndInterpolation) {
    auto anim = Ref<Animation>::make();
    int64_t t = anim->add_track(Animation::TYPE_VALUE);
    anim->track_set_path(t, "A:value");
    anim->track_insert_key(t, 1.0, 10.0);
    // The last argument is an exponent that shapes the way from this key to the next. The key is
    // sorted in front of the one at 1.0, which moves to index 1.
    anim->track_insert_key(t, 0.0, 0.0, 2.0); // eases in
    EXPECT_EQ(anim->track_insert_key(t, 1.0, 20.0), 1); // same time: replaced
    EXPECT_EQ(anim->track_get_key_count(t), 2);
    EXPECT_DOUBLE_EQ(anim->value_track_interpolate(t, 0.5).to_real(), 5.0); // 0.5^2 of the way to 20
    EXPECT_DOUBLE_EQ(anim->value_track_interpolate(t, -1.0).to_real(), 0.0);
    EXPECT_DOUBLE_EQ(anim->value_track_interpolate(t, 3.0).to_real(), 20.0);
    anim->value_track_set_update_mode(t, Animation::UPDATE_DISCRETE);
    EXPECT_DOUBLE_EQ(anim->value_track_interpolate(t, 0.9).to_real(), 0.0);
    // Moving key 0 past its neighbour sorts the keys again, so the one at 1.0 becomes key 0 and
    // the moved one key 1.
    anim->track_set_key_time(t, 0, 2.0);
    EXPECT_EQ(anim->track_get_key_time(t, 0), 1.0);
    EXPECT_EQ(anim->track_find_key(t, 0.5), -1);
    LogCapture log;
    anim->track_set_key_value(t, 5, 1.0);
    anim->track_set_enabled(9, false);
    EXPECT_TRUE(log.contains("has no key 5"));
    EXPECT_TRUE(log.contains("no track 9"));
    anim->remove_track(t);
    EXPECT_EQ(anim->get_track_count(), 0);
}

// Scene files write a key's value as plain JSON, so a position arrives as a list of two numbers.
TEST_F(AnimationPlayerTest, KeysWrittenAsListsOrColourTextsBlendAsTheirPropertysType) {
    auto anim = Ref<Animation>::make();
    anim->set("length", 1.0);
    anim->set("tracks", Array{Dictionary{{"type", "value"}, {"path", "Sprite:pos"},
                                         {"keys", Array{Array{0.0, Array{2, 2}}, Array{1.0, Array{10, 20}}}}},
                              Dictionary{{"type", "value"}, {"path", "Sprite:tint"},
                                         {"keys", Array{Array{0.0, "#000000"}, Array{1.0, "#ffffff"}}}}});
    player->add_animation("grow", anim);
    player->play("grow");
    step(30);
    // Halfway from 2 to 10 is 6, and from 2 to 20 is 11. The tint's alpha stays at 1 because a
    // six-digit colour is opaque at both ends.
    EXPECT_NEAR(sprite->pos.x, 6.0, 0.2);
    EXPECT_NEAR(sprite->pos.y, 11.0, 0.3);
    EXPECT_NEAR(sprite->tint.r, 0.5, 0.02);
    EXPECT_NEAR(sprite->tint.a, 1.0, 1e-9);
}

// One bad key shuts off the whole track: key 0 is a valid position, but pos keeps its 7, 7 instead
// of moving off from 2, 2. The message comes once in 30 frames of play.
TEST_F(AnimationPlayerTest, AKeyThatFitsNotItsPropertyIsReportedOnceAndTheTrackLeftAlone) {
    auto anim = Ref<Animation>::make();
    anim->set("length", 1.0);
    anim->set("tracks", Array{Dictionary{{"type", "value"}, {"path", "Sprite:pos"},
                                         {"keys", Array{Array{0.0, Array{2, 2}}, Array{1.0, "far away"}}}}});
    sprite->pos = Vector2(7, 7);
    LogCapture log;
    player->add_animation("broken", anim);
    player->play("broken");
    step(30);
    EXPECT_EQ(sprite->pos, Vector2(7, 7));
    EXPECT_EQ(log.count("track 0 (Sprite:pos): key 1: value: expected [x, y], got \"far away\""), 1u);
}

} // namespace
} // namespace eng
