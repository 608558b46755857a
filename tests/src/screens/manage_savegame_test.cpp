// The save slots: loads (the quick save offered once), a new play-through with its name and
// difficulty that writes nothing, the "ach22" lock, erasing, the notices of failed loads, a
// stage that cannot start, and the cloud restore on the fake services, hostile snapshots
// included.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/scene/particles.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/screens/manage_savegame.hpp"
#include "src/ui_elements/button_savegame.hpp"
#include "src/ui_elements/custom_spin_box.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

// Saves written by write_save() resume here and a new play-through of "vask" starts here, so both
// ways into the game are checked against one path.
constexpr const char* ROOM = "res://stages/vask/ruins/ruins_entrance";
constexpr const char* SCREEN = "src/screens/manage_savegame";

// Shared by the local and the cloud tests. A test writes its saves first, then stores the result
// of open_screen() in `screen`, which node(), press(), shown(), key() and result() all read; none
// of them works before that.
class ManageSavegameTest : public test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        begin({"pc"}, {"debug"});
        // Fetched once, after begin(). A test that calls begin_again() later keeps this same
        // pointer.
        saves = Savedata::singleton();
    }
    // A save of the live record in a slot, resuming in the first room.
    void write_save(int64_t slot, const std::string& name, bool quick = false, int64_t level = 1) {
        // The live record serves as scratch space: the fields are set in it, save_game() writes
        // it, and reset_data() clears it, so a level seen later must have come from the file.
        // Other fields a test wants in the save have to be set before this call. A failed save
        // returns from this helper alone, and the test goes on.
        vars()->game_data.set("current_room_path", ROOM);
        vars()->game_data.set("lvl", level);
        ASSERT_EQ(saves->save_game(slot, "vask", name, quick), eng::Error::OK);
        vars()->reset_data();
    }
    // Gives the path on disk, so that tests can plant, copy or remove save files without going
    // through Savedata.
    std::string os_file(int64_t slot, bool quick = false) const {
        std::string out;
        EXPECT_TRUE(eng::globalize_path(Savedata::save_path(slot, "vask", quick), out));
        return out;
    }
    ManageSavegame* open_screen() { return open<ManageSavegame>(SCREEN); }
    template <class T = eng::Button>
    T* node(const std::string& path) const {
        // The failure is recorded with EXPECT because gtest's fatal ASSERT needs a function that
        // returns void. The null is still handed back to the caller.
        auto* n = screen->get_node_as<T>(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    void press(const std::string& path) {
        // Emits the signal itself, with no click and no need of focus, then lets the screen react
        // before the caller looks at it.
        node<eng::BaseButton>(path)->emit_signal("pressed");
        settle();
    }
    bool shown(const std::string& path) const { return node<eng::CanvasItem>(path)->is_visible(); }
    eng::Carousel* carousel() const { return node<eng::Carousel>("PopupDifficulty/CarouselMenu"); }
    eng::Button* diff_button() const { return node<eng::Button>("PopupDifficulty/BtnDiffSelected"); }
    // The key of the on-screen keyboard that types `letter`.
    eng::Button* key(const std::string& letter) const {
        // Goes by the text on the key, skipping children that are not buttons; the first match is
        // taken.
        for (eng::Node* n : screen->get_node_or_null("PopupKeyboard/KeyboardGridContainer")->get_children())
            if (auto* b = dynamic_cast<eng::Button*>(n); b && b->get_text() == letter) return b;
        ADD_FAILURE() << "no key " << letter;
        return nullptr;
    }
    // From an empty slot to the difficulty pop-up, with `name` typed.
    void up_to_difficulty(int64_t slot, const std::string& name) {
        // The slot has to be empty, since pressing a filled one loads it. The name is typed one
        // char at a time, so it must be plain ASCII: a two-byte letter would be split into halves
        // that match no key. An empty name types nothing and still gets through.
        press(eng::cat("BtnSave", slot));
        ASSERT_TRUE(shown("PopupKeyboard"));
        for (char c : name) key(std::string(1, c))->emit_signal("pressed");
        inject_tap("ui_start");
        settle();
        ASSERT_TRUE(shown("PopupDifficulty"));
    }
    // Steps until the screen's timer and the scene changer are done.
    void arrive() {
        tree->step_seconds(1.2);
        let_changes_finish();
    }
    std::string result(const char* path) const { return node<eng::Label>(path)->get_text(); }

    Savedata* saves = nullptr;
    ManageSavegame* screen = nullptr;
};

TEST_F(ManageSavegameTest, SlotsShowWhatTheyHold) {
    // The value counts as seconds in spite of its key: 61.5 is 1 minute, 1 second and a half, and
    // the half is shown as "5ms". It is set before write_save(), which saves the live record and
    // then clears it.
    vars()->game_data.set("millis_elapsed", 61.5);
    write_save(1, "ANA");
    screen = open_screen();
    EXPECT_TRUE(node<ButtonSavegame>("BtnSave0")->is_empty_slot());
    EXPECT_EQ(result("BtnSave0/LblName"), "New game");
    EXPECT_EQ(result("BtnSave0/LblPercent"), "0 % ");
    EXPECT_FALSE(shown("BtnSave0/LblTime"));
    EXPECT_FALSE(node<ButtonSavegame>("BtnSave1")->is_empty_slot());
    EXPECT_EQ(result("BtnSave1/LblName"), "ANA");
    EXPECT_EQ(result("BtnSave1/LblTime"), "Time: 0h 1m 1s 5ms");
    EXPECT_EQ(result("BtnSave1/LblPercent"), "0.00 % ");
    EXPECT_TRUE(node<eng::Control>("BtnSave0")->has_focus());
    EXPECT_EQ(result("LblStageTitle"), "- Vask -");
    // The erase buttons follow the slots: slot 0 was never written, so its button is off, while
    // that of slot 1 is on.
    EXPECT_TRUE(node<eng::BaseButton>("PopupDeleteData/BtnDeleteSlot0")->is_disabled());
    EXPECT_FALSE(node<eng::BaseButton>("PopupDeleteData/BtnDeleteSlot1")->is_disabled());
    EXPECT_FALSE(shown("BtnRestoreData"));
    EXPECT_EQ(Audio::singleton()->current_music(), "crimson_moon");
    // The row of prompts follows its icon, which hides itself on touch screens.
    EXPECT_TRUE(shown("HBxHelpers"));
    node<eng::CanvasItem>("HBxHelpers/HelperIconBtn")->hide();
    EXPECT_FALSE(shown("HBxHelpers"));
    node<eng::CanvasItem>("HBxHelpers/HelperIconBtn")->show();
    EXPECT_TRUE(shown("HBxHelpers"));
}

TEST_F(ManageSavegameTest, EveryLoadDeletesTheQuickSaveSoItIsOfferedOnce) {
    struct Case {
        const char* button;
        int64_t level; // of the save it loads
    };
    for (const Case& c : {Case{"BtnQuickLoad", 4}, Case{"BtnNormalLoad", 3}}) {
        SCOPED_TRACE(c.button);
        // Both saves are written anew for each row, because the load in the row before deleted the
        // quick one. Their levels differ, so 4 in the record proves that the quick save was read
        // and 3 the normal one.
        write_save(0, "ANA", false, 3);
        write_save(0, "ANA", true, 4);
        // Set after both saves were written, so it exists only in memory and neither file can
        // bring it back.
        vars()->add_flag("seen_the_gate", 1);
        screen = open_screen();
        press("BtnSave0");
        ASSERT_TRUE(shown("PopupQuicksaveExists"));
        EXPECT_TRUE(node<eng::Control>("PopupQuicksaveExists/BtnQuickLoad")->has_focus());
        press(eng::cat("PopupQuicksaveExists/", c.button));
        EXPECT_TRUE(screen->is_leaving());
        EXPECT_EQ(screen->get_destination(), ROOM);
        EXPECT_EQ(vars()->game_data.get("lvl").to_int(), c.level);
        EXPECT_TRUE(vars()->flags.empty()) << "unsaved flags go with every load";
        // Gone even when the normal save was the one chosen; the normal file stays in both cases.
        EXPECT_FALSE(saves->game_exists(0, "vask", true));
        EXPECT_TRUE(saves->game_exists(0, "vask", false));
        arrive();
        EXPECT_EQ(scene_path(), ROOM);
        // The room that was loaded is removed before the next row writes its saves and opens
        // another screen.
        tree->get_current_scene()->queue_free();
        settle();
    }
}

TEST_F(ManageSavegameTest, LoadsThatFailSayWhyAndStay) {
    write_save(0, "ANA", true);
    // The copy needs the normal file to be absent, as copy_file() fails by default on an existing
    // target. The quick save itself is removed further down, so that pressing slot 0 loads the
    // copy at once and does not offer the quick save.
    std::filesystem::copy_file(os_file(0, true), os_file(0)); // a quick save where the normal one goes
    std::ofstream(os_file(1), std::ios::binary) << "not a save at all";
    // This one is a well-formed record, encoded like a real save, but its room belongs to another
    // stage. It is written straight to the file of slot 2, so the refusal has to come from the
    // load.
    vars()->game_data.set("current_room_path", "res://stages/dev_room/test");
    const std::vector<uint8_t> foreign = eng::encode_value(saves->serialize_data(false));
    std::ofstream(os_file(2), std::ios::binary).write(reinterpret_cast<const char*>(foreign.data()), std::streamsize(foreign.size()));
    // The foreign room was set in the live record just to be serialized, and must not linger
    // there.
    vars()->reset_data();
    std::filesystem::remove(os_file(0, true));
    struct Case {
        int64_t slot;
        std::string notice;
    };
    const Case cases[] = {
        {0, "Beta/Release savefiles are incompatible."},
        {1, eng::cat("Error Loading: ", eng::error_name(eng::Error::ERR_FILE_UNRECOGNIZED))},
        {2, eng::cat("Error Loading: ", eng::error_name(eng::Error::ERR_INVALID_PARAMETER))},
    };
    // One screen serves all three rows, which works because a failed load leaves it open with its
    // slots still usable.
    screen = open_screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        press(eng::cat("BtnSave", c.slot));
        EXPECT_EQ(toast(), c.notice);
        EXPECT_FALSE(screen->is_leaving());
    }
}

