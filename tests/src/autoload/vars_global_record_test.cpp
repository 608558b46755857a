// Records that come from outside: the JSON repair, the type check, and the map share.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// A list holding one list. Written as Array{Array{...}} the outer braces may copy the inner list
// instead (compilers differ), so nesting is spelled out.
eng::Array nest(const eng::Array& inner) {
    eng::Array outer;
    outer.push_back(inner);
    return outer;
}

eng::Value parse(const std::string& json) {
    eng::Value out;
    // A function that returns a value cannot use ASSERT_EQ, so a failed parse is reported with its
    // text and the test goes on with whatever is in the result.
    EXPECT_EQ(eng::parse_json(json, out), eng::Error::OK) << json;
    return out;
}

TEST(TypeRepair, NumbersKeysAndCellsComeBack) {
    // JSON has text keys only, and its numbers here are written with a fraction part. The sample
    // therefore mixes maps keyed by number, cells, plain lists, texts and truth values, to show
    // which of them the repair converts.
    eng::Dictionary d = parse(R"({
        "player_inventory": {"0": 2.0, "12": 1.0},
        "visited_tiles": [[3.0, 4.0], [-1.0, 0.0]],
        "player_key_objects": [1.0, 5.0],
        "enemy_hp_multiplier": 0.8,
        "lvl": 12.0,
        "save_name": "007",
        "player_cursed": true,
        "player_treasures": {"3": false},
        "map_markers": {"2": [[1.0, 2.0]]},
        "enemies_deaths": {"bat": 4.0}
    })")
                          .to_dictionary();
    eng::Dictionary fixed = VarsGlobal::get_dict_parsed_fixed(d);
    // The result is the very dictionary passed in, not a copy, so a caller that needs the
    // unrepaired data has to duplicate it first.
    EXPECT_TRUE(fixed.same_as(d)) << "repaired in place";
    EXPECT_EQ(d.get("player_inventory"), eng::Value(eng::Dictionary{{0, 2}, {12, 1}}));
    // The type is checked apart from the value, since a comparison by value need not tell 2 from
    // 2.0.
    EXPECT_EQ(d.get("player_inventory").to_dictionary().get(0).type(), eng::ValueType::INT);
    EXPECT_TRUE(d.get("player_inventory").to_dictionary().has(12)) << "an int key, not the text";
    EXPECT_FALSE(d.get("player_inventory").to_dictionary().has("12"));
    EXPECT_EQ(d.get("visited_tiles"), eng::Value(eng::Array{eng::Array{3, 4}, eng::Array{-1, 0}}));
    EXPECT_EQ(d.get("visited_tiles").to_array()[0].to_array()[0].type(), eng::ValueType::INT);
    EXPECT_EQ(d.get("player_key_objects").to_array()[1].type(), eng::ValueType::INT);
    EXPECT_EQ(d.get("enemy_hp_multiplier").type(), eng::ValueType::REAL);
    EXPECT_DOUBLE_EQ(d.get("enemy_hp_multiplier").to_real(), 0.8);
    EXPECT_EQ(d.get("lvl").type(), eng::ValueType::INT);
    // Digits are converted when they are a key but not when they are a value: a save named "007"
    // would otherwise lose its zeros.
    EXPECT_EQ(d.get("save_name"), eng::Value("007")) << "texts stay texts";
    EXPECT_EQ(d.get("save_name").type(), eng::ValueType::STRING);
    EXPECT_EQ(d.get("player_cursed"), eng::Value(true));
    // Truth values keep their type even inside a map whose keys are converted; "3" becomes 3 while
    // false stays false.
    EXPECT_EQ(d.get("player_treasures").to_dictionary().get(3), eng::Value(false));
    EXPECT_EQ(d.get("map_markers").to_dictionary().get(2).to_array()[0].to_array()[1].type(), eng::ValueType::INT);
    // A key that is no number stays text, though the number stored under it is still converted
    // from 4.0 to 4.
    EXPECT_TRUE(d.get("enemies_deaths").to_dictionary().has("bat"));
    EXPECT_EQ(d.get("enemies_deaths").to_dictionary().get("bat").type(), eng::ValueType::INT);
}

