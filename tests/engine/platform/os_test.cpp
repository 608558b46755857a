/*
 * Exercises the process-wide OS object: feature tags, locale, clock readings, folders, headless
 * screen, clipboard, machine id and device names, and the way a quit request reaches a running
 * tree. The object is a singleton, so a change made by one test would be seen by the next; the two
 * fixtures undo such changes after the test body. Locale parsing is a free function of three
 * strings and is checked from a table without touching the environment. The clock and the user
 * data folder are set through free functions outside OS, so the tests that change them put them
 * back themselves.
 */
#include "engine/platform/os.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/clock.hpp"
#include "engine/io/file_access.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Puts the OS singleton's test switches back, whatever a test changed.
class OSTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, which clean-up at the end of a test body would not. Video
    // adapter info is not covered here; the test that sets it clears it.
    void TearDown() override {
        os.clear_feature_overrides();
        os.set_locale_override(std::nullopt);
        // HeadlessScreenHasSensibleDefaultsAndCanBeSet expects these same numbers before it sets
        // anything, so the two places must change together.
        os.set_headless_screen({1920, 1080}, 60);
        os.set_clipboard("");
        os.clear_quit_request();
    }
    OS& os = OS::get();
};

TEST_F(OSTest, BuildCarriesThePlatformTagsAndExactlyOneBuildKind) {
    EXPECT_TRUE(os.has_feature("pc"));
    EXPECT_TRUE(os.has_feature("linux"));
    EXPECT_FALSE(os.has_feature("mobile"));
    EXPECT_FALSE(os.has_feature("editor"));
    // Unequal booleans mean exactly one is true: this fails when both tags are present and also
    // when neither is.
    EXPECT_NE(os.has_feature("debug"), os.has_feature("release"));
    EXPECT_EQ(os.has_feature("debug"), os.is_debug_build());
    EXPECT_FALSE(os.has_feature("")) << "an empty tag is never present";
    EXPECT_FALSE(os.has_feature("PC")) << "tags are case-sensitive";
}

TEST_F(OSTest, OverridesWinUntilClearedAndShowInTheList) {
    os.set_feature_override("mobile", true);
    // An override can hide a built-in tag as well as add a foreign one, and the list from
    // get_features must agree with has_feature in both directions.
    os.set_feature_override("pc", false);
    EXPECT_TRUE(os.has_feature("mobile"));
    EXPECT_FALSE(os.has_feature("pc"));
    auto tags = os.get_features();
    EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()));
    EXPECT_NE(std::find(tags.begin(), tags.end(), "mobile"), tags.end());
    EXPECT_EQ(std::find(tags.begin(), tags.end(), "pc"), tags.end());

    os.set_feature_override("mobile", false); // a second override of the same tag replaces the first
    EXPECT_FALSE(os.has_feature("mobile"));

    os.clear_feature_overrides();
    EXPECT_TRUE(os.has_feature("pc"));
    EXPECT_FALSE(os.has_feature("mobile"));
}

TEST_F(OSTest, NameIsThePlatformAsControllerMappingsSpellIt) { EXPECT_EQ(os.get_name(), "Linux"); }

TEST(LocaleFromEnvironment, FirstSetVariableDecidesWithoutCodesetOrModifier) {
    struct Case {
        const char *lc_all, *lc_messages, *lang, *expected;
    };
    // Columns are ordered by precedence. "C" counts as a set variable and decides, so the seventh
    // row gives "en" and not "es_ES". The name is cut at the codeset or modifier:
    // "pt_BR.utf8@euro" becomes "pt_BR", while ".UTF-8" leaves nothing and falls back to "en".
    const Case cases[] = {
        {nullptr, nullptr, "es_MX.UTF-8", "es_MX"},
        {nullptr, nullptr, "pt_BR.utf8@euro", "pt_BR"},
        {nullptr, nullptr, "fr", "fr"},
        {nullptr, "es_ES.UTF-8", "en_US.UTF-8", "es_ES"},
        {"de_DE.UTF-8", "es_ES.UTF-8", "en_US.UTF-8", "de_DE"},
        {"", "", "pt_PT", "pt_PT"},
        {"C", nullptr, "es_ES.UTF-8", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, nullptr, "en"},
        {nullptr, nullptr, ".UTF-8", "en"},
    };
    for (const Case& c : cases) {
        // Null pointers are shown as "-", since building a std::string from null is undefined.
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + (c.lc_messages ? c.lc_messages : "-") + " / " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_from_environment(c.lc_all, c.lc_messages, c.lang), c.expected);
    }
}

TEST_F(OSTest, LocaleOverrideStandsInForTheSystemsUntilDropped) {
    // Read first, because the system's value depends on the machine that runs the test.
    std::string system = os.get_locale();
    os.set_locale_override("pt_BR");
    EXPECT_EQ(os.get_locale(), "pt_BR");
    os.set_locale_override(std::nullopt);
    EXPECT_EQ(os.get_locale(), system);
}

