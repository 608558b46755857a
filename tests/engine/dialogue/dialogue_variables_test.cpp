/*
 * Exercises the shared DialogueVariables store: what a get returns, which values a set accepts,
 * and how loading definitions or saved values treats what is already there. A definition pairs a
 * name with a default, and the kind of that default limits later sets. The fixture declares one
 * number and one text before each test and clears the store afterwards. Two parameterised suites
 * run a table of accepted and refused values and a table of faulty definitions files.
 */
#include "engine/dialogue/dialogue_variables.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/audio_files.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

class DialogueVariablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        vars().clear();
        // The tests lean on exactly these two: quenvar_night is a number, marimba_choice a text,
        // and names such as current_money stay undeclared. BadDefinitions also counts them.
        ASSERT_EQ(vars().set_definitions(Dictionary{{"quenvar_night", 0}, {"marimba_choice", "exit"}}), Error::OK);
    }
    void TearDown() override { vars().clear(); }
    static DialogueVariables& vars() { return DialogueVariables::get(); }
};

TEST_F(DialogueVariablesTest, GetsGiveTheDeclaredDefaultThenTheCallersFallback) {
    EXPECT_EQ(vars().get_variable("marimba_choice", "nothing"), Value("exit"));
    EXPECT_EQ(vars().get_variable("quenvar_night"), Value(0));
    // With neither a definition nor a fallback, a get gives 0.
    EXPECT_EQ(vars().get_variable("rachel_nacatamal_received"), Value(0));
    EXPECT_EQ(vars().get_variable("rachel_nacatamal_received", 5), Value(5));
    EXPECT_FALSE(vars().has_variable("rachel_nacatamal_received"));

    EXPECT_TRUE(vars().set_variable("marimba_choice", "freeplay"));
    // An undeclared name is accepted by a set; there is no declared kind for the value to match.
    EXPECT_TRUE(vars().set_variable("rachel_nacatamal_received", 1));
    vars().reset();
    EXPECT_EQ(vars().get_variable("marimba_choice"), Value("exit"));
    EXPECT_FALSE(vars().has_variable("rachel_nacatamal_received")) << "reset drops undeclared variables";
}

struct SetCase {
    const char* label;
    const char* name;
    Value value;
    bool accepted;
    Value stored; // what a get then gives
};

// GoogleTest finds this overload by argument-dependent lookup and prints the label instead of the
// bytes of the struct.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the fixture's.
class DialogueVariableSet : public DialogueVariablesTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(DialogueVariableSet, KeepsWholeNumbersAndTextsOfTheDeclaredKind) {
    const SetCase& c = GetParam();
    // A known value to start from, so that a refused set of current_money must read back 42.
    ASSERT_TRUE(vars().set_variable("current_money", 42));
    // Capturing starts after the set above, so the records belong to the set under test.
    LogCapture log;
    EXPECT_EQ(vars().set_variable(c.name, c.value), c.accepted);
    if (!c.accepted) {
        EXPECT_FALSE(log.records().empty()) << "a refusal is logged";
    }
    // The fallback shows only if nothing is stored or declared under the name, as with the empty
    // one.
    Value got = vars().get_variable(c.name, "missing");
    // The kind matters as well as the amount: true must come back as 1, and 3.0 as 3.
    EXPECT_TRUE(got.strict_equal(c.stored)) << got;
}

// A set is refused for a value that is neither a whole number nor a text (2.5, a vector, or 1e300
// * 1e300, which overflows to infinity), for a value of another kind than the declared default,
// and for an empty name. After a kind mismatch the get gives the declared default, since nothing
// was set before.
INSTANTIATE_TEST_SUITE_P(
    Values, DialogueVariableSet,
    ::testing::Values(SetCase{"Int", "current_money", Value(700), true, Value(700)},
                      SetCase{"BoolIsZeroOrOne", "aura_meeted", Value(true), true, Value(1)},
                      SetCase{"WholeRealIsAnInt", "current_money", Value(3.0), true, Value(3)},
                      SetCase{"Text", "marimba_choice", Value("playsong"), true, Value("playsong")},
                      SetCase{"FractionRefused", "current_money", Value(2.5), false, Value(42)},
                      SetCase{"InfinityRefused", "current_money", Value(1e300 * 1e300), false, Value(42)},
                      SetCase{"VectorRefused", "current_money", Value(Vector2(1, 2)), false, Value(42)},
                      SetCase{"NumberIntoDeclaredText", "marimba_choice", Value(1), false, Value("exit")},
                      SetCase{"TextIntoDeclaredNumber", "quenvar_night", Value("yes"), false, Value(0)},
                      SetCase{"EmptyName", "", Value(1), false, Value("missing")}));

