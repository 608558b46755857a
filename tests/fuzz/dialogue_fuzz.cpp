#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/message_queue.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/dialogue/dialogue_validator.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

// Presses and frames the player spends on one timeline: enough to go round a few loops.
constexpr int MAX_MOVES = 96;
constexpr const char* SOURCE = "fuzz.json";

// Custom kinds that go on at once, wait, go on inside their own call, or swap the timeline
// while it runs; the seeds name them.
void register_kinds() {
    using eng::DialogueEventResult;
    eng::DialogueEvents& kinds = eng::DialogueEvents::get();
    kinds.clear();
    kinds.register_kind("go_on",
                        {{"amount", eng::ValueType::INT, int64_t(0), 0, 10}, {"label", eng::ValueType::STRING, ""}},
                        [](const eng::Dictionary&, eng::DialogueNode&) { return DialogueEventResult::GO_ON; });
    kinds.register_kind("hold", {{"seconds", eng::ValueType::REAL, 0.5}, {"on", eng::ValueType::BOOL, eng::Value()}},
                        [](const eng::Dictionary&, eng::DialogueNode&) { return DialogueEventResult::WAIT; });
    kinds.register_kind("next_inside", {}, [](const eng::Dictionary&, eng::DialogueNode& node) {
        node.load_next_event();
        return DialogueEventResult::GO_ON;
    });
    kinds.register_kind("replace", {{"text", eng::ValueType::STRING, "again"}},
                        [](const eng::Dictionary& data, eng::DialogueNode& node) {
                            node.replace_timeline(eng::Array{eng::Dictionary{{"type", "text"}, {"text", data.get("text")}}});
                            return DialogueEventResult::GO_ON;
                        });
}

bool set_up() {
    // Process-wide objects: made before any object is counted.
    eng::Engine::get();
    eng::Input::get();
    register_kinds();
    eng::DialogueVariables::get().clear();
    eng::DialogueVariables::get().set_definitions(
        eng::Dictionary{{"money", int64_t(0)}, {"bought", int64_t(0)}, {"choice", "exit"}});
    return true;
}

bool from_source(const std::vector<std::string>& errors) {
    for (const std::string& e : errors)
        if (e.rfind(std::string(SOURCE) + ": ", 0) != 0) return false;
    return true;
}

// Every jump of the compiled list lands on a step or just past the last one.
void check_targets(const eng::DialogueTimeline& t) {
    const size_t n = t.ops.size();
    for (const eng::DialogueOp& op : t.ops) {
        switch (op.kind) {
        case eng::DialogueOp::Kind::JUMP:
        case eng::DialogueOp::Kind::BRANCH: QV_FUZZ_CHECK(op.target <= n); break;
        case eng::DialogueOp::Kind::QUESTION:
            QV_FUZZ_CHECK(op.target <= n);
            QV_FUZZ_CHECK(!op.options.empty());
            for (const eng::DialogueOption& o : op.options) QV_FUZZ_CHECK(o.target <= n);
            break;
        default: break;
        }
    }
}

// A player who presses on, picks options at random (from the input, so a crash replays) and lets
// frames pass, until the timeline ends or the moves run out. Between calls the node is never
// caught half-way through its events.
void play(const eng::DialogueTimelinePtr& timeline, uint64_t seed) {
    using State = eng::DialogueNode::State;
    eng::Random pick(seed);
    eng::SceneTree tree;
    eng::DialogueNode* node = eng::DialogueNode::start("");
    eng::ObjectRef<eng::DialogueNode> alive(node);
    QV_FUZZ_CHECK(node->set_timeline(timeline) == eng::Error::OK);
    tree.get_root()->add_child(node);
    for (int move = 0; alive && move < MAX_MOVES; ++move) {
        const uint32_t roll = pick.bounded(4);
        switch (alive->get_state()) {
        case State::TEXT:
            if (roll == 0) tree.step_frame();
            else alive->advance();
            break;
        case State::QUESTION: {
            const eng::Array choices = alive->get_choices();
            QV_FUZZ_CHECK(!choices.empty());
            QV_FUZZ_CHECK(alive->get_selected_choice() >= 0 && size_t(alive->get_selected_choice()) < choices.size());
            alive->move_choice(pick.randi_range(-2, 2));
            if (roll == 0) QV_FUZZ_CHECK(!alive->select_choice(int64_t(choices.size())));
            else alive->advance();
            break;
        }
        case State::WAITING:
        case State::CUSTOM:
            if (roll == 0) alive->load_next_event();
            else tree.step_frame();
            break;
        case State::FINISHED: tree.step_frame(); break; // frees itself after its end
        case State::IDLE:
        case State::RUNNING: qv_fuzz::fail("the node stopped inside its events", __FILE__, __LINE__);
        }
    }
}

} // namespace

// A timeline file from anywhere: it is either refused with messages that name the file, or it
// compiles into jumps that stay inside the list, passes through the validator, and plays under a
// player who presses anything without leaving an object behind.
QV_FUZZ_TARGET(dialogue) {
    static const bool ready = set_up();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t objects_before = eng::ObjectDB::live_count();
    std::vector<std::string> errors;
    eng::DialogueTimelinePtr timeline = eng::parse_dialogue_timeline(text, "fuzz", SOURCE, &errors);
    if (!timeline) {
        QV_FUZZ_CHECK(!errors.empty());
        QV_FUZZ_CHECK(from_source(errors));
        return 0;
    }
    QV_FUZZ_CHECK(errors.empty());
    check_targets(*timeline);
    eng::validate_dialogue_timeline(*timeline, eng::DialogueValidationOptions::current(), errors);
    QV_FUZZ_CHECK(from_source(errors));

    eng::DialogueVariables::get().reset();
    play(timeline, eng::Random::text_hash(text));
    eng::DialogueVariables::get().reset();
    eng::MessageQueue::get().clear();
    QV_FUZZ_CHECK(eng::ObjectDB::live_count() == objects_before);
    return 0;
}
