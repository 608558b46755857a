#include "engine/platform/shell.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <span>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/fake_tools.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

using test::FakeTools;

// ---------------------------------------------------------------- open_url

TEST(ShellOpenUrl, AddressReachesTheOpenerAsOneUninterpretedArgument) {
    FakeTools tools;
    tools.add("xdg-open");
    // The path is woven into the addresses behind ";", "$( )", backticks and ">", so a shell that
    // interpreted one of them would create this file. Its absence, together with the exact
    // argument list, shows that the address was passed on whole.
    std::string marker = tools.dir().file("pwned");
    const Strings urls = {
        "https://example.com/a;touch " + marker + " ;rm -rf ~",
        "http://example.com/$(touch " + marker + ")`touch " + marker + "`",
        "mailto:someone@example.com?subject=a & b | c > " + marker,
        "file:///home/player/Documents/My Mods/'quoted' \"dq\"",
        "HTTPS://EXAMPLE.COM/upper-case-scheme",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        ShellResult r = Shell::get().open_url(url);
        ASSERT_TRUE(r.ok()) << r.message;
        // Waits for the helper to end; without this the recorded arguments might be read before
        // the helper has written them.
        Shell::get().reap_helpers(true);
        EXPECT_EQ(tools.argv_of("xdg-open"), Strings{url});
        EXPECT_FALSE(fs::exists(marker)) << "a shell ran part of the address";
    }
}

TEST(ShellOpenUrl, RefusesOtherSchemesAndMalformedAddresses) {
    FakeTools tools;
    tools.add("xdg-open");
    // "--help" would look like an option to the opener, and "https:" has a scheme with nothing
    // behind it. The last entry needs its explicit length: 20 characters of address, one zero byte
    // and "nul" make 24. Without the length the string would end at the zero byte and become an
    // acceptable address.
    const Strings refused = {
        "",
        "javascript:alert(1)",
        "ftp://example.com/file",
        "store://run/1",
        "/etc/passwd",
        "--help",
        "example.com",
        "https:",
        "https://example.com/\nsecond line",
        std::string("https://example.com/\0nul", 24),
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        ShellResult r = Shell::get().open_url(url);
        EXPECT_EQ(r.error, Error::ERR_INVALID_PARAMETER);
        EXPECT_FALSE(r.message.empty());
    }
    // A helper started by mistake would need time to record itself, so the wait comes before the
    // check that none ran.
    Shell::get().reap_helpers(true);
    EXPECT_FALSE(tools.ran("xdg-open"));
}

TEST(ShellOpenUrl, MissingOpenerIsReportedAsNotAvailable) {
    // No tool is added, so the search for the opener has nothing to find.
    FakeTools empty_path;
    ShellResult r = Shell::get().open_url("https://example.com/");
    EXPECT_EQ(r.error, Error::ERR_UNAVAILABLE);
    EXPECT_NE(r.message.find("xdg-open"), std::string::npos) << r.message;
    EXPECT_EQ(Shell::get().running_helpers(), 0u);
}

TEST(ShellFindProgram, SkipsRelativeFoldersAndFilesThatCannotRun) {
    TempDir a{"qv_path_a"}, b{"qv_path_b"};
    std::ofstream(a.file("tool")) << "#!/bin/sh\n"; // not executable
    std::ofstream(b.file("tool")) << "#!/bin/sh\n";
    ::chmod(b.file("tool").c_str(), 0755);
    // A folder with mode 0755 has its execute bits set, so a test of permissions alone would take
    // it for a program.
    fs::create_directory(a.file("dir"));
    ::chmod(a.file("dir").c_str(), 0755);

    // The search passes over the relative entry and the empty one between the colons, then the
    // copy in the first folder, which has no execute bit, and settles on the second folder's copy.
    Shell::get().set_search_path(std::string("relative/bin::") + a.str() + ":" + b.str());
    EXPECT_EQ(Shell::get().find_program("tool"), b.file("tool"));
    EXPECT_EQ(Shell::get().find_program("dir"), "");
    EXPECT_EQ(Shell::get().find_program("../tool"), "") << "names with a slash are not looked up";
    // Shell is shared by the whole process, so the custom path must not stay behind for later
    // tests.
    Shell::get().set_search_path(std::nullopt);
}

// ---------------------------------------------------------------- file dialog

class NativeFileDialogTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        dialog = make<NativeFileDialog>("Dialog", root());
        dialog->title = "Choose an image";
        dialog->current_dir = "/home/player/Pictures";
        dialog->add_filter("*.png *.jpg", "Images");
        // Adapts a plain void function to the handler form, which must return a Value. The
        // function is captured by copy because the connection outlives SetUp.
        auto on = [this](const char* signal, std::function<void(std::span<const Value>)> fn) {
            auto handler = [fn](std::span<const Value> args) {
                fn(args);
                return Value();
            };
            dialog->connect(signal, Callable::from_function(nullptr, handler, signal));
        };
        on("file_selected", [this](std::span<const Value> a) { chosen.push_back(a[0].to_string()); });
        on("files_selected", [this](std::span<const Value> a) {
            for (const Value& p : a[0].to_array()) chosen.push_back(p.to_string());
        });
        on("canceled", [this](std::span<const Value>) { ++cancels; });
        // The message is the second argument of this signal.
        on("dialog_failed", [this](std::span<const Value> a) { failures.push_back(a[1].to_string()); });
    }

    // Runs the dialog to its end and lets one frame deliver the answer.
    void finish() {
        // Waiting only brings the tool to its end; the signals go out during the frame step, so
        // both calls are needed and in this order.
        dialog->wait_until_closed();
        tree->step_frame();
    }

    FakeTools tools;
    NativeFileDialog* dialog = nullptr;
    Strings chosen;
    int cancels = 0;
    Strings failures;
};

