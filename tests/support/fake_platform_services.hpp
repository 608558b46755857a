#pragma once

// Recording fakes of the store and cloud game services, for tests of the code that uses them.
// Every call is appended to `calls` ("set_achievement ach3"); state is plain public fields the
// test sets up and reads back; what a real platform would answer later is queued and emitted
// as the interface's signals on run_callbacks() (or run_platform_callbacks()). With `running`
// false every call answers ERR_UNAVAILABLE, like a client that is not up.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/store_services.hpp"

namespace eng::test {

// Signals waiting for run_callbacks(), emitted in the order they were queued.
class SignalQueue {
public:
    void push(StringName signal, Array args) { _pending.emplace_back(std::move(signal), std::move(args)); }
    size_t size() const { return _pending.size(); }
    // Emits what was queued before the call; what handlers queue waits for the next one.
    void deliver(Object& from);

private:
    std::vector<std::pair<StringName, Array>> _pending;
};

class FakeStoreServices : public StoreServices {
    ENG_CLASS(FakeStoreServices, StoreServices)
public:
    bool running = true;
    bool handheld = false;
    bool big_picture = false;
    std::map<std::string, bool> achievements; // the store's table: id -> unlocked
    std::map<std::string, int64_t> int_stats;
    std::map<std::string, double> real_stats;
    std::vector<uint64_t> subscribed;
    std::map<uint64_t, WorkshopInstallInfo> installed;
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> download_progress; // done, total
    std::vector<StoreOverlay> overlays_shown;
    std::vector<uint64_t> store_pages_shown;
    std::vector<std::string> web_pages_shown;
    mutable std::vector<std::string> calls; // queries are recorded too
    SignalQueue pending;

    bool is_running() const override { return running; }
    bool is_on_handheld() const override { return running && handheld; }
    bool is_big_picture_mode() const override { return running && big_picture; }
    Error set_achievement(const std::string& id) override;
    Error clear_achievement(const std::string& id) override;
    Error get_achievement(const std::string& id, bool& unlocked) const override;
    Error get_achievement_count(int& count) const override;
    Error store_stats() override;
    Error set_stat_int(const std::string& name, int64_t value) override;
    Error get_stat_int(const std::string& name, int64_t& value) const override;
    Error set_stat_real(const std::string& name, double value) override;
    Error get_stat_real(const std::string& name, double& value) const override;
    Error activate_overlay(StoreOverlay page) override;
    Error activate_overlay_store(uint64_t app_id) override;
    Error activate_overlay_web_page(const std::string& url) override;
    Error get_subscribed_items(std::vector<uint64_t>& items) const override;
    uint32_t get_item_state(uint64_t item) const override;
    Error get_item_install_info(uint64_t item, WorkshopInstallInfo& info) const override;
    Error get_item_download_progress(uint64_t item, uint64_t& downloaded, uint64_t& total) const override;
    Error subscribe_item(uint64_t item) override;
    Error unsubscribe_item(uint64_t item) override;
    Error download_item(uint64_t item, bool high_priority) override;
    void run_callbacks() override { pending.deliver(*this); }

private:
    Error _gate(const std::string& call) const;
};

class FakeCloudGameServices : public CloudGameServices {
    ENG_CLASS(FakeCloudGameServices, CloudGameServices)
public:
    bool running = true;
    SignInState sign_in = SignInState::SIGNED_OUT;
    // What show_sign_in turns the state into once the player "answers".
    SignInState sign_in_answer = SignInState::SIGNED_IN;
    std::string player_id = "player-1";
    std::string player_display_name = "Tester";
    std::vector<std::string> unlocked;
    std::map<std::string, int> increments;
    std::vector<std::string> revealed;
    std::map<std::string, std::pair<SnapshotMetadata, std::string>> snapshots; // by name
    // The snapshot the player picks in show_saved_games; empty: they close the list.
    std::string saved_games_choice;
    int achievement_views = 0;
    std::vector<std::string> calls;
    SignalQueue pending;

    bool is_running() const override { return running; }
    SignInState get_sign_in_state() const override { return running ? sign_in : SignInState::SIGNED_OUT; }
    Error show_sign_in() override;
    Error query_signed_in() override;
    Error load_current_player(bool force_reload) override;
    Error unlock_achievement(const std::string& id) override;
    Error reveal_achievement(const std::string& id) override;
    Error increment_achievement(const std::string& id, int steps) override;
    Error show_achievements() override;
    Error save_snapshot(const SnapshotMetadata& meta, const std::string& content) override;
    Error load_snapshot(const std::string& name) override;
    Error list_snapshots() override;
    Error show_saved_games(const std::string& title, bool allow_add, bool allow_delete, int max_shown) override;
    void run_callbacks() override { pending.deliver(*this); }

private:
    Error _gate(const std::string& call, bool needs_sign_in);
    void _queue_loaded(const std::string& name);
};

// Installs fakes for one scope and puts back what was there.
class ScopedPlatformFakes {
public:
    ScopedPlatformFakes();
    ~ScopedPlatformFakes();
    ScopedPlatformFakes(const ScopedPlatformFakes&) = delete;
    ScopedPlatformFakes& operator=(const ScopedPlatformFakes&) = delete;

    FakeStoreServices& store() { return *_store; }
    FakeCloudGameServices& cloud() { return *_cloud; }

private:
    FakeStoreServices* _store;
    FakeCloudGameServices* _cloud;
    std::unique_ptr<StoreServices> _old_store;
    std::unique_ptr<CloudGameServices> _old_cloud;
};

} // namespace eng::test