TEST_F(ManageSavegameTest, TheNameTakesThirteenCharactersHoweverManyBytesEach) {
    screen = open_screen();
    press("BtnSave1");
    EXPECT_EQ(vars()->selected_slot, 1);
    EXPECT_TRUE(shown("PopupKeyboard"));
    EXPECT_EQ(screen->get_typed_name(), "");
    inject_tap("ui_cancel");
    settle();
    EXPECT_EQ(screen->get_typed_name(), "") << "erasing nothing does nothing";
    // The sound is played even though there was no letter to take.
    EXPECT_EQ(sounds("ui_erase"), 1u);
    // Fourteen presses are one more than fits: 13 letters of two bytes make 26 bytes, while the
    // key sound is counted for the refused press too.
    for (int i = 0; i < 14; ++i) key("\u00d1")->emit_signal("pressed");
    EXPECT_EQ(screen->get_typed_name().size(), 26u) << "13 two-byte letters";
    EXPECT_EQ(sounds("ui_put_object"), 14u);
    inject_tap("ui_cancel");
    settle();
    EXPECT_EQ(screen->get_typed_name().size(), 24u) << "one letter goes, not one byte";
    // After the erasure 12 letters are left, so A becomes the thirteenth and B is dropped.
    key("A")->emit_signal("pressed");
    key("B")->emit_signal("pressed");
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "\u00d1";
    EXPECT_EQ(screen->get_typed_name(), twelve + "A");
    inject_tap("ui_select");
    settle();
    EXPECT_FALSE(shown("PopupKeyboard"));
    // Closing the keyboard gives the focus back to the slot that opened it, here slot 1.
    EXPECT_TRUE(node<eng::Control>("BtnSave1")->has_focus());
}