TEST(TypeRepair, EdgesOfTheRules) {
    eng::Dictionary d = parse(R"({
        "half": 0.5,
        "huge": 1e300,
        "neg": -3.0,
        "deep": [[[2.0, 2.5]]],
        "mixed": ["a", true, 1.0, {"k": 1.0}],
        "inner": {"x": {"y": 1.0}, "n": null, "-4": "v", "+": 1.0}
    })")
                          .to_dictionary();
    VarsGlobal::get_dict_parsed_fixed(d);
    // A number becomes an integer when it is whole and fits. 0.5 fails the first test and 1e300
    // the second, since casting a real outside the integer's range is undefined in C++.
    EXPECT_EQ(d.get("half").type(), eng::ValueType::REAL);
    EXPECT_EQ(d.get("huge").type(), eng::ValueType::REAL) << "too big for an int: no overflow";
    EXPECT_EQ(d.get("neg"), eng::Value(-3));
    EXPECT_EQ(d.get("neg").type(), eng::ValueType::INT);
    eng::Array deep = d.get("deep").to_array()[0].to_array()[0].to_array();
    // Lists are followed to any depth used here, and each number is judged on its own: 2.0 becomes
    // an integer beside 2.5, which stays real.
    EXPECT_EQ(deep[0].type(), eng::ValueType::INT);
    EXPECT_EQ(deep[1].type(), eng::ValueType::REAL);
    eng::Array mixed = d.get("mixed").to_array();
    EXPECT_EQ(mixed[0], eng::Value("a"));
    EXPECT_EQ(mixed[1], eng::Value(true));
    EXPECT_EQ(mixed[2].type(), eng::ValueType::INT);
    EXPECT_EQ(mixed[3].type(), eng::ValueType::DICTIONARY) << "a dictionary in a list is left alone";
    // Entries of a nested dictionary follow narrower rules than those at the top: a further
    // dictionary or a null turns into text. The key "-4" becomes the number -4, while "+" has no
    // digits and is kept as text.
    eng::Dictionary inner = d.get("inner").to_dictionary();
    EXPECT_EQ(inner.get("x").type(), eng::ValueType::STRING) << "other values become their text";
    EXPECT_EQ(inner.get("n").type(), eng::ValueType::STRING);
    EXPECT_EQ(inner.get(-4), eng::Value("v"));
    EXPECT_TRUE(inner.has("+")) << "a sign alone is no number";
}

using RecordTest = test::GameStateTest;

TEST_F(RecordTest, ARecordSurvivesTheTripThroughJson) {
    vars->add_flag("door_a");
    data().get("visited_tiles").to_array().push_back(eng::Array{4, -2});
    // A single cell in a list is just the shape that brace initialisation could flatten, hence
    // nest.
    data().get("map_markers").to_dictionary().set(3, nest(eng::Array{1, 1}));
    data().get("player_treasures").to_dictionary().set(5, true);
    // A whole number under a key that wants a real is the hard case: the repair turns 125.0 into
    // the integer 125, and set_game_data has to make it real again for the strict comparison below
    // to hold.
    data().set("millis_elapsed", 125.0);
    // A deep copy keeps the nested lists and maps apart from the live record, which is replaced
    // before the comparison.
    eng::Dictionary original = data().duplicate(true);

    eng::Dictionary back = VarsGlobal::get_dict_parsed_fixed(parse(eng::to_json(original)).to_dictionary());
    ASSERT_EQ(vars->set_game_data(back), eng::Error::OK);
    for (const auto& [key, value] : original) {
        SCOPED_TRACE(key.to_string());
        EXPECT_TRUE(data().get(key).strict_equal(value)) << data().get(key) << " vs " << value;
    }
}

