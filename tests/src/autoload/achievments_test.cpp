/*
 * Runs the achievements singleton against a real file in a temporary folder and checks what it
 * stores, announces and passes on to platform services. The fixture holds back the base set-up
 * until a test calls start(), so that files, fakes or a mounted source tree can be put in place
 * first. Results are then observed from outside: the list decoded from ach.data, the ids collected
 * from the achievment_obtained signal, and the calls the fakes recorded. Tests that need one more
 * start-up on the same folder add a further Achievments node to the tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/audio_stream_player.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/io/binary_value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "tests/support/fake_platform_services.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

using Args = std::span<const eng::Value>;

// A file that cannot be opened gives an empty vector, so a missing backup shows up as a mismatch
// and not as an exception.
std::vector<uint8_t> read_bytes(const std::string& os_path) {
    std::ifstream in(os_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates, so a shorter content keeps no tail of the one before. The stream closes on return,
// which puts the bytes on disk before the next start-up reads them.
void write_bytes(const std::string& os_path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(os_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

class AchievmentsTest : public test::GameStateTest {
protected:
    // Does not call the base set-up: only the folder is prepared here and ach stays null. A test
    // either calls start() or adds its own Achievments nodes to the tree.
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        eng::set_user_data_dir(dir.str());
    }
    void TearDown() override {
        eng::set_user_data_dir("");
        // Only a test that mounted the resources takes them down again, and the cache is emptied
        // while they are still mounted.
        if (mounted) {
            eng::ResourceLoader::clear_cache();
            eng::ResourceFS::shutdown();
        }
        GameStateTest::TearDown();
    }

    // Starts the singletons; a test arranges files, fakes and build tags before.
    void start() {
        GameStateTest::SetUp();
        ach = Achievments::singleton();
        ASSERT_NE(ach, nullptr);
        // Connected after the base set-up, so obtained holds only what is announced once start-up
        // is over.
        ach->connect("achievment_obtained", eng::Callable::from_function(
                                                ach, [this](Args a) -> eng::Value {
                                                    obtained.push_back(a[0].to_string());
                                                    return {};
                                                },
                                                "test"));
    }
    std::string file() const { return dir.file("ach.data"); }
    // Decodes the file afresh at each call and never asks the singleton, so it proves what is on
    // disk. The order of the list is kept, and the comparisons therefore check the order of
    // unlocking too.
    std::vector<std::string> stored() const {
        eng::Value v;
        EXPECT_EQ(eng::decode_value(read_bytes(file()), v), eng::Error::OK);
        std::vector<std::string> out;
        for (const eng::Value& id : v.to_array().raw()) out.push_back(id.to_string());
        return out;
    }
    // Builds a valid file image with the encoder that matches stored(); tests write it as it is or
    // damage it first.
    static std::vector<uint8_t> list_bytes(eng::Array ids) { return eng::encode_value(ids); }

    eng::TempDir dir{"qv_achievments_test"};
    Achievments* ach = nullptr;
    std::vector<std::string> obtained;
    bool mounted = false;
};

TEST_F(AchievmentsTest, StartMakesAnEmptyFileAndTheFullTable) {
    start();
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(ach->get_total_achievements(), 28);
    const eng::Dictionary d = ach->get_ach_data("ach14");
    EXPECT_EQ(d.get("name").to_string(), "ACH14TITLE");
    EXPECT_EQ(d.get("imgpath").to_string(), "assets/images/achievments/unk.png");
    EXPECT_EQ(d.get("imgpath_locked").to_string(), "assets/images/achievments/locked.png");
}

// Four calls leave two entries, in the order of the first unlock: the second ach3 and the unknown
// ach99 change neither the file nor the announcements.
TEST_F(AchievmentsTest, WithoutPlatformsAnUnlockIsWrittenAndAnnouncedOnce) {
    start();
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach1");
    ach->obtain_ach("ach99"); // not in the table
    EXPECT_EQ(stored(), (std::vector<std::string>{"ach3", "ach1"}));
    EXPECT_EQ(obtained, (std::vector<std::string>{"ach3", "ach1"}));
    EXPECT_TRUE(ach->is_ach_unlocked("ach3"));
    EXPECT_FALSE(ach->is_ach_unlocked("ach2"));

    // Erasing reaches the file at once: ach3, ach1 becomes ach1.
    ach->erase_ach("ach3");
    EXPECT_EQ(stored(), (std::vector<std::string>{"ach1"}));
    ach->clear_ach();
    EXPECT_TRUE(ach->get_unlocked_ach().raw().empty());
}

TEST_F(AchievmentsTest, UnlocksSurviveARestart) {
    start();
    ach->obtain_ach("ach7");
    // Taken out of the tree before it is deleted, so the tree keeps no pointer to a dead node.
    // From here on ach dangles and only the second instance may be used.
    tree.get_root()->remove_child(ach);
    delete ach;
    eng::Node* again = new Achievments();
    tree.add_autoload("Achievments2", again);
    EXPECT_TRUE(static_cast<Achievments*>(again)->is_ach_unlocked("ach7"));
}

TEST_F(AchievmentsTest, AnUnlockIsHeardOnce) {
    // The sound bank and its files come from the repository.
    const char* source = std::getenv("QV_SOURCE_DIR");
    // The environment variable wins over the built-in path. Mounting comes before start() because
    // the sound bank is read while the singletons are made.
    ASSERT_EQ(eng::ResourceFS::init(source ? source : QV_SOURCE_DIR), eng::Error::OK);
    // Set only once the mount has succeeded, so TearDown does not undo one that failed.
    mounted = true;
    start();
    eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend();
    ASSERT_NE(null, nullptr);
    // Drops whatever was started during start-up, so the count below belongs to the unlocks alone.
    null->clear_records();
    auto* player = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node("ui_achievement"));
    ASSERT_TRUE(player && player->get_stream());
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach99");
    EXPECT_EQ(null->count_starts(player->get_stream()->get_stream_path()), 1u);
}

TEST_F(AchievmentsTest, WithTheStoreRunningItHoldsTheUnlock) {
    eng::test::ScopedPlatformFakes fakes;
    // The flag tells whether the store already holds the unlock: ach3 is still open, ach4 is done.
    // Hence one call for ach3 in spite of two requests, and none for ach4.
    fakes.store().achievements = {{"ach3", false}, {"ach4", true}};
    start();
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach3");
    ach->obtain_ach("ach4");
    EXPECT_TRUE(fakes.store().achievements["ach3"]);
    EXPECT_EQ(std::count(fakes.store().calls.begin(), fakes.store().calls.end(), "set_achievement ach3"), 1);
    EXPECT_EQ(std::count(fakes.store().calls.begin(), fakes.store().calls.end(), "set_achievement ach4"), 0);
    EXPECT_TRUE(stored().empty()) << "the store's answer counts, so the file stays as it was";
    EXPECT_TRUE(obtained.empty()) << "the store shows its own notice";
    // Answered from the store, since the file holds no entry for it.
    EXPECT_TRUE(ach->is_ach_unlocked("ach4"));
}

TEST_F(AchievmentsTest, SignedInToCloudServicesEveryCallUnlocksThere) {
    eng::test::ScopedPlatformFakes fakes;
    // With the store out of the way the cloud service is the one in use. Unlike the store it is
    // called again for a repeated unlock, while the file still takes the id once.
    fakes.store().running = false;
    fakes.cloud().sign_in = eng::SignInState::SIGNED_IN;
    start();
    ach->obtain_ach("ach5");
    ach->obtain_ach("ach5");
    const auto& calls = fakes.cloud().calls;
    // The service is given its own id, cloud_ach5, and the file keeps the game's id, ach5.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "unlock_achievement cloud_ach5"), 2);
    EXPECT_EQ(stored(), (std::vector<std::string>{"ach5"}));
    EXPECT_TRUE(obtained.empty());
}

TEST_F(AchievmentsTest, PhoneAndConsoleBuildsHaveNoAch14) {
    for (auto tags : {std::pair<std::string, std::string>{"mobile", "pc"}, {"console", "mobile"}}) {
        SCOPED_TRACE(tags.first);
        // The tags must be in force before the constructor below, as the table is expected to
        // differ by build: 27 entries here against 28 in the plain one.
        test::FeatureTags build({tags.first}, {tags.second});
        eng::Node* node = new Achievments();
        tree.add_autoload(eng::cat("Achievments_", tags.first), node);
        auto* a = static_cast<Achievments*>(node);
        EXPECT_EQ(a->get_total_achievements(), 27);
        a->obtain_ach("ach14");
        EXPECT_FALSE(a->is_ach_unlocked("ach14"));
        // An id outside the table still gets a filled dictionary, with a fallback name that quotes
        // the id.
        EXPECT_EQ(a->get_ach_data("ach14").get("name").to_string(), "Achievement unknown: ach14");
        EXPECT_EQ(a->get_ach_data("ach14").get("desc").to_string(), "No description.");
    }
}

TEST_F(AchievmentsTest, ADamagedFileIsKeptAsideAndItsUnlocksKept) {
    std::vector<uint8_t> good = list_bytes(eng::Array{"ach2", "ach5"});
    std::vector<uint8_t> bad = good;
    // Flipping all eight bits makes sure the byte differs. The list itself is untouched, which is
    // why both ids can be recovered.
    bad[16] ^= 0xFF; // the checksum
    write_bytes(file(), bad);
    start();
    // The copy must equal the damaged bytes exactly, while ach.data is rewritten as a readable
    // list that later unlocks append to.
    EXPECT_EQ(read_bytes(file() + ".broken"), bad);
    EXPECT_EQ(stored(), (std::vector<std::string>{"ach2", "ach5"}));
    ach->obtain_ach("ach7");
    EXPECT_EQ(stored(), (std::vector<std::string>{"ach2", "ach5", "ach7"}));
}

// Reading a FIFO would wait for a writer for ever, and the start-up with it.
TEST_F(AchievmentsTest, AFifoOrFolderInPlaceOfTheFileIsRefusedAndLeftAlone) {
    ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0);
    start();
    EXPECT_TRUE(ach->get_unlocked_ach().empty());
    ach->obtain_ach("ach3");
    EXPECT_EQ(obtained, std::vector<std::string>{"ach3"}) << "the unlock is still announced";
    EXPECT_TRUE(std::filesystem::is_fifo(file())) << "nothing is written over what could not be read";

    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    // A new instance is needed, because the file is read at start-up and the first one has already
    // met the FIFO.
    auto* again = new Achievments();
    tree.add_autoload("Achievments_folder", again);
    again->obtain_ach("ach4");
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST_F(AchievmentsTest, DamagedFilesNeverOverwriteAnEarlierBackup) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<std::string> kept;
    };
    const std::vector<uint8_t> good = list_bytes(eng::Array{"ach1", "ach9"});
    // What is kept is each known id that can still be read, once. Cutting three bytes breaks the
    // last entry, so ach1 stays and ach9 is lost; a dictionary gives up its key; of ach4, 12, ../x
    // and ach4 only one ach4 remains. Zeros give nothing, yet a valid empty list is written.
    const std::vector<Case> cases = {
        {"zero-filled", std::vector<uint8_t>(good.size(), 0), {}},
        {"truncated", {good.begin(), good.end() - 3}, {"ach1"}},
        {"not a list", eng::encode_value(eng::Dictionary{{"ach1", true}}), {"ach1"}},
        {"foreign entries", list_bytes(eng::Array{"ach4", 12, "../x", "ach4"}), {"ach4"}},
    };
    std::vector<std::vector<uint8_t>> backups;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the repaired file the previous case left, so each pass starts from fresh damage
        // beside the older backups.
        write_bytes(file(), c.bytes);
        eng::Node* node = new Achievments();
        tree.add_autoload(eng::cat("Achievments_", backups.size()), node);
        EXPECT_EQ(stored(), c.kept);
        backups.push_back(c.bytes);
    }
    // The first backup takes the plain name and later ones a rising number: four cases give
    // .broken, .broken.1, .broken.2 and .broken.3, each with its own bytes.
    EXPECT_EQ(read_bytes(file() + ".broken"), backups[0]);
    for (size_t i = 1; i < backups.size(); ++i) EXPECT_EQ(read_bytes(eng::cat(file(), ".broken.", i)), backups[i]);
}

} // namespace
} // namespace qv
