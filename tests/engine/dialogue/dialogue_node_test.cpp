/*
 * Runs dialogue nodes in a scene tree and checks their texts, choices, signals, variables and
 * lifetime. A test starts a node from a timeline file with begin or from events in code with
 * begin_events, moves it on by key presses, direct calls or stepped time, and reads the outcome
 * from the node and from the recorder's "start:", "signal:" and "end:" entries. Nodes are mostly
 * held through ObjectRef, because a finished dialogue frees itself and a raw pointer would then
 * dangle.
 */
#include "engine/dialogue/dialogue_node.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/task.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/await.hpp"
#include "tests/support/dialogue_fixture.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;
using State = DialogueNode::State;

// With a wait above 0 the line moves on by itself after that many seconds. Otherwise the key is
// left out and the text stands until something advances it.
Dictionary text_event(const char* text, const char* character = "", double wait = 0) {
    Dictionary e{{"type", "text"}, {"character", character}, {"text", text}};
    if (wait > 0) e.set("wait", wait);
    return e;
}

Dictionary custom_event(const char* kind, Dictionary data = {}) {
    return Dictionary{{"type", "custom"}, {"kind", kind}, {"data", data}};
}

class DialogueNodeTest : public DialogueFixture {
protected:
    void SetUp() override {
        DialogueFixture::SetUp();
        ASSERT_TRUE(kinds().register_kind("test_sound",
                                          {{"audio_name", ValueType::STRING, ""},
                                           {"action", ValueType::INT, 0, 0, 1},
                                           {"type", ValueType::INT, 0, 0, 1}},
                                          [this](const Dictionary& data, DialogueNode&) {
                                              // The data comes in after the check, so it holds the
                                              // defaults as well. The handler reaches sounds
                                              // through this and may run only while the fixture
                                              // lives.
                                              sounds.push_back(data);
                                              return DialogueEventResult::GO_ON;
                                          }));
    }

    // A node with events given by code, added under the root.
    DialogueNode* begin_events(const Array& events) {
        // The order counts: the events go in and the recorder listens before add_child, because
        // adding the node starts the timeline and emits the start signal at once.
        DialogueNode* node = DialogueNode::start("");
        EXPECT_EQ(node->replace_timeline(events), Error::OK);
        recorder.watch(node);
        root()->add_child(node);
        return node;
    }

    std::vector<Dictionary> sounds;
};

TEST_F(DialogueNodeTest, ChoiceConditionCustomAndSignalEventsRunToTheEnd) {
    // Set before the node starts, because which options are offered depends on the variables when
    // the question comes up.
    vars().set_variable("current_money", 800);
    ObjectRef<DialogueNode> node(begin("/Eldralis/margaret-first"));
    ASSERT_TRUE(node);
    EXPECT_EQ(recorder.events, (Strings{"start:/Eldralis/margaret-first"}));
    EXPECT_EQ(node->get_state(), State::TEXT);
    EXPECT_EQ(node->get_speaker_name(), "Margaret");
    EXPECT_EQ(node->get_portrait(), "smile");
    EXPECT_EQ(node->get_text(), "You came back, [color=yellow]Voduvez[/color].");
    EXPECT_EQ(node->get_theme_name(), "default");
    EXPECT_TRUE(sounds.empty());

    press("dialogue_next");
    // The custom event runs with its defaults filled in, and the question follows at once.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], (Dictionary{{"audio_name", "door_simple_open"}, {"action", 0}, {"type", 0}}));
    ASSERT_EQ(node->get_state(), State::QUESTION);
    EXPECT_EQ(node->get_choices(), (Array{"Buy a nacatamal", "Play a song", "Ask again"}));
    press("ui_up"); // wraps to the last option
    EXPECT_EQ(node->get_selected_choice(), 2);
    // Down wraps as well: from 2, the last of three options, it goes to 0.
    press("ui_down");
    EXPECT_EQ(node->get_selected_choice(), 0);

    // Takes the selected option, number 0. The events behind it run within this one press, up to
    // the next text.
    press("dialogue_next");
    EXPECT_EQ(vars().get_variable("nacatamal_bought"), Value(1));
    // 800 less the 700 that the purchase takes.
    EXPECT_EQ(vars().get_variable("current_money"), Value(100));
    EXPECT_EQ(vars().get_variable("marimba_choice"), Value("exit"));
    EXPECT_EQ(node->get_text(), "Enjoy.");
    EXPECT_EQ(node->get_speaker_name(), "");

    press("dialogue_next");
    EXPECT_EQ(recorder.events, (Strings{"start:/Eldralis/margaret-first", "signal:nacatamal_bought",
                                        "signal:go_to_alessa", "end:/Eldralis/margaret-first"}));
    // A frame has to pass before the ref is checked, since the freeing is not part of the press
    // that ends the dialogue.
    tree->step_frame();
    EXPECT_FALSE(node.is_valid()) << "a finished dialogue frees itself";
}

