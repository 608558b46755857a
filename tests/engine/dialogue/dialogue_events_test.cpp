/*
 * Checks the registry of custom dialogue events: which kinds it accepts, and how it holds a
 * record's data against the fields of its kind. The registry is shared through
 * DialogueEvents::get(), so the fixture clears it before and after each test and registers the
 * same three kinds anew. check_data then either hands back the complete record or gives an error
 * and leaves the output alone.
 */
#include "engine/dialogue/dialogue_events.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace eng {
namespace {

// A handler without effect, needed because a kind with a null handler is refused.
DialogueEventResult go_on(const Dictionary&, DialogueNode&) { return DialogueEventResult::GO_ON; }

class DialogueEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        events().clear();
        // The sound event's record, as the timeline stores it.
        ASSERT_TRUE(events().register_kind("audio_event_custom",
                                           {{"audio_name", ValueType::STRING, ""},
                                            {"action", ValueType::INT, 0, 0, 1},
                                            {"type", ValueType::INT, 0, 0, 1}},
                                           go_on));
        ASSERT_TRUE(events().register_kind("flash", {{"time_flash", ValueType::REAL, 0.5}}, go_on));
        // A nil default makes the field required, so an empty record is refused with
        // "data.image_path: missing".
        ASSERT_TRUE(events().register_kind("show_image", {{"image_path", ValueType::STRING, Value()}}, go_on));
    }
    void TearDown() override { events().clear(); }
    static DialogueEvents& events() { return DialogueEvents::get(); }
};

TEST_F(DialogueEventsTest, RefusesKindsThatCouldNeverWork) {
    LogCapture log;
    EXPECT_FALSE(events().register_kind("", {}, go_on));
    EXPECT_FALSE(events().register_kind("text", {}, go_on)) << "a built-in type";
    EXPECT_FALSE(events().register_kind("shake", {}, nullptr));
    EXPECT_FALSE(events().register_kind("twice", {{"a", ValueType::INT, 0}, {"a", ValueType::INT, 0}}, go_on));
    EXPECT_FALSE(events().register_kind("vector", {{"at", ValueType::VECTOR2, Value()}}, go_on));
    EXPECT_FALSE(events().register_kind("bad_default", {{"n", ValueType::INT, "zero"}}, go_on));
    EXPECT_FALSE(events().register_kind("out_of_range", {{"n", ValueType::INT, 5, 0, 2}}, go_on));
    // One log line for each of the seven refusals. The kinds listed next are those of SetUp, so a
    // refused kind leaves nothing behind.
    EXPECT_EQ(log.count("refused"), 7u);
    EXPECT_EQ(events().get_kinds(), (std::vector<std::string>{"audio_event_custom", "flash", "show_image"}));
}

struct DataCase {
    const char* kind;
    Dictionary data;
    const char* error; // nullptr: accepted
    Dictionary filled;
};

// Numbers convert where nothing is lost: 1.0 in an INT field becomes 1 and 2 in a REAL field
// becomes 2.0, while 0.5 in an INT field is an error.
TEST_F(DialogueEventsTest, ChecksRecordsAndFillsInDefaults) {
    const DataCase cases[] = {
        {"audio_event_custom", {}, nullptr, {{"audio_name", ""}, {"action", 0}, {"type", 0}}},
        {"audio_event_custom", {{"type", 1.0}, {"audio_name", "boss"}}, nullptr,
         {{"audio_name", "boss"}, {"action", 0}, {"type", 1}}},
        {"flash", {{"time_flash", 2}}, nullptr, {{"time_flash", 2.0}}},
        {"show_image", {{"image_path", "*"}}, nullptr, {{"image_path", "*"}}},
        {"show_image", {}, "data.image_path: missing", {}},
        {"audio_event_custom", {{"action", 2}}, "data.action: 2 is out of range (0 to 1)", {}},
        {"audio_event_custom", {{"action", 0.5}}, "data.action: expected a whole number, got 0.5", {}},
        {"audio_event_custom", {{"audio", "x"}}, "data.audio: not a field of \"audio_event_custom\"", {}},
        {"flash", {{"time_flash", "long"}}, "data.time_flash: expected a number, got \"long\"", {}},
        {"shake", {}, "no custom event kind \"shake\" is registered", {}},
    };
    for (const DataCase& c : cases) {
        // The marker entry must survive a failure and be gone after a success, so the output is
        // replaced as a whole and not merged into.
        Dictionary filled{{"untouched", true}};
        std::string error;
        bool ok = events().check_data(c.kind, c.data, &filled, error);
        if (c.error) {
            EXPECT_FALSE(ok) << c.kind << " " << c.data;
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(filled, (Dictionary{{"untouched", true}}));
        } else {
            EXPECT_TRUE(ok) << c.kind << " " << c.data << ": " << error;
            EXPECT_EQ(filled, c.filled) << c.kind << " " << c.data;
            // Since 1 == 1.0 holds, the comparison above would accept a "type" left as 1.0; the
            // types are compared to rule that out.
            for (const auto& [key, value] : c.filled)
                EXPECT_EQ(filled.get(key).type(), value.type()) << c.kind << " " << key;
        }
    }
}

} // namespace
} // namespace eng
