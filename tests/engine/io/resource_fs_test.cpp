/*
 * Runs the resource file layer against a real folder on disk and real zip archives. Before each
 * fixture test a small content tree is written and made the root, packs are then mounted over it,
 * and teardown shuts the layer down. The calls are static and share one root and one mount list,
 * so a test sees what was set up last and must not leave mounts behind. Reads, lookups and
 * listings are checked against the same paths, so that they agree on what exists. The last test
 * stands apart and checks the checksum function of the zip writer.
 */
#include "engine/io/resource_fs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/zip_writer.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The parent folders come first because opening an output stream does not create them. The stream
// closes on return, so the file is complete before the next statement reads it.
void write_os_file(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Writes by length, so zero bytes inside an archive are kept.
void write_os_file(const fs::path& path, const std::vector<uint8_t>& content) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// Folds the result and the text into one string, so a single comparison covers both and a failure
// prints the error's name in angle brackets instead of an empty text.
std::string read_res(std::string_view path) {
    std::string text;
    Error err = ResourceFS::read_text(path, text);
    return err == Error::OK ? text : std::string("<") + error_name(err) + ">";
}

// A content tree in a fresh temporary folder, with room beside it for packs and for a file just
// outside the root that nothing may reach.
class ResourceFSTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here also keeps the test body from running, so no test works on a folder
        // that was not made.
        ASSERT_TRUE(_dir.ok());
        content = tmp / "content";
        write_os_file(content / "a.txt", std::string("content a"));
        write_os_file(content / "dir/b.txt", std::string("content b"));
        write_os_file(content / "dir/z.txt", std::string("content z"));
        // Stays empty: it stands for a folder that exists but lists nothing.
        fs::create_directories(content / "dir/sub");
        // Sits one level above the root. Its text is compared again after the pack with climbing
        // entries has been mounted.
        write_os_file(tmp / "outside.txt", std::string("secret"));
        // Must follow the writes, because init refuses a folder that does not exist.
        ASSERT_EQ(ResourceFS::init(content.string()), Error::OK);
    }

    // The folder itself goes with the fixture, after this.
    void TearDown() override { ResourceFS::shutdown(); }

    // Builds the archive beside the content tree, so the pack file itself does not turn up in
    // listings. Nothing is mounted yet: the returned path is what mount_pack and unmount_pack take
    // and what mounted_packs reports.
    std::string pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        fs::path path = tmp / "packs" / name;
        write_os_file(path, make_zip(entries));
        return path.string();
    }

private:
    // Must stay declared above tmp: members are initialised in declaration order, and tmp is bound
    // from this object.
    TempDir _dir{"qv_resfs"};

protected:
    const fs::path& tmp = _dir.path();
    fs::path content;
};

TEST_F(ResourceFSTest, ReadsTheContentTreeWithOrWithoutRoot) {
    EXPECT_TRUE(ResourceFS::is_initialized());
    EXPECT_EQ(read_res("res://a.txt"), "content a");
    EXPECT_EQ(read_res("a.txt"), "content a");
    // The dot is dropped and "sub/.." cancels out, which leaves dir/b.txt. A ".." is fine as long
    // as the path stays under the root.
    EXPECT_EQ(read_res("res://dir/./sub/../b.txt"), "content b");
    std::vector<uint8_t> bytes;
    ASSERT_EQ(ResourceFS::read_bytes("dir/z.txt", bytes), Error::OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "content z");

    EXPECT_TRUE(ResourceFS::exists("res://a.txt"));
    EXPECT_TRUE(ResourceFS::exists("dir/sub"));
    EXPECT_FALSE(ResourceFS::exists("res://missing.txt"));
    EXPECT_TRUE(ResourceFS::is_dir("res://dir"));
    // The bare root counts as a folder, while a wholly empty path is refused as a bad one in the
    // error cases below.
    EXPECT_TRUE(ResourceFS::is_dir("res://"));
    EXPECT_FALSE(ResourceFS::is_dir("res://a.txt"));
    EXPECT_FALSE(ResourceFS::is_dir("res://missing"));
}

