#pragma once

// A running tree with the test timelines of tests/engine/dialogue/data as res://, their variable
// definitions loaded, the advance action bound and no custom event kinds. Recorder notes a
// dialogue node's signals as "start:<name>", "signal:<name>", "end:<name>".

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {

inline std::string dialogue_test_data_dir() {
    const char* source = std::getenv("QV_SOURCE_DIR");
    return std::string(source ? source : QV_SOURCE_DIR) + "/tests/engine/dialogue/data";
}

class DialogueRecorder {
public:
    std::vector<std::string> events;

    void watch(DialogueNode* node) {
        node->connect("timeline_start", note("start"));
        node->connect("timeline_end", note("end"));
        node->connect("dialogue_signal", note("signal"));
    }

private:
    Callable note(const char* what) {
        return Callable::from_function(
            nullptr,
            [this, what](std::span<const Value> args) {
                std::string line = what;
                for (const Value& a : args) line += ":" + a.to_string();
                events.push_back(line);
                return Value();
            },
            what);
    }
};

class DialogueFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        DialogueEvents::get().clear();
        DialogueVariables::get().clear();
        ASSERT_EQ(ResourceFS::init(dialogue_test_data_dir()), Error::OK);
        ASSERT_EQ(DialogueVariables::get().load_definitions(), Error::OK);
        DialogueNode::add_default_actions();
    }

    void TearDown() override {
        DialogueEvents::get().clear();
        DialogueVariables::get().clear();
        ResourceFS::shutdown();
        InputFixture::TearDown();
    }

    static DialogueVariables& vars() { return DialogueVariables::get(); }
    static DialogueEvents& kinds() { return DialogueEvents::get(); }

    // Started by name, watched, added under the root: what a room's direct dialogue does.
    DialogueNode* begin(const std::string& timeline) {
        DialogueNode* node = DialogueNode::start(timeline);
        recorder.watch(node);
        root()->add_child(node);
        return node;
    }

    // The player pressing and letting go of an action.
    static void press(const char* action) {
        Input::get().parse_input_event(InputEventAction::make(action, true));
        Input::get().parse_input_event(InputEventAction::make(action, false));
    }

    DialogueRecorder recorder;
};

} // namespace eng
