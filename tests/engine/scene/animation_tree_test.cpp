/*
 * Checks a state machine that drives an AnimationPlayer. States carry the names of animations, and
 * a transition says whether to leave a state at once or when its animation ends. Tests ask for
 * states through the playback object, with start() or travel(), and then step the tree at 60
 * frames a second. A key at time zero in each animation calls began() on the heroine, so her list
 * shows which states played and on which frame. The last test searches for paths in the state
 * machine alone, without a tree.
 */
#include "engine/scene/animation_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/scene/animation.hpp"
#include "engine/scene/animation_player.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

struct Start {
    std::string state;
    int frame;
    bool operator==(const Start&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Start& s) { return o << s.state << "@" << s.frame; }

class Heroine : public Node {
    ENG_CLASS(Heroine, Node)
public:
    std::vector<Start> starts;
    const int* clock = nullptr;
    static void bind_members(ClassBinder<Heroine>& b) { b.method("began", &Heroine::began); }
    // Reads the counter without a null check, so clock must be set before an animation plays, also
    // on a heroine that a test makes itself.
    void began(std::string state) { starts.push_back({std::move(state), *clock}); }
};

// Each animation reports its first frame, so the tests see which states really played.
Ref<Animation> state_animation(const char* name, double length, bool loop) {
    auto anim = Ref<Animation>::make();
    anim->set_length(length);
    anim->set_loop(loop);
    int64_t t = anim->add_track(Animation::TYPE_METHOD);
    anim->track_set_path(t, ".");
    // In a looping state this key fires again on each wrap. Idle wraps after 30 frames, and the
    // tests that step it stop sooner, so it is listed once.
    anim->method_track_insert_key(t, 0.0, "began", Array{name});
    return anim;
}

class AnimationTreeTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        heroine = make<Heroine>("Heroine", root());
        heroine->clock = &frame;
        player = make<AnimationPlayer>("AnimationPlayer", heroine);
        player->add_animation("idle", state_animation("idle", 0.5, true));
        player->add_animation("run", state_animation("run", 0.5, true));
        player->add_animation("jump", state_animation("jump", 0.3, false));
        player->add_animation("fall", state_animation("fall", 0.2, false));
        player->add_animation("land", state_animation("land", 0.2, false));
        player->add_animation("die", state_animation("die", 0.5, false));
        anim_tree = make<AnimationTree>("AnimationTree", heroine);
        anim_tree->set("anim_player", "../AnimationPlayer");
        anim_tree->set("states", Array{"idle", "run", "jump", "fall", "land", "die"});
        // A row gives from, to, the switch mode and whether to advance without a request. No row
        // mentions die, which makes it unreachable by travel.
        anim_tree->set("transitions", Array{Array{"idle", "run", "immediate", false},
                                            Array{"run", "idle", "immediate", false},
                                            Array{"idle", "jump", "immediate", false},
                                            Array{"jump", "fall", "at_end", true},
                                            Array{"fall", "land", "at_end", false},
                                            Array{"land", "idle", "at_end", true}});
        anim_tree->set_active(true);
        playback = anim_tree->get_playback();
    }

    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            tree->step_frame();
        }
    }

    Heroine* heroine = nullptr;
    AnimationPlayer* player = nullptr;
    AnimationTree* anim_tree = nullptr;
    AnimationNodeStateMachinePlayback* playback = nullptr;
    int frame = 0;
};

TEST_F(AnimationTreeTest, TravelPlaysEachAtEndStateToItsEnd) {
    playback->start("jump");
    playback->travel("idle");
    // The path lists what is still ahead and leaves out the current state. Jump, fall and land
    // last 18, 12 and 12 frames, which puts the starts on 1, 19, 31 and 43.
    EXPECT_EQ(playback->get_travel_path(), (Array{"fall", "land", "idle"}));
    EXPECT_EQ(playback->get_current_node(), StringName("jump"));
    step(60);
    // 0.3 s of jump is 18 frames; each next state begins on the frame after.
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"jump", 1}, {"fall", 19}, {"land", 31}, {"idle", 43}}));
    EXPECT_EQ(playback->get_current_node(), StringName("idle"));
    EXPECT_TRUE(playback->get_travel_path().empty());
    EXPECT_TRUE(playback->is_playing());
}

TEST_F(AnimationTreeTest, ImmediateTransitionsSkipTheStatesBetween) {
    playback->start("run");
    step(5);
    playback->travel("land"); // run > idle > jump at once, then jump plays out, then fall
    // Immediate transitions are resolved inside travel(), before a frame runs, so idle never
    // plays. Jump runs from frame 6 to 23 and fall from 24 to 35, and land starts on 36.
    EXPECT_EQ(playback->get_current_node(), StringName("jump"));
    EXPECT_EQ(playback->get_travel_path(), (Array{"fall", "land"}));
    step(35);
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"run", 1}, {"jump", 6}, {"fall", 24}, {"land", 36}}));
    EXPECT_EQ(playback->get_current_node(), StringName("land"));
}