TEST_F(ResourceFSTest, ReadErrorsAreDistinctAndLeaveTheOutputAlone) {
    const std::pair<std::string, Error> cases[] = {
        {"res://missing.txt", Error::ERR_FILE_NOT_FOUND},
        {"res://dir/missing/x", Error::ERR_FILE_NOT_FOUND},
        {"res://dir", Error::ERR_FILE_CANT_OPEN},
        {"res://../outside.txt", Error::ERR_FILE_BAD_PATH},
        {"../outside.txt", Error::ERR_FILE_BAD_PATH},
        {"res://dir/../../outside.txt", Error::ERR_FILE_BAD_PATH},
        {(tmp / "outside.txt").string(), Error::ERR_FILE_BAD_PATH},
        {"/etc/passwd", Error::ERR_FILE_BAD_PATH},
        {"user://a.txt", Error::ERR_FILE_BAD_PATH},
        {"", Error::ERR_FILE_BAD_PATH},
    };
    for (const auto& [path, expected] : cases) {
        // Starts filled, since an empty vector could not tell an untouched output from a cleared
        // one.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(ResourceFS::read_bytes(path, out), expected) << path;
        EXPECT_EQ(out, (std::vector<uint8_t>{1, 2, 3})) << path;
        // The folder case is the exception: it exists, it just cannot be read as a file.
        if (expected != Error::ERR_FILE_CANT_OPEN) {
            EXPECT_FALSE(ResourceFS::exists(path)) << path;
        }
    }
}

// Links are refused wherever they sit on the path, with the tree alone and with a pack mounted
// (two ways of looking); what is beside them still reads.
TEST_F(ResourceFSTest, LinksInTheTreeAreNeverFollowed) {
    fs::create_symlink(tmp / "outside.txt", content / "link.txt");
    // Tried below both as the last part of a path and as a folder on the way to b.txt.
    fs::create_directory_symlink(content / "dir", content / "linked_dir");
    // The target is relative to the link's own folder, so this link stays inside the root and is
    // still refused.
    fs::create_symlink("b.txt", content / "dir/b_again.txt");
    std::string p = pack("other.pck", {{"other.txt", "other"}});
    // The tree alone has to come first, because the pack mounted in the second round stays until
    // teardown.
    for (const bool with_pack : {false, true}) {
        SCOPED_TRACE(with_pack ? "with a pack" : "the tree alone");
        if (with_pack) {
            ASSERT_EQ(ResourceFS::mount_pack(p), Error::OK);
        }
        for (const char* path : {"res://link.txt", "res://linked_dir/b.txt", "res://linked_dir", "res://dir/b_again.txt"}) {
            std::vector<uint8_t> out{9};
            // A link reports the same error as an absent file, so callers cannot tell the two
            // apart.
            EXPECT_EQ(ResourceFS::read_bytes(path, out), Error::ERR_FILE_NOT_FOUND) << path;
            EXPECT_EQ(out, std::vector<uint8_t>{9}) << path;
            EXPECT_FALSE(ResourceFS::exists(path)) << path;
            EXPECT_FALSE(ResourceFS::is_file(path)) << path;
            EXPECT_FALSE(ResourceFS::is_dir(path)) << path;
        }
        EXPECT_EQ(read_res("res://dir/b.txt"), "content b");
        EXPECT_TRUE(ResourceFS::is_file("res://dir/b.txt"));
        EXPECT_FALSE(ResourceFS::is_file("res://dir/sub"));
        EXPECT_TRUE(ResourceFS::is_dir("res://dir/sub"));
        // Listed alike whether the kernel or PhysicsFS (under a pack) lists the tree: no links.
        EXPECT_EQ(ResourceFS::list_dir("res://"), with_pack ? (Strings{"a.txt", "dir", "other.txt"}) : (Strings{"a.txt", "dir"}));
        EXPECT_EQ(ResourceFS::list_dir("res://dir"), (Strings{"b.txt", "sub", "z.txt"}));
        EXPECT_TRUE(ResourceFS::list_dir("res://linked_dir").empty());
    }
}

// A file written after a look that missed it is found: nothing about the tree is remembered.
TEST_F(ResourceFSTest, AFileAddedAfterAMissIsFound) {
    // Looks before the file exists, so that a remembered miss would show up in the checks after
    // the write.
    EXPECT_FALSE(ResourceFS::is_file("res://dir/late.txt"));
    EXPECT_EQ(read_res("res://dir/late.txt"), std::string("<") + error_name(Error::ERR_FILE_NOT_FOUND) + ">");
    write_os_file(content / "dir/late.txt", std::string("late"));
    EXPECT_TRUE(ResourceFS::is_file("res://dir/late.txt"));
    EXPECT_EQ(read_res("res://dir/late.txt"), "late");
    // A larger file must come back whole, all 100000 bytes of it.
    write_os_file(content / "big.bin", std::vector<uint8_t>(100000, 0x5a));
    std::vector<uint8_t> big;
    ASSERT_EQ(ResourceFS::read_bytes("res://big.bin", big), Error::OK);
    EXPECT_EQ(big, std::vector<uint8_t>(100000, 0x5a));
}

