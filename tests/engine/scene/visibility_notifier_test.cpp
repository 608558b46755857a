// Visibility notifiers against the current camera's view: entering on the first frame on screen,
// leaving as the camera or the notifier moves, leaving when removed or freed, sub-views; and
// visibility enablers holding their parent (processing, animation players, animated sprites,
// particles) while off screen.

#include "engine/scene/visibility_notifier.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

// The camera sits at (1000, 500): the view shows x 829.5..1170.5 and y 404..596.
const Vector2 CAMERA_AT{1000, 500};

class NotifierTest : public ViewFixture {
protected:
    // The base SetUp comes first because view() and the tree are used here. The camera is already
    // current when it enters the tree, so the first frame a test steps is checked against the view
    // around CAMERA_AT.
    void SetUp() override {
        ViewFixture::SetUp();
        cam = make<Camera2D>("Camera");
        cam->set_position(CAMERA_AT);
        cam->set_current(true);
        view()->add_child(cam);
    }

    // Records "entered:Name" and "exited:Name" in `events`.
    template <class T = VisibilityNotifier2D>
    T* notifier(const char* name, Node* parent, Vector2 at) {
        auto* n = make<T>(name);
        n->set_position(at);
        // The handlers are connected before the node enters the tree, so no signal can be missed.
        // With a null parent the caller gets a node outside the tree and has to add or free it.
        watch(n);
        if (parent) parent->add_child(n);
        return n;
    }
    void watch(VisibilityNotifier2D* n) {
        // The name is copied into both lambdas rather than read from the node when they run,
        // because "exited" can arrive while the node is being freed.
        std::string name = n->get_name().str();
        n->connect("screen_entered", Callable::from_function(nullptr, [this, name](std::span<const Value>) -> Value {
                       events.push_back("entered:" + name);
                       return {};
                   }));
        n->connect("screen_exited", Callable::from_function(nullptr, [this, name](std::span<const Value>) -> Value {
                       events.push_back("exited:" + name);
                       return {};
                   }));
    }
    using Events = std::vector<std::string>;

    Camera2D* cam = nullptr;
    Events events;
};

// ---------------------------------------------------------------- placement

class NotifierPlacementTest;

// One placement and the result expected after a frame. The table is built before a fixture exists,
// so each case holds a function that receives the running fixture and puts the node in it.
struct PlaceCase {
    const char* name;
    std::function<VisibilityNotifier2D*(NotifierPlacementTest&)> place;
    bool on_screen;
};

// The lambdas in the table are not members of the fixture, so the helpers they call have to be
// public.
class NotifierPlacementTest : public NotifierTest, public ::testing::WithParamInterface<PlaceCase> {
public:
    // The node is named "Probe" because the test compares against "entered:Probe". The rect is set
    // after the node has entered the tree, which still counts for the first check since no frame
    // has been stepped yet.
    VisibilityNotifier2D* place_at(Vector2 at, Rect2 rect = Rect2(-10, -10, 20, 20), Node* parent = nullptr) {
        VisibilityNotifier2D* n = notifier("Probe", parent ? parent : view(), at);
        n->set_rect(rect);
        return n;
    }
    template <class T>
    T* add(const char* name) {
        return make<T>(name, view());
    }
};