// Travel without a path switches at once instead of being refused. start() restarts a running
// state, unlike play() on the player, so die is listed on 4 and again on 7.
TEST_F(AnimationTreeTest, StartAndUnreachableStatesJump) {
    playback->start("idle");
    step(3);
    playback->travel("die"); // no transition leads there
    EXPECT_EQ(playback->get_current_node(), StringName("die"));
    EXPECT_EQ(player->get_assigned_animation(), StringName("die"));
    step(3);
    // start() of the state already playing begins it again.
    playback->start("die");
    step(1);
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"idle", 1}, {"die", 4}, {"die", 7}}));
    playback->stop();
    EXPECT_FALSE(playback->is_playing());
    EXPECT_FALSE(player->is_playing());
}

TEST_F(AnimationTreeTest, AutoAdvanceFollowsOnlyAutoTransitions) {
    playback->start("jump");
    step(60);
    // jump > fall is automatic; fall > land is not, so fall holds its last frame.
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"jump", 1}, {"fall", 19}}));
    EXPECT_EQ(playback->get_current_node(), StringName("fall"));
    // Fall has already ended, so the switch needs no more waiting and land begins on 61. Land
    // lasts 12 frames and goes on to idle by itself, which gives 73.
    playback->travel("land");
    step(30);
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"jump", 1}, {"fall", 19}, {"land", 61}, {"idle", 73}}));
}

TEST_F(AnimationTreeTest, InactiveTreeDrivesNothing) {
    playback->start("jump");
    step(9);
    anim_tree->set_active(false);
    double held = player->get_current_animation_position();
    EXPECT_FALSE(player->is_playing());
    // The request is kept while the tree is inactive, and the player stays 9 frames into jump.
    // Switched on again after frame 49, jump needs its other 9 frames up to 58, so fall begins on
    // 59.
    playback->travel("fall");
    step(40);
    EXPECT_EQ(player->get_current_animation_position(), held);
    EXPECT_EQ(player->get_assigned_animation(), StringName("jump"));
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"jump", 1}}));
    // Back on, jump goes on from where it was held, then the travel carries on.
    anim_tree->set_active(true);
    step(30);
    EXPECT_EQ(heroine->starts, (std::vector<Start>{{"jump", 1}, {"fall", 59}}));
}

TEST_F(AnimationTreeTest, ScriptsReachThePlaybackByName) {
    Object* pb = anim_tree->get("parameters/playback").to_object();
    ASSERT_EQ(pb, playback);
    pb->call("travel", "idle");
    EXPECT_EQ(pb->call("get_current_node").to_string(), "idle");
    pb->call("travel", "run");
    EXPECT_EQ(pb->call("get_current_node").to_string(), "run");
    EXPECT_TRUE(pb->call("is_playing").to_bool());
}

TEST_F(AnimationTreeTest, SceneFileStartStateAndBadTransitions) {
    LogCapture log;
    auto* body = make<Heroine>("Body");
    body->clock = &frame;
    auto* p = make<AnimationPlayer>("AnimationPlayer", body);
    p->add_animation("idle", state_animation("idle", 0.5, true));
    auto* t = make<AnimationTree>("AnimationTree", body);
    t->set("anim_player", "../AnimationPlayer");
    t->set("states", Array{"idle", "walk"});
    t->set("transitions", Array{Array{"idle", "walk", "at_end", false}, Array{"idle", "swim"},
                                Array{"walk", "idle", "sideways"}});
    t->set("start_state", "idle");
    t->set("active", true);
    // Only idle to walk is kept. The second row names a state that is not in the list and the
    // third an unknown mode, and both are logged by their index and skipped.
    EXPECT_EQ(t->get_transitions().size(), 1u);
    EXPECT_TRUE(log.contains("transition 1 joins unknown states 'idle' and 'swim'"));
    EXPECT_TRUE(log.contains("transition 2 must be"));
    root()->add_child(body);
    step(1);
    EXPECT_EQ(body->starts, (std::vector<Start>{{"idle", 1}}));
}

// From a to d, the way through e takes two steps and the one through b and c three, so e wins. The
// result leaves out the start and includes the target. An empty result can mean already there or
// no way. Removing e takes its transitions along, which leaves the longer path.
TEST(AnimationStateMachine, ShortestPathInListedOrder) {
    auto sm = Ref<AnimationNodeStateMachine>::make();
    for (const char* s : {"a", "b", "c", "d", "e"}) sm->add_state(s);
    sm->add_transition("a", "b");
    sm->add_transition("b", "c");
    sm->add_transition("c", "d");
    sm->add_transition("a", "e");
    sm->add_transition("e", "d");
    sm->add_transition("d", "a");
    EXPECT_EQ(sm->find_path("a", "d"), (std::vector<StringName>{"e", "d"}));
    EXPECT_EQ(sm->find_path("b", "a"), (std::vector<StringName>{"c", "d", "a"}));
    EXPECT_TRUE(sm->find_path("a", "a").empty());
    EXPECT_TRUE(sm->find_path("a", "zz").empty());
    sm->remove_state("e");
    EXPECT_EQ(sm->find_path("a", "d"), (std::vector<StringName>{"b", "c", "d"}));
    EXPECT_EQ(sm->find_transition("a", "e"), nullptr);
}

} // namespace
} // namespace eng
