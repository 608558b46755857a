#include "engine/dialogue/dialogue_timeline.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/io/resource_fs.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

struct PathCase {
    const char* name;
    const char* path; // nullptr: refused
};

// The quotes make the empty name visible in the test output.
void PrintTo(const PathCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class TimelinePath : public ::testing::TestWithParam<PathCase> {};

// Dots are resolved before the folder check: "a/./b/../c" becomes a/c and is accepted, while
// "a/../../x" climbs out of the folder and is refused. Backslashes count as slashes and a leading
// one is dropped. Names with a scheme, a drive letter or a line break are refused.
TEST_P(TimelinePath, MapsNamesToFilesInsideTheTimelineFolderOnly) {
    const PathCase& c = GetParam();
    // A marker to show that the output is written on success only.
    std::string out = "untouched", error;
    bool ok = dialogue_timeline_path(c.name, out, &error);
    if (c.path) {
        EXPECT_TRUE(ok) << error;
        EXPECT_EQ(out, c.path);
    } else {
        EXPECT_FALSE(ok) << out;
        EXPECT_EQ(out, "untouched");
        EXPECT_NE(error.find("timeline name"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, TimelinePath,
    ::testing::Values(PathCase{"/Eldralis/margaret-first", "res://dialogue/timelines/Eldralis/margaret-first.json"},
                      PathCase{"about-water", "res://dialogue/timelines/about-water.json"},
                      PathCase{"a/./b/../c", "res://dialogue/timelines/a/c.json"},
                      PathCase{"\\Eldralis\\x", "res://dialogue/timelines/Eldralis/x.json"},
                      PathCase{"", nullptr}, PathCase{"/", nullptr}, PathCase{"..", nullptr},
                      PathCase{"../definitions", nullptr}, PathCase{"a/../../x", nullptr},
                      PathCase{"res://dialogue/timelines/x", nullptr}, PathCase{"user://x", nullptr},
                      PathCase{"C:/x", nullptr}, PathCase{"a\nb", nullptr}));

// Faulty timeline files: each gives an error naming the file and the place, and no timeline.
struct BadCase {
    const char* label;
    const char* text;
    // Must occur in at least one of the errors, not in all of them.
    const char* fragment;
};

// Prints the label alone, since the text of a row may hold bytes that are not valid UTF-8.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class BadTimeline : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTimeline, IsRefusedWithAClearError) {
    const BadCase& c = GetParam();
    const std::string source = "res://dialogue/timelines/t.json";
    std::vector<std::string> errors;
    EXPECT_EQ(parse_dialogue_timeline(c.text, "t", source, &errors), nullptr);
    // Stops the test here, because errors[0] is read further down.
    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (const std::string& e : errors) {
        // rfind with position 0 can match only at the very start, so this asks whether the error
        // begins with the file name.
        EXPECT_EQ(e.rfind(source + ": ", 0), 0u) << e;
        found = found || e.find(c.fragment) != std::string::npos;
    }
    EXPECT_TRUE(found) << "no error holds: " << c.fragment << "\nfirst: " << errors[0];
}

// Wraps event objects into an otherwise valid file by joining adjacent string literals, so its
// argument has to be a literal too. Commas inside the quotes do not split the argument.
#define EVENTS(list) "{\"format\": 1, \"events\": [" list "]}"

// JSON faults are placed by line and column, the rest by the path through the fields. The path
// nests as the file does: the first event under the second option of the first question is
// events[0].options[1].events[0]. Labels are checked across the timeline, so a jump without its
// label is found when the file is read, not when the dialogue runs.
INSTANTIATE_TEST_SUITE_P(
    Files, BadTimeline,
    ::testing::Values(
        BadCase{"BrokenJson", "{\"format\": 1, \"events\": [", "line 1, column"},
        BadCase{"EmptyFile", "", "line 1, column 1"},
        BadCase{"InvalidUtf8", "{\"format\": 1, \"events\": [{\"type\": \"text\", \"text\": \"\xff\"}]}", "line 1"},
        BadCase{"NotAnObject", "[]", "a timeline file is an object"},
        BadCase{"NoFormat", "{\"events\": []}", "format: expected 1, got nothing"},
        BadCase{"LaterFormat", "{\"format\": 2, \"events\": []}", "format: expected 1, got 2"},
        BadCase{"UnknownTopField", "{\"format\": 1, \"events\": [], \"extra\": 1}", "extra: unknown field"},
        BadCase{"EventsNotAList", "{\"format\": 1, \"events\": {}}", "events: expected a list of events"},
        BadCase{"EventNotAnObject", EVENTS("3"), "events[0]: an event is an object"},
        BadCase{"UnknownEventType", EVENTS("{\"type\": \"dance\"}"), "events[0].type: unknown event type \"dance\""},
        BadCase{"NoType", EVENTS("{\"text\": \"hi\"}"), "events[0].type: missing"},
        BadCase{"TextWithoutText", EVENTS("{\"type\": \"text\"}"), "events[0].text: missing"},
        BadCase{"MisspeltField", EVENTS("{\"type\": \"text\", \"text\": \"a\", \"charcter\": \"X\"}"),
                "events[0].charcter: unknown field"},
        BadCase{"TextOfWrongType", EVENTS("{\"type\": \"text\", \"text\": 5}"),
                "events[0].text: expected a text, got 5"},
        BadCase{"BadAutoWait", EVENTS("{\"type\": \"text\", \"text\": \"a\", \"wait\": \"soon\"}"),
                "events[0].wait: expected seconds"},
        BadCase{"NegativeWait", EVENTS("{\"type\": \"wait\", \"seconds\": -1}"), "events[0].seconds: expected seconds"},
        BadCase{"QuestionWithoutOptions", EVENTS("{\"type\": \"question\", \"options\": []}"),
                "events[0].options: expected a non-empty list of options"},
        BadCase{"OptionWithoutText", EVENTS("{\"type\": \"question\", \"options\": [{\"jump\": \"x\"}]}"),
                "events[0].options[0].text: missing"},
        BadCase{"NestedUnknownType",
                EVENTS("{\"type\": \"question\", \"options\": [{\"text\": \"a\"}, {\"text\": \"b\", \"events\": "
                       "[{\"type\": \"fly\"}]}]}"),
                "events[0].options[1].events[0].type: unknown event type \"fly\""},
        BadCase{"JumpToNowhere", EVENTS("{\"type\": \"jump\", \"label\": \"nowhere\"}"),
                "events[0].label: no label \"nowhere\" in this timeline"},
        BadCase{"OptionJumpToNowhere",
                EVENTS("{\"type\": \"question\", \"options\": [{\"text\": \"a\", \"jump\": \"b\"}]}"),
                "events[0].options[0].jump: no label \"b\""},
        BadCase{"LabelTwice", EVENTS("{\"type\": \"label\", \"name\": \"a\"}, {\"type\": \"label\", \"name\": \"a\"}"),
                "events[1].name: the label \"a\" is used twice"},
        BadCase{"ConditionWithoutIf", EVENTS("{\"type\": \"condition\", \"then\": []}"), "events[0].if: missing"},
        BadCase{"UnknownComparison",
                EVENTS("{\"type\": \"condition\", \"if\": {\"variable\": \"x\", \"op\": \"=~\", \"value\": 1}}"),
                "events[0].if.op: \"=~\" is not one of"},
        BadCase{"EmptyAll", EVENTS("{\"type\": \"condition\", \"if\": {\"all\": []}}"),
                "events[0].if.all: expected a non-empty list"},
        BadCase{"BadElseBranch",
                EVENTS("{\"type\": \"condition\", \"if\": {\"variable\": \"x\", \"op\": \"<\", \"value\": 1}, "
                       "\"else\": [{\"type\": \"signal\"}]}"),
                "events[0].else[0].name: missing"},
        BadCase{"FractionalValue", EVENTS("{\"type\": \"set\", \"variable\": \"x\", \"value\": 1.5}"),
                "events[0].value: expected a whole number or a text, got 1.5"},
        BadCase{"AddingAText", EVENTS("{\"type\": \"set\", \"variable\": \"x\", \"op\": \"+=\", \"value\": \"a\"}"),
                "events[0].value: \"+=\" needs a whole number"},
        BadCase{"UnknownAssignment", EVENTS("{\"type\": \"set\", \"variable\": \"x\", \"op\": \"*=\", \"value\": 2}"),
                "events[0].op: \"*=\" is not one of =, +=, -="},
        BadCase{"EmptySignal", EVENTS("{\"type\": \"signal\", \"name\": \"\"}"), "events[0].name: must not be empty"},
        BadCase{"CustomNamedAfterABuiltin", EVENTS("{\"type\": \"custom\", \"kind\": \"text\"}"),
                "events[0].kind: \"text\" is a built-in event type"},
        BadCase{"CustomDataNotAnObject", EVENTS("{\"type\": \"custom\", \"kind\": \"flash\", \"data\": [1]}"),
                "events[0].data: expected an object"}));

#undef EVENTS

TEST(Timeline, ReportsEveryFaultOfAFileAtOnce) {
    std::vector<std::string> errors;
    EXPECT_EQ(parse_dialogue_timeline("{\"format\": 1, \"events\": [{\"type\": \"dance\"}, {\"type\": \"text\"}, "
                                      "{\"type\": \"jump\", \"label\": \"x\"}]}",
                                      "t", "t.json", &errors),
              nullptr);
    // One fault per event: an unknown type, a text event without text and a jump to a label that
    // does not exist. Reading goes on after the first fault, and the jump is still checked
    // although the events before it have failed.
    EXPECT_EQ(errors.size(), 3u);
}

TEST(Timeline, AListThatHoldsItselfIsRefusedNotFollowedForever) {
    Array events;
    Dictionary branch{{"type", "condition"},
                      {"if", Dictionary{{"variable", "x"}, {"op", "=="}, {"value", 0}}},
                      {"then", events}};
    // Array handles share one list, so this push also shows up under "then" inside branch, and the
    // list now contains itself.
    events.push_back(branch);
    std::vector<std::string> errors;
    EXPECT_EQ(compile_dialogue_timeline(Value(events), "loop", "code", &errors), nullptr);
    ASSERT_FALSE(errors.empty());
    // A limit on nesting depth is what stops the walk, and its message is the last one given.
    EXPECT_NE(errors.back().find("nested deeper than"), std::string::npos) << errors.back();
    events.clear(); // the list held itself: let it go
}

TEST(Timeline, CompilesBranchesIntoJumps) {
    std::vector<std::string> errors;
    DialogueTimelinePtr t = parse_dialogue_timeline(
        "{\"format\": 1, \"events\": ["
        "{\"type\": \"condition\", \"if\": {\"variable\": \"a\", \"op\": \">\", \"value\": 2},"
        " \"then\": [{\"type\": \"signal\", \"name\": \"big\"}],"
        " \"else\": [{\"type\": \"signal\", \"name\": \"small\"}]},"
        "{\"type\": \"signal\", \"name\": \"after\"}]}",
        "t", "t.json", &errors);
    ASSERT_NE(t, nullptr) << (errors.empty() ? "" : errors[0]);
    // branch, "big", jump past the else, "small", "after"
    ASSERT_EQ(t->ops.size(), 5u);
    EXPECT_EQ(t->ops[0].kind, DialogueOp::Kind::BRANCH);
    // A condition that fails jumps to op 3, "small", the start of the else branch. One that holds
    // falls through to op 1, "big".
    EXPECT_EQ(t->ops[0].target, 3u);
    EXPECT_EQ(t->ops[2].kind, DialogueOp::Kind::JUMP);
    // Op 4 is "after". Without this jump the then branch would run on into "small".
    EXPECT_EQ(t->ops[2].target, 4u);
    // The compiled timeline also lists the variables it uses, here the one named in the condition.
    ASSERT_EQ(t->variables.size(), 1u);
    EXPECT_EQ(t->variables[0].name, "a");
}

struct CompareCase {
    Value lhs;
    DialogueCompare op;
    Value rhs;
    bool expected;
};

// 10 > 9 holds as numbers, though as texts "10" would come before "9". Across types nothing is
// equal or ordered: "10" == 10 and 0 < "a" are false, and != is the one that holds. Two texts
// compare by their letters, so "freeplay" comes before "playsong".
TEST(Timeline, ComparesNumbersAsNumbersTextsAsTextsAndNeverAcross) {
    const CompareCase cases[] = {
        {Value(700), DialogueCompare::GE, Value(700), true},  {Value(699), DialogueCompare::GE, Value(700), false},
        {Value(-3), DialogueCompare::LT, Value(2), true},     {Value(10), DialogueCompare::GT, Value(9), true},
        {Value(1), DialogueCompare::NE, Value(1), false},     {Value(2), DialogueCompare::LE, Value(2), true},
        {Value("exit"), DialogueCompare::EQ, Value("exit"), true},
        {Value("freeplay"), DialogueCompare::LT, Value("playsong"), true},
        {Value("10"), DialogueCompare::EQ, Value(10), false}, {Value("10"), DialogueCompare::NE, Value(10), true},
        {Value(0), DialogueCompare::LT, Value("a"), false},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(dialogue_compare(c.lhs, c.op, c.rhs), c.expected) << c.lhs << " " << int(c.op) << " " << c.rhs;
}

class TimelineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        write_text(dir.file("dialogue/timelines/good.json"),
                   "{\"format\": 1, \"events\": [{\"type\": \"text\", \"text\": \"hi\"}]}");
        write_text(dir.file("dialogue/timelines/bad.json"), "{\"format\": 1, \"events\": [{\"type\": \"nope\"}]}");
        // A valid timeline that lies outside the timelines folder. Loading "../secret" must
        // therefore fail because of its name, and not because the file is absent or broken.
        write_text(dir.file("dialogue/secret.json"), "{\"format\": 1, \"events\": []}");
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
    }
    // ResourceFS is opened and closed through static calls, so a folder left open would reach into
    // the next test.
    void TearDown() override { ResourceFS::shutdown(); }
    // As a member it is destroyed after TearDown has run, so ResourceFS lets go of the folder
    // first.
    TempDir dir{"qv_timelines"};
};

TEST_F(TimelineFiles, LoadsByNameAndRefusesWhatItCannotUse) {
    DialogueTimelinePtr t;
    std::vector<std::string> errors;
    ASSERT_EQ(load_dialogue_timeline("/good", t, &errors), Error::OK);
    // The name is kept as the caller wrote it, slash included, while the source is the cleaned-up
    // path used in error messages.
    EXPECT_EQ(t->name, "/good");
    EXPECT_EQ(t->source, "res://dialogue/timelines/good.json");

    // Each way to fail has its own code: content that does not compile, a file that is not there,
    // and a name that is refused.
    struct Case {
        const char* name;
        Error error;
        const char* fragment;
    };
    const Case cases[] = {
        {"bad", Error::ERR_PARSE_ERROR, "res://dialogue/timelines/bad.json: events[0].type: unknown event type"},
        {"missing", Error::ERR_FILE_NOT_FOUND, "res://dialogue/timelines/missing.json: no such timeline file"},
        {"../secret", Error::ERR_FILE_BAD_PATH, "timeline name \"../secret\""},
    };
    for (const Case& c : cases) {
        // Starts out as the good timeline, so a failed load that cleared or replaced it would
        // show.
        DialogueTimelinePtr out = t;
        // The list is reused from row to row, and exactly one error is expected for each.
        errors.clear();
        EXPECT_EQ(load_dialogue_timeline(c.name, out, &errors), c.error) << c.name;
        EXPECT_EQ(out, t) << c.name << ": the result is left alone";
        ASSERT_EQ(errors.size(), 1u) << c.name;
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
    }
}

} // namespace
} // namespace eng
