#include "engine/io/file_access.hpp"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Reads through a standard stream, not through the functions under test. A file that cannot be
// opened also gives the empty string, so compare with non-empty content or check the folder
// listing where existence matters.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Makes missing parent folders and truncates an existing file, so a test can call it again to
// replace the content. The stream is a temporary that closes at the end of the statement, so the
// bytes are visible to whatever opens the file next.
void put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Directory iteration has no defined order, so the names are sorted to compare with a literal
// list. Hidden files are included, which is what lets the callers notice a forgotten temporary
// file. It throws if the folder does not exist.
Strings os_listing(const fs::path& dir) {
    Strings names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied before the variable changes, because the pointer from getenv may not
    // survive a setenv. The name is kept only as a pointer and must outlive the object; the tests
    // pass string literals.
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // A variable that was not set before is removed again, not set to an empty string. Nested
    // scopes on the same name unwind correctly because destructors run in reverse order.
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }
    // A copy would restore the variable a second time, possibly after somebody else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

// A fresh temporary folder serving as user://.
class FileAccessTest : public ::testing::Test {
protected:
    // The override has to be set before ensure_user_data_dir, which creates the folder the
    // override names; in the other order it would work on the real user folder. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(_dir.ok());
        user = tmp / "user";
        set_user_data_dir(user.string());
        ASSERT_EQ(ensure_user_data_dir(), Error::OK);
    }

    // The folder itself goes with the fixture, after this.
    void TearDown() override {
        // Both settings belong to the process, not to the fixture, and would leak into the next
        // test. The shutdown also runs after tests that never called ResourceFS::init.
        set_user_data_dir("");
        ResourceFS::shutdown();
    }

    // Folds the error into the text, so one EXPECT_EQ covers both and a failure prints the error's
    // name in angle brackets instead of just an empty string.
    std::string read_back(std::string_view path) {
        std::string text;
        Error err = read_file_text(path, text);
        return err == Error::OK ? text : std::string("<") + error_name(err) + ">";
    }

private:
    // Must stay declared before tmp: members are initialised in order of declaration, and tmp
    // binds to a path this object owns.
    TempDir _dir{"qv_files"};

protected:
    const fs::path& tmp = _dir.path();
    fs::path user;
};

// Checks the order of precedence from the top down: explicit override, QV_USER_DIR, XDG_DATA_HOME,
// then HOME. Each step removes or spoils the stronger source so the next one has to answer.
TEST_F(FileAccessTest, UserDirOverrideWinsThenEnvironmentDecides) {
    EXPECT_EQ(user_data_dir(), user.string());
    EXPECT_TRUE(fs::is_directory(user));
    std::string os;
    ASSERT_TRUE(globalize_path("user://saves/a", os));
    EXPECT_EQ(os, (user / "saves/a").string());
    ASSERT_TRUE(globalize_path("user://", os));
    EXPECT_EQ(os, user.string());

    // An empty string clears the override made in SetUp; without this the environment would not be
    // looked at.
    set_user_data_dir("");
    ScopedEnv home("HOME", "/home/tester");
    {
        // The trailing slash is dropped from the result, and XDG_DATA_HOME is set at the same time
        // to show that it loses.
        ScopedEnv qv("QV_USER_DIR", "/srv/qv/");
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(user_data_dir(), "/srv/qv");
    }
    ScopedEnv qv("QV_USER_DIR", std::nullopt);
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
        // QV_USER_DIR is taken as the folder itself, while the XDG and HOME variants get an
        // application folder appended.
        EXPECT_EQ(user_data_dir(), "/xdg/quenvar-ruzad-ashgild");
    }
    {
        // A relative XDG_DATA_HOME counts as not set, so the result is the same as with the
        // variable removed below.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        EXPECT_EQ(user_data_dir(), "/home/tester/.local/share/quenvar-ruzad-ashgild");
    }
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(user_data_dir(), "/home/tester/.local/share/quenvar-ruzad-ashgild");
}