TEST_F(NativeFileDialogTest, MissingDialogToolsAreReportedAsNotAvailable) {
    ShellResult r = dialog->popup();
    EXPECT_EQ(r.error, Error::ERR_UNAVAILABLE);
    EXPECT_NE(r.message.find("zenity"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("kdialog"), std::string::npos) << r.message;
    EXPECT_FALSE(dialog->is_open());
    // A refused popup must not turn up later as a cancel, so some frames pass before the lists are
    // checked.
    tree->step_frames(2);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(cancels, 0);
}

TEST_F(NativeFileDialogTest, ChosenFileArrivesOnALaterFrameEvenWhilePaused) {
    tools.add("zenity", "/home/player/Pictures/bug shot.png\n");
    tree->set_pause(true);
    ASSERT_TRUE(dialog->popup().ok());
    EXPECT_TRUE(chosen.empty()) << "popup must not wait for the answer";
    finish();
    EXPECT_EQ(chosen, Strings{"/home/player/Pictures/bug shot.png"});
    EXPECT_FALSE(dialog->is_open());
    // The folder gains a trailing slash, which marks it as a place to start in and not as a file
    // name to preselect.
    EXPECT_EQ(tools.argv_of("zenity"),
              (Strings{"--file-selection", "--title=Choose an image", "--filename=/home/player/Pictures/",
                       "--file-filter=Images | *.png *.jpg"}));
}

TEST_F(NativeFileDialogTest, FallsBackToKdialogWithItsOwnArguments) {
    tools.add("kdialog", "/tmp/a.png\n");
    ASSERT_TRUE(dialog->popup().ok());
    EXPECT_EQ(dialog->get_tool(), "kdialog");
    finish();
    EXPECT_EQ(chosen, Strings{"/tmp/a.png"});
    // Here the patterns come before the label, the reverse of zenity's order, and the title is an
    // argument of its own.
    EXPECT_EQ(tools.argv_of("kdialog"), (Strings{"--title", "Choose an image", "--getopenfilename",
                                                 "/home/player/Pictures/", "*.png *.jpg|Images"}));
}

TEST_F(NativeFileDialogTest, ExitStatusDecidesBetweenCancelAndFailure) {
    struct Case {
        const char* name;
        std::string output;
        int status;
        int cancels, failures;
    };
    // Status 1 is a cancel, and so is status 0 without a path; another status such as 5 counts as
    // a failure and must not raise a cancel.
    const Case cases[] = {
        {"closed by the player", "", 1, 1, 0},
        {"OK with nothing chosen", "", 0, 1, 0},
        {"tool broke down", "", 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the counters start afresh each time; chosen is not reset
        // because no case may add to it.
        cancels = 0;
        failures.clear();
        tools.add("zenity", c.output, c.status);
        ASSERT_TRUE(dialog->popup().ok());
        finish();
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(cancels, c.cancels);
        EXPECT_EQ(int(failures.size()), c.failures);
    }
}

TEST_F(NativeFileDialogTest, SecondPopupWhileOpenIsRefused) {
    tools.add("zenity", "/tmp/one.png\n");
    ASSERT_TRUE(dialog->popup().ok());
    EXPECT_EQ(dialog->popup().error, Error::ERR_BUSY);
    finish();
    EXPECT_EQ(chosen, Strings{"/tmp/one.png"});
}

TEST_F(NativeFileDialogTest, MultipleSelectionGivesEveryPath) {
    // Paths are separated by newlines only, so "/tmp/b c.png" stays one path despite its space.
    tools.add("zenity", "/tmp/a.png\n/tmp/b c.png\n");
    dialog->select_multiple = true;
    ASSERT_TRUE(dialog->popup().ok());
    finish();
    EXPECT_EQ(chosen, (Strings{"/tmp/a.png", "/tmp/b c.png"}));
    Strings args = tools.argv_of("zenity");
    EXPECT_NE(std::find(args.begin(), args.end(), "--multiple"), args.end());
}

TEST_F(NativeFileDialogTest, FreeingTheDialogWhileOpenLeavesNoAnswerAndNoChild) {
    tools.add("zenity", "/tmp/late.png\n");
    ASSERT_TRUE(dialog->popup().ok());
    dialog->free();
    dialog = nullptr;
    // Waits for the child to end, so its late output exists before the frames that could wrongly
    // deliver it.
    Shell::get().reap_helpers(true);
    tree->step_frames(2);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(Shell::get().running_helpers(), 0u);
}

TEST_F(NativeFileDialogTest, OutsideTheTreeItDoesNotOpen) {
    tools.add("zenity", "/tmp/x.png\n");
    // Made without a parent, so it belongs to no tree and the test has to free it.
    auto* orphan = make<NativeFileDialog>("Orphan");
    EXPECT_EQ(orphan->popup().error, Error::ERR_UNCONFIGURED);
    EXPECT_FALSE(tools.ran("zenity"));
    orphan->free();
}

} // namespace
} // namespace eng
