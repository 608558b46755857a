/*
 * Checks the store and cloud services that the engine reaches through store_services() and
 * cloud_services(). With nothing installed, built-in services answer the requests with
 * ERR_UNAVAILABLE; ScopedPlatformFakes swaps in fakes for as long as it lives. A cloud request
 * returns only whether it was accepted, and its answer goes out as a signal once
 * run_platform_callbacks is called. Listener receives those signals through methods bound by name
 * and keeps what arrived. Store queries work differently: they write their result into a reference
 * argument before returning.
 */
#include "engine/platform/store_services.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/fake_platform_services.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

using test::FakeCloudGameServices;
using test::FakeStoreServices;
using test::ScopedPlatformFakes;

TEST(StoreServicesNotRunning, EveryCallIsUnavailableAndLeavesOutputsEmpty) {
    StoreServices& store = store_services();
    EXPECT_FALSE(store.is_running());
    EXPECT_FALSE(store.is_on_handheld());
    EXPECT_FALSE(store.is_big_picture_mode());

    // The outputs start with values other than their empty state, so a call that returned its
    // error without resetting them would be caught: count must go from 7 to 0.
    bool unlocked = true;
    int count = 7;
    int64_t stat_i = 7;
    double stat_r = 7;
    std::vector<uint64_t> items{1, 2};
    WorkshopInstallInfo info{"/somewhere", 10, 10};
    uint64_t done = 7, total = 7;
    // Each entry pairs a printable name with a lambda. The lambdas capture by reference, so the
    // calls write into the locals above, which are checked after the loop.
    const std::vector<std::pair<const char*, std::function<Error()>>> calls = {
        {"set_achievement", [&] { return store.set_achievement("ach1"); }},
        {"clear_achievement", [&] { return store.clear_achievement("ach1"); }},
        {"get_achievement", [&] { return store.get_achievement("ach1", unlocked); }},
        {"get_achievement_count", [&] { return store.get_achievement_count(count); }},
        {"store_stats", [&] { return store.store_stats(); }},
        {"set_stat_int", [&] { return store.set_stat_int("kills", 1); }},
        {"get_stat_int", [&] { return store.get_stat_int("kills", stat_i); }},
        {"set_stat_real", [&] { return store.set_stat_real("time", 1); }},
        {"get_stat_real", [&] { return store.get_stat_real("time", stat_r); }},
        {"activate_overlay", [&] { return store.activate_overlay(StoreOverlay::ACHIEVEMENTS); }},
        {"activate_overlay_store", [&] { return store.activate_overlay_store(42); }},
        {"activate_overlay_web_page", [&] { return store.activate_overlay_web_page("https://example.com"); }},
        {"get_subscribed_items", [&] { return store.get_subscribed_items(items); }},
        {"get_item_install_info", [&] { return store.get_item_install_info(1, info); }},
        {"get_item_download_progress", [&] { return store.get_item_download_progress(1, done, total); }},
        {"subscribe_item", [&] { return store.subscribe_item(1); }},
        {"unsubscribe_item", [&] { return store.unsubscribe_item(1); }},
        {"download_item", [&] { return store.download_item(1, true); }},
    };
    // The name is printed on failure, since the loop alone would not tell which call gave the
    // wrong answer.
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), Error::ERR_UNAVAILABLE) << name;
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stat_i, 0);
    EXPECT_EQ(stat_r, 0.0);
    EXPECT_TRUE(items.empty());
    EXPECT_TRUE(info.folder.empty());
    EXPECT_EQ(done + total, 0u);
    // Returns state flags and not an Error, so it cannot join the table; here unavailability shows
    // as no flags.
    EXPECT_EQ(store.get_item_state(1), uint32_t(WORKSHOP_ITEM_NONE));
}