TEST_F(ResourceFSTest, APacksFolderHidesATreeFileOfTheSameName) {
    // The tree alone is opened without a look first; a pack's folder still wins over the file.
    std::string p = pack("folder.pck", {{"a.txt/inner.txt", "inside"}});
    ASSERT_EQ(ResourceFS::mount_pack(p), Error::OK);
    std::vector<uint8_t> out{7};
    // The name now stands for the pack's folder, so the read fails as it does for any folder
    // instead of falling back to the tree's file.
    EXPECT_EQ(ResourceFS::read_bytes("res://a.txt", out), Error::ERR_FILE_CANT_OPEN);
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    EXPECT_EQ(read_res("res://a.txt/inner.txt"), "inside");
    ASSERT_EQ(ResourceFS::unmount_pack(p), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "content a");
}

TEST_F(ResourceFSTest, ListsFoldersSortedWithoutDots) {
    EXPECT_EQ(ResourceFS::list_dir("res://dir"), (Strings{"b.txt", "sub", "z.txt"}));
    EXPECT_EQ(ResourceFS::list_dir("dir/"), (Strings{"b.txt", "sub", "z.txt"}));
    EXPECT_EQ(ResourceFS::list_dir("res://"), (Strings{"a.txt", "dir"}));
    // An empty folder, a missing one, a file and a climbing path all list as empty. A caller who
    // needs to tell them apart has to ask is_dir.
    EXPECT_TRUE(ResourceFS::list_dir("res://dir/sub").empty());
    EXPECT_TRUE(ResourceFS::list_dir("res://missing").empty());
    EXPECT_TRUE(ResourceFS::list_dir("res://a.txt").empty());
    EXPECT_TRUE(ResourceFS::list_dir("res://..").empty());
}

TEST_F(ResourceFSTest, PackOverridesContentAndAddsFiles) {
    std::string p = pack("mod.pck", {{"a.txt", "pack a"}, {"new/c.txt", "pack c"}, {"dir/p.txt", "pack p"}});
    ASSERT_EQ(ResourceFS::mount_pack(p), Error::OK);
    EXPECT_EQ(ResourceFS::mounted_packs(), Strings{p});

    EXPECT_EQ(read_res("res://a.txt"), "pack a");
    EXPECT_EQ(read_res("res://new/c.txt"), "pack c");
    EXPECT_EQ(read_res("res://dir/b.txt"), "content b"); // what the pack lacks still comes through
    EXPECT_TRUE(ResourceFS::is_dir("res://new"));
    // Both sources are merged: a.txt is in the pack and in the tree but is listed once.
    EXPECT_EQ(ResourceFS::list_dir("res://"), (Strings{"a.txt", "dir", "new"}));
    // The pack's p.txt is sorted in among the tree's names, not appended after them.
    EXPECT_EQ(ResourceFS::list_dir("res://dir"), (Strings{"b.txt", "p.txt", "sub", "z.txt"}));

    ASSERT_EQ(ResourceFS::unmount_pack(p), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "content a");
    EXPECT_FALSE(ResourceFS::exists("res://new/c.txt"));
    EXPECT_EQ(ResourceFS::list_dir("res://"), (Strings{"a.txt", "dir"}));
    EXPECT_TRUE(ResourceFS::mounted_packs().empty());
}

TEST_F(ResourceFSTest, LaterPackWinsAndRemountingMovesToTheFront) {
    std::string one = pack("one.pck", {{"a.txt", "one"}, {"only_one.txt", "1"}});
    // Carries the other file extension, so both names are shown to mount.
    std::string two = pack("two.zip", {{"a.txt", "two"}});
    ASSERT_EQ(ResourceFS::mount_pack(one), Error::OK);
    ASSERT_EQ(ResourceFS::mount_pack(two), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "two");
    EXPECT_EQ(read_res("res://only_one.txt"), "1");
    // The front of the list is the pack that is searched first.
    EXPECT_EQ(ResourceFS::mounted_packs(), (Strings{two, one}));

    // Mounting a mounted pack again succeeds and moves it, so the list still has two entries and
    // not three.
    ASSERT_EQ(ResourceFS::mount_pack(one), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "one");
    EXPECT_EQ(ResourceFS::mounted_packs(), (Strings{one, two}));

    ASSERT_EQ(ResourceFS::unmount_pack(one), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "two");
    ASSERT_EQ(ResourceFS::unmount_pack(two), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "content a");
}