TEST_F(DialogueNodeTest, OptionsWhoseConditionFailsAreHiddenAndJumpsGoBackToTheLabel) {
    vars().set_variable("current_money", 800);
    vars().set_variable("nacatamal_bought", 1);
    ObjectRef<DialogueNode> node(begin("Eldralis/margaret-first"));
    node->advance();
    ASSERT_EQ(node->get_choices(), (Array{"Play a song", "Ask again"}));

    // Choice numbers count the visible options. With "Buy a nacatamal" hidden, 1 is "Ask again"
    // and 2 is out of range, although the timeline has three options.
    EXPECT_TRUE(node->select_choice(1));
    EXPECT_EQ(sounds.size(), 1u) << "the jump goes to the label after the custom event";
    ASSERT_EQ(node->get_state(), State::QUESTION);
    // A refused choice changes nothing: the question still stands and takes option 0 next.
    EXPECT_FALSE(node->select_choice(2));
    EXPECT_TRUE(node->select_choice(0));
    EXPECT_EQ(vars().get_variable("marimba_choice"), Value("playsong"));
    EXPECT_EQ(node->get_text(), "Play, then.");
    EXPECT_EQ(node->get_speaker_name(), "Margaret");

    // A real key on the advance action's binding.
    key(KEY_ENTER);
    key(KEY_ENTER, false);
    // The signals carry the name as it was passed in, here without the leading slash that the test
    // above uses for the same timeline.
    EXPECT_EQ(recorder.events.back(), "end:Eldralis/margaret-first");
    EXPECT_EQ(vars().get_variable("current_money"), Value(800));
}

TEST_F(DialogueNodeTest, RunsWhileTheTreeIsPausedAndTextsCanMoveOnByThemselves) {
    // With 1 the timeline shows its text; at 0 it only waits, which a later test relies on.
    vars().set_variable("quenvar_night", 1);
    tree->set_pause(true);
    ObjectRef<DialogueNode> node(begin("quenvar-night"));
    EXPECT_EQ(node->get_text(), "The night is long.");
    // The steps bracket the line's own wait: at 1.4 seconds the text still stands, at 1.6 the wait
    // event after it is running, and by 2.2 the dialogue is over.
    tree->step_seconds(1.4);
    EXPECT_EQ(node->get_state(), State::TEXT);
    tree->step_seconds(0.2);
    EXPECT_EQ(node->get_state(), State::WAITING);
    tree->step_seconds(0.6);
    // The end event stops it before the last line.
    EXPECT_EQ(recorder.events, (Strings{"start:quenvar-night", "end:quenvar-night"}));
    // The timeline itself has set the variable back from 1.
    EXPECT_EQ(vars().get_variable("quenvar_night"), Value(0));
}

TEST_F(DialogueNodeTest, InputEnableKeepsThePlayerFromAdvancingUntilAnEventLetsHimAgain) {
    // The field defaults to false, so a bare record locks the input and one with true unlocks it.
    ASSERT_TRUE(kinds().register_kind("disable_advance", {{"input_enabled", ValueType::BOOL, false}},
                                      [](const Dictionary& data, DialogueNode& node) {
                                          node.set_input_enable(data.get("input_enabled").to_bool());
                                          return DialogueEventResult::GO_ON;
                                      }));
    ObjectRef<DialogueNode> node(begin_events(Array{custom_event("disable_advance"), text_event("Locked", "", 0.5),
                                                    custom_event("disable_advance", {{"input_enabled", true}}),
                                                    text_event("Free")}));
    EXPECT_FALSE(node->get_input_enable());
    press("dialogue_next");
    // advance() obeys the lock just as the key does. What gets past it is the line's own wait of
    // 0.5 seconds, without which this timeline would stay on "Locked".
    node->advance();
    EXPECT_EQ(node->get_text(), "Locked");
    tree->step_seconds(0.6);
    EXPECT_EQ(node->get_text(), "Free");
    EXPECT_TRUE(node->get_input_enable());
    press("dialogue_next");
    EXPECT_TRUE(node->is_finished());
}

