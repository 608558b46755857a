/*
 * Checks two settings stores, one that reads and writes JSON and one whose tests only read
 * INI-style text, through parsing, lookup, editing and file access. Most in-memory JSON tests
 * start from one shared sample text, change or reparse it, and compare names and values with
 * literals. Tests that touch the disk use a fixture that builds every path inside its own
 * temporary folder. The failure tests share one pattern: fill a store with good content, make a
 * parse or load fail, then show that the earlier content is still there. Types matter in most
 * value checks, so `strict_equal` is used where an int must not pass for a real.
 */
#include "engine/io/config_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

using Names = std::vector<std::string>;

// GoogleTest builds a new fixture object for each test, so `_dir` is constructed again each time
// and is ready before `SetUp` runs. The fatal assertion in `SetUp` keeps the test body from
// running when the folder could not be made.
class SettingsFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(_dir.ok()); }
    std::string path(const std::string& name) const { return _dir.file(name); }
    // Uses EXPECT because a fatal ASSERT can only stand in a function returning void. After a
    // failed read the test is marked as failed but goes on with whatever `text` holds.
    std::string read(const std::string& name) const {
        std::string text;
        EXPECT_EQ(read_file_text(path(name), text), Error::OK);
        return text;
    }

private:
    TempDir _dir{"qv_config_test"};
};

// Neither the sections nor the controller keys are in alphabetical order, so a store that sorted
// its names would fail the order checks. The values cover an int, a real, a boolean and a text.
// The spacing matters too: a later save test needs this layout to differ from what `to_text`
// writes.
const char* const SETTINGS = R"({
    "controller": {"jump": 32, "attack": 120, "dash": 16},
    "audio": {"bgm": 0.8, "mute": false},
    "gameplay": {"lang": "es"}
})";

// A failed parse marks the test as failed but still returns the store, so the checks that follow
// run against whatever it then contains.
ConfigFile parsed(std::string_view text) {
    ConfigFile cfg;
    EXPECT_EQ(cfg.parse(text), Error::OK);
    return cfg;
}

// --- ConfigFile

TEST(ConfigFile, SectionsAndKeysComeBackInStoredOrder) {
    ConfigFile cfg = parsed(SETTINGS);
    EXPECT_EQ(cfg.get_sections(), (Names{"controller", "audio", "gameplay"}));
    EXPECT_EQ(cfg.get_section_keys("controller"), (Names{"jump", "attack", "dash"}));
    // Asking for the keys of an unknown section gives an empty list, not an error.
    EXPECT_EQ(cfg.get_section_keys("missing"), Names{});
    EXPECT_TRUE(cfg.get_value("controller", "attack").strict_equal(Value(120)));
    EXPECT_TRUE(cfg.get_value("audio", "bgm").strict_equal(Value(0.8)));
    EXPECT_TRUE(cfg.get_value("audio", "mute").strict_equal(Value(false)));
    EXPECT_TRUE(cfg.get_value("gameplay", "lang").strict_equal(Value("es")));
}

TEST(ConfigFile, MissingValuesGiveTheFallback) {
    ConfigFile cfg = parsed(SETTINGS);
    EXPECT_TRUE(cfg.get_value("difficulty", "desperation_attack", true).strict_equal(Value(true)));
    EXPECT_TRUE(cfg.get_value("audio", "voice", 0.5).strict_equal(Value(0.5)));
    // The fallback in the call above must not be stored: the same key, asked for without one, is
    // still nil, and `has_section_key` still denies it.
    EXPECT_TRUE(cfg.get_value("audio", "voice").is_nil());
    EXPECT_FALSE(cfg.has_section_key("audio", "voice"));
    EXPECT_FALSE(cfg.has_section_key("nowhere", "bgm"));
    EXPECT_TRUE(cfg.has_section_key("audio", "bgm"));
    EXPECT_FALSE(cfg.has_section_key("controller", "bgm")) << "keys belong to their own section";
}

// Order is part of the contract. New names go to the end, while a key that exists keeps its place:
// "jump" changes from 32 to 87 and stays first.
TEST(ConfigFile, SetValueAppendsNewKeysAndSectionsAndOverwritesInPlace) {
    ConfigFile cfg = parsed(SETTINGS);
    cfg.set_value("controller", "crouch", 40);
    cfg.set_value("controller", "jump", 87);
    cfg.set_value("video", "screen_scaling", 2);
    EXPECT_EQ(cfg.get_section_keys("controller"), (Names{"jump", "attack", "dash", "crouch"}));
    EXPECT_EQ(cfg.get_sections(), (Names{"controller", "audio", "gameplay", "video"}));
    EXPECT_TRUE(cfg.get_value("controller", "jump").strict_equal(Value(87)));
    EXPECT_TRUE(cfg.has_section("video"));
}