TEST_F(FileAccessTest, GlobalizeRefusesEscapesAndNonOsPaths) {
    const std::string refused[] = {"user://..", "user://../x", "user://a/../../x", "user://a\\..\\..\\x",
                                   std::string("user://a\0/../../x", 17), "res://a.txt", "a/b", ""};
    for (const auto& path : refused) {
        std::string os = "untouched";
        EXPECT_FALSE(globalize_path(path, os)) << "'" << path << "'";
        // On refusal the output argument keeps its value; callers may rely on that.
        EXPECT_EQ(os, "untouched");
    }
    std::string os;
    ASSERT_TRUE(globalize_path("/var/../tmp/x", os));
    EXPECT_EQ(os, "/var/../tmp/x");
    ASSERT_TRUE(globalize_path("user://a/./b/../c", os));
    EXPECT_EQ(os, (user / "a/c").string());
}

TEST_F(FileAccessTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFiles) {
    ASSERT_EQ(make_dir_recursive("user://saves"), Error::OK);
    ASSERT_EQ(write_file_atomic("user://saves/slot.sav", "first version, fairly long"), Error::OK);
    EXPECT_EQ(read_back("user://saves/slot.sav"), "first version, fairly long");
    ASSERT_EQ(write_file_atomic("user://saves/slot.sav", "second"), Error::OK);
    EXPECT_EQ(slurp(user / "saves/slot.sav"), "second");

    // Zero bytes at the start and in the middle would cut the content short if it were ever
    // handled as a C string; 0xff and 0x80 would show a text conversion.
    const std::vector<uint8_t> binary{0, 1, 0xff, 0, 0x80};
    ASSERT_EQ(write_file_atomic((user / "saves/blob").string(), binary), Error::OK);
    std::vector<uint8_t> back;
    ASSERT_EQ(read_file("user://saves/blob", back), Error::OK);
    EXPECT_EQ(back, binary);
    ASSERT_EQ(write_file_atomic("user://saves/empty", ""), Error::OK);
    EXPECT_EQ(read_back("user://saves/empty"), "");

    // The complete listing matters here: four writes to three names must leave exactly three
    // entries.
    EXPECT_EQ(os_listing(user / "saves"), (Strings{"blob", "empty", "slot.sav"}));
    // The finished file must still be writable by its owner, whatever mode the temporary file was
    // made with.
    EXPECT_EQ(fs::status(user / "saves/slot.sav").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(FileAccessTest, RefusedWritesNameTheirReason) {
    const std::pair<std::string, Error> cases[] = {
        {"res://a.txt", Error::ERR_FILE_NO_PERMISSION},
        {"res://", Error::ERR_FILE_NO_PERMISSION},
        {"a.txt", Error::ERR_FILE_BAD_PATH},
        {"user://../escaped.txt", Error::ERR_FILE_BAD_PATH},
        {"user://", Error::ERR_FILE_BAD_PATH},
        {(tmp / "dir/").string(), Error::ERR_FILE_BAD_PATH},
        {"", Error::ERR_FILE_BAD_PATH},
        {"http://example.org/x", Error::ERR_FILE_BAD_PATH},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(write_file_atomic(path, "x"), expected) << "'" << path << "'";
        // FileWriter::open must apply the same path rules as write_file_atomic, so both run over
        // the same table. A refused open leaves the writer closed.
        FileWriter writer;
        EXPECT_EQ(writer.open(path), expected) << "'" << path << "'";
        EXPECT_FALSE(writer.is_open());
    }
    EXPECT_FALSE(fs::exists(tmp / "escaped.txt"));
    EXPECT_EQ(os_listing(user), Strings{});
}

// These failures happen for root too, so they hold in CI containers.
TEST_F(FileAccessTest, FailedAtomicWriteKeepsWhatWasThere) {
    // The parent folder is not made on the way; callers use make_dir_recursive first.
    EXPECT_EQ(write_file_atomic("user://no_such_folder/slot.sav", "x"), Error::ERR_FILE_CANT_OPEN);
    EXPECT_FALSE(fs::exists(user / "no_such_folder"));

    // Because put makes parent folders, slot.sav becomes a folder with a file in it. The write
    // must neither replace that folder nor leave a temporary file beside it.
    put(user / "slot.sav/inner.txt", "inside");
    EXPECT_EQ(write_file_atomic("user://slot.sav", "x"), Error::ERR_FILE_CANT_OPEN);
    EXPECT_EQ(slurp(user / "slot.sav/inner.txt"), "inside");
    EXPECT_EQ(os_listing(user), Strings{"slot.sav"});
}

// A file size limit makes write() fail half-way, which is the case the temporary file exists for.
TEST_F(FileAccessTest, WriteFailingHalfWayLeavesTheOldFileAndNoTemporary) {
    // The old content has to be in place before the limit is lowered, since it is what must
    // survive.
    ASSERT_EQ(write_file_atomic("user://slot.sav", "old save"), Error::OK);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, write() returns an error instead, so this has to come before setrlimit.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 bytes against a limit of 4096: the beginning fits and the rest does not. The result
    // is only stored here and checked once the limit is back.
    Error err = write_file_atomic("user://slot.sav", std::string(100000, 'n'));
    // Restored before the first EXPECT, because the limit holds for the whole process and would
    // also hit files written by the test runner. The signal handler comes back last, when no write
    // can exceed the limit any more.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(err, Error::ERR_FILE_CANT_WRITE);
    EXPECT_EQ(slurp(user / "slot.sav"), "old save");
    EXPECT_EQ(os_listing(user), Strings{"slot.sav"});
}

// Covers the three ways a writer's data reaches the file: a write too big for the buffer, an
// explicit close and the destructor. The order of the pieces must hold even though small and large
// writes may take different routes.
TEST_F(FileAccessTest, FileWriterStreamsAppendsAndFlushesOnDestruction) {
    {
        FileWriter writer;
        ASSERT_EQ(writer.open("user://log.txt"), Error::OK);
        EXPECT_EQ(writer.write("one "), Error::OK);
        EXPECT_EQ(writer.write(std::string(100000, 'x')), Error::OK); // bigger than the buffer
        EXPECT_EQ(writer.write(" two"), Error::OK);
        EXPECT_EQ(writer.close(), Error::OK);
    }
    EXPECT_EQ(slurp(user / "log.txt"), "one " + std::string(100000, 'x') + " two");
    {
        FileWriter writer;
        // The second argument asks for appending; without it, open truncates, as the last block
        // shows.
        ASSERT_EQ(writer.open("user://log.txt", true), Error::OK);
        EXPECT_EQ(writer.write("!"), Error::OK);
    } // the destructor flushes and closes
    // The first block wrote 4 + 100000 + 4 = 100008 bytes, so the appended mark starts at offset
    // 100008. If the file had been truncated instead, substr would throw for being past the end.
    EXPECT_EQ(slurp(user / "log.txt").substr(100008), "!");
    {
        FileWriter writer;
        ASSERT_EQ(writer.open("user://log.txt"), Error::OK); // truncates
        EXPECT_EQ(writer.close(), Error::OK);
    }
    EXPECT_EQ(slurp(user / "log.txt"), "");
}

// One writer goes through all the failures in turn, so this also shows that a failed open or close
// leaves it usable for the next open.
TEST_F(FileAccessTest, FileWriterReportsErrors) {
    FileWriter writer;
    EXPECT_EQ(writer.open("user://missing/log.txt"), Error::ERR_FILE_CANT_OPEN);
    // Writing without an open file is an error, not a silent no-op.
    EXPECT_EQ(writer.write("x"), Error::ERR_FILE_CANT_WRITE);
    EXPECT_EQ(writer.open(user.string()), Error::ERR_FILE_CANT_OPEN); // a folder

    // /dev/full is a Linux device that opens normally and fails each write as if the disk were
    // full. Where it is absent, the rest of the test is skipped.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Buffered bytes that cannot land must still surface, at the latest on close.
    ASSERT_EQ(writer.open("/dev/full"), Error::OK);
    // Five bytes only reach the buffer, so this succeeds; close has to flush them and is the last
    // chance to report the loss.
    EXPECT_EQ(writer.write("small"), Error::OK);
    EXPECT_EQ(writer.close(), Error::ERR_FILE_CANT_WRITE);
    // A big write fails at once, and the error sticks.
    ASSERT_EQ(writer.open("/dev/full"), Error::OK);
    // Reopening cleared the error of the previous round, otherwise this could not be told from the
    // old failure. 200000 bytes do not fit the buffer and reach the device straight away.
    EXPECT_EQ(writer.write(std::string(200000, 'x')), Error::ERR_FILE_CANT_WRITE);
    EXPECT_EQ(writer.write("y"), Error::ERR_FILE_CANT_WRITE);
    EXPECT_EQ(writer.flush(), Error::ERR_FILE_CANT_WRITE);
    // This close reports the remembered error and also ends the session, which is why the next one
    // returns OK.
    EXPECT_EQ(writer.close(), Error::ERR_FILE_CANT_WRITE);
    EXPECT_EQ(writer.close(), Error::OK); // nothing open any more
}

// Builds a small tree, lists it, then takes it apart from the leaves upwards, checking at each
// step that files and folders are not mistaken for one another.
TEST_F(FileAccessTest, FoldersAreMadeListedAndRemoved) {
    ASSERT_EQ(make_dir_recursive("user://a/b/c"), Error::OK);
    // An existing folder is no error, and a trailing slash is accepted.
    EXPECT_EQ(make_dir_recursive("user://a/b/c/"), Error::OK);
    EXPECT_TRUE(dir_exists("user://a/b/c"));
    EXPECT_FALSE(file_exists("user://a/b/c"));
    ASSERT_EQ(write_file_atomic("user://a/z.txt", "z"), Error::OK);
    ASSERT_EQ(write_file_atomic("user://a/.hidden", "h"), Error::OK);
    EXPECT_TRUE(file_exists("user://a/z.txt"));
    EXPECT_FALSE(dir_exists("user://a/z.txt"));

    // The stale entry shows that a successful listing replaces the vector rather than adding to
    // it. Below, the same entry shows that a failed listing leaves it alone.
    Strings names{"stale"};
    ASSERT_EQ(list_dir("user://a", names), Error::OK);
    // Names come without their folder, sorted by byte value, so the dot comes before the letters.
    // Hidden files and subfolders are included.
    EXPECT_EQ(names, (Strings{".hidden", "b", "z.txt"}));
    ASSERT_EQ(list_dir((user / "a/b").string(), names), Error::OK);
    EXPECT_EQ(names, Strings{"c"});

    names = {"stale"};
    EXPECT_EQ(list_dir("user://missing", names), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(list_dir("user://a/z.txt", names), Error::ERR_FILE_CANT_OPEN);
    EXPECT_EQ(list_dir("user://../", names), Error::ERR_FILE_BAD_PATH);
    EXPECT_EQ(names, Strings{"stale"});

    // A file stands where the path needs a folder; it is reported and not replaced.
    EXPECT_EQ(make_dir_recursive("user://a/z.txt/deeper"), Error::ERR_ALREADY_EXISTS);
    EXPECT_EQ(make_dir_recursive("res://new"), Error::ERR_FILE_NO_PERMISSION);
    EXPECT_EQ(make_dir_recursive("user://../up"), Error::ERR_FILE_BAD_PATH);

    EXPECT_EQ(remove_file("user://a/z.txt"), Error::OK);
    EXPECT_FALSE(file_exists("user://a/z.txt"));
    EXPECT_EQ(remove_file("user://a/z.txt"), Error::ERR_FILE_NOT_FOUND);
    // remove_file refuses a folder, so a mistaken path cannot take a folder away.
    EXPECT_EQ(remove_file("user://a/b"), Error::ERR_FILE_CANT_OPEN);
    EXPECT_EQ(remove_file("res://a.txt"), Error::ERR_FILE_NO_PERMISSION);
    // b still holds c and only an empty folder can be removed; nothing is deleted recursively.
    // Removing c afterwards must leave b in place.
    EXPECT_EQ(remove_dir("user://a/b"), Error::ERR_BUSY);
    EXPECT_EQ(remove_dir("user://a/b/c"), Error::OK);
    EXPECT_EQ(remove_dir("user://a/b/c"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_TRUE(dir_exists("user://a/b"));
}

// The three places get different content, so a path resolved against the wrong root gives the
// wrong text or an error.
TEST_F(FileAccessTest, ReadsComeFromResUserOrAbsolutePaths) {
    put(tmp / "content/data/table.csv", "a,b");
    // The resource root lies beside the user folder, not inside it. TearDown shuts it down again.
    ASSERT_EQ(ResourceFS::init((tmp / "content").string()), Error::OK);
    put(user / "notes.txt", "user notes");
    put(tmp / "elsewhere.txt", "absolute");

    EXPECT_EQ(read_back("res://data/table.csv"), "a,b");
    EXPECT_EQ(read_back("data/table.csv"), "a,b");
    EXPECT_EQ(read_back("user://notes.txt"), "user notes");
    EXPECT_EQ(read_back((tmp / "elsewhere.txt").string()), "absolute");
    EXPECT_TRUE(file_exists("res://data/table.csv"));
    EXPECT_TRUE(dir_exists("res://data"));
    Strings names;
    ASSERT_EQ(list_dir("res://data", names), Error::OK);
    EXPECT_EQ(names, Strings{"table.csv"});
    EXPECT_EQ(list_dir("res://nothing", names), Error::ERR_FILE_NOT_FOUND);

    // A folder gives ERR_FILE_CANT_OPEN and not ERR_FILE_NOT_FOUND, because something is there.
    // The two entries with .. name a file that does exist at that place, so their refusal comes
    // from the path rules.
    const std::pair<std::string, Error> errors[] = {
        {"user://missing.txt", Error::ERR_FILE_NOT_FOUND},
        {(tmp / "missing.txt").string(), Error::ERR_FILE_NOT_FOUND},
        {"res://missing.txt", Error::ERR_FILE_NOT_FOUND},
        {"user://", Error::ERR_FILE_CANT_OPEN},
        {"res://data", Error::ERR_FILE_CANT_OPEN},
        {"user://../elsewhere.txt", Error::ERR_FILE_BAD_PATH},
        {"res://../elsewhere.txt", Error::ERR_FILE_BAD_PATH},
        {"", Error::ERR_FILE_BAD_PATH},
    };
    for (const auto& [path, expected] : errors) {
        // A one-byte vector as a marker: a failed read must neither clear it nor leave part of a
        // file in it.
        std::vector<uint8_t> out{7};
        EXPECT_EQ(read_file(path, out), expected) << "'" << path << "'";
        EXPECT_EQ(out, std::vector<uint8_t>{7}) << "'" << path << "'";
    }
}

// A FIFO would block the read until somebody writes to it (for ever, at start-up); a device may
// never end. Neither is opened.
TEST_F(FileAccessTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(::mkfifo((user / "ach.data").c_str(), 0644), 0);
    fs::create_directories(user / "settings.json");
    const std::string refused[] = {"user://ach.data", (user / "ach.data").string(), "user://settings.json",
                                   "/dev/null", "/dev/zero"};
    for (const std::string& path : refused) {
        if (!fs::exists(path)) continue;
        SCOPED_TRACE(path);
        LogCapture log;
        std::vector<uint8_t> out{7};
        EXPECT_EQ(read_file(path, out), Error::ERR_FILE_CANT_OPEN);
        EXPECT_EQ(out, std::vector<uint8_t>{7});
        std::string text = "untouched";
        EXPECT_EQ(read_file_text(path, text), Error::ERR_FILE_CANT_OPEN);
        EXPECT_EQ(text, "untouched");
        EXPECT_TRUE(log.contains("cannot read ")) << "refused with an error, not silently";
    }
    // A link to a regular file is still read.
    put(user / "real.txt", "real");
    // The type that counts is that of the link's target, not of the link itself.
    fs::create_symlink(user / "real.txt", user / "link.txt");
    EXPECT_EQ(read_back("user://link.txt"), "real");
}

// What a crash between creating and renaming the temporary file leaves behind.
TEST_F(FileAccessTest, LeftoversOfInterruptedWritesGoAndNeverReplaceTheFile) {
    // A leftover is the file's name, then .tmp, then eight letters or digits. Both entries for
    // slot.sav fit, one of them empty; the one for other.sav fits too but belongs to another file.
    put(user / "saves/slot.sav", "the real save");
    put(user / "saves/slot.sav.tmpAb3dE6gH", "half a sa");
    put(user / "saves/slot.sav.tmpZZZZ0000", "");
    put(user / "saves/other.sav.tmpAb3dE6gH", "another file's leftover");
    // Names that only look alike, and a folder, are not leftovers.
    put(user / "saves/slot.sav.tmp", "kept");
    // Seven characters after .tmp instead of eight. The next name has eight, but the last is no
    // letter or digit.
    put(user / "saves/slot.sav.tmpAb3dE6g", "kept");
    put(user / "saves/slot.sav.tmpAb3dE6g!", "kept");
    // The name fits the pattern exactly, so here only the check for a regular file keeps it from
    // being removed.
    fs::create_directories(user / "saves/slot.sav.tmpFolder00");

    EXPECT_EQ(read_back("user://saves/slot.sav"), "the real save") << "a leftover is never read";
    ASSERT_EQ(write_file_atomic("user://saves/slot.sav", "the next save"), Error::OK);
    EXPECT_EQ(slurp(user / "saves/slot.sav"), "the next save");
    EXPECT_EQ(os_listing(user / "saves"),
              (Strings{"other.sav.tmpAb3dE6gH", "slot.sav", "slot.sav.tmp", "slot.sav.tmpAb3dE6g",
                       "slot.sav.tmpAb3dE6g!", "slot.sav.tmpFolder00"}))
        << "only this file's leftovers go with its next write";

    // At start-up every leftover of a folder goes; the files themselves stay as they are.
    put(user / "saves/slot.sav.tmpQQQQqqqq", "half");
    // Unlike the write above, this is not tied to one file name, so the leftover of other.sav goes
    // as well although other.sav itself does not exist.
    ASSERT_EQ(remove_write_leftovers("user://saves"), Error::OK);
    EXPECT_EQ(os_listing(user / "saves"), (Strings{"slot.sav", "slot.sav.tmp", "slot.sav.tmpAb3dE6g",
                                                   "slot.sav.tmpAb3dE6g!", "slot.sav.tmpFolder00"}));
    EXPECT_EQ(slurp(user / "saves/slot.sav"), "the next save");

    // A leftover without its file is not promoted to it.
    put(user / "fresh.json.tmpAAAAAAAA", "{\"half\": ");
    ASSERT_EQ(remove_write_leftovers("user://"), Error::OK);
    EXPECT_FALSE(fs::exists(user / "fresh.json"));
    EXPECT_FALSE(fs::exists(user / "fresh.json.tmpAAAAAAAA"));
    EXPECT_EQ(remove_write_leftovers("user://missing"), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(remove_write_leftovers("res://"), Error::ERR_FILE_NO_PERMISSION);
}

TEST_F(FileAccessTest, BrokenCopiesAreNumberedAndNeverReplaced) {
    std::string kept;
    ASSERT_EQ(keep_broken_copy("user://settings.json", "first", &kept), Error::OK);
    EXPECT_EQ(kept, "user://settings.json.broken");
    ASSERT_EQ(keep_broken_copy("user://settings.json", "second", &kept), Error::OK);
    EXPECT_EQ(kept, "user://settings.json.broken.1");
    fs::create_directories(user / "settings.json.broken.2"); // whatever holds a name keeps it
    ASSERT_EQ(keep_broken_copy("user://settings.json", "third", &kept), Error::OK);
    // The folder holds .broken.2, so the third copy moves on to 3.
    EXPECT_EQ(kept, "user://settings.json.broken.3");
    EXPECT_EQ(slurp(user / "settings.json.broken"), "first");
    EXPECT_EQ(slurp(user / "settings.json.broken.1"), "second");
    EXPECT_EQ(slurp(user / "settings.json.broken.3"), "third");
    EXPECT_EQ(keep_broken_copy("res://settings.json", "x"), Error::ERR_FILE_NO_PERMISSION);
}

// The same digest must come out of the text overload, the byte overload and the file version. On
// failure the output string is left alone.
TEST_F(FileAccessTest, Md5MatchesKnownDigests) {
    EXPECT_EQ(md5_hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5_hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    EXPECT_EQ(md5_hex(abc), "900150983cd24fb0d6963f7d28e17f72");

    put(user / "abc.txt", "abc");
    std::string digest;
    ASSERT_EQ(file_md5_hex("user://abc.txt", digest), Error::OK);
    EXPECT_EQ(digest, "900150983cd24fb0d6963f7d28e17f72");
    digest = "untouched";
    EXPECT_EQ(file_md5_hex("user://missing.txt", digest), Error::ERR_FILE_NOT_FOUND);
    EXPECT_EQ(digest, "untouched");
}

// The limit is inclusive: ten bytes are refused at 9 and read at 10. A file that is too big is
// refused as a whole, never cut down to the limit.
TEST_F(FileAccessTest, ReadFileRefusesFilesOverTheLimit) {
    put(user / "ten.bin", "0123456789");
    std::vector<uint8_t> out{7};
    EXPECT_EQ(read_file("user://ten.bin", out, 9), Error::ERR_PARAMETER_RANGE_ERROR);
    EXPECT_EQ(out, std::vector<uint8_t>{7});
    ASSERT_EQ(read_file("user://ten.bin", out, 10), Error::OK);
    EXPECT_EQ(out.size(), 10u);
}

TEST_F(FileAccessTest, Sha256MatchesKnownDigestsAndOpenSsl) {
    EXPECT_EQ(sha256_hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::vector<uint8_t> abc{'a', 'b', 'c'};
    EXPECT_EQ(sha256_hex(abc), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Longer than one block, with every byte value, against a second implementation.
    std::vector<uint8_t> bytes(70'000);
    // 31 is odd, so each full run of 256 indices gives every byte value once. The i >> 8 term
    // shifts each run by one, so the data does not simply repeat every 256 bytes. 70000 bytes make
    // 1093 blocks of 64 and a last one of 48, which also exercises the padding.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 31 + (i >> 8));
    uint8_t expected[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), expected);
    std::string hex;
    for (uint8_t b : expected) {
        // High half first, in lower case: 0xba becomes b, then a.
        hex.push_back("0123456789abcdef"[b >> 4]);
        hex.push_back("0123456789abcdef"[b & 15]);
    }
    EXPECT_EQ(sha256_hex(bytes), hex);
}

// The order is QV_DOCUMENTS_DIR, the entry in user-dirs.dirs under XDG_CONFIG_HOME, then Documents
// under HOME. Both base folders are redirected into the temporary folder, so the settings of the
// machine running the test play no part.
TEST_F(FileAccessTest, DocumentsDirFollowsOverrideThenUserDirsFile) {
    ScopedEnv home("HOME", (tmp / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (tmp / "config").string());
    {
        ScopedEnv docs("QV_DOCUMENTS_DIR", "/srv/docs");
        EXPECT_EQ(documents_dir(), "/srv/docs");
    }
    ScopedEnv docs("QV_DOCUMENTS_DIR", std::nullopt);
    // No user-dirs.dirs exists yet, so the default applies. The folder itself was never created
    // either: the result is a path, not a promise that it exists.
    EXPECT_EQ(documents_dir(), (tmp / "home/Documents").string());

    put(tmp / "config/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                       "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                       "XDG_DOCUMENTS_DIR=\"$HOME/Mis documentos\"\n");
    // The comment line and the desktop entry are skipped, $HOME is replaced and the space is kept.
    // The file must be read anew on each call, since its content changes between these checks.
    EXPECT_EQ(documents_dir(), (tmp / "home/Mis documentos").string());
    put(tmp / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/data/docs/\"\n");
    EXPECT_EQ(documents_dir(), "/data/docs");
    put(tmp / "config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n");
    // A relative entry counts as missing and the default comes back, as with a relative
    // XDG_DATA_HOME.
    EXPECT_EQ(documents_dir(), (tmp / "home/Documents").string());
}

// Uses the plain TEST form because it needs neither a user folder nor a resource root.
TEST(ExecutableDir, IsAnExistingAbsoluteFolder) {
    std::string dir = executable_dir();
    EXPECT_EQ(dir.front(), '/');
    EXPECT_TRUE(dir_exists(dir)) << dir;
}

} // namespace
} // namespace eng