TEST_F(DialogueNodeTest, AHandlerThatGoesOnFirstOverridesWhatTheNextLineSet) {
    ASSERT_TRUE(kinds().register_kind("RenameDisplayName", {{"my_text_key", ValueType::STRING, Value()}},
                                      [](const Dictionary& data, DialogueNode& node) {
                                          node.load_next_event();
                                          node.set_speaker_name(data.get("my_text_key").to_string());
                                          return DialogueEventResult::GO_ON;
                                      }));
    ObjectRef<DialogueNode> node(begin_events(Array{custom_event("RenameDisplayName", {{"my_text_key", "???"}}),
                                                    text_event("Who is there?", "Alessa"), text_event("Second")}));
    // If GO_ON stepped the timeline again after the handler had done so, the text would already be
    // "Second".
    EXPECT_EQ(node->get_text(), "Who is there?") << "the timeline went on once, not twice";
    EXPECT_EQ(node->get_speaker_name(), "???");
    press("dialogue_next");
    EXPECT_EQ(node->get_text(), "Second");
}

TEST_F(DialogueNodeTest, AWaitingHandlerHoldsTheTimelineUntilItGoesOn) {
    // Declared outside the handler, which captures it by reference, so that the test can resume
    // the timeline later.
    ObjectRef<DialogueNode> held;
    ASSERT_TRUE(kinds().register_kind("hold", {}, [&held](const Dictionary&, DialogueNode& node) {
        held = ObjectRef<DialogueNode>(&node);
        // WAIT leaves the node in the CUSTOM state until load_next_event() is called; neither
        // passing frames nor the advance key ends it.
        return DialogueEventResult::WAIT;
    }));
    ObjectRef<DialogueNode> node(begin_events(Array{custom_event("hold"), text_event("After")}));
    tree->step_frames(10);
    EXPECT_EQ(node->get_state(), State::CUSTOM);
    press("dialogue_next");
    EXPECT_EQ(node->get_state(), State::CUSTOM) << "the player cannot skip a held event";
    ASSERT_TRUE(held);
    held->load_next_event();
    EXPECT_EQ(node->get_text(), "After");
}

TEST_F(DialogueNodeTest, ANoticeReplacesTheEmptyTimelineByAnEventList) {
    // The tree stays paused for the whole test, so the notice has to appear, take its key press
    // and end under pause.
    tree->set_pause(true);
    DialogueNode* raw = DialogueNode::start("");
    ObjectRef<DialogueNode> node(raw);
    recorder.watch(raw);
    {
        LogCapture log;
        // A refused list must leave the node usable: the next replace_timeline on the same node
        // has to succeed.
        EXPECT_EQ(raw->replace_timeline(Array{Dictionary{{"type", "shout"}}}), Error::ERR_INVALID_DATA);
        EXPECT_TRUE(log.contains("events[0].type: unknown event type \"shout\""));
    }
    const char* text = "Key object 》 [color=yellow]Fish toy[/color]: it squeaks";
    ASSERT_EQ(raw->replace_timeline(Array{Dictionary{{"type", "theme"}, {"theme", "theme-1677182817.cfg"}},
                                          Dictionary{{"type", "text"}, {"character", ""}, {"portrait", ""},
                                                     {"text", text}}}),
              Error::OK);
    // Adding the node runs the theme event and stops at the text, so both can be checked without a
    // frame in between.
    root()->add_child(raw);
    EXPECT_EQ(node->get_theme_name(), "theme-1677182817.cfg");
    EXPECT_EQ(node->get_text(), text);
    EXPECT_EQ(node->get_speaker_name(), "");
    // The box shows the words without the colour tags.
    std::vector<DrawItem> drawn;
    // Draws into a list so that the words shown can be read back. get_text() still holds the tags,
    // which is why it cannot stand in for this check.
    CanvasDrawer drawer(drawn);
    node->_draw_self(drawer);
    Strings texts;
    for (const DrawItem& item : drawn)
        if (item.kind == DrawItem::Kind::TEXT) texts.push_back(item.text);
    // Exactly one text item: the empty speaker name must not draw one of its own.
    EXPECT_EQ(texts, (Strings{"Key object 》 Fish toy: it squeaks"}));
    press("dialogue_next");
    EXPECT_EQ(recorder.events, (Strings{"start:", "end:"}));
    tree->step_frame();
    EXPECT_FALSE(node.is_valid());
}