TEST_F(ManageSavegameTest, ANewPlayThroughStartsInTheStageRoomAndWritesNothing) {
    // A flag from earlier play, which the new play-through has to clear.
    vars()->add_flag("left_over", 1);
    screen = open_screen();
    // No name is typed, so the screen falls back on its own "VODUVEZ", checked below both on the
    // screen and in the record.
    up_to_difficulty(2, "");
    EXPECT_EQ(result("PopupDifficulty/LblDiffDesc"),
              "\u00ab For the story: enemies strike softly and fall sooner \u00bb");
    inject_tap("ui_accept");
    settle();
    EXPECT_TRUE(screen->is_leaving());
    EXPECT_FALSE(shown("PopupDifficulty"));
    EXPECT_FALSE(shown("PopupKeyboard"));
    EXPECT_EQ(screen->get_typed_name(), "VODUVEZ");
    const eng::Dictionary& record = vars()->game_data;
    EXPECT_EQ(record.get("save_name").to_string(), "VODUVEZ");
    // No step was taken in the carousel, so the first difficulty, 0, is chosen, and with it an
    // enemy damage multiplier of 0.5.
    EXPECT_EQ(record.get("difficulty_base").to_int(), 0);
    EXPECT_DOUBLE_EQ(record.get("enemy_damage_multiplier").to_real(), 0.5);
    EXPECT_TRUE(vars()->flags.empty());
    EXPECT_EQ(vars()->selected_slot, 2);
    EXPECT_TRUE(Stopwatch::singleton()->is_active);
    EXPECT_EQ(sounds("cinematic_hit"), 1u);
    arrive();
    EXPECT_EQ(scene_path(), ROOM);
    // Checked after the room has been reached: slot 2 is selected in memory, yet no slot has a
    // file.
    for (int64_t slot = 0; slot < Savedata::SLOT_COUNT; ++slot) EXPECT_FALSE(saves->game_exists(slot, "vask"));
}