TEST(ConfigFile, ErasingKeysAndSections) {
    ConfigFile cfg = parsed(SETTINGS);
    // Setting a nil value removes the key instead of storing a nil, so "attack" disappears from
    // the key list.
    cfg.set_value("controller", "attack", Value());
    EXPECT_EQ(cfg.get_section_keys("controller"), (Names{"jump", "dash"}));
    cfg.erase_section_key("gameplay", "lang");
    EXPECT_FALSE(cfg.has_section("gameplay")) << "a section goes with its last key";
    // Erasing names that are not there does nothing. The section list below would show it if
    // either call had touched "audio".
    cfg.erase_section_key("audio", "nothing");
    cfg.erase_section("nothing");
    cfg.erase_section("controller");
    EXPECT_EQ(cfg.get_sections(), Names{"audio"});
    cfg.clear();
    EXPECT_EQ(cfg.get_sections(), Names{});
}

// Pins the exact text: tab indentation, one array element per line, a line break at the end, and
// whole numbers without a fraction, so -3 is not written as -3.0.
TEST(ConfigFile, Vector2IsWrittenAsXYObject) {
    ConfigFile cfg;
    cfg.set_value("touch_screen_btn", "offset", Vector2(12.5, -3));
    // A vector inside an array must be turned into an object as well, not just one that is the
    // direct value of a key.
    cfg.set_value("touch_screen_btn", "path", Array{Vector2(1, 2), "a"});
    EXPECT_EQ(cfg.to_text(), "{\n"
                             "\t\"touch_screen_btn\": {\n"
                             "\t\t\"offset\": {\n"
                             "\t\t\t\"x\": 12.5,\n"
                             "\t\t\t\"y\": -3\n"
                             "\t\t},\n"
                             "\t\t\"path\": [\n"
                             "\t\t\t{\n"
                             "\t\t\t\t\"x\": 1,\n"
                             "\t\t\t\t\"y\": 2\n"
                             "\t\t\t},\n"
                             "\t\t\t\"a\"\n"
                             "\t\t]\n"
                             "\t}\n"
                             "}\n");
}

struct VectorReadCase {
    const char* json_value;
    Value expected; // compared strictly
};