TEST_F(ResourceFSTest, PackEntriesCannotClimbOutOrShowAsDotDot) {
    std::string p = pack("evil.pck", {{"../evil.txt", "evil"},
                                      {"dir/../../evil2.txt", "evil2"},
                                      {"../outside.txt", "replaced"},
                                      {"good.txt", "good"}});
    // The climbing entries do not make the mount fail; they are only unreachable, and good.txt
    // beside them reads normally.
    ASSERT_EQ(ResourceFS::mount_pack(p), Error::OK);
    EXPECT_EQ(read_res("res://good.txt"), "good");

    // The folder dir is listed too, because one of the entries starts there before it climbs.
    for (const char* dir : {"res://", "res://dir"}) {
        for (const auto& name : ResourceFS::list_dir(dir)) {
            EXPECT_NE(name, "..") << dir;
            EXPECT_EQ(name.find('/'), std::string::npos) << dir << ": " << name;
        }
    }
    for (const char* path : {"res://../evil.txt", "../evil.txt", "res://dir/../../evil2.txt", "res://../outside.txt"}) {
        EXPECT_FALSE(ResourceFS::exists(path)) << path;
        std::string text;
        // The path is refused before any lookup, so the pack's own outside.txt does not answer and
        // neither does the real one on disk.
        EXPECT_EQ(ResourceFS::read_text(path, text), Error::ERR_FILE_BAD_PATH) << path;
    }
    // Mounting must not unpack anything beside the root.
    EXPECT_FALSE(fs::exists(tmp / "evil.txt"));
    std::ifstream outside(tmp / "outside.txt");
    std::string secret;
    outside >> secret;
    EXPECT_EQ(secret, "secret");
}

TEST_F(ResourceFSTest, MountErrors) {
    write_os_file(tmp / "packs/not_a_zip.pck", std::string("just some text, no archive here"));
    EXPECT_EQ(ResourceFS::mount_pack((tmp / "packs/not_a_zip.pck").string()), Error::ERR_FILE_UNRECOGNIZED);
    EXPECT_EQ(ResourceFS::mount_pack((tmp / "packs/missing.pck").string()), Error::ERR_FILE_NOT_FOUND);
    // A folder would mount in PhysicsFS, but packs are archives.
    EXPECT_EQ(ResourceFS::mount_pack((tmp / "packs").string()), Error::ERR_FILE_UNRECOGNIZED);
    // Unmounting something that was not mounted has an error of its own, different from the
    // missing file above.
    EXPECT_EQ(ResourceFS::unmount_pack((tmp / "packs/missing.pck").string()), Error::ERR_DOES_NOT_EXIST);
    // The failed mounts left no entry, and the tree still reads.
    EXPECT_TRUE(ResourceFS::mounted_packs().empty());
    EXPECT_EQ(read_res("res://a.txt"), "content a");
}

TEST_F(ResourceFSTest, InitAgainStartsOver) {
    std::string p = pack("mod.pck", {{"a.txt", "pack a"}});
    ASSERT_EQ(ResourceFS::mount_pack(p), Error::OK);
    write_os_file(tmp / "other/a.txt", std::string("other a"));
    // Called without a shutdown in between: the old root and its mounts must both go.
    ASSERT_EQ(ResourceFS::init((tmp / "other").string()), Error::OK);
    EXPECT_EQ(read_res("res://a.txt"), "other a");
    EXPECT_FALSE(ResourceFS::exists("res://dir"));
    EXPECT_TRUE(ResourceFS::mounted_packs().empty());
}

TEST_F(ResourceFSTest, NothingIsReadableWithoutAContentRoot) {
    // Teardown calls shutdown a second time, so it has to accept being called when nothing is
    // running.
    ResourceFS::shutdown();
    EXPECT_FALSE(ResourceFS::is_initialized());
    std::vector<uint8_t> out;
    EXPECT_EQ(ResourceFS::read_bytes("res://a.txt", out), Error::ERR_UNCONFIGURED);
    EXPECT_FALSE(ResourceFS::exists("res://a.txt"));
    EXPECT_TRUE(ResourceFS::list_dir("res://").empty());
    // The archive is a valid one, so the error can only come from the lack of a root.
    EXPECT_EQ(ResourceFS::mount_pack(pack("mod.pck", {{"a.txt", "x"}})), Error::ERR_UNCONFIGURED);

    EXPECT_EQ(ResourceFS::init((tmp / "missing").string()), Error::ERR_FILE_NOT_FOUND);
    // A file given as the root is reported like a missing folder.
    EXPECT_EQ(ResourceFS::init((tmp / "outside.txt").string()), Error::ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(ResourceFS::is_initialized());
}

TEST(ZipWriter, Crc32MatchesTheCheckValue) {
    const std::string check = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xcbf43926u);
    // With length zero there is nothing to read, so the null pointer is accepted and the result is
    // zero.
    EXPECT_EQ(crc32(nullptr, 0), 0u);
}

} // namespace
} // namespace eng