TEST_F(DialogueNodeTest, ReplacingARunningTimelineStartsOverWithoutASecondStart) {
    ObjectRef<DialogueNode> node(begin_events(Array{text_event("Old")}));
    // The new list takes over at once in the middle of a run. "Old" is dropped without an end
    // signal, and the single start and end recorded below cover both lists.
    ASSERT_EQ(node->replace_timeline(Array{text_event("New one"), text_event("New two")}), Error::OK);
    EXPECT_EQ(node->get_text(), "New one");
    press("dialogue_next");
    press("dialogue_next");
    EXPECT_EQ(recorder.events, (Strings{"start:", "end:"}));
    // No frame has been stepped since the end, so the node is still there, but it takes no further
    // timeline.
    EXPECT_EQ(node->replace_timeline(Array{text_event("Too late")}), Error::ERR_UNAVAILABLE);
}

// Whatever the timeline, its end comes on a later frame than add_child, so a caller that adds
// the node and then waits for the end always sees it.
struct EarlyEndCase {
    const char* timeline;
    const char* logged; // a fragment of the error, or "" when nothing is wrong
};

// gtest finds this through the argument's type and prints the timeline name instead of the raw
// bytes of the struct.
void PrintTo(const EarlyEndCase& c, std::ostream* os) { *os << '"' << c.timeline << '"'; }

// Joins the whole DialogueNodeTest fixture to a parameter, so each row gets a fresh tree, recorder
// and set of kinds.
class DialogueEarlyEnd : public DialogueNodeTest, public ::testing::WithParamInterface<EarlyEndCase> {};

TEST_P(DialogueEarlyEnd, EndsOnTheNextFrameNeverInsideAddChild) {
    const EarlyEndCase& c = GetParam();
    LogCapture log;
    ObjectRef<DialogueNode> node(begin(c.timeline));
    // Even a timeline that cannot be loaded emits its start, and inside add_child nothing but the
    // start. The end comes with the first step below, and after the second the node is gone.
    EXPECT_EQ(recorder.events, (Strings{cat("start:", c.timeline)}));
    // An empty fragment skips the log check, as for the empty timeline, which is no fault.
    if (*c.logged) {
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }
    tree->step_frame();
    EXPECT_EQ(recorder.events, (Strings{cat("start:", c.timeline), cat("end:", c.timeline)}));
    tree->step_frame();
    EXPECT_FALSE(node.is_valid());
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, DialogueEarlyEnd,
    ::testing::Values(EarlyEndCase{"", ""},
                      EarlyEndCase{"no-such-timeline",
                                   "res://dialogue/timelines/no-such-timeline.json: no such timeline file"},
                      EarlyEndCase{"../../../etc/passwd", "leaves the timeline folder"},
                      EarlyEndCase{"res://dialogue/timelines/Eldralis/margaret-first", "is named by its path"}));

// A room's direct dialogue: start, add, wait for the end. The coroutine belongs to the room.
Task direct_dialogue(Node* room, std::string timeline, std::vector<std::string>* log) {
    DialogueNode* node = DialogueNode::start(timeline);
    room->add_child(node);
    // Listening begins only here, after add_child. An end signal sent from within add_child would
    // be missed and the coroutine would never go on.
    Array args = co_await wait_signal(node, "timeline_end");
    // The signal's first argument is the timeline name as given to start.
    log->push_back(cat("ended ", args.get(0).to_string()));
}