// The first play-through made with a settings file sets the two assists by its difficulty; the
// ones after leave them as the player set them.
TEST_F(ManageSavegameTest, OnlyTheFirstPlayThroughSetsTheAssists) {
    struct Case {
        int steps_right;
        bool first;
        bool assists;
    };
    // On a first play-through difficulty 0 turns the assists off and 1 turns them on. The later
    // rows start with the opposite values: with 0 the player has them on, with 1 off. If the
    // difficulty were applied again, both rows would fail.
    const Case cases[] = {{0, true, false}, {1, true, true}, {0, false, true}, {1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.steps_right << (c.first ? " first" : " later"));
        // Every row leaves "firsttime_created_savegame" set, so a row that is to be the first
        // needs settings that have not seen one.
        begin_again({"pc"}, {"debug"});
        if (!c.first) {
            config->set_value("misc", "firsttime_created_savegame", true);
            config->set_value("difficulty", "dynamic_knockback", c.assists);
            config->set_value("difficulty", "desperation_attack", c.assists);
        }
        screen = open_screen();
        up_to_difficulty(0, "EVA");
        // The carousel starts at 0, so the number of steps is also the difficulty expected in the
        // record.
        for (int i = 0; i < c.steps_right; ++i) press("PopupDifficulty/BtnDiffR");
        inject_tap("ui_accept");
        settle();
        EXPECT_EQ(vars()->game_data.get("difficulty_base").to_int(), c.steps_right);
        EXPECT_TRUE(config->get_value("misc", "firsttime_created_savegame").to_bool());
        EXPECT_EQ(config->get_value("difficulty", "dynamic_knockback").to_bool(), c.assists);
        EXPECT_EQ(config->get_value("difficulty", "desperation_attack").to_bool(), c.assists);
        let_changes_finish();
    }
}

TEST_F(ManageSavegameTest, TheHardestDifficultyWaitsForAch22) {
    screen = open_screen();
    up_to_difficulty(0, "EVA");
    // Looked up again at each call, in the carousel's item 2, the third and hardest. The cast
    // gives null if the node is missing or of another type.
    auto particles = [&] {
        return dynamic_cast<eng::CPUParticles2D*>(carousel()->get_item(2)->get_node_or_null("Particles"));
    };
    press("PopupDifficulty/BtnDiffR");
    press("PopupDifficulty/BtnDiffR");
    EXPECT_EQ(carousel()->get_selected_index(), 2);
    EXPECT_TRUE(diff_button()->is_disabled());
    EXPECT_EQ(diff_button()->get_text(), "Locked");
    EXPECT_TRUE(particles()->is_visible());
    EXPECT_TRUE(particles()->is_emitting());
    // Accepting by action while the button is locked must be turned down with a sound, and the
    // screen must stay.
    inject_tap("ui_accept");
    settle();
    EXPECT_EQ(sounds("ui_incorrect"), 1u);
    EXPECT_FALSE(screen->is_leaving());
    // One step back lifts the lock and stops the particles, which shows that both are worked out
    // again whenever the selection moves.
    inject_tap("ui_left");
    settle();
    EXPECT_EQ(carousel()->get_selected_index(), 1);
    EXPECT_FALSE(diff_button()->is_disabled());
    EXPECT_EQ(diff_button()->get_text(), "Accept");
    EXPECT_FALSE(particles()->is_visible());
    EXPECT_FALSE(particles()->is_emitting());
    // Two steps right and one left make three moves, and at least that many sounds; the exact
    // number is left open.
    EXPECT_GE(sounds("ui_big_btn_focused"), 3u);

    // The achievement arrives while the pop-up is open and difficulty 1 is selected. Stepping
    // right to 2 again is enough to find it unlocked, with no need to reopen the screen.
    Achievments::singleton()->obtain_ach("ach22");
    press("PopupDifficulty/BtnDiffR");
    EXPECT_FALSE(diff_button()->is_disabled());
    press("PopupDifficulty/BtnDiffSelected");
    EXPECT_TRUE(screen->is_leaving());
    EXPECT_EQ(vars()->game_data.get("difficulty_base").to_int(), 2);
}