TEST_F(RecordTest, WrongTypesAreRefusedAndTheLiveRecordIsKept) {
    struct Case {
        const char* key;
        eng::Value value;
    };
    // These rows break types or shapes, not ranges. Text keys such as "0" are refused because the
    // repair is not run here. Treasures need truth values, so 0 is not enough; equipment needs
    // four entries; a cell needs exactly two whole numbers; and enemy deaths are keyed by text, so
    // the key 3 is wrong.
    const Case cases[] = {
        {"lvl", 3.5},
        {"lvl", "3"},
        {"character", 1},
        {"player_poisoned", 1},
        {"player_inventory", eng::Array{2}},
        {"player_inventory", eng::Dictionary{{"0", 2}}},
        {"player_inventory", eng::Dictionary{{0, 2.5}}},
        {"player_treasures", eng::Dictionary{{1, 0}}},
        {"player_equip_0", eng::Array{-1, -1, -1}},
        {"player_ec_action_selected", eng::Array{-1, -1, "x", -1}},
        {"player_key_objects", eng::Array{1, "2"}},
        {"flags", eng::Array{"a", 3}},
        {"visited_tiles", nest(eng::Array{1, 2, 3})},
        {"visited_tiles", nest(eng::Array{1.5, 2})},
        {"map_markers", eng::Dictionary{{1, nest(eng::Array{1})}}},
        {"enemies_deaths", eng::Dictionary{{3, 1}}},
        {"millis_elapsed", "long"},
        {"boss_total_deaths", eng::Array()},
        {"current_room_changer", 4},
    };
    // A value set in the live record alone: if a refused record were copied in even partly, its
    // own money could replace this.
    data().set("player_money", 777);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.to_string());
        // Each row begins with a complete default record, so the changed key is the one thing that
        // can cause the refusal.
        eng::Dictionary record = VarsGlobal::default_game_data();
        record.set(c.key, c.value);
        std::string why;
        // The check is called directly for its reason, which has to name the key, and then through
        // set_game_data, which has to log the refusal and leave the live record as it was.
        EXPECT_EQ(VarsGlobal::validate_game_data(record, &why), eng::Error::ERR_INVALID_PARAMETER);
        EXPECT_NE(why.find(c.key), std::string::npos) << why;
        eng::LogCapture log;
        EXPECT_EQ(vars->set_game_data(record), eng::Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(data().get("player_money"), eng::Value(777)) << "nothing of the record is taken";
        EXPECT_TRUE(log.contains("record refused"));
    }
}