// The usual rect reaches 10 to each side of the node. At x 825 it spans 815..835 and crosses the
// left edge at 829.5; at 815 it ends at 825, 4.5 short. At y 606 its top is exactly the view's
// bottom, 596, and sharing an edge does not count. A rect with no area still counts when its point
// lies inside.
const PlaceCase PLACE_CASES[] = {
    {"InTheMiddle", [](NotifierPlacementTest& t) { return t.place_at(CAMERA_AT); }, true},
    {"OverlappingTheLeftEdge",
     [](NotifierPlacementTest& t) { return t.place_at(Vector2(825, 500)); }, true},
    {"JustPastTheLeftEdge",
     [](NotifierPlacementTest& t) { return t.place_at(Vector2(815, 500)); }, false},
    {"OnlyTouchingTheBottomEdge",
     [](NotifierPlacementTest& t) { return t.place_at(Vector2(1000, 606)); }, false},
    {"AtTheWorldOriginFarFromTheCamera",
     [](NotifierPlacementTest& t) { return t.place_at(Vector2()); }, false},
    {"RectWithNoAreaInside",
     [](NotifierPlacementTest& t) { return t.place_at(CAMERA_AT, Rect2()); }, true},
    {"RectGivenBackwards",
     [](NotifierPlacementTest& t) {
         // The negative size runs back from (20, 10) to (0, -10), so the rect covers x 820..840
         // and y 490..510 and reaches 10.5 past the left edge.
         return t.place_at(Vector2(820, 500), Rect2(20, 10, -20, -20));
     },
     true},
    {"ReachingInThroughItsParentsScale",
     [](NotifierPlacementTest& p) {
         // The node sits at its parent's origin. Unscaled, the rect would span x 690..710 and miss
         // the view, so this case passes only if the parent's scale is applied to the rect.
         auto* big = p.add<Node2D>("Big");
         big->set_position(Vector2(700, 500));
         big->set_scale(Vector2(15, 1)); // the rect now spans x 550..850
         return p.place_at(Vector2(), Rect2(-10, -10, 20, 20), big);
     },
     true},
    {"OnACanvasLayerTheCameraDoesNotMove",
     [](NotifierPlacementTest& p) {
         // As world coordinates, x 10..30 would be far left of the camera's view. The case holds
         // because the layer is placed on the screen itself, whose corner is at its origin.
         return p.place_at(Vector2(20, 20), Rect2(-10, -10, 20, 20), p.add<CanvasLayer>("Hud"));
     },
     true},
    {"OnACanvasLayerOffScreen",
     [](NotifierPlacementTest& p) {
         // The same point that is mid-screen in the world is outside here: the view is 341 by 192,
         // and the rect starts at (990, 490) in the layer.
         return p.place_at(CAMERA_AT, Rect2(-10, -10, 20, 20), p.add<CanvasLayer>("Hud"));
     },
     false},
};

TEST_P(NotifierPlacementTest, ReportsTheFirstFrameOnScreen) {
    VisibilityNotifier2D* n = GetParam().place(*this);
    // Even a node placed in view starts as off screen; the state changes in the check that
    // step_frame() runs, not on entering the tree.
    EXPECT_FALSE(n->is_on_screen()) << "nothing is known before the frame's check";
    tree->step_frame();
    EXPECT_EQ(n->is_on_screen(), GetParam().on_screen);
    EXPECT_EQ(events, GetParam().on_screen ? Events{"entered:Probe"} : Events{});
    tree->step_frames(3);
    EXPECT_EQ(events.size(), GetParam().on_screen ? 1u : 0u) << "reported once, not every frame";
}

// The case names become part of the test names, so they have to be unique and made of characters
// gtest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, NotifierPlacementTest, ::testing::ValuesIn(PLACE_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

// ---------------------------------------------------------------- coming and going

TEST_F(NotifierTest, CameraMovingAwayAndBackExitsAndEntersAgain) {
    VisibilityNotifier2D* n = notifier("Npc", view(), Vector2(1100, 500));
    tree->step_frame();
    // The view now spans x 329.5..670.5, which leaves the node at 1100 behind. It is the camera
    // that moves here, not the notifier, so the check has to run for nodes whose own transform is
    // unchanged.
    cam->set_position(Vector2(500, 500));
    tree->step_frame();
    EXPECT_FALSE(n->is_on_screen());
    cam->set_position(CAMERA_AT);
    tree->step_frame();
    EXPECT_TRUE(n->is_on_screen());
    EXPECT_EQ(events, (Events{"entered:Npc", "exited:Npc", "entered:Npc"}));
}