TEST_F(ManageSavegameTest, ErasingASlotTakesItsQuickSaveAndReloadsTheScreen) {
    write_save(2, "ANA");
    write_save(2, "ANA", true);
    write_save(0, "KEEP");
    screen = open_screen();
    press("BtnDeleteSaveData");
    EXPECT_TRUE(shown("PopupDeleteData"));
    EXPECT_TRUE(node<eng::Control>("PopupDeleteData/BtnReturnFromDeleteMenu")->has_focus());
    EXPECT_TRUE(node<eng::BaseButton>("PopupDeleteData/BtnDeleteSlot1")->is_disabled());
    // Erasing replaces the screen, and a raw pointer could not tell that. The reference turns
    // invalid when the old screen is freed; `screen` must not be used after that.
    eng::ObjectRef<ManageSavegame> old(screen);
    press("PopupDeleteData/BtnDeleteSlot2");
    EXPECT_FALSE(saves->game_exists(2, "vask"));
    EXPECT_FALSE(saves->game_exists(2, "vask", true));
    EXPECT_TRUE(saves->game_exists(0, "vask"));
    // Slots count from 0 in code and from 1 for the player, so slot 2 is announced as 3.
    EXPECT_EQ(toast(), "Data erased (slot: 3)");
    settle();
    EXPECT_FALSE(old.is_valid());
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene) << "reloaded directly, without the fade";
    // The new screen is taken from the tree and asked directly, since node() and shown() would go
    // through the old pointer.
    auto* again = dynamic_cast<ManageSavegame*>(tree->get_current_scene());
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->get_node_as<ButtonSavegame>("BtnSave2")->is_empty_slot());
}

TEST_F(ManageSavegameTest, AStageThatCannotStartBlocksNewPlayThroughsQuietly) {
    // read_stage() is called on the class, so these checks need no screen.
    EXPECT_EQ(ManageSavegame::read_stage("vask").start_room, ROOM);
    EXPECT_EQ(ManageSavegame::read_stage("vask").title, "STAGE_VASK_TITLE");
    // An unknown stage, a name that climbs out of the folder with "..", and an empty name must all
    // come back as not readable.
    for (const char* stage : {"nowhere", "../vask", ""}) EXPECT_FALSE(ManageSavegame::read_stage(stage).readable) << stage;
    vars()->selected_stage = "nowhere";
    screen = open_screen();
    EXPECT_FALSE(shown("LblStageTitle"));
    // The keyboard and the difficulty pop-up open as usual for such a stage; the refusal comes
    // only when the difficulty is accepted, and then just the pop-up closes.
    up_to_difficulty(0, "EVA");
    inject_tap("ui_accept");
    settle();
    EXPECT_FALSE(screen->is_leaving());
    EXPECT_FALSE(shown("PopupDifficulty"));
    EXPECT_TRUE(shown("PopupKeyboard")) << "the name stays for another try";
    EXPECT_FALSE(Stopwatch::singleton()->is_active);
}

TEST_F(ManageSavegameTest, BackToTheMenu) {
    screen = open_screen();
    press("BtnReturn");
    EXPECT_EQ(sounds("ui_cancel"), 1u);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/main_menu");
}

