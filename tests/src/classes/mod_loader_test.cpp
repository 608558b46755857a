// Mod packs over res:// from a fake mods folder, a fake Workshop and a main pack: which pack
// wins, what is refused, and what reaches the installed-mods list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "src/classes/mod_loader.hpp"
#include "tests/support/fake_platform_services.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/zip_writer.hpp"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

class ModLoaderTest : public test::GameStateTest {
protected:
    void SetUp() override {
        test::GameStateTest::SetUp();
        ASSERT_TRUE(dir.ok());
        // The base copy of the contested file. A test that reads back "content" knows that no pack
        // covers it.
        write_file("content/data/which.txt", "content");
        ASSERT_EQ(eng::ResourceFS::init(dir.file("content")), eng::Error::OK);
        // Resources cached by an earlier test would otherwise answer in place of this test's
        // packs.
        eng::ResourceLoader::clear_cache();
        loader.mods_folder = dir.file("documents/mods");
        loader.main_pack = dir.file("game/qn_vask.pck");
    }
    // Runs before the fixture's members are destroyed, so the file system is shut down while dir
    // is still alive. The fakes are reset by hand because they would otherwise outlast the base
    // teardown.
    void TearDown() override {
        eng::ResourceFS::shutdown();
        eng::ResourceLoader::clear_cache();
        platform.reset();
        GameStateTest::TearDown();
    }

    // The parent folders come first because an ofstream does not create them. The stream is a
    // temporary, closed at the end of its statement, so the file is complete on return; binary
    // mode keeps archive bytes unchanged.
    void write_file(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(dir.file(rel)).parent_path());
        std::ofstream(dir.file(rel), std::ios::binary) << text;
    }
    void pack(const std::string& rel, const Entries& entries) {
        std::vector<uint8_t> bytes = eng::make_zip(entries);
        write_file(rel, std::string(bytes.begin(), bytes.end()));
    }
    // The result code is dropped, so a failed read shows up as text that does not match.
    std::string read(const char* path) {
        std::string text;
        eng::ResourceFS::read_text(path, text);
        return text;
    }
    // One file that all packs contest and one named after the pack itself: the first tells who
    // wins, the second proves that a beaten pack is still mounted.
    static Entries which(const char* name) { return {{"data/which.txt", name}, {eng::cat("data/", name, ".txt"), name}}; }

    eng::TempDir dir{"qv_mod_loader"};
    // Built in place with the fixture, so the fakes exist before SetUp runs; optional so that
    // TearDown can end them early.
    std::optional<eng::test::ScopedPlatformFakes> platform{std::in_place};
    ModLoader loader;
};

TEST_F(ModLoaderTest, LaterPacksWinFolderInNameOrderThenWorkshopOverTheMainPack) {
    pack("game/qn_vask.pck", which("main"));
    // b is written before a, so the order of creation cannot pass for the order of names.
    pack("documents/mods/b.pck", which("b"));
    pack("documents/mods/a.pck", which("a"));
    pack("workshop/item7/w.pck", which("w"));
    // The fake store needs both entries: the subscription and the folder where item 7 is
    // installed.
    platform->store().subscribed = {7};
    platform->store().installed[7].folder = dir.file("workshop/item7");

    loader.load_mods();

    // The list runs from the winning pack down, the reverse of the mounting order: main, a, b, w.
    const std::vector<std::string> mounted = eng::ResourceFS::mounted_packs();
    // ASSERT, because the lines below index four entries.
    ASSERT_EQ(mounted.size(), 4u);
    EXPECT_EQ(fs::path(mounted[0]).filename(), "w.pck");
    EXPECT_EQ(fs::path(mounted[1]).filename(), "b.pck");
    EXPECT_EQ(fs::path(mounted[2]).filename(), "a.pck");
    EXPECT_EQ(fs::path(mounted[3]).filename(), "qn_vask.pck");
    EXPECT_EQ(read("data/which.txt"), "w");
    // A pack that loses which.txt still serves the files that no later pack replaces.
    for (const char* each : {"main", "a", "b", "w"}) EXPECT_EQ(read(eng::cat("data/", each, ".txt").c_str()), each);
}

TEST_F(ModLoaderTest, WorkshopFoldersWithBackSlashesAreFound) {
    pack("workshop/item7/w.pck", which("w"));
    std::string folder = dir.file("workshop/item7");
    // Flips just the last separator, which gives a mixed path ending in workshop\\item7. On
    // systems where a back slash is an ordinary name character, that folder is found only if the
    // loader converts it.
    folder[folder.rfind('/')] = '\\';
    platform->store().subscribed = {7};
    platform->store().installed[7].folder = folder;
    loader.load_mods();
    EXPECT_EQ(read("data/which.txt"), "w");
}

TEST_F(ModLoaderTest, WithoutAnyModPackNothingIsMountedNotEvenTheMainPack) {
    // The main pack is present on disk, so an empty mount list shows it was left out by choice and
    // not for want of a file.
    pack("game/qn_vask.pck", which("main"));
    write_file("documents/mods/readme.txt", "not a pack");
    platform->store().running = false;
    loader.load_mods();
    EXPECT_TRUE(eng::ResourceFS::mounted_packs().empty());
    EXPECT_EQ(read("data/which.txt"), "content");
    EXPECT_TRUE(vars->mods_installed_info.empty());
    EXPECT_TRUE(fs::is_directory(loader.mods_folder)) << "the mods folder is made when missing";
}