TEST(CloudGameServicesNotRunning, EveryCallIsUnavailableAndNobodyIsSignedIn) {
    CloudGameServices& cloud = cloud_services();
    EXPECT_FALSE(cloud.is_running());
    EXPECT_EQ(cloud.get_sign_in_state(), SignInState::SIGNED_OUT);
    SnapshotMetadata meta{"vask_0", "Save 10.00% ", "", 1000, 10, 0};
    // Even requests whose answer would come by signal report unavailability directly in their
    // return value, so a caller need not wait for a signal.
    const std::vector<std::pair<const char*, std::function<Error()>>> calls = {
        {"show_sign_in", [&] { return cloud.show_sign_in(); }},
        {"query_signed_in", [&] { return cloud.query_signed_in(); }},
        {"load_current_player", [&] { return cloud.load_current_player(true); }},
        {"unlock_achievement", [&] { return cloud.unlock_achievement("id"); }},
        {"reveal_achievement", [&] { return cloud.reveal_achievement("id"); }},
        {"increment_achievement", [&] { return cloud.increment_achievement("id", 1); }},
        {"show_achievements", [&] { return cloud.show_achievements(); }},
        {"save_snapshot", [&] { return cloud.save_snapshot(meta, "{}"); }},
        {"load_snapshot", [&] { return cloud.load_snapshot("vask_0"); }},
        {"list_snapshots", [&] { return cloud.list_snapshots(); }},
        {"show_saved_games", [&] { return cloud.show_saved_games("vask", false, true, 50); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(call(), Error::ERR_UNAVAILABLE) << name;
}

TEST(PlatformServicesRegistry, InstalledServicesAreActiveUntilReplacedByNull) {
    // The addresses are taken before anything is installed, to recognise the built-in services
    // when they come back.
    StoreServices* builtin_store = &store_services();
    CloudGameServices* builtin_cloud = &cloud_services();
    {
        // Lives only to the end of this block; its destruction must bring both built-in services
        // back.
        ScopedPlatformFakes fakes;
        EXPECT_EQ(&store_services(), &fakes.store());
        EXPECT_EQ(&cloud_services(), &fakes.cloud());
        EXPECT_TRUE(store_services().is_running());
    }
    EXPECT_EQ(&store_services(), builtin_store);
    EXPECT_EQ(&cloud_services(), builtin_cloud);

    auto previous = set_store_services(std::make_unique<FakeStoreServices>());
    // Ownership is handed over only for installed services. A null result means the built-in one
    // was active, and a caller may pass that null back to restore it.
    EXPECT_EQ(previous, nullptr) << "the built-in one is not handed out";
    // Installing null returns the fake to the test, which now owns it, and makes the built-in
    // service active again.
    auto fake = set_store_services(nullptr);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(&store_services(), builtin_store);
}

// A listener node, as a menu or a save service would be.
class Listener : public Node {
    ENG_CLASS(Listener, Node)
public:
    // The strings are the names that the tests pass to connect, so renaming a handler means
    // changing them in both places.
    static void bind_members(ClassBinder<Listener>& b) {
        b.method("_on_sign_in_result", &Listener::_on_sign_in_result);
        b.method("_on_snapshot_loaded", &Listener::_on_snapshot_loaded);
    }
    // Appends instead of overwriting, so tests can check the number and order of the answers as
    // well as their values.
    void _on_sign_in_result(bool signed_in) { results.push_back(signed_in); }
    // The parameters follow the order of the snapshot_loaded signal's arguments; changing one side
    // alone would break the delivery.
    void _on_snapshot_loaded(int error, std::string name, std::string content, Dictionary meta) {
        loaded_error = error;
        loaded_name = name;
        loaded_content = content;
        loaded_meta = meta;
    }
    std::vector<bool> results;
    // Starts at -1 so that a signal that never came is not mistaken for Error::OK.
    int loaded_error = -1;
    std::string loaded_name, loaded_content;
    Dictionary loaded_meta;
};

class PlatformSignalsTest : public TreeFixture {
protected:
    // Built before SetUp and destroyed after TearDown, so the fakes are in place for the whole
    // life of the test's tree.
    ScopedPlatformFakes fakes;
};

TEST_F(PlatformSignalsTest, AnswersArriveOnlyWhenCallbacksRun) {
    auto* menu = make<Listener>("Menu", root());
    cloud_services().connect("sign_in_result", menu, "_on_sign_in_result");
    ASSERT_EQ(cloud_services().query_signed_in(), Error::OK);
    EXPECT_TRUE(menu->results.empty()) << "the platform answers later, never inside the call";
    // The second request is made while the first answer is still waiting. Answers keep the order
    // of the requests: false for the query made while signed out, then true for the sign-in.
    ASSERT_EQ(cloud_services().show_sign_in(), Error::OK);
    run_platform_callbacks();
    EXPECT_EQ(menu->results, (std::vector<bool>{false, true}));
    EXPECT_EQ(cloud_services().get_sign_in_state(), SignInState::SIGNED_IN);
}

TEST_F(PlatformSignalsTest, ConnectionDiesWithTheListener) {
    auto* menu = make<Listener>("Menu", root());
    cloud_services().connect("sign_in_result", menu, "_on_sign_in_result");
    // Freed without disconnecting first, because the connection itself has to notice that its
    // target is gone.
    menu->free();
    ASSERT_EQ(cloud_services().query_signed_in(), Error::OK);
    run_platform_callbacks(); // must not reach the freed menu
    EXPECT_TRUE(cloud_services().get_signal_connection_list("sign_in_result").empty());
}

TEST_F(PlatformSignalsTest, SnapshotRoundTripCarriesContentAndMetadata) {
    FakeCloudGameServices& cloud = fakes.cloud();
    // Set directly on the fake to skip the sign-in exchange; a signed-out service would refuse the
    // save with ERR_UNAUTHORIZED.
    cloud.sign_in = SignInState::SIGNED_IN;
    auto* screen = make<Listener>("SaveSlots", root());
    cloud.connect("snapshot_loaded", screen, "_on_snapshot_loaded");
    // The values are distinct so that swapped fields would show. The description ends in a space,
    // which must survive the round trip, and 3723456 ms is 1 h 2 min 3.456 s.
    SnapshotMetadata meta{"vask_1", "VODUVEZ Amerithia 12.50% ", "Phone", 3723456, 12, 0};
    std::string content = "{\"lvl\": 4, \"save_name\": \"VODUVEZ\"}";
    ASSERT_EQ(cloud_services().save_snapshot(meta, content), Error::OK);
    // Plays the part of the player's pick in the saved games screen. The test never calls
    // load_snapshot: the pick alone leads to the snapshot_loaded signal.
    cloud.saved_games_choice = "vask_1";
    ASSERT_EQ(cloud_services().show_saved_games("vask", false, true, 50), Error::OK);
    run_platform_callbacks();
    EXPECT_EQ(screen->loaded_error, int(Error::OK));
    EXPECT_EQ(screen->loaded_name, "vask_1");
    EXPECT_EQ(screen->loaded_content, content);
    EXPECT_EQ(screen->loaded_meta.get("description").to_string(), "VODUVEZ Amerithia 12.50% ");
    EXPECT_EQ(screen->loaded_meta.get("device_name").to_string(), "Phone");
    EXPECT_EQ(screen->loaded_meta.get("played_time_msec").to_int(), 3723456);
    // The fake logs the two flags as words: false for adding becomes "no-add" and true for
    // deleting becomes "delete", followed by the limit of 50.
    EXPECT_EQ(cloud.calls.back(), "show_saved_games vask no-add delete 50");
}

TEST_F(PlatformSignalsTest, SignedOutCloudRefusesAchievementsAndSnapshots) {
    FakeCloudGameServices& cloud = fakes.cloud();
    // The fakes start signed out, so no preparation is needed. The refusal is the return value
    // itself, and no callbacks have to run.
    EXPECT_EQ(cloud_services().unlock_achievement("platform-ach-1"), Error::ERR_UNAUTHORIZED);
    SnapshotMetadata meta;
    meta.name = "vask_0";
    EXPECT_EQ(cloud_services().save_snapshot(meta, "{}"), Error::ERR_UNAUTHORIZED);
    // A refused request must leave no trace, neither an unlocked achievement nor a stored
    // snapshot.
    EXPECT_TRUE(cloud.unlocked.empty());
    EXPECT_TRUE(cloud.snapshots.empty());
}

TEST_F(PlatformSignalsTest, StoreFakeRecordsCallsAndKnowsOnlyItsTable) {
    FakeStoreServices& store = fakes.store();
    // This table defines which achievements exist: "ach1" can be unlocked, while "ach99" gives
    // ERR_DOES_NOT_EXIST and adds no entry, so the count stays 2.
    store.achievements = {{"ach1", false}, {"ach2", true}};
    bool unlocked = false;
    EXPECT_EQ(store_services().set_achievement("ach1"), Error::OK);
    EXPECT_EQ(store_services().get_achievement("ach1", unlocked), Error::OK);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(store_services().set_achievement("ach99"), Error::ERR_DOES_NOT_EXIST);
    int count = 0;
    EXPECT_EQ(store_services().get_achievement_count(count), Error::OK);
    EXPECT_EQ(count, 2);
    // The log holds the refused "ach99" call too, in the order made, so a test can see what was
    // attempted and not only what succeeded.
    EXPECT_EQ(store.calls, (std::vector<std::string>{"set_achievement ach1", "get_achievement ach1",
                                                     "set_achievement ach99", "get_achievement_count"}));
    // Makes the installed fake answer like a store that is not running. It comes after the log
    // comparison, so the calls below do not affect that list.
    store.running = false;
    EXPECT_EQ(store_services().set_achievement("ach2"), Error::ERR_UNAVAILABLE);
    EXPECT_FALSE(store_services().is_on_handheld());
}

} // namespace
} // namespace eng