// Adds a fake cloud that is running and signed in before the screen opens. A restore test first
// calls offer(), then open_signed_in(), and after asking for a snapshot calls answer() to have it
// delivered.
class ManageSavegameCloudTest : public ManageSavegameTest {
protected:
    void SetUp() override {
        ManageSavegameTest::SetUp();
        fakes->cloud().running = true;
        fakes->cloud().sign_in = eng::SignInState::SIGNED_IN;
    }
    void offer(const std::string& content, const std::string& description = "EVA Ruins 3.00% ") {
        eng::SnapshotMetadata meta;
        meta.name = "picked";
        meta.description = description;
        meta.device_name = "Phone";
        // The same entry is overwritten on each call, so there is one snapshot at a time, and the
        // fake picker is set to choose it.
        fakes->cloud().snapshots["picked"] = {meta, content};
        fakes->cloud().saved_games_choice = "picked";
    }
    void answer() {
        // Replies from the fake services arrive when the callbacks are run here and not before,
        // which lets a test look at the screen while it still waits.
        eng::run_platform_callbacks();
        settle();
    }
    ManageSavegame* open_signed_in() {
        screen = open_screen();
        // The sign-in reply has to be delivered too before a test looks for the restore button.
        answer();
        return screen;
    }
    static std::string record_json(const std::string& save_name, const std::string& room) {
        // The parts are joined without escaping, so a name or room with a quote or a backslash
        // would break the JSON. Numbers are written as reals, such as 12.0, and the inventory key
        // as text.
        return eng::cat(R"({"save_name": ")", save_name, R"(", "lvl": 12.0, "current_room_path": ")", room,
                        R"(", "flags": ["gate"], "player_inventory": {"3": 2.0}})");
    }
};

TEST_F(ManageSavegameCloudTest, TheDeveloperStageNeverOffersARestore) {
    vars()->selected_stage = "dev_room";
    open_signed_in();
    EXPECT_FALSE(shown("BtnRestoreData"));
    // The counterpart to the first half: with the same signed-in cloud, another stage does show
    // the button, so it was the stage that hid it.
    vars()->selected_stage = "vask";
    open_signed_in();
    EXPECT_TRUE(shown("BtnRestoreData"));
}

TEST_F(ManageSavegameCloudTest, HostileSnapshotsAreRefusedInRed) {
    struct Case {
        const char* what;
        std::string content;
        std::string shows;
    };
    // The rows get further in one after another: no content, text that does not parse, JSON that
    // is no record, a record with a wrong type, and last two records that differ from a good one
    // only in a room outside the selected stage.
    const Case cases[] = {
        {"an empty snapshot", "", "This save holds no data."},
        {"not JSON", "{\"lvl\": ", eng::cat("ERROR: ", eng::error_name(eng::Error::ERR_PARSE_ERROR))},
        {"not a record", "[1, 2, 3]", eng::cat("ERROR: ", eng::error_name(eng::Error::ERR_INVALID_DATA))},
        {"a mistyped record", R"({"lvl": "nine"})", eng::cat("ERROR: ", eng::error_name(eng::Error::ERR_INVALID_PARAMETER))},
        {"another stage's room", record_json("EVA", "res://stages/dev_room/test"), eng::cat("ERROR: ", eng::error_name(eng::Error::ERR_INVALID_PARAMETER))},
        {"a room outside the stages", record_json("EVA", "res://src/screens/title_screen"), eng::cat("ERROR: ", eng::error_name(eng::Error::ERR_INVALID_PARAMETER))},
    };
    // An old save in slot 0, the slot that the restore target points at by default, shows at the
    // end of each row that a refusal wrote nothing.
    write_save(0, "OLD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offer(c.content);
        open_signed_in();
        press("BtnRestoreData");
        ASSERT_TRUE(shown("PopupRestoreData"));
        press("PopupRestoreData/BtnSelectSnapshotPlaystore");
        // The request is still unanswered here, so the screen shows that it waits and keeps the
        // start button off.
        EXPECT_EQ(result("PopupRestoreData/HBxRestoreInfo/LblResultSavegameRestore"), "Loading...");
        EXPECT_TRUE(node<eng::BaseButton>("PopupRestoreData/BtnStartRestoreSnapshot")->is_disabled());
        answer();
        // The button comes back even after a refusal; pressing it then gives a sound and no
        // confirmation, because no record is waiting.
        EXPECT_FALSE(node<eng::BaseButton>("PopupRestoreData/BtnStartRestoreSnapshot")->is_disabled());
        auto* label = node<eng::Label>("PopupRestoreData/HBxRestoreInfo/LblResultSavegameRestore");
        EXPECT_EQ(label->get_text(), c.shows);
        EXPECT_GT(label->get_color("font_color").r, label->get_color("font_color").g) << "in red";
        EXPECT_FALSE(screen->has_waiting_record());
        // The total grows from row to row, so only the difference made by this press is compared.
        const size_t refusals = sounds("ui_incorrect");
        press("PopupRestoreData/BtnStartRestoreSnapshot");
        EXPECT_EQ(sounds("ui_incorrect"), refusals + 1);
        EXPECT_FALSE(shown("PopupRestoreDataConfirmation"));
        EXPECT_EQ(saves->get_game_resume(0, "vask").get("save_name").to_string(), "OLD");
    }
}

