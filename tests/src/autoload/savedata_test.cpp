/*
 * Exercises Savedata through real files in a temporary user folder. The fixture offers the live
 * record, the stopwatch and helpers that decode a stored file without load_game or plant a crafted
 * one, so disk and memory can be checked apart. Saving moves stopwatch time into the record and
 * writes the file; loading checks kind, stage, types and room paths before the live record
 * changes. The patches for flags and deaths work on the file of the selected slot and stage as
 * well as on the live record. A derived fixture adds a signed-in fake cloud for the snapshots.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/stopwatch.hpp"
#include "tests/support/fake_platform_services.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

using eng::Error;

// A file that cannot be opened reads as empty, the same as an empty file.
std::vector<uint8_t> read_bytes(const std::string& os_path) {
    std::ifstream in(os_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the folder first, because a test may plant a file before any save has made it. An
// existing file is replaced whole.
void write_bytes(const std::string& os_path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(os_path).parent_path());
    std::ofstream out(os_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Makes writes past `bytes` fail inside write() itself, after the file was opened: the one
// failure a read-only folder cannot give a test that runs as root.
class FileSizeLimit {
public:
    // The limit covers the entire process, so an object of this class belongs in a small block
    // around the calls that have to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write
        // returns an error instead, which is what the code under test has to handle.
        _old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = _old;
        // Lowers the soft limit alone: an unprivileged process could not raise a lowered hard
        // limit again in the destructor.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        // The limit goes up before the handler comes back, so no write in between can meet both
        // the low limit and the default signal action.
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _old_handler);
    }

private:
    rlimit _old{};
    void (*_old_handler)(int) = nullptr;
};

class SavedataTest : public test::GameStateTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // Set before the base class builds the game state, so that nothing in it starts out on
        // another user folder.
        eng::set_user_data_dir(dir.str());
        GameStateTest::SetUp();
        saves = Savedata::singleton();
        watch = Stopwatch::singleton();
        ASSERT_NE(saves, nullptr);
        ASSERT_NE(watch, nullptr);
        // The flag and death patches take no slot or stage and use these two; load_game also
        // compares a file's stage name with selected_stage.
        vars->selected_slot = 0;
        vars->selected_stage = "vask";
    }
    void TearDown() override {
        eng::set_user_data_dir("");
        GameStateTest::TearDown();
    }

    std::string os_file(int64_t slot, const std::string& stage, bool quick = false) const {
        std::string out;
        EXPECT_TRUE(eng::globalize_path(Savedata::save_path(slot, stage, quick), out));
        return out;
    }
    // Decodes the file without load_game, so a test sees what was written and not what the loader
    // made of it.
    eng::Dictionary stored(int64_t slot = 0, bool quick = false) const {
        eng::Value v;
        EXPECT_EQ(eng::decode_value(read_bytes(os_file(slot, "vask", quick)), v), Error::OK);
        return v.to_dictionary();
    }
    eng::Dictionary stored_record(int64_t slot = 0, bool quick = false) const {
        return stored(slot, quick).get("game_data").to_dictionary();
    }
    // A full save content with one record key or top-level key replaced.
    std::vector<uint8_t> content_with(const char* key, eng::Value value, bool in_record = true) const {
        eng::Dictionary content = saves->serialize_data(false);
        if (in_record) {
            // A deep copy, so that a crafted value stays out of the live record.
            eng::Dictionary record = vars->game_data.duplicate(true);
            record.set(key, value);
            content.set("game_data", record);
        } else {
            content.set(key, value);
        }
        return eng::encode_value(content);
    }

    eng::TempDir dir{"qv_savedata_test"};
    Savedata* saves = nullptr;
    Stopwatch* watch = nullptr;
};

// Slots run from 0 to 2, so -1 and 3 are refused. The stage becomes part of the file name, so an
// empty one, or one with a slash, a colon or dots that lead elsewhere, gives an empty path, and
// save_game answers ERR_INVALID_PARAMETER.
TEST_F(SavedataTest, FileNamesFollowStageKindAndSlot) {
    EXPECT_EQ(Savedata::save_path(0, "vask"), "user://saves/vask-0.quenvarsave");
    EXPECT_EQ(Savedata::save_path(0, "vask", true), "user://saves/vask-quick-0.quenvarsave");
    EXPECT_EQ(Savedata::save_path(2, "eldralis"), "user://saves/eldralis-2.quenvarsave");
    for (const auto& [slot, stage] : std::vector<std::pair<int64_t, std::string>>{
             {3, "vask"}, {-1, "vask"}, {0, ""}, {0, "../x"}, {0, "a/b"}, {0, ".."}, {0, "c:"}}) {
        EXPECT_EQ(Savedata::save_path(slot, stage), "") << slot << " " << stage;
        EXPECT_EQ(saves->save_game(slot, stage, "X"), Error::ERR_INVALID_PARAMETER) << stage;
    }
}

TEST_F(SavedataTest, QuickAndNormalSavesAreTwoFilesAndNotInterchangeable) {
    // Debug builds accept the other kind too, so the tag has to be off for the refusals below.
    test::FeatureTags release({}, {"debug"});
    // Level 3 goes into the normal file and level 7 into the quick one; the level that comes back
    // tells which file was read.
    data().set("lvl", 3);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA", false), Error::OK);
    data().set("lvl", 7);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA", true), Error::OK);
    EXPECT_TRUE(std::filesystem::exists(os_file(0, "vask")));
    EXPECT_TRUE(std::filesystem::exists(os_file(0, "vask", true)));
    EXPECT_TRUE(saves->game_exists(0, "vask"));
    EXPECT_TRUE(saves->game_exists(0, "vask", true));
    EXPECT_FALSE(saves->game_exists(1, "vask"));

    const eng::Dictionary content = stored();
    EXPECT_EQ(content.size(), 7u);
    EXPECT_EQ(content.get("quick_save"), eng::Value(false));
    EXPECT_EQ(content.get("stage_name").to_string(), "vask");
    EXPECT_EQ(content.get("game_version_status").to_string(), VarsGlobal::get_version_status());
    EXPECT_EQ(stored(0, true).get("quick_save"), eng::Value(true));

    // Each file only loads as its own kind.
    data().set("lvl", 1);
    EXPECT_EQ(saves->load_game(0, "vask", false), Error::OK);
    EXPECT_EQ(data().get("lvl").to_int(), 3);
    EXPECT_EQ(saves->load_game(0, "vask", true), Error::OK);
    EXPECT_EQ(data().get("lvl").to_int(), 7);

    // A quick save renamed over the normal one is the other kind: refused, record untouched.
    std::filesystem::copy_file(os_file(0, "vask", true), os_file(0, "vask"),
                               std::filesystem::copy_options::overwrite_existing);
    // A level found in neither file shows whether a refused load touched the live record.
    data().set("lvl", 1);
    EXPECT_EQ(saves->load_game(0, "vask", false), Savedata::ERR_SAVE_MISMATCH);
    EXPECT_EQ(data().get("lvl").to_int(), 1);
    // So is a save of another stage.
    vars->selected_stage = "eldralis";
    // The argument still says vask and the file is a true quick save; the mismatch is between its
    // stage_name and selected_stage.
    EXPECT_EQ(saves->load_game(0, "vask", true), Savedata::ERR_SAVE_MISMATCH);
    EXPECT_EQ(data().get("lvl").to_int(), 1);
}

// The save-slot screen tells a save of the other kind or stage apart from a broken one by the
// code alone, so the two must never share one.
TEST_F(SavedataTest, AMismatchHasACodeOfItsOwn) {
    test::FeatureTags release({}, {"debug"});
    ASSERT_EQ(saves->save_game(0, "vask", "ANA", true), Error::OK);
    // Slot 1 gets quick content under a normal name, slot 2 a level that is text, and slot 0 half
    // a file. The quick file of slot 0 stays whole for the case of another stage.
    std::filesystem::copy_file(os_file(0, "vask", true), os_file(1, "vask"));
    write_bytes(os_file(2, "vask"), content_with("lvl", "nine"));
    const std::vector<uint8_t> torn = [&] {
        std::vector<uint8_t> b = read_bytes(os_file(0, "vask", true));
        b.resize(b.size() / 2);
        return b;
    }();
    write_bytes(os_file(0, "vask"), torn);
    struct Case {
        const char* what;
        int64_t slot;
        bool quick;
        std::string stage;
        Error expected;
    };
    const Case cases[] = {
        {"a quick save read as a normal one", 1, false, "vask", Savedata::ERR_SAVE_MISMATCH},
        {"a save of another stage", 0, true, "eldralis", Savedata::ERR_SAVE_MISMATCH},
        {"a record with a wrong type", 2, false, "vask", Error::ERR_INVALID_PARAMETER},
        {"a torn file", 0, false, "vask", Error::ERR_FILE_CORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vars->selected_stage = c.stage;
        const Error e = saves->load_game(c.slot, "vask", c.quick);
        EXPECT_EQ(e, c.expected) << eng::error_name(e);
        // Catches two codes that share one value: if the mismatch equalled ERR_INVALID_PARAMETER,
        // the comparison above would still pass.
        if (c.expected != Savedata::ERR_SAVE_MISMATCH) {
            EXPECT_NE(e, Savedata::ERR_SAVE_MISMATCH);
        }
    }
}

// The path is resolved before its stage is compared: stages/dev_room/../vask/r01 ends up in vask
// and loads, stages/vask/../dev_room/r01 ends up outside and does not. The stage has to match as a
// whole folder name, so vaskx is not taken for vask.
TEST_F(SavedataTest, RoomsOfAnotherStageNeverLoad) {
    struct Case {
        const char* key;
        const char* room;
        Error expected;
    };
    const Case cases[] = {
        {"current_room_path", "res://stages/vask/ruins/ruins_entrance", Error::OK},
        {"current_room_path", "res://stages/dev_room/test", Error::ERR_INVALID_PARAMETER},
        {"current_room_path", "stages/vaskx/r01", Error::ERR_INVALID_PARAMETER},
        {"last_save_room_used", "stages/dev_room/../vask/r01", Error::OK},
        {"last_save_room_used", "stages/vask/../dev_room/r01", Error::ERR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        write_bytes(os_file(0, "vask"), content_with(c.key, c.room));
        data().set("lvl", 2);
        EXPECT_EQ(saves->load_game(0, "vask"), c.expected);
        if (c.expected != Error::OK) {
            EXPECT_EQ(data().get("lvl").to_int(), 2) << "the live record stays";
        }
    }
}

// The same swap that the release tags refuse: a quick save under the name of a normal one.
TEST_F(SavedataTest, DebugBuildsLoadTheOtherKindToo) {
    ASSERT_EQ(saves->save_game(0, "vask", "ANA", true), Error::OK);
    std::filesystem::copy_file(os_file(0, "vask", true), os_file(0, "vask"));
    test::FeatureTags debug({"debug"});
    EXPECT_EQ(saves->load_game(0, "vask", false), Error::OK);
}

TEST_F(SavedataTest, ASaveMovesTheStopwatchCountIntoTheRecord) {
    // 100 in the record plus 12.5 on the stopwatch give 112.5, in the live record and in the file.
    data().set("millis_elapsed", 100.0);
    watch->start();
    watch->millis_elapsed = 12.5;
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    EXPECT_DOUBLE_EQ(data().get("millis_elapsed").to_real(), 112.5);
    EXPECT_DOUBLE_EQ(stored_record().get("millis_elapsed").to_real(), 112.5);
    EXPECT_EQ(stored_record().get("save_name").to_string(), "ANA");
    // The count has moved, so it starts again from 0 while the stopwatch runs on; left at 12.5 it
    // would be added a second time by the next save.
    EXPECT_EQ(watch->millis_elapsed, 0.0);
    EXPECT_TRUE(watch->is_active);

    // A paused stopwatch adds nothing.
    watch->pause();
    watch->millis_elapsed = 4.0;
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    EXPECT_DOUBLE_EQ(data().get("millis_elapsed").to_real(), 112.5);
}

TEST_F(SavedataTest, AFailedWriteKeepsTheOldSaveAndThePlayTime) {
    data().set("lvl", 4);
    data().set("millis_elapsed", 10.0);
    ASSERT_EQ(saves->save_game(0, "vask", "OLD"), Error::OK);
    const std::vector<uint8_t> before = read_bytes(os_file(0, "vask"));

    data().set("lvl", 9);
    watch->start();
    watch->millis_elapsed = 12.5;
    {
        // Much less than a save needs (the pinned ones below take 3164 bytes), so the write breaks
        // off partway.
        FileSizeLimit limit(64);
        EXPECT_NE(saves->save_game(0, "vask", "NEW"), Error::OK);
    }
    // Record and stopwatch must both keep their values. With 22.5 in the record and 12.5 still on
    // the stopwatch, the next save would store 35 instead of 22.5.
    EXPECT_DOUBLE_EQ(data().get("millis_elapsed").to_real(), 10.0);
    EXPECT_EQ(data().get("save_name").to_string(), "OLD");
    EXPECT_DOUBLE_EQ(watch->millis_elapsed, 12.5);
    EXPECT_EQ(read_bytes(os_file(0, "vask")), before);
    std::vector<std::string> left;
    ASSERT_EQ(eng::list_dir("user://saves", left), Error::OK);
    EXPECT_EQ(left, std::vector<std::string>{"vask-0.quenvarsave"}) << "no temporary file may stay behind";

    ASSERT_EQ(saves->load_game(0, "vask"), Error::OK);
    EXPECT_EQ(data().get("lvl").to_int(), 4);

    // The patches go through the same write and fail the same way.
    {
        FileSizeLimit limit(64);
        saves->update_flag_game("bridge_down");
        saves->increase_death_counter();
    }
    // The flag stays out of the live record too when the file could not take it.
    EXPECT_FALSE(vars->has_flag("bridge_down"));
    EXPECT_EQ(read_bytes(os_file(0, "vask")), before);
}

TEST_F(SavedataTest, DamagedFilesAreRefusedAndChangeNothing) {
    data().set("lvl", 5);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    const std::vector<uint8_t> good = read_bytes(os_file(0, "vask"));
    ASSERT_GT(good.size(), eng::BINARY_VALUE_HEADER_SIZE + 16);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"truncated to the header", {good.begin(), good.begin() + eng::BINARY_VALUE_HEADER_SIZE}});
    cases.push_back({"truncated by one byte", {good.begin(), good.end() - 1}});
    cases.push_back({"zero-filled", std::vector<uint8_t>(good.size(), 0)});
    for (size_t at : {size_t(0), size_t(5), size_t(9), size_t(17), eng::BINARY_VALUE_HEADER_SIZE + 3, good.size() / 2,
                      good.size() - 1}) {
        std::vector<uint8_t> flipped = good;
        // 0x10 has a single bit set, so the XOR changes exactly one bit of that byte. The
        // positions run from the first byte to the last, in the header and after it.
        flipped[at] ^= 0x10;
        cases.push_back({"one bit flipped", flipped});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(os_file(0, "vask"), c.bytes);
        // Starts each case from the same live record, with a level of 2 where the file was saved
        // with 5.
        vars->reset_data();
        data().set("lvl", 2);
        data().set("total_deaths", 0);
        EXPECT_NE(saves->load_game(0, "vask"), Error::OK);
        EXPECT_EQ(data().get("lvl").to_int(), 2);
        EXPECT_TRUE(saves->get_game_resume(0, "vask").empty());
        saves->update_flag_game("bridge_down");
        saves->increase_death_counter();
        // When a file is present but cannot be read, the flag is not set, yet the death counts in
        // the live record, from 0 to 1.
        EXPECT_FALSE(vars->has_flag("bridge_down"));
        EXPECT_EQ(data().get("total_deaths").to_int(), 1);
        // The patches must leave a damaged file as it is and not replace it with a new save.
        EXPECT_EQ(read_bytes(os_file(0, "vask")), c.bytes);
    }
}

// Stored types have to match exactly: the text 9 is no level, and the integer 0 does not stand for
// false in quick_save. Room paths have to lead to a room below stages; the stage folder itself and
// a .png are refused too.
TEST_F(SavedataTest, RecordsWithForeignRoomsOrWrongTypesAreRefused) {
    struct Case {
        const char* key;
        eng::Value value;
        bool in_record;
    };
    const Case cases[] = {
        {"current_room_path", "/etc/passwd", true},
        {"current_room_path", "res://../outside", true},
        {"current_room_path", "stages/../src/ui/button", true},
        {"current_room_path", "user://saves/vask-0.quenvarsave", true},
        {"current_room_path", "res://src/screens/title", true},
        {"current_room_path", "res://stages/vask", true},
        {"current_room_path", "res://stages/vask/rooms/room.png", true},
        {"current_room_path", "http://example.org/room", true},
        {"last_save_room_used", "../stages/vask/r01", true},
        {"lvl", "9", true},
        {"flags", eng::Array{1, 2}, true},
        {"quick_save", 0, false},
        {"stage_name", eng::Array(), false},
        {"game_data", "record", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + std::string(" = ") + c.value.to_string());
        write_bytes(os_file(0, "vask"), content_with(c.key, c.value, c.in_record));
        data().set("lvl", 2);
        EXPECT_EQ(saves->load_game(0, "vask"), Error::ERR_INVALID_PARAMETER);
        EXPECT_EQ(data().get("lvl").to_int(), 2);
        // The same record by way of a restore into slot 1 meets the same refusal, creates no file
        // and leaves the live level at 2. Top-level keys are left out because a restore takes just
        // the record.
        if (c.in_record) {
            eng::Dictionary record = vars->game_data.duplicate(true);
            record.set(c.key, c.value);
            EXPECT_EQ(saves->replace_gamedata_to_savefile(record, 1, "vask"), Error::ERR_INVALID_PARAMETER);
            EXPECT_FALSE(saves->game_exists(1, "vask"));
            EXPECT_EQ(data().get("lvl").to_int(), 2);
        }
    }
    // A missing key is refused as well.
    eng::Dictionary content = saves->serialize_data(false);
    // One absent key refuses the entire file; it is not filled in with a default.
    content.erase("thermal_bar_type");
    write_bytes(os_file(0, "vask"), eng::encode_value(content));
    EXPECT_EQ(saves->load_game(0, "vask"), Error::ERR_INVALID_PARAMETER);
}

// A crafted save: play time far past anything playable, and negative money. It still loads, with
// those numbers held to their ranges and everything else as stored.
TEST_F(SavedataTest, NumbersOutOfRangeAreHeldWhenASaveOrACloudRecordComesIn) {
    data().set("lvl", 6);
    data().set("save_name", "ANA");
    eng::Dictionary content = saves->serialize_data(false);
    eng::Dictionary record = vars->game_data.duplicate(true);
    record.set("millis_elapsed", 1e20);
    record.set("player_money", -500);
    content.set("game_data", record);
    write_bytes(os_file(0, "vask"), eng::encode_value(content));

    // The resume holds the play time to the same maximum before any load has taken place.
    const eng::Dictionary resume = saves->get_game_resume(0, "vask");
    EXPECT_DOUBLE_EQ(resume.get("millis_elapsed").to_real(), Stopwatch::MAX_SECONDS);
    // Level 6 and the name ANA were set in the live record above; after the reset they can come
    // back from the file alone.
    vars->reset_data();
    eng::LogCapture log;
    ASSERT_EQ(saves->load_game(0, "vask"), Error::OK);
    EXPECT_DOUBLE_EQ(data().get("millis_elapsed").to_real(), Stopwatch::MAX_SECONDS);
    EXPECT_EQ(data().get("player_money"), eng::Value(0));
    EXPECT_EQ(data().get("lvl"), eng::Value(6));
    EXPECT_EQ(data().get("save_name"), eng::Value("ANA"));
    EXPECT_TRUE(log.contains("game_data.millis_elapsed: "));
    EXPECT_TRUE(log.contains("game_data.player_money: "));

    // A cloud snapshot comes back through JSON and the repair, then the same check.
    record.set("exp", -3.0);
    record.set("player_hp_now", 1e9);
    record.set("current_room_path", "stages/vask/./r07");
    ASSERT_EQ(saves->replace_gamedata_to_savefile(VarsGlobal::get_dict_parsed_fixed(record), 1, "vask"), Error::OK);
    const eng::Dictionary stored1 = stored_record(1);
    EXPECT_EQ(stored1.get("exp"), eng::Value(0));
    EXPECT_EQ(stored1.get("player_hp_now"), eng::Value(999'999));
    EXPECT_DOUBLE_EQ(stored1.get("millis_elapsed").to_real(), Stopwatch::MAX_SECONDS);
    EXPECT_EQ(stored1.get("current_room_path"), eng::Value("res://stages/vask/r07"));
    EXPECT_EQ(stored1.get("lvl"), eng::Value(6));
}

TEST_F(SavedataTest, RoomPathsUnderStagesLoadNormalised) {
    write_bytes(os_file(0, "vask"), content_with("current_room_path", "stages/vask/./rooms//r01"));
    ASSERT_EQ(saves->load_game(0, "vask"), Error::OK);
    EXPECT_EQ(data().get("current_room_path").to_string(), "res://stages/vask/rooms/r01");
    write_bytes(os_file(0, "vask"), content_with("last_save_room_used", "res://stages/vask/r02.scene.json"));
    EXPECT_EQ(saves->load_game(0, "vask"), Error::OK);
}

TEST_F(SavedataTest, LoadSetsTheCharacterAndKeepsTheRecordOnAMissingFile) {
    data().set("character", "smol_voduvez");
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    vars->reset_data();
    // Differs from the character in the file, so that the failed load and the good one leave
    // different values.
    vars->current_player_char = "voduvez";
    EXPECT_EQ(saves->load_game(1, "vask"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(vars->current_player_char, "voduvez");
    ASSERT_EQ(saves->load_game(0, "vask"), Error::OK);
    EXPECT_EQ(vars->current_player_char, "smol_voduvez");
}

TEST_F(SavedataTest, DeleteRemovesOnlyThatFile) {
    EXPECT_EQ(saves->delete_game(0, "vask"), Error::ERR_FILE_NOT_FOUND);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA", true), Error::OK);
    EXPECT_EQ(saves->delete_game(0, "vask", true), Error::OK);
    EXPECT_FALSE(saves->game_exists(0, "vask", true));
    EXPECT_TRUE(saves->game_exists(0, "vask"));
}

TEST_F(SavedataTest, DeathsCountInTheFileAndTheRecord) {
    saves->increase_death_counter();
    EXPECT_EQ(data().get("total_deaths").to_int(), 1);
    EXPECT_FALSE(saves->game_exists(0, "vask")) << "no save is made for a death";

    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    data().set("lvl", 8); // not saved: the patch must not write the live record
    saves->increase_death_counter();
    saves->increase_death_counter();
    // 1 before the save and 2 after it make 3. The file took over the first count when it was
    // saved and the other two as patches.
    EXPECT_EQ(data().get("total_deaths").to_int(), 3);
    EXPECT_EQ(stored_record().get("total_deaths").to_int(), 3);
    EXPECT_EQ(stored_record().get("lvl").to_int(), 1);
}

TEST_F(SavedataTest, FlagsArePatchedIntoTheStoredSave) {
    // Without a file to patch, the flag still goes into the live record; this differs from a
    // damaged file, where the flag is left out.
    saves->update_flag_game("gate_open");
    EXPECT_TRUE(vars->has_flag("gate_open"));
    EXPECT_FALSE(saves->game_exists(0, "vask"));

    vars->reset_data();
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    saves->update_flag_game("bridge_down");
    // The second call must add nothing: flags holds the name once.
    saves->update_flag_game("bridge_down");
    EXPECT_TRUE(vars->has_flag("bridge_down"));
    EXPECT_EQ(stored_record().get("flags").to_array().raw(), (eng::Array{"bridge_down"}).raw());
}

TEST_F(SavedataTest, ResumeNamesTheAreaByTranslationOrByItsKey) {
    data().set("current_area_title", "AREA_OLD_TOWN");
    data().set("visited_rooms", eng::Array{"r01", "r02"});
    data().set("visited_tiles", eng::Array{eng::Array{0, 0}, eng::Array{1, 0}, eng::Array{2, 0}});
    data().set("millis_elapsed", 61.5);
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), Error::OK);
    EXPECT_TRUE(saves->get_game_resume(1, "vask").empty());

    const eng::Dictionary resume = saves->get_game_resume(0, "vask");
    EXPECT_EQ(resume.get("save_name").to_string(), "ANA");
    // No translation is loaded yet, so the key itself is made readable: AREA_OLD_TOWN turns into
    // Area Old Town.
    EXPECT_EQ(resume.get("scenario_name").to_string(), "Area Old Town");
    EXPECT_DOUBLE_EQ(resume.get("millis_elapsed").to_real(), 61.5);
    EXPECT_EQ(resume.get("total_visited_rooms").to_int(), 2);
    EXPECT_EQ(resume.get("total_visited_tiles").to_int(), 3);

    eng::TranslationServer& ts = eng::TranslationServer::get();
    ASSERT_EQ(ts.load_csv("keys,en\nAREA_OLD_TOWN,Old Vask\n", "resume test"), Error::OK);
    ts.set_locale("en");
    EXPECT_EQ(saves->get_game_resume(0, "vask").get("scenario_name").to_string(), "Old Vask");
    // The server is shared by the process; a leftover translation would change what other tests
    // read.
    ts.clear();
}

TEST_F(SavedataTest, ACloudRestoreBecomesTheNormalSave) {
    eng::Dictionary record = VarsGlobal::default_game_data();
    record.set("lvl", 12.0); // what JSON gives back
    record.set("save_name", "CLOUD");
    record.set("current_room_path", "res://stages/vask/rooms/r05");
    // 12.0 is a real where the level has to be an integer, so the type check refuses it; the
    // repair makes it 12.
    EXPECT_EQ(saves->replace_gamedata_to_savefile(record, 2, "vask"), Error::ERR_INVALID_PARAMETER)
        << "an unrepaired snapshot is refused";
    EXPECT_FALSE(saves->game_exists(2, "vask"));
    ASSERT_EQ(saves->replace_gamedata_to_savefile(VarsGlobal::get_dict_parsed_fixed(record), 2, "vask"), Error::OK);
    EXPECT_EQ(data().get("save_name").to_string(), "CLOUD");
    EXPECT_EQ(stored_record(2).get("lvl").to_int(), 12);
    EXPECT_EQ(stored(2).get("stage_name").to_string(), "vask");
}

// Saves on players' disks are compared by their bytes (cloud conflicts, support), so the same
// record must always give the same file: the record's own keys in their order with the play
// time and name changed in place, and the two added at the end when the record lacks them.
// Each case is pinned by the file's length and its CRC-32.
TEST_F(SavedataTest, TheSameRecordGivesTheSameBytes) {
    // The version status is part of the file, so these tags are switched off to keep the bytes the
    // same on each kind of build.
    test::FeatureTags stable({}, {"early", "beta", "debug"});
    struct Case {
        const char* name;
        bool quick;
        bool bare_record; // without millis_elapsed and save_name
        size_t size;
        uint32_t crc;
    };
    const Case cases[] = {
        {"normal save", false, false, 3164, 0x7381D97Fu},
        {"quick save", true, false, 3164, 0xBF18C177u},
        {"record without the two keys", false, true, 3164, 0x534092EBu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vars->reset_data();
        eng::Array tiles, flags;
        for (int i = 0; i < 40; ++i) tiles.push_back(eng::Array{i % 7, i / 7});
        for (int i = 0; i < 12; ++i) flags.push_back(eng::cat("flag_", i));
        data().set("visited_tiles", tiles);
        data().set("flags", flags);
        data().set("enemies_deaths", eng::Dictionary{{"bat", 3}, {"knight", 1}});
        data().set("current_room_path", "res://stages/vask/rooms/r07");
        data().set("millis_elapsed", 1000.25);
        if (c.bare_record) {
            data().erase("millis_elapsed");
            data().erase("save_name");
        }
        watch->start();
        watch->millis_elapsed = 12.5;
        ASSERT_EQ(saves->save_game(1, "vask", "ANA", c.quick), Error::OK);
        const std::vector<uint8_t> bytes = read_bytes(os_file(1, "vask", c.quick));
        // The length is the same in all three cases, so the CRC is what tells them apart:
        // quick_save differs in one, the order of the keys in another.
        EXPECT_EQ(bytes.size(), c.size);
        EXPECT_EQ(eng::crc32(bytes), c.crc);
        watch->pause();
    }
}

// The restored slot must not offer the replaced play-through's quick save; a record of another
// stage's rooms writes nothing at all; a save name that reads like a number or a boolean stays
// the text the player typed.
TEST_F(SavedataTest, ARestoreTakesTheQuickSaveAlongAndOnlyTakesRoomsOfItsStage) {
    ASSERT_EQ(saves->save_game(1, "vask", "OLD"), Error::OK);
    ASSERT_EQ(saves->save_game(1, "vask", "OLD", true), Error::OK);
    ASSERT_EQ(saves->save_game(2, "vask", "KEEP", true), Error::OK);

    // A default record apart from its room, which belongs to dev_room; slot 1, its quick save and
    // the live name must all stay as they are.
    eng::Dictionary hostile = VarsGlobal::default_game_data();
    hostile.set("current_room_path", "res://stages/dev_room/test");
    data().set("save_name", "LIVE");
    EXPECT_EQ(saves->replace_gamedata_to_savefile(hostile, 1, "vask"), Error::ERR_INVALID_PARAMETER);
    EXPECT_EQ(stored_record(1).get("save_name").to_string(), "OLD");
    EXPECT_TRUE(saves->game_exists(1, "vask", true)) << "a refused restore changes nothing";
    EXPECT_EQ(data().get("save_name").to_string(), "LIVE");

    for (const char* name : {"1234", "True"}) {
        SCOPED_TRACE(name);
        // The restore in the previous round deleted this quick save, so it is made again.
        ASSERT_EQ(saves->save_game(1, "vask", "OLD", true), Error::OK);
        eng::Dictionary record = VarsGlobal::default_game_data();
        record.set("save_name", name);
        record.set("current_room_path", "res://stages/vask/ruins/ruins_entrance");
        const eng::Dictionary repaired = VarsGlobal::get_dict_parsed_fixed(eng::Dictionary(record));
        ASSERT_EQ(saves->replace_gamedata_to_savefile(repaired, 1, "vask"), Error::OK);
        // Compares with a text value: a repair that turned 1234 into a number or True into a
        // boolean would fail here.
        EXPECT_EQ(stored_record(1).get("save_name"), eng::Value(name));
        EXPECT_EQ(data().get("save_name"), eng::Value(name));
        EXPECT_FALSE(saves->game_exists(1, "vask", true));
        EXPECT_TRUE(saves->game_exists(2, "vask", true)) << "another slot's quick save stays";
    }
}

class SavedataCloudTest : public SavedataTest {
protected:
    void SetUp() override {
        // Signed in before the base SetUp, so the autoloads start with the cloud ready.
        fakes->cloud().sign_in = eng::SignInState::SIGNED_IN;
        SavedataTest::SetUp();
    }
    // Gone before the base class counts what outlived the tree.
    void TearDown() override {
        fakes.reset();
        SavedataTest::TearDown();
    }
    // An optional, built in place with the fixture and thus before SetUp runs, so that TearDown
    // can destroy the fakes early.
    std::optional<eng::test::ScopedPlatformFakes> fakes{std::in_place};
};

TEST_F(SavedataCloudTest, NormalSavesAreMirroredAsSnapshots) {
    ASSERT_TRUE(saves->snapshots_enabled());
    data().set("current_area_title", "AREA_OLD_TOWN");
    data().set("millis_elapsed", 3723.456);
    // The quick save goes first and then a normal one whose last argument turns the mirroring off;
    // neither may reach the cloud.
    ASSERT_EQ(saves->save_game(1, "vask", "ANA", true), Error::OK);
    ASSERT_EQ(saves->save_game(1, "vask", "ANA", false, false), Error::OK);
    EXPECT_TRUE(fakes->cloud().snapshots.empty()) << "quick saves and saves that opt out stay local";

    ASSERT_EQ(saves->save_game(1, "vask", "ANA"), Error::OK);
    ASSERT_EQ(fakes->cloud().snapshots.count("vask_1"), 1u);
    const auto& [meta, content] = fakes->cloud().snapshots.at("vask_1");
    EXPECT_EQ(meta.description, "ANA AREA_OLD_TOWN 0.00% ");
    // millis_elapsed is in seconds despite its name: 3723.456 times 1000 gives 3723456.
    EXPECT_EQ(meta.played_time_msec, 3723456);
    EXPECT_EQ(meta.progress, 0);
    EXPECT_NE(content.find("\"save_name\""), std::string::npos);

    fakes->cloud().sign_in = eng::SignInState::SIGNED_OUT;
    // The sign-out is delivered as a queued result; it reaches the game when the callbacks run.
    fakes->cloud().pending.push("sign_in_result", eng::Array{false});
    fakes->cloud().run_callbacks();
    EXPECT_FALSE(saves->snapshots_enabled());
}

} // namespace
} // namespace qv