TEST_F(OSTest, ClocksFollowTheInjectedClock) {
    auto manual = std::make_unique<ManualClock>(1700000000); // 2023-11-14 22:13:20 UTC
    // set_clock takes ownership, so this raw pointer is the only handle for moving time; it must
    // not be used once the old clock is back.
    ManualClock* clock_ptr = manual.get();
    auto old = set_clock(std::move(manual));
    // 2,500,000 microseconds read as 2500 ms, while Unix time drops the half second: 1700000000 +
    // 2.5 gives 1700000002.
    clock_ptr->advance_usec(2'500'000);
    EXPECT_EQ(os.get_ticks_msec(), 2500u);
    EXPECT_EQ(os.get_ticks_usec(), 2'500'000u);
    EXPECT_EQ(os.get_unix_time(), 1700000002);
    DateTime dt = os.get_datetime();
    EXPECT_EQ(dt.year, 2023);
    EXPECT_EQ(dt.month, 11);
    EXPECT_EQ(dt.day, 14);
    EXPECT_EQ(dt.hour, 22);
    EXPECT_EQ(dt.minute, 13);
    set_clock(std::move(old));
}

TEST_F(OSTest, FoldersAreTheFileLayersOwn) {
    TempDir user{"qv_os_user"};
    set_user_data_dir(user.str());
    EXPECT_EQ(os.get_user_data_dir(), user.str());
    set_user_data_dir("");
    EXPECT_EQ(os.get_documents_dir(), documents_dir());
    EXPECT_EQ(os.get_executable_dir(), executable_dir());
}

TEST_F(OSTest, HeadlessScreenHasSensibleDefaultsAndCanBeSet) {
    EXPECT_EQ(os.get_screen_count(), 1);
    EXPECT_EQ(os.get_screen_size(), Vector2(1920, 1080));
    EXPECT_EQ(os.get_screen_refresh_rate(), 60.0);
    os.set_headless_screen({1280, 800}, 0); // an unknown rate falls back
    EXPECT_EQ(os.get_screen_size(0), Vector2(1280, 800));
    EXPECT_EQ(os.get_screen_refresh_rate(0), 60.0);
    os.set_headless_screen({2560, 1440}, 144);
    EXPECT_EQ(os.get_screen_refresh_rate(), 144.0);
}

TEST_F(OSTest, HeadlessClipboardKeepsTextWithinTheProcess) {
    EXPECT_EQ(os.get_clipboard(), "");
    // Quotes, non-ASCII letters and a final newline would each reveal trimming or escaping.
    std::string game_data = "{\"save_name\": \"Ñandú\", \"lvl\": 3}\n";
    os.set_clipboard(game_data);
    EXPECT_EQ(os.get_clipboard(), game_data);
    os.set_clipboard("");
    EXPECT_EQ(os.get_clipboard(), "");
}

TEST_F(OSTest, UniqueIdIsStableHexAndNotTheSystemsOwn) {
    std::string id = os.get_unique_id();
    if (id.empty()) GTEST_SKIP() << "this machine has no machine id";
    EXPECT_EQ(id, os.get_unique_id());
    EXPECT_EQ(id.size(), 32u);
    // The cast matters because isxdigit is undefined for negative char values.
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }));
    std::string raw;
    read_file_text("/etc/machine-id", raw);
    EXPECT_EQ(raw.find(id), std::string::npos);
}

TEST_F(OSTest, DeviceNamesAreNeverEmpty) {
    EXPECT_FALSE(os.get_processor_name().empty());
    EXPECT_GE(os.get_processor_count(), 1);
    EXPECT_FALSE(os.get_model_name().empty());
    os.set_video_adapter_info("", "");
    EXPECT_EQ(os.get_video_adapter_name(), "Unknown");
    os.set_video_adapter_info("llvmpipe", "Mesa");
    EXPECT_EQ(os.get_video_adapter_name(), "llvmpipe");
    EXPECT_EQ(os.get_video_adapter_vendor(), "Mesa");
    os.set_video_adapter_info("", "");
}

class OSQuitTest : public TreeFixture {
protected:
    void TearDown() override {
        // The quit request outlives the tree, so it is cleared here or the next test would start
        // with one pending.
        OS::get().clear_quit_request();
        TreeFixture::TearDown();
    }
};

TEST_F(OSQuitTest, RequestQuitReachesTheRunningTree) {
    EXPECT_FALSE(OS::get().is_quit_requested());
    OS::get().request_quit(3);
    EXPECT_TRUE(OS::get().is_quit_requested());
    EXPECT_EQ(OS::get().get_exit_code(), 3);
    EXPECT_TRUE(tree->is_quit_requested());
    EXPECT_EQ(tree->get_exit_code(), 3);
}

} // namespace
} // namespace eng