TEST_F(ModLoaderTest, APackThatLeadsOutOfTheModsFolderIsRefused) {
    pack("elsewhere/evil.pck", which("evil"));
    pack("documents/mods/good.pck", which("good"));
    // The link has a proper name and sits in the right folder; only resolving it reveals the
    // target outside.
    fs::create_symlink(dir.file("elsewhere/evil.pck"), dir.file("documents/mods/evil.pck"));
    // A directory with a pack's extension must not be taken for a pack either.
    fs::create_directories(dir.file("documents/mods/folder.pck"));
    eng::LogCapture log;
    loader.load_mods();
    ASSERT_EQ(loader.get_found_packs().size(), 1u);
    EXPECT_EQ(fs::path(loader.get_found_packs()[0]).filename(), "good.pck");
    for (const std::string& mounted : eng::ResourceFS::mounted_packs())
        EXPECT_EQ(mounted.find("elsewhere"), std::string::npos) << mounted;
    EXPECT_EQ(read("data/which.txt"), "good");
    EXPECT_TRUE(log.contains("leads outside the mods folder"));
}

TEST_F(ModLoaderTest, ABrokenPackIsReportedAndTheOthersStillLoad) {
    // Sorts ahead of b.pck, so a loader that stopped at its first error would never reach the good
    // pack and which.txt would still read "content".
    write_file("documents/mods/a_broken.pck", "this is not an archive");
    pack("documents/mods/b.pck", which("b"));
    eng::LogCapture log;
    loader.load_mods();
    EXPECT_TRUE(log.contains("Error loading mod file: "));
    EXPECT_TRUE(log.contains("a_broken.pck"));
    // This test writes no main pack; its absence is logged and does not hold back the mods.
    EXPECT_TRUE(log.contains("Original pck file not found."));
    EXPECT_TRUE(log.contains("Mod pck loaded: "));
    EXPECT_EQ(read("data/which.txt"), "b");
}

TEST_F(ModLoaderTest, EachModsRecordReachesTheInstalledList) {
    // The second record is well formed but of another type, so the list must hold one entry, keyed
    // by the id "lanterns".
    pack("documents/mods/a.pck",
         {{"mods/lanterns/metadata.res.json",
           R"({"format": 1, "type": "ModData", "props": {"id": "lanterns", "author": "Ilse",)"
           R"( "description": "Brighter lanterns", "version_string": "2.1"}})"},
          {"mods/odd/metadata.res.json", R"({"format": 1, "type": "Animation", "props": {}})"}});
    loader.load_mods();
    ASSERT_EQ(vars->mods_installed_info.size(), 1u);
    eng::Dictionary info = vars->mods_installed_info.get("lanterns").to_dictionary();
    EXPECT_EQ(info.get("author").to_string(), "Ilse");
    EXPECT_EQ(info.get("description").to_string(), "Brighter lanterns");
    EXPECT_EQ(info.get("version_string").to_string(), "2.1");
}

TEST_F(ModLoaderTest, OnlyDesktopBuildsOutsideTheEditorReadMods) {
    struct Case {
        // Features forced on and forced off, so the outcome does not depend on the machine that
        // runs the test.
        std::vector<std::string> present, absent;
        const char* line;
        bool folder_made;
    };
    const Case cases[] = {
        {{"mobile"}, {"pc"}, "Mod support only for PC", false},
        {{"switch", "console"}, {"pc"}, "Mod support only for PC", false},
        {{"pc", "editor"}, {}, "Mods load skipped in editor", true},
    };
    for (const Case& c : cases) {
        // Starting without the folder lets its presence afterwards show what load_mods did. For
        // the first two cases it must not appear; in the editor case the test makes it below.
        fs::remove_all(loader.mods_folder);
        pack("elsewhere/a.pck", which("a"));
        eng::OS::get().clear_feature_overrides();
        for (const std::string& t : c.present) eng::OS::get().set_feature_override(t, true);
        for (const std::string& t : c.absent) eng::OS::get().set_feature_override(t, false);
        // The editor case has a loadable pack in place, so an empty mount list means loading was
        // skipped, not that nothing was found.
        if (c.folder_made) {
            fs::create_directories(loader.mods_folder);
            fs::copy_file(dir.file("elsewhere/a.pck"), fs::path(loader.mods_folder) / "a.pck");
        }
        eng::LogCapture log;
        loader.load_mods();
        // Overrides live in the shared OS object and would leak into later tests.
        eng::OS::get().clear_feature_overrides();
        EXPECT_TRUE(log.contains(c.line)) << c.line;
        EXPECT_EQ(fs::exists(loader.mods_folder), c.folder_made) << c.line;
        EXPECT_TRUE(eng::ResourceFS::mounted_packs().empty()) << c.line;
    }
}

TEST_F(ModLoaderTest, AModsFolderThatCannotBeMadeIsReported) {
    // A plain file in the parent's place makes creation fail whatever permissions the test runs
    // with.
    write_file("documents/blocker", "a file where a folder should go");
    loader.mods_folder = dir.file("documents/blocker/mods");
    eng::LogCapture log;
    EXPECT_FALSE(loader.check_mods_folder());
    EXPECT_TRUE(log.contains("Error loading mods folder: "));
}

} // namespace
} // namespace qv