// A damaged or hand-made save can hold any number; each one outside its sane range is brought
// back into it, with an error naming the key, and the record is taken with everything else kept.
TEST_F(RecordTest, NumbersOutOfRangeAreHeldToItAndTheRestKept) {
    constexpr int64_t BIG = std::numeric_limits<int64_t>::max();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        eng::Value value;
        eng::Value held;
    };
    // Plain numbers move to the nearest bound: a level of 300 becomes 255 and -7 becomes 1. NaN
    // and infinity have no usable size and become 0. In maps a bad count is corrected, so {5, -3}
    // becomes {5, 0}, but an entry with a bad id is dropped. Key objects and far-off cells are
    // dropped from their lists too, whereas a bad equipment id becomes -1, because that list must
    // keep its four places.
    const Case cases[] = {
        {"millis_elapsed", 1e20, Stopwatch::MAX_SECONDS},
        {"millis_elapsed", -5.0, 0.0},
        {"millis_elapsed", nan, 0.0},
        {"millis_elapsed", inf, 0.0},
        {"lvl", 300, 255},
        {"lvl", 0, 1},
        {"lvl", -7, 1},
        {"exp", -1, 0},
        {"exp", BIG, int64_t(999'999'999'999)},
        {"player_money", -50, 0},
        {"player_hp_max", 0, 1},
        {"player_hp_now", -3, 0},
        {"player_atk", int64_t(1'000'000'000'000), 999'999},
        {"player_facing", 5, 1},
        {"player_current_set", 7, 3},
        {"total_deaths", -1, 0},
        {"cycle_game", 0, 1},
        {"difficulty_base", 9, 2},
        {"enemy_hp_multiplier", 1e300, 100.0},
        {"price_buy", -1.0, 0.0},
        {"player_inventory", eng::Dictionary{{0, 2}, {5, -3}, {70000, 1}, {-2, 4}}, eng::Dictionary{{0, 2}, {5, 0}}},
        {"player_ec_alloy", eng::Dictionary{{1, BIG}}, eng::Dictionary{{1, int64_t(999'999'999'999)}}},
        {"player_treasures", eng::Dictionary{{3, true}, {-1, false}}, eng::Dictionary{{3, true}}},
        {"player_key_objects", eng::Array{1, -1, 99999, 3}, eng::Array{1, 3}},
        {"player_equip_1", eng::Array{-1, 5, -9, 70000}, eng::Array{-1, 5, -1, -1}},
        {"visited_tiles", eng::Array{eng::Array{1, 2}, eng::Array{int64_t(1) << 30, 0}}, nest(eng::Array{1, 2})},
        {"map_markers", eng::Dictionary{{1, eng::Array{eng::Array{0, 0}, eng::Array{0, -(int64_t(1) << 30)}}}, {99999, nest(eng::Array{1, 1})}},
         eng::Dictionary{{1, nest(eng::Array{0, 0})}}},
        {"enemies_deaths", eng::Dictionary{{"bat", -4}, {"rat", 3}}, eng::Dictionary{{"bat", 0}, {"rat", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.to_string());
        eng::Dictionary record = VarsGlobal::default_game_data();
        // Two valid values that no row touches; they show that correcting one key does not throw
        // the rest of the record away.
        record.set("save_name", "KEPT");
        record.set("player_int", 7);
        record.set(c.key, c.value);
        eng::LogCapture log;
        ASSERT_EQ(vars->set_game_data(record), eng::Error::OK);
        EXPECT_TRUE(data().get(c.key).strict_equal(c.held)) << data().get(c.key) << ", not " << c.held;
        EXPECT_EQ(data().get("player_int"), eng::Value(7));
        EXPECT_EQ(data().get("save_name"), eng::Value("KEPT"));
        // Counts error lines with this key's prefix. One line is expected however many entries
        // were bad: the inventory row has three and still gives one.
        size_t errors = 0;
        for (const eng::LogRecord& r : log.records())
            if (r.level == eng::LogLevel::Error && r.text.find(eng::cat("game_data.", c.key, ": ")) != std::string::npos) ++errors;
        EXPECT_EQ(errors, 1u) << "one error line names the key";
    }
    // A record inside every range passes without a word.
    eng::LogCapture log;
    ASSERT_EQ(vars->set_game_data(VarsGlobal::default_game_data()), eng::Error::OK);
    EXPECT_FALSE(log.contains("game_data."));
}

// The console can write any number into the live record; no product or sum of the statistics
// may then leave what an integer holds.
TEST_F(RecordTest, StatisticsOfHugeBaseValuesStayDefined) {
    // Writing to the record directly passes by the range check of set_game_data, so get_stat has
    // to limit the base value itself before it calculates.
    data().set("player_atk", std::numeric_limits<int64_t>::max());
    data().set("player_def", std::numeric_limits<int64_t>::min());
    vars->buffs.set("ATK", 5.0);
    // The base is first held to 999999; the expected number is the whole part of 999999 * 1.3 =
    // 1299998.7.
    EXPECT_EQ(vars->get_stat("atk"), 1'299'998) << "999999 with the buff";
    // The lower side is held to the same size. With these arguments a negative result comes
    // through, while the plain call below ends at 0.
    EXPECT_EQ(vars->get_stat("def", 2, false), -999'999);
    EXPECT_EQ(vars->get_stat("def"), 0);
}

TEST_F(RecordTest, MissingKeysGetDefaultsAndUnknownKeysStay) {
    // A partial record: the level is kept, the whole 30 has to become a real, and "mod_extra" is a
    // key the defaults do not have.
    eng::Dictionary record{{"lvl", 7}, {"millis_elapsed", 30}, {"mod_extra", "kept"},
                           {"current_building_door", ""}};
    eng::LogCapture log;
    ASSERT_EQ(vars->set_game_data(record), eng::Error::OK);
    EXPECT_EQ(data().get("lvl"), eng::Value(7));
    EXPECT_EQ(data().get("millis_elapsed").type(), eng::ValueType::REAL) << "a whole number under a real key";
    EXPECT_EQ(data().get("player_equip_2"), eng::Value(eng::Array{-1, -1, -1, -1}));
    EXPECT_EQ(data().get("mod_extra"), eng::Value("kept"));
    EXPECT_TRUE(log.contains("record without \"player_hp_now\""));
    // Defaults are filled into another dictionary than the caller's, so the same record can be
    // used again afterwards.
    EXPECT_FALSE(record.has("player_hp_now")) << "the caller's record is not changed";
}

TEST_F(RecordTest, TheRecordPropertyGoesThroughTheCheck) {
    eng::Dictionary bad = VarsGlobal::default_game_data();
    bad.set("lvl", "high");
    data().set("lvl", 9);
    eng::LogCapture log;
    // Setting the property by name is a second way into the record. It must refuse a wrong type
    // just as the direct call does, so the level stays 9.
    vars->set("game_data", bad);
    EXPECT_EQ(data().get("lvl"), eng::Value(9));
}

// Stage map scenes in a content folder of the test's own.
class MapPercentageTest : public test::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        ASSERT_TRUE(dir.ok());
        std::filesystem::create_directories(dir.file("stages/vask"));
        std::filesystem::create_directories(dir.file("stages/blank"));
        // The fill layer has 5 + 4 = 9 cells, the number the percentages below divide by. The
        // single wall cell must not count.
        write("stages/vask/map.scene.json", map_scene({"#####", "##.##"}, {"#"}));
        // Walls without any fill: counting the wrong layer would give 3 cells here instead of
        // none.
        write("stages/blank/map.scene.json", map_scene({}, {"###"}));
        std::filesystem::create_directories(dir.file("stages/Odd-1"));
        write("stages/Odd-1/map.scene.json", map_scene({"#"}, {"#"}));
        ASSERT_EQ(eng::ResourceFS::init(dir.str()), eng::Error::OK);
        // Each test has its own folder but the same resource paths, so a scene cached by an
        // earlier test must not answer for this one.
        eng::ResourceLoader::clear_cache();
    }
    void TearDown() override {
        // Cached scenes are let go while the resource system is still up, and before the base
        // fixture takes the game state down.
        eng::ResourceLoader::clear_cache();
        eng::ResourceFS::shutdown();
        GameStateTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it. It creates no folders; those have to exist already.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir.file(rel)) << text; }

    static std::string rows(const std::vector<std::string>& r) {
        std::string out;
        // Quotes and joins the rows for a JSON list: two rows "##" and "#" become "##", "#". No
        // rows give an empty text and so an empty list.
        for (const std::string& row : r) out += (out.empty() ? "\"" : ", \"") + row + "\"";
        return out;
    }
    static std::string map_scene(const std::vector<std::string>& fill, const std::vector<std::string>& walls) {
        auto layer = [](const char* name, const std::vector<std::string>& r) {
            return std::string(R"({"name": ")") + name +
                   R"(", "type": "TileMap", "props": {"tile_set": {"$res": "tiles"}, "cells": {"legend": {"#": 0}, "rows": [)" +
                   rows(r) + "]}}}";
        };
        return R"({"format": 1, "resources": {"tiles": {"type": "TileSet", "props": {"tiles": [{"id": 0}]}}},
                   "root": {"name": "Map", "type": "Node2D", "children": [)" +
               layer("WallTileMap", walls) + ", " + layer("BgColorTileMap", fill) + "]}}";
    }

    eng::TempDir dir{"qv_map_percentage"};
};

TEST_F(MapPercentageTest, ShareOfTheFillLayersCells) {
    EXPECT_DOUBLE_EQ(vars->get_map_percentage(9), 100.0);
    // Three of nine cells are about 33.3 %. The stage is not chosen here, so the test relies on
    // the fixture starting with "vask".
    EXPECT_DOUBLE_EQ(vars->get_map_percentage(3), 3 * (100.0 / 9));
    EXPECT_DOUBLE_EQ(vars->get_map_percentage(), 0.0);
}

TEST_F(MapPercentageTest, NoMapOrNoCellsIsZero) {
    vars->selected_stage = "blank";
    // This map loads but has no fill cells, so the total is 0; the next stage has no map at all.
    // Both must end at 0 before a share is worked out.
    EXPECT_DOUBLE_EQ(vars->get_map_percentage(4), 0.0) << "no division by zero";
    vars->selected_stage = "nowhere";
    EXPECT_DOUBLE_EQ(vars->get_map_percentage(4), 0.0);
}

TEST_F(MapPercentageTest, OnlyPlainStageNamesLeadToAMap) {
    struct Case {
        const char* stage;
        const char* path;
    };
    // The path is built from the name alone, so "old_town_2" gets one although no such map exists,
    // and its share is then 0. Names with a slash, dots or a space give no path, even
    // "vask/../vask", which would lead back to a real map.
    for (const Case& c : {Case{"vask", "stages/vask/map"}, Case{"old_town_2", "stages/old_town_2/map"}, Case{"", ""},
                          Case{"Odd-1", ""}, Case{"vask/../vask", ""}, Case{"../vask", ""}, Case{"vask map", ""}}) {
        EXPECT_EQ(VarsGlobal::stage_map_path(c.stage), c.path) << c.stage;
        vars->selected_stage = c.stage;
        // Only vask has a map here; Odd-1 has one too, under a name refused.
        EXPECT_DOUBLE_EQ(vars->get_map_percentage(1), std::string(c.stage) == "vask" ? 100.0 / 9 : 0.0) << c.stage;
    }
}

} // namespace
} // namespace qv
