/*
 * Runs validate_dialogue_timelines over folders of timeline files and checks the file count and
 * error texts in the report it returns. The fixture fills the shared DialogueEvents and
 * DialogueVariables objects, and the tests hand event kinds and variable definitions to the
 * validator as pointers in DialogueValidationOptions. The folders are read through ResourceFS, so
 * its init has to come before validation; TearDown undoes it and empties both shared objects.
 */
#include "engine/dialogue/dialogue_validator.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

DialogueEventResult go_on(const Dictionary&, DialogueNode&) { return DialogueEventResult::GO_ON; }

class DialogueValidatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These objects outlive a single test, so leftovers of an earlier one are dropped before
        // test_sound is registered.
        DialogueEvents::get().clear();
        DialogueVariables::get().clear();
        // Both INT fields have the default 0 and the range 0 to 1, so {"action": 3} in the fault
        // test draws "3 is out of range (0 to 1)". A field that is not in this list, such as
        // volume there, is an error too.
        ASSERT_TRUE(DialogueEvents::get().register_kind("test_sound",
                                                        {{"audio_name", ValueType::STRING, ""},
                                                         {"action", ValueType::INT, 0, 0, 1},
                                                         {"type", ValueType::INT, 0, 0, 1}},
                                                        go_on));
    }
    void TearDown() override {
        DialogueEvents::get().clear();
        DialogueVariables::get().clear();
        // Done here rather than at the end of the test bodies, because a failed ASSERT returns
        // from a body early.
        ResourceFS::shutdown();
    }
};

// Ends each error with a newline, so a fragment searched for in the result cannot match across two
// errors.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// Every timeline the game ships loads and names only declared variables. The custom kinds are
// the game's own; its suite checks them with its handlers registered. Until content exists the
// test timelines stand in, checked against the kinds they were written for.
TEST_F(DialogueValidatorTest, EveryTimelineInTheRepositoryIsValid) {
    // The environment variable, when set, wins over the path compiled in through the macro of the
    // same name.
    const char* source = std::getenv("QV_SOURCE_DIR");
    ASSERT_EQ(ResourceFS::init(source ? source : QV_SOURCE_DIR), Error::OK);
    std::string folder = DIALOGUE_TIMELINE_ROOT;
    std::string definitions = DialogueVariables::DEFINITIONS_PATH;
    DialogueValidationOptions options;
    if (ResourceFS::is_dir(folder)) {
        // Null leaves the custom kinds unchecked, since only test_sound is registered here.
        options.events = nullptr;
    } else {
        folder = "res://tests/engine/dialogue/data/dialogue/timelines";
        definitions = "res://tests/engine/dialogue/data/dialogue/definitions.json";
        options.events = &DialogueEvents::get();
    }
    std::string error;
    ASSERT_EQ(DialogueVariables::get().load_definitions(definitions, &error), Error::OK) << error;
    options.definitions = &DialogueVariables::get().get_definitions();

    DialogueValidationReport report = validate_dialogue_timelines(folder, options);
    // A folder without timelines gives an ok report, so only the count catches a wrong path.
    EXPECT_GT(report.files, 0u) << "no timeline files under " << folder;
    EXPECT_TRUE(report.ok()) << joined(report.errors);
}

TEST_F(DialogueValidatorTest, NamesEveryFaultWithItsFileAndPlace) {
    TempDir dir("qv_dialogue_validator");
    ASSERT_TRUE(dir.ok());
    // Events 0 to 5 hold one fault each. The last event is valid: += with a whole number on a
    // variable declared as one.
    write_text(dir.file("dialogue/timelines/room.json"), R"({"format": 1, "events": [
        {"type": "custom", "kind": "flash", "data": {}},
        {"type": "custom", "kind": "test_sound", "data": {"action": 3}},
        {"type": "custom", "kind": "test_sound", "data": {"volume": 1}},
        {"type": "set", "variable": "undeclared_flag", "value": 1},
        {"type": "condition", "if": {"variable": "marimba_choice", "op": "==", "value": 1}},
        {"type": "question", "options": [{"text": "a", "set": {"current_money": "lots"}}]},
        {"type": "set", "variable": "current_money", "op": "+=", "value": 5}
    ]})");
    // The subfolder shows that the search goes down into folders. This file counts although it
    // does not parse, which with room.json and fine.json makes 3; notes.txt does not count.
    write_text(dir.file("dialogue/timelines/Eldralis/broken.json"), "{\"format\": 1, \"events\": [");
    write_text(dir.file("dialogue/timelines/Eldralis/fine.json"),
               R"({"format": 1, "events": [{"type": "text", "text": "ok"}]})");
    write_text(dir.file("dialogue/timelines/notes.txt"), "not a timeline");
    ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
    // The default also fixes the kind: 0 declares a whole number, "exit" a text.
    Dictionary definitions{{"current_money", 0}, {"marimba_choice", "exit"}};
    DialogueValidationOptions options;
    options.events = &DialogueEvents::get();
    options.definitions = &definitions;

    DialogueValidationReport report = validate_dialogue_timelines(DIALOGUE_TIMELINE_ROOT, options);
    EXPECT_EQ(report.files, 3u);
    const char* expected[] = {
        "res://dialogue/timelines/Eldralis/broken.json: line 1, column",
        "room.json: events[0]: no custom event kind \"flash\" is registered",
        "room.json: events[1]: data.action: 3 is out of range (0 to 1)",
        "room.json: events[2]: data.volume: not a field of \"test_sound\"",
        "room.json: events[3]: the variable \"undeclared_flag\" is not declared",
        "room.json: events[4].if: the variable \"marimba_choice\" holds a text, not 1",
        "room.json: events[5].options[0].set.current_money: the variable \"current_money\" holds a whole number",
    };
    std::string all = joined(report.errors);
    for (const char* e : expected) EXPECT_NE(all.find(e), std::string::npos) << "missing: " << e << "\n" << all;
    // Seven fragments, seven errors: an extra report about the last event or fine.json would fail
    // here.
    EXPECT_EQ(report.errors.size(), std::size(expected)) << all;
}

TEST_F(DialogueValidatorTest, AMissingFolderHoldsNoTimelines) {
    TempDir dir("qv_dialogue_none");
    ASSERT_TRUE(dir.ok());
    ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
    DialogueValidationReport report = validate_dialogue_timelines();
    EXPECT_TRUE(report.ok()) << joined(report.errors);
    EXPECT_EQ(report.files, 0u);
    EXPECT_FALSE(validate_dialogue_timelines("user://timelines").ok());
}

} // namespace
} // namespace eng