TEST_F(DialogueVariablesTest, ImportIsAllOrNothingAndExportIsACopy) {
    ASSERT_TRUE(vars().set_variable("quenvar_night", 1));
    Dictionary saved = vars().to_dictionary();
    saved.set("quenvar_night", 0);
    EXPECT_EQ(vars().get_variable("quenvar_night"), Value(1)) << "the export shares nothing with the store";

    std::string error;
    // has_marimba_book alone would be accepted, but 3 does not fit the text marimba_choice, so
    // neither may be stored.
    EXPECT_EQ(vars().from_dictionary(Dictionary{{"has_marimba_book", 1}, {"marimba_choice", 3}}, &error),
              Error::ERR_INVALID_DATA);
    EXPECT_NE(error.find("\"marimba_choice\" holds a text"), std::string::npos) << error;
    EXPECT_FALSE(vars().has_variable("has_marimba_book"));

    EXPECT_EQ(vars().from_dictionary(Dictionary{{"has_marimba_book", 1}, {"marimba_choice", "playsong"}}), Error::OK);
    EXPECT_EQ(vars().get_variable("has_marimba_book"), Value(1));
    EXPECT_EQ(vars().get_variable("marimba_choice"), Value("playsong"));
}

TEST_F(DialogueVariablesTest, NewDefinitionsFillInWhatIsMissingAndKeepWhatIsSet) {
    ASSERT_TRUE(vars().set_variable("quenvar_night", 1));
    // The new definitions replace the old ones: quenvar_night keeps its 1 over the default 0,
    // end_selected appears with its default, and marimba_choice is no longer declared.
    ASSERT_EQ(vars().set_definitions(Dictionary{{"quenvar_night", 0}, {"end_selected", 0}}), Error::OK);
    EXPECT_EQ(vars().get_variable("quenvar_night"), Value(1));
    EXPECT_TRUE(vars().has_variable("end_selected"));
    EXPECT_FALSE(vars().is_defined("marimba_choice"));
}

struct DefinitionsCase {
    const char* label;
    const char* text;
    const char* fragment;
};

void PrintTo(const DefinitionsCase& c, std::ostream* os) { *os << c.label; }

class BadDefinitions : public DialogueVariablesTest, public ::testing::WithParamInterface<DefinitionsCase> {
protected:
    void SetUp() override {
        DialogueVariablesTest::SetUp();
        ASSERT_TRUE(dir.ok());
        ASSERT_EQ(ResourceFS::init(dir.str()), Error::OK);
    }
    void TearDown() override {
        // The file system is shut down before dir goes away, which happens with the fixture object
        // after TearDown.
        ResourceFS::shutdown();
        DialogueVariablesTest::TearDown();
    }
    // GoogleTest builds a new fixture object for each case, so no case finds the definitions file
    // of another.
    TempDir dir{"qv_dialogue_defs"};
};

TEST_P(BadDefinitions, AreRefusedAndChangeNothing) {
    const DefinitionsCase& c = GetParam();
    write_text(dir.file("dialogue/definitions.json"), c.text);
    std::string error;
    LogCapture log;
    EXPECT_NE(vars().load_definitions(DialogueVariables::DEFINITIONS_PATH, &error), Error::OK);
    // rfind with position 0 tests for a prefix: the error must open with the path of the file.
    EXPECT_EQ(error.rfind("res://dialogue/definitions.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_TRUE(vars().is_defined("marimba_choice"));
    // The fixture's two definitions are still in force, so a failed load has replaced nothing.
    EXPECT_EQ(vars().get_definitions().size(), 2u);
}

// The table goes from text that does not parse, through missing, unknown or wrongly shaped
// top-level fields, to faults in a single variable, where the message can name it (variables.a).
INSTANTIATE_TEST_SUITE_P(
    Files, BadDefinitions,
    ::testing::Values(DefinitionsCase{"BrokenJson", "{\"format\": 1, \"variables\": {", "line 1, column"},
                      DefinitionsCase{"NoFormat", "{\"variables\": {}}", "\"format\" must be 1"},
                      DefinitionsCase{"UnknownField", "{\"format\": 1, \"variables\": {}, \"vars\": {}}",
                                      "unknown field \"vars\""},
                      DefinitionsCase{"VariablesNotAnObject", "{\"format\": 1, \"variables\": []}",
                                      "\"variables\" must be an object"},
                      DefinitionsCase{"FractionalDefault", "{\"format\": 1, \"variables\": {\"a\": 0.5}}",
                                      "variables.a: the default must be a whole number or a text"},
                      DefinitionsCase{"EmptyName", "{\"format\": 1, \"variables\": {\"\": 0}}",
                                      "a variable name must be a non-empty text"}));

TEST_F(DialogueVariablesTest, AMissingDefinitionsFileSaysSo) {
    TempDir empty("qv_dialogue_nodefs");
    ASSERT_EQ(ResourceFS::init(empty.str()), Error::OK);
    std::string error;
    EXPECT_EQ(vars().load_definitions(DialogueVariables::DEFINITIONS_PATH, &error), Error::ERR_FILE_NOT_FOUND);
    EXPECT_NE(error.find("cannot read the dialogue definitions"), std::string::npos) << error;
    // The plain fixture does not shut the file system down, so the test does it itself, before its
    // folder goes away.
    ResourceFS::shutdown();
}

} // namespace
} // namespace eng