TEST_F(NotifierTest, SwitchingCamerasChecksTheNewView) {
    VisibilityNotifier2D* n = notifier("Gondola", view(), Vector2(3000, 500));
    tree->step_frame();
    auto* other = make<Camera2D>("BossCamera");
    other->set_position(Vector2(3000, 500));
    // Being current before it enters the tree, the second camera takes the view over from the
    // first. Its view spans x 2829.5..3170.5, around the notifier at 3000. The first frame was
    // stepped without an event, so "entered" can come only from this switch.
    other->set_current(true);
    view()->add_child(other);
    tree->step_frame();
    EXPECT_TRUE(n->is_on_screen());
    // The room camera takes the view back once the boss camera is freed, at the end of the frame;
    // the next frame's check sees it.
    other->queue_free();
    tree->step_frames(2);
    EXPECT_FALSE(n->is_on_screen());
    EXPECT_EQ(events, (Events{"entered:Gondola", "exited:Gondola"}));
}

TEST_F(NotifierTest, AProjectileThatLeavesTheScreenIsGoneThatFrame) {
    auto* bullet = make<Node2D>("Bullet", view());
    // The bullet starts 10.5 inside the right edge at 1170.5 and is later moved 19.5 beyond it.
    bullet->set_position(Vector2(1160, 500));
    VisibilityNotifier2D* n = notifier("Notifier", bullet, Vector2());
    n->connect("screen_exited", bullet, "queue_free");
    // The id is kept because the pointer cannot be used once the bullet is gone; looking the id up
    // then gives null.
    ObjectID id = bullet->get_instance_id();
    tree->step_frame();

    bullet->set_position(Vector2(1190, 500));
    // One frame has to do three things in order: see the exit, let its handler queue the bullet,
    // and run the queued frees. If the frees ran before the check, the bullet would live on into
    // the next frame.
    tree->step_frame();
    EXPECT_EQ(ObjectDB::get(id), nullptr);
    EXPECT_EQ(events, (Events{"entered:Notifier", "exited:Notifier"})) << "leaving the tree adds no second exit";
}

TEST_F(NotifierTest, SpawnedDuringTheFrameEntersThatFrame) {
    struct Spawner : Node2D {
        std::function<void()> spawn;
        void _process(double) override {
            // The function is moved out and the member emptied before the call, so the spawn
            // happens once even if more frames are processed. An empty function is skipped because
            // calling one throws.
            if (spawn) std::exchange(spawn, nullptr)();
        }
    };
    // Not registered: a plain local class processes through its override all the same.
    auto* s = new Spawner();
    s->set_name("Spawner");
    s->set_process(true);
    view()->add_child(s);
    VisibilityNotifier2D* made = nullptr;
    // The lambda refers to locals of the test, which is fine because it runs inside the
    // step_frame() below. The notifier joins the tree during processing and must still be picked
    // up by the check later in that same frame.
    s->spawn = [&] { made = notifier("Scythe", view(), CAMERA_AT); };
    tree->step_frame();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->is_on_screen());
    EXPECT_EQ(events, Events{"entered:Scythe"});
}

// One way for a notifier to go away, whether it was in view at that time, and whether "exited" is
// expected.
struct LeaveCase {
    const char* name;
    bool on_screen;
    std::function<void(NotifierTest&, Node* n)> leave;
    bool exits;
};

class NotifierLeavingTest : public NotifierTest, public ::testing::WithParamInterface<LeaveCase> {};

// free() acts during the call, while queue_free() waits for the frame the test steps afterwards.
// Freeing the parent takes the notifier with it. In each case that starts on screen exactly one
// exit must be reported.
const LeaveCase LEAVE_CASES[] = {
    {"FreedOnScreen", true, [](NotifierTest&, Node* n) { n->free(); }, true},
    {"QueuedFreeOnScreen", true, [](NotifierTest&, Node* n) { n->queue_free(); }, true},
    {"ParentFreedOnScreen", true, [](NotifierTest&, Node* n) { n->get_parent()->queue_free(); }, true},
    {"FreedOffScreen", false, [](NotifierTest&, Node* n) { n->free(); }, false},
    {"RemovedOnScreen", true,
     [](NotifierTest&, Node* n) {
         // Removal already reports the exit, and the free that follows must not add a second. Once
         // removed, the node has no parent to free it, so the case does that itself.
         n->get_parent()->remove_child(n);
         n->free();
     },
     true},
};