TEST_F(DialogueNodeTest, ADirectDialogueSeesTheEndOfTimelinesThatEndAtOnce) {
    std::vector<std::string> log;
    Node* room = make("Room", root());
    Task missing = direct_dialogue(room, "no-such-timeline", &log);
    Task quick = direct_dialogue(room, "quenvar-night", &log); // quenvar_night is 0: only a wait
    Task talk = direct_dialogue(room, "Eldralis/margaret-first", &log);
    // One frame ends the timeline without a file; the one with a wait needs the 0.6 seconds below.
    tree->step_frame();
    EXPECT_EQ(log, (Strings{"ended no-such-timeline"}));
    tree->step_seconds(0.6);
    EXPECT_EQ(log, (Strings{"ended no-such-timeline", "ended quenvar-night"}));
    // Three presses for the three stops: the first text, the question and the closing text. The
    // other two dialogues are over, so the presses reach this one alone.
    for (int i = 0; i < 3; ++i) press("dialogue_next");
    EXPECT_EQ(log.back(), "ended Eldralis/margaret-first");
}

TEST_F(DialogueNodeTest, FreeingTheGroupEndsEveryDialogueWithoutItsEndSignal) {
    ObjectRef<DialogueNode> a(begin("Eldralis/margaret-first"));
    ObjectRef<DialogueNode> b(begin_events(Array{text_event("Hello")}));
    ASSERT_EQ(tree->get_node_count_in_group(DialogueNode::GROUP), 2u);
    tree->queue_free_group(DialogueNode::GROUP);
    tree->step_frame();
    EXPECT_FALSE(a.is_valid());
    EXPECT_FALSE(b.is_valid());
    // Only the starts are recorded. Code that waits for timeline_end must not count on it when the
    // group is freed from outside.
    EXPECT_EQ(recorder.events, (Strings{"start:Eldralis/margaret-first", "start:"}));
}

TEST_F(DialogueNodeTest, SignalHandlersMayFreeTheNodeMidTimelineOrAtItsEnd) {
    DialogueNode* raw = begin_events(Array{text_event("a"), Dictionary{{"type", "signal"}, {"name", "explosion"}},
                                           text_event("b")});
    ObjectRef<DialogueNode> node(raw);
    raw->connect("dialogue_signal", Callable::from_function(nullptr, [raw](std::span<const Value>) {
                     // Frees the node at once while its own timeline step is still on the call
                     // stack, so after emitting a signal the node's code must not touch its
                     // members before making sure it still exists.
                     raw->free();
                     return Value();
                 }));
    press("dialogue_next");
    EXPECT_FALSE(node.is_valid());
    // Neither "b" nor an end follows: the run stops with the node.
    EXPECT_EQ(recorder.events, (Strings{"start:", "signal:explosion"}));

    // The same at its end, from the last step of a run.
    DialogueNode* last = begin_events(Array{text_event("bye")});
    ObjectRef<DialogueNode> last_ref(last);
    last->connect("timeline_end", Callable::from_function(nullptr, [last](std::span<const Value>) {
                      last->free();
                      return Value();
                  }));
    press("dialogue_next");
    EXPECT_FALSE(last_ref.is_valid());
    // One more frame, to bring out anything still queued for the freed node.
    tree->step_frame();
}

TEST_F(DialogueNodeTest, BadEventsAtRunTimeAreSkippedAndLoopsEnd) {
    LogCapture log;
    // Two faulty events in a row, a kind without a handler and an action outside 0 to 1. Each is
    // logged and passed over without calling a handler, and the run goes on to the text in the
    // same step.
    ObjectRef<DialogueNode> node(begin_events(Array{custom_event("nobody_registered"),
                                                    custom_event("test_sound", {{"action", 7}}),
                                                    text_event("Still here")}));
    EXPECT_TRUE(log.contains("no handler for the custom event kind \"nobody_registered\"; skipped"));
    EXPECT_TRUE(log.contains("data.action: 7 is out of range (0 to 1); skipped"));
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(node->get_text(), "Still here");

    // A label and a jump back to it, with no text or wait in between, would keep begin_events from
    // ever returning. The node has to notice the loop, log it and end on the next frame.
    ObjectRef<DialogueNode> loop(begin_events(
        Array{Dictionary{{"type", "label"}, {"name", "again"}}, Dictionary{{"type", "jump"}, {"label", "again"}}}));
    EXPECT_TRUE(log.contains("goes round in a loop"));
    tree->step_frame();
    EXPECT_EQ(recorder.events.back(), "end:");
}

} // namespace
} // namespace eng