TEST_F(ManageSavegameCloudTest, ARestoreWritesTheSlotAndTakesItsQuickSave) {
    write_save(2, "OLD");
    write_save(2, "OLD", true);
    // A name made of digits must stay text all the way; the checks at the end compare it with the
    // string "1234" and not with a number.
    offer(record_json("1234", "res://stages/vask/ruins/ruins_entrance"));
    open_signed_in();
    press("BtnRestoreData");
    press("PopupRestoreData/BtnSelectSnapshotPlaystore");
    // Looked for before answer(), since the call is logged as soon as the picker is asked for.
    EXPECT_NE(std::find(fakes->cloud().calls.begin(), fakes->cloud().calls.end(), "show_saved_games vask no-add delete 50"),
              fakes->cloud().calls.end());
    answer();
    // The description ends in a space and the separator starts with one, hence two spaces before
    // the slash.
    EXPECT_EQ(result("PopupRestoreData/HBxRestoreInfo/LblResultSavegameRestore"), "EVA Ruins 3.00%  / Phone");
    EXPECT_TRUE(screen->has_waiting_record());
    auto* target = node<CustomSpinBox>("PopupRestoreData/SpinBoxSlotSnapshotSave");
    EXPECT_EQ(target->get_current_value(), 1);
    // The spin box needs the focus for ui_left to reach it.
    target->grab_focus();
    inject_tap("ui_left"); // wraps from 1 to 3
    settle();
    EXPECT_EQ(target->get_current_value(), 3);
    // The box counts from 1 and the slots from 0, so 3 in the box means slot 2.
    EXPECT_EQ(screen->get_restore_slot(), 2);
    press("PopupRestoreData/BtnStartRestoreSnapshot");
    ASSERT_TRUE(shown("PopupRestoreDataConfirmation"));
    EXPECT_EQ(result("PopupRestoreDataConfirmation/LblSlotNumConfirm"), "3");
    press("PopupRestoreDataConfirmation/BtnConfirmedRestoreSnapshot");
    EXPECT_TRUE(shown("PopupRestoreDataProccess"));
    EXPECT_FALSE(shown("PopupRestoreDataProccess/BtnAcceptDataRestored"));
    // The quick save is the witness: it goes when the slot is written, so finding it here means
    // the restore has not run. The step of 1.1 seconds then takes the screen past its one-second
    // wait.
    EXPECT_TRUE(saves->game_exists(2, "vask", true)) << "nothing is written before its second";
    tree->step_seconds(1.1);
    EXPECT_EQ(result("PopupRestoreDataProccess/LblFinalSnapshotRestoreResult"), "The save was restored.");
    EXPECT_TRUE(node<eng::Control>("PopupRestoreDataProccess/BtnAcceptDataRestored")->has_focus());
    EXPECT_FALSE(saves->game_exists(2, "vask", true));
    EXPECT_EQ(saves->get_game_resume(2, "vask").get("save_name"), eng::Value("1234"));
    // The restored record becomes the live one as well as the file, and its level, 12.0 in the
    // JSON, arrives as the whole number 12.
    EXPECT_EQ(vars()->game_data.get("save_name"), eng::Value("1234"));
    EXPECT_EQ(vars()->game_data.get("lvl"), eng::Value(12));
    // Accepting the result reloads the screen as erasing does, so the old one is again followed by
    // reference.
    eng::ObjectRef<ManageSavegame> old(screen);
    press("PopupRestoreDataProccess/BtnAcceptDataRestored");
    settle();
    EXPECT_FALSE(old.is_valid());
    EXPECT_NE(dynamic_cast<ManageSavegame*>(tree->get_current_scene()), nullptr);
}

} // namespace
} // namespace qv