TEST_P(NotifierLeavingTest, ExitsOnlyWhenItWasOnScreen) {
    // The holder gives the parent case something to free other than the view itself.
    auto* holder = make<Node2D>("Holder", view());
    Node* n = notifier("Axe", holder, GetParam().on_screen ? CAMERA_AT : Vector2());
    tree->step_frame();
    // Dropping the "entered" event of the on-screen cases leaves just what the departure causes to
    // compare.
    events.clear();
    GetParam().leave(*this, n);
    // This frame carries out the queued frees; for the immediate cases it shows that no late event
    // follows.
    tree->step_frame();
    EXPECT_EQ(events, GetParam().exits ? Events{"exited:Axe"} : Events{});
}

INSTANTIATE_TEST_SUITE_P(Cases, NotifierLeavingTest, ::testing::ValuesIn(LEAVE_CASES),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(NotifierTest, RemovedAndAddedBackEntersAgain) {
    VisibilityNotifier2D* n = notifier("Cat", view(), CAMERA_AT);
    tree->step_frame();
    view()->remove_child(n);
    // Leaving the tree clears the state at once, without waiting for a frame's check. The node
    // stays alive and is owned by the test until it is added back, when it has to be seen as new
    // to the screen.
    EXPECT_FALSE(n->is_on_screen());
    tree->step_frame();
    view()->add_child(n);
    tree->step_frame();
    EXPECT_TRUE(n->is_on_screen());
    EXPECT_EQ(events, (Events{"entered:Cat", "exited:Cat", "entered:Cat"}));
}

TEST_F(NotifierTest, ExitHandlerFreeingItsOwnerWhileTheOwnerIsFreedIsSafe) {
    auto* shuriken = make<Node2D>("Shuriken", view());
    shuriken->set_position(CAMERA_AT);
    VisibilityNotifier2D* n = notifier("Notifier", shuriken, Vector2());
    n->connect("screen_exited", shuriken, "queue_free");
    tree->step_frame();
    // Freeing the shuriken takes its notifier out while on screen, so "exited" fires and calls
    // queue_free on an object already being freed. The next frame then handles whatever is left in
    // the queue, and the exit must still have been reported once.
    shuriken->free();
    tree->step_frame();
    EXPECT_EQ(events, (Events{"entered:Notifier", "exited:Notifier"}));
}

TEST_F(NotifierTest, HandlerFreeingAnotherNotifierDuringTheCheckIsSafe) {
    VisibilityNotifier2D* first = notifier("First", view(), CAMERA_AT);
    // The second notifier is in view too, so it would report "entered" if the check reached it. It
    // is added after the first, and the first one's handler frees it before its turn. Never having
    // been on screen, it has no exit to report either.
    VisibilityNotifier2D* second = notifier("Second", view(), Vector2(1010, 500));
    first->connect("screen_entered", Callable::from_function(nullptr, [second](std::span<const Value>) -> Value {
                       second->free();
                       return {};
                   }));
    tree->step_frame();
    EXPECT_EQ(events, Events{"entered:First"}) << "a notifier freed off screen before its check says nothing";
}

TEST_F(NotifierTest, MovedToAnotherViewDuringTheCheckIsCheckedThere) {
    auto* game = make<Viewport>("GameView", view()); // no camera: it shows the world's origin
    VisibilityNotifier2D* first = notifier("First", view(), CAMERA_AT);
    VisibilityNotifier2D* second = notifier("Second", view(), CAMERA_AT);
    // The second notifier is moved before its own turn. Its position is mid-screen for the root's
    // camera but far from the origin that the other view shows, so an "entered:Second" would mean
    // it was checked against the view it had left.
    first->connect("screen_entered", Callable::from_function(nullptr, [second, game](std::span<const Value>) -> Value {
                       second->reparent(game);
                       return {};
                   }));
    tree->step_frame();
    EXPECT_FALSE(second->is_on_screen());
    EXPECT_EQ(events, Events{"entered:First"});
}

TEST_F(NotifierTest, InsideASubViewOnScreenMeansThatView) {
    auto* game = make<Viewport>("GameView", view());
    auto* game_cam = make<Camera2D>("GameCamera");
    game_cam->set_position(Vector2(5000, 0));
    game_cam->set_current(true);
    game->add_child(game_cam);

    VisibilityNotifier2D* seen = notifier("Seen", game, Vector2(5000, 0));
    // Both notifiers are in the sub-view, whose camera looks at (5000, 0). This one would be
    // reported if the check used the root's camera for nodes in a sub-view.
    VisibilityNotifier2D* hidden = notifier("Hidden", game, CAMERA_AT); // the root's camera sees there
    tree->step_frame();
    EXPECT_TRUE(seen->is_on_screen());
    EXPECT_FALSE(hidden->is_on_screen());

    // Moved with its whole room into the root view, it is checked against the root's camera.
    hidden->reparent(view());
    tree->step_frame();
    EXPECT_TRUE(hidden->is_on_screen());
    EXPECT_EQ(events, (Events{"entered:Seen", "entered:Hidden"}));
}

TEST_F(NotifierTest, SceneFilesSetTheRect) {
    auto* n = make<VisibilityNotifier2D>("FromScene");
    // The rect is set by property name, as a loader would do, and read back through the getter.
    // The method is also called by name, which returns a Value. The node never joins the tree, so
    // the test frees it.
    EXPECT_TRUE(n->set("rect", Value(Rect2(-4, -4, 8, 8))));
    EXPECT_EQ(n->get_rect(), Rect2(-4, -4, 8, 8));
    EXPECT_FALSE(n->call("is_on_screen").to_bool());
    n->free();
}

// ---------------------------------------------------------------- enabler

// An enemy that counts its callbacks.
class VisWalker : public Node2D {
    ENG_CLASS(VisWalker, Node2D)
public:
    // The two counters are separate so that a test can tell which kind of processing is held: one
    // counts idle callbacks, the other physics steps.
    void _process(double) override { ++frames; }
    void _physics_process(double) override { ++steps; }
    int frames = 0;
    int steps = 0;
};

// The tests share one pattern: build a walker out of view, step frames to show it is held, move
// the camera to it, then away. A camera move has no effect on the walker until a frame has checked
// it.
class EnablerTest : public NotifierTest {
protected:
    // A walker off screen with its enabler; `setup` gives it its parts before it enters the tree.
    VisWalker* walker(const std::function<void(VisWalker&, VisibilityEnabler2D&)>& setup = {}) {
        auto* w = make<VisWalker>("Zombie");
        w->set_position(Vector2(2000, 500));
        // The walker is not in the tree yet, so flags set and parts added by `setup` are in place
        // when the enabler enters. The node's name is also what the recorded events carry.
        enabler = notifier<VisibilityEnabler2D>("VisibilityEnabler2D", w, Vector2());
        if (setup) setup(*w, *enabler);
        view()->add_child(w);
        return w;
    }
    // The view then spans x 1829.5..2170.5, around the walker at 2000.
    void look_at_walker() { cam->set_position(Vector2(2000, 500)); }
    void look_away() { cam->set_position(CAMERA_AT); }

    // Set by walker() and owned by the walker it belongs to; a second call would replace it.
    VisibilityEnabler2D* enabler = nullptr;
};

struct ProcessCase {
    const char* name;
    bool process_parent;
    bool physics_process_parent;
};

class EnablerProcessTest : public EnablerTest, public ::testing::WithParamInterface<ProcessCase> {};

// Each flag must hold its own callback and leave the other running, so the comparisons test both
// directions: "is still zero" has to equal the flag, true or false.
TEST_P(EnablerProcessTest, HoldsOnlyTheProcessingItIsAskedTo) {
    const ProcessCase& c = GetParam();
    VisWalker* w = walker([&](VisWalker&, VisibilityEnabler2D& e) {
        e.process_parent = c.process_parent;
        e.physics_process_parent = c.physics_process_parent;
    });
    tree->step_frames(5);
    // The count covers the very first frame as well, so a held walker has to be stopped from the
    // time it enters the tree, not from the first check on.
    EXPECT_EQ(w->frames == 0, c.process_parent) << "frames off screen: " << w->frames;
    EXPECT_EQ(w->steps == 0, c.physics_process_parent) << "steps off screen: " << w->steps;

    look_at_walker();
    tree->step_frames(5);
    int frames = w->frames, steps = w->steps;
    EXPECT_GT(frames, 0);
    EXPECT_GT(steps, 0);

    look_away();
    tree->step_frame(); // the exit is seen at the end of this frame
    // The baseline is taken after the exit frame because the walker was still being processed
    // during it. Taken earlier, that frame's callback would look like a failure to hold.
    frames = w->frames;
    steps = w->steps;
    tree->step_frames(5);
    EXPECT_EQ(w->frames == frames, c.process_parent);
    EXPECT_EQ(w->steps == steps, c.physics_process_parent);

    // Gone, it lets go.
    enabler->free();
    tree->step_frames(2);
    EXPECT_GT(w->frames, frames);
    EXPECT_GT(w->steps, steps);
}

INSTANTIATE_TEST_SUITE_P(Flags, EnablerProcessTest,
                         ::testing::Values(ProcessCase{"Neither", false, false}, ProcessCase{"Process", true, false},
                                           ProcessCase{"PhysicsProcess", false, true},
                                           ProcessCase{"Both", true, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// Ten seconds is far more than these tests play, so a position never wraps round and can be
// compared directly.
Ref<Animation> looping(double length) {
    Ref<Animation> a = Ref<Animation>::make();
    a->set_length(length);
    a->set_loop(true);
    return a;
}

TEST_F(EnablerTest, AnimationPlayersWaitUntilSeenEvenWhenTheyAutoplay) {
    AnimationPlayer* anim = nullptr;
    AnimationPlayer* deep = nullptr;
    walker([&](VisWalker& w, VisibilityEnabler2D&) {
        anim = make<AnimationPlayer>("AnimationPlayer", &w);
        anim->add_animation("walk", looping(10));
        anim->add_animation("idle", looping(10));
        anim->set_autoplay("walk");
        // Players deeper in the parent's tree are held as well.
        deep = make<AnimationPlayer>("AnimFly", make<Node2D>("Body", &w));
        deep->add_animation("fly", looping(10));
        deep->play("fly");
    });
    tree->step_frames(10);
    // Held means that time stands still, not that playback is stopped: the player still says it is
    // playing, at position 0.
    EXPECT_TRUE(anim->is_playing());
    EXPECT_EQ(anim->get_current_animation_position(), 0.0);
    EXPECT_EQ(deep->get_current_animation_position(), 0.0);

    // Game code switching animations off screen does not set them going.
    anim->play("idle");
    tree->step_frames(3);
    EXPECT_EQ(anim->get_current_animation_position(), 0.0);

    look_at_walker();
    // The entry is noticed at the end of this frame, so time starts with the next one. The 30
    // frames after it, at 1/60 s each, give exactly 0.5 s.
    tree->step_frame();
    tree->step_frames(30);
    EXPECT_NEAR(anim->get_current_animation_position(), 0.5, 1e-6);
    EXPECT_NEAR(deep->get_current_animation_position(), 0.5, 1e-6);
    EXPECT_EQ(anim->get_playback_process_mode(), AnimationPlayer::ProcessMode::IDLE) << "its own mode is back";

    look_away();
    tree->step_frame();
    double held = anim->get_current_animation_position();
    tree->step_frames(30);
    EXPECT_EQ(anim->get_current_animation_position(), held);
}

TEST_F(EnablerTest, PlayersAreLeftAloneWhenAnimationsAreNotPaused) {
    // Animations are left running although the walker is never looked at, so 30 frames off screen
    // still advance the player by 0.5 s.
    VisWalker* w = walker([](VisWalker&, VisibilityEnabler2D& e) { e.pause_animations = false; });
    auto* anim = make<AnimationPlayer>("AnimationPlayer", w);
    anim->add_animation("walk", looping(10));
    anim->play("walk");
    tree->step_frames(30);
    EXPECT_NEAR(anim->get_current_animation_position(), 0.5, 1e-6);
}

TEST_F(EnablerTest, AProcessModeGameCodeSetsWhileHeldIsKept) {
    AnimationPlayer* anim = nullptr;
    walker([&](VisWalker& w, VisibilityEnabler2D&) {
        anim = make<AnimationPlayer>("AnimationPlayer", &w);
        anim->add_animation("walk", looping(10));
    });
    anim->play("walk");
    tree->step_frame();
    // The enabler is holding the player when the mode changes. On release it must not put back the
    // mode the player had before, or the game's choice would be lost.
    anim->set_playback_process_mode(AnimationPlayer::ProcessMode::PHYSICS);
    tree->step_frames(30);
    look_at_walker();
    tree->step_frame();
    EXPECT_EQ(anim->get_playback_process_mode(), AnimationPlayer::ProcessMode::PHYSICS);
}

TEST_F(EnablerTest, AnimatedSpritesAndParticlesFreezeOffScreen) {
    Ref<SpriteFrames> frames = Ref<SpriteFrames>::make();
    for (int i = 0; i < 4; ++i) {
        Ref<Texture> t = Ref<Texture>::make();
        t->set_size(Vector2(8, 8));
        frames->add_frame("default", t);
    }
    // Ten pictures a second keeps each one for 6 engine frames. The 7 frames stepped after the
    // entry is seen make about 0.117 s, which is past the first change and short of the second at
    // 0.2 s.
    frames->set_animation_speed("default", 10);
    frames->set_animation_loop("default", true);

    AnimatedSprite* sprite = nullptr;
    CPUParticles2D* sparks = nullptr;
    walker([&](VisWalker& w, VisibilityEnabler2D&) {
        sprite = make<AnimatedSprite>("AnimatedSprite", &w);
        sprite->set_sprite_frames(frames);
        sprite->play();
        sparks = make<CPUParticles2D>("Sparks", &w);
        sparks->set_amount(4);
        sparks->set_lifetime(0.5);
        // With full explosiveness the four sparks come out together, so the active count goes
        // straight from 0 to 4 once time runs.
        sparks->set_explosiveness(1.0);
    });
    tree->step_frames(30);
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_EQ(sparks->get_active_count(), 0);

    look_at_walker();
    tree->step_frame();
    tree->step_frames(7); // 0.1 s a frame
    EXPECT_EQ(sprite->get_frame(), 1);
    EXPECT_EQ(sparks->get_active_count(), 4);
    // The speed must be back at its own value after release, whatever was done to hold the sprite.
    EXPECT_EQ(sprite->get_speed_scale(), 1.0);

    look_away();
    tree->step_frame();
    // Read after the frame that notices the exit, since the sprite could still advance during it.
    // The 60 frames that follow are 1 s, enough for ten picture changes if it were not held.
    int frame = sprite->get_frame();
    tree->step_frames(60); // past the sparks' lifetime
    EXPECT_EQ(sprite->get_frame(), frame);
    EXPECT_EQ(sparks->get_active_count(), 4);
}

TEST_F(EnablerTest, ReportsScreenChangesLikeANotifier) {
    walker();
    // A frame off screen first: it must record nothing, because starting out of view is not an
    // exit.
    tree->step_frame();
    look_at_walker();
    tree->step_frame();
    EXPECT_TRUE(enabler->is_on_screen());
    look_away();
    tree->step_frame();
    EXPECT_EQ(events, (Events{"entered:VisibilityEnabler2D", "exited:VisibilityEnabler2D"}));
}

} // namespace
} // namespace eng