// An object becomes a vector only if it has the two lower-case keys "x" and "y", both numeric, and
// nothing else. Their order is free, and the rule also reaches into arrays and nested objects. A
// third key, a text or null member, or a capital "Y" leaves it a dictionary, so such data is not
// lost in the conversion.
TEST(ConfigFile, ObjectsWithExactlyNumericXAndYReadBackAsVector2) {
    const VectorReadCase cases[] = {
        {R"({"x": 1, "y": 2.5})", Value(Vector2(1, 2.5))},
        {R"({"y": 2, "x": -1})", Value(Vector2(-1, 2))},
        {R"([{"x": 0, "y": 0}, 3])", Value(Array{Vector2(0, 0), 3})},
        {R"({"in": {"x": 4, "y": 5}})", Value(Dictionary{{"in", Vector2(4, 5)}})},
        {R"({"x": 1})", Value(Dictionary{{"x", 1}})},
        {R"({"x": 1, "y": 2, "z": 3})", Value(Dictionary{{"x", 1}, {"y", 2}, {"z", 3}})},
        {R"({"x": "1", "y": 2})", Value(Dictionary{{"x", "1"}, {"y", 2}})},
        {R"({"x": 1, "Y": 2})", Value(Dictionary{{"x", 1}, {"Y", 2}})},
        {R"({"x": null, "y": 2})", Value(Dictionary{{"x", Value()}, {"y", 2}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json_value);
        // Wraps the case as the only key of one section; the first gives {"s": {"k": {"x": 1, "y":
        // 2.5}}}. The joined string is a temporary that is gone after this statement, so the store
        // must hold its own values by the time it is queried.
        ConfigFile cfg = parsed(std::string(R"({"s": {"k": )") + c.json_value + "}}");
        Value v = cfg.get_value("s", "k");
        // Prints the type name too, since a strict comparison can fail on the type alone.
        EXPECT_TRUE(v.strict_equal(c.expected)) << value_type_name(v.type()) << " " << v;
    }
}

// The whole text has to be accepted before anything is replaced. In the case with "video": [] the
// "audio" section before it is well formed, yet it must not be taken over. Empty text is an error
// as well, unlike "{}".
TEST(ConfigFile, BadShapesAreParseErrorsThatKeepTheOldContent) {
    const char* cases[] = {
        "",
        "not json",
        "[]",
        "\"text\"",
        R"({"audio": 1})",
        R"({"audio": {"bgm": 1}, "video": []})",
        R"({"audio": {"bgm": 1}} trailing)",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // A new store for each case, so that content damaged by one case cannot show up as a
        // failure of the next.
        ConfigFile cfg = parsed(SETTINGS);
        EXPECT_EQ(cfg.parse(text), Error::ERR_PARSE_ERROR);
        EXPECT_EQ(cfg.get_sections(), (Names{"controller", "audio", "gameplay"}));
        EXPECT_TRUE(cfg.get_value("controller", "jump").strict_equal(Value(32)));
    }
}

// Passing a list as second argument makes the parse lenient: a section whose value is not an
// object is skipped and its name recorded, in text order. Without the list, the same kind of input
// fails as a whole.
TEST(ConfigFile, ASectionOfTheWrongTypeCanBeLeftOutAlone) {
    ConfigFile cfg = parsed(SETTINGS);
    // Starts with an entry that must vanish, which shows that the call resets the list instead of
    // appending to it.
    std::vector<std::string> dropped{"stale"};
    ASSERT_EQ(cfg.parse(R"({"audio": {"bgm": 1}, "video": [], "misc": 3, "gameplay": {"lang": "es"}})", &dropped),
              Error::OK);
    EXPECT_EQ(dropped, (Names{"video", "misc"}));
    EXPECT_EQ(cfg.get_sections(), (Names{"audio", "gameplay"}));
    EXPECT_EQ(cfg.get_value("gameplay", "lang"), Value("es"));
    // A parse that drops nothing must also empty the list, or the names from the previous call
    // would seem to apply to this text.
    ASSERT_EQ(cfg.parse(R"({"audio": {"bgm": 1}})", &dropped), Error::OK);
    EXPECT_EQ(dropped, Names{});
    // A top level that is not an object is still an error, and changes nothing.
    EXPECT_EQ(cfg.parse("[]", &dropped), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(cfg.get_sections(), Names{"audio"});
}

// Parsing does not merge: sections missing from the new text are gone. An empty object is valid
// input and leaves the store with no sections.
TEST(ConfigFile, ParseReplacesEverything) {
    ConfigFile cfg = parsed(SETTINGS);
    ASSERT_EQ(cfg.parse(R"({"only": {"one": 1}})"), Error::OK);
    EXPECT_EQ(cfg.get_sections(), Names{"only"});
    ASSERT_EQ(cfg.parse("{}"), Error::OK);
    EXPECT_EQ(cfg.get_sections(), Names{});
}

using ConfigFileFiles = SettingsFolder;

TEST_F(ConfigFileFiles, SaveThenLoadKeepsValuesTypesAndOrder) {
    ConfigFile cfg;
    cfg.set_value("video", "screen_scaling", 3);
    cfg.set_value("audio", "bgm", 0.25);
    cfg.set_value("audio", "sfx", 2.0);
    cfg.set_value("gameplay", "lang", "pt_BR \"quoted\" \xC3\xA9");
    cfg.set_value("gameplay", "show_enemy_name", true);
    // Stored as "zz" before "aa", so sorting the keys on the way out or back in would be noticed.
    cfg.set_value("controller", "zz", 1);
    cfg.set_value("controller", "aa", 2);
    cfg.set_value("touch_screen_btn", "offset", Vector2(-8, 4.5));
    cfg.set_value("misc", "list", Array{1, "two", Array{}});
    cfg.set_value("misc", "map", Dictionary{{"b", 1}, {"a", 2}});
    ASSERT_EQ(cfg.save(path("settings.json")), Error::OK);
    EXPECT_EQ(read("settings.json"), cfg.to_text());

    ConfigFile back;
    ASSERT_EQ(back.load(path("settings.json")), Error::OK);
    EXPECT_EQ(back.get_sections(), cfg.get_sections());
    for (const std::string& section : cfg.get_sections()) {
        EXPECT_EQ(back.get_section_keys(section), cfg.get_section_keys(section)) << section;
        for (const std::string& key : cfg.get_section_keys(section)) {
            // Plain equality on purpose: "sfx" is saved from the real 2.0 and read back as the int
            // 2, which this accepts and `strict_equal` would not. The strict checks after the loop
            // pin the types.
            EXPECT_EQ(back.get_value(section, key), cfg.get_value(section, key)) << section << "/" << key;
        }
    }
    EXPECT_TRUE(back.get_value("video", "screen_scaling").strict_equal(Value(3)));
    EXPECT_TRUE(back.get_value("audio", "bgm").strict_equal(Value(0.25)));
    EXPECT_TRUE(back.get_value("audio", "sfx").strict_equal(Value(2))) << "a whole real comes back as an int";
    EXPECT_TRUE(back.get_value("touch_screen_btn", "offset").strict_equal(Value(Vector2(-8, 4.5))));
}

// The second text is much shorter than the first, so writing over the start of the old file
// without cutting off the rest would leave a tail behind and fail the comparison.
TEST_F(ConfigFileFiles, SaveReplacesTheWholeOldFile) {
    ConfigFile big = parsed(SETTINGS);
    ASSERT_EQ(big.save(path("s.json")), Error::OK);
    ConfigFile small;
    small.set_value("a", "b", 1);
    ASSERT_EQ(small.save(path("s.json")), Error::OK);
    EXPECT_EQ(read("s.json"), small.to_text());
}

// A file that already holds the text is not written again (the same file, not a new one put in
// its place); any other bytes there, even the same settings laid out otherwise, are replaced.
TEST_F(ConfigFileFiles, SavingWhatTheFileHoldsLeavesItAlone) {
    // The inode number tells whether a path still leads to the same file, which comparing contents
    // cannot show. `st` is zeroed first, so a failed stat returns 0 along with the reported
    // failure.
    auto inode = [&](const std::string& name) {
        struct stat st {};
        EXPECT_EQ(::stat(path(name).c_str(), &st), 0);
        return st.st_ino;
    };
    ConfigFile cfg = parsed(SETTINGS);
    ASSERT_EQ(cfg.save(path("s.json")), Error::OK);
    const auto first = inode("s.json");
    ASSERT_EQ(cfg.save(path("s.json")), Error::OK);
    EXPECT_EQ(inode("s.json"), first) << "unchanged: left alone";

    cfg.set_value("audio", "bgm", 0.5);
    ASSERT_EQ(cfg.save(path("s.json")), Error::OK);
    EXPECT_NE(inode("s.json"), first) << "changed: written";
    EXPECT_EQ(read("s.json"), cfg.to_text());

    ASSERT_EQ(write_file_atomic(path("s.json"), std::string_view(SETTINGS)), Error::OK);
    ConfigFile same = parsed(SETTINGS);
    // Guards the step that follows: if both layouts were equal, the save would have nothing to
    // replace and the last check would prove nothing.
    ASSERT_NE(same.to_text(), SETTINGS);
    ASSERT_EQ(same.save(path("s.json")), Error::OK);
    EXPECT_EQ(read("s.json"), same.to_text()) << "laid out otherwise: written in our layout";
}

// Saving does not create parent folders. Only failure is required here, not a particular error
// code.
TEST_F(ConfigFileFiles, SaveIntoAMissingFolderFails) {
    ConfigFile cfg = parsed(SETTINGS);
    EXPECT_NE(cfg.save(path("no/such/folder/s.json")), Error::OK);
    EXPECT_FALSE(file_exists(path("no/such/folder/s.json")));
}

// The two failures have different codes: no file at all, and a file that is valid JSON but has a
// number where a section belongs.
TEST_F(ConfigFileFiles, LoadFailuresKeepTheOldContent) {
    ConfigFile cfg = parsed(SETTINGS);
    EXPECT_EQ(cfg.load(path("missing.json")), Error::ERR_FILE_NOT_FOUND);
    ASSERT_EQ(write_file_atomic(path("broken.json"), std::string_view("{\"audio\": 5}")), Error::OK);
    EXPECT_EQ(cfg.load(path("broken.json")), Error::ERR_PARSE_ERROR);
    EXPECT_EQ(cfg.get_section_keys("controller"), (Names{"jump", "attack", "dash"}));
}

// --- IniFile

TEST(IniFile, ReadsQuotedTextsNumbersAndBooleans) {
    IniFile ini;
    // One input mixes the tolerated forms: a byte order mark, both CR LF and LF, blank lines,
    // comments with either sign, indentation, and spaces around names and values. The url contains
    // further equals signs, so only the first one on a line separates key from value.
    ASSERT_EQ(ini.parse("\xEF\xBB\xBF"
                        "top = 1\r\n"
                        "; a comment\r\n"
                        "\r\n"
                        "[webhook]\n"
                        "url = \"https://example.org/hook?a=b&c=d\"\n"
                        "tts=false\n"
                        "  # indented comment\n"
                        "  retries   =   3  \n"
                        "ratio = -0.5\n"
                        "note = \"say \\\"hi\\\"\\n\\tback\\\\slash ; not a comment\"\n"
                        "empty = \"\"\n"
                        "[ other ]\n"
                        "on = true\n"
                        "retries = 4\n"
                        "on = false\n"),
              Error::OK);
    // Keys before the first header belong to a section with an empty name, and the spaces inside
    // "[ other ]" are not part of the name.
    EXPECT_EQ(ini.get_sections(), (Names{"", "webhook", "other"}));
    EXPECT_EQ(ini.get_section_keys("webhook"), (Names{"url", "tts", "retries", "ratio", "note", "empty"}));
    // A repeated key takes its last value, so "on" ends as false, while "retries" is 3 in one
    // section and 4 in the other. In "note" the file holds a backslash followed by n, which
    // reading turns into a real line break, and the semicolon inside the quotes stays text.
    const struct {
        const char* section;
        const char* key;
        Value expected;
    } cases[] = {
        {"", "top", Value(1)},
        {"webhook", "url", Value("https://example.org/hook?a=b&c=d")},
        {"webhook", "tts", Value(false)},
        {"webhook", "retries", Value(3)},
        {"webhook", "ratio", Value(-0.5)},
        {"webhook", "note", Value("say \"hi\"\n\tback\\slash ; not a comment")},
        {"webhook", "empty", Value("")},
        {"other", "on", Value(false)},
        {"other", "retries", Value(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Value v = ini.get_value(c.section, c.key);
        EXPECT_TRUE(v.strict_equal(c.expected)) << value_type_name(v.type()) << " " << v;
    }
    EXPECT_TRUE(ini.get_value("webhook", "missing", "fb").strict_equal(Value("fb")));
    EXPECT_TRUE(ini.has_section_key("other", "on"));
    EXPECT_FALSE(ini.has_section("nothing"));
}

TEST(IniFile, MalformedLinesAreRefusedNamingTheLineAndTheOldValuesKept) {
    const struct {
        const char* text;
        size_t line;
    } cases[] = {
        {"[webhook\nurl = \"x\"", 1},
        {"[]\n", 1},
        {"[webhook]\njust words", 2},
        {"[webhook]\n= 1", 2},
        {"[webhook]\nmode = fast", 2},
        {"[webhook]\nurl = https://unquoted", 2},
        {"[webhook]\r\n\r\nurl = \"never closed", 3},
        {"[webhook]\nurl = \"a\" b", 2},
        {"[webhook]\nurl = \"bad \\q escape\"", 2},
        {"[webhook]\ntts = False", 2},
        {"[webhook]\nn = nan", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IniFile ini;
        ASSERT_EQ(ini.parse("[webhook]\ntts = true\n"), Error::OK);
        // Created just before the failing call, because the line number is looked for in the log
        // and not in the result.
        LogCapture log;
        EXPECT_EQ(ini.parse(c.text), Error::ERR_PARSE_ERROR);
        EXPECT_TRUE(log.contains(cat("line ", c.line, ":")));
        EXPECT_EQ(ini.get_sections(), Names{"webhook"});
        EXPECT_TRUE(ini.get_value("webhook", "tts").strict_equal(Value(true)));
    }
}

using IniFileFiles = SettingsFolder;

TEST_F(IniFileFiles, LoadsFromAFile) {
    ASSERT_EQ(write_file_atomic(path("webhook.cfg"), std::string_view("[webhook]\nurl = \"https://h\"\ntts = true\n")),
              Error::OK);
    IniFile ini;
    ASSERT_EQ(ini.load(path("webhook.cfg")), Error::OK);
    EXPECT_TRUE(ini.get_value("webhook", "url").strict_equal(Value("https://h")));
    EXPECT_TRUE(ini.get_value("webhook", "tts").strict_equal(Value(true)));
    EXPECT_EQ(ini.load(path("absent.cfg")), Error::ERR_FILE_NOT_FOUND);
    // The failed load above must leave the values of the first file in place.
    EXPECT_TRUE(ini.has_section_key("webhook", "url"));
}

} // namespace
} // namespace eng
