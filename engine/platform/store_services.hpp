#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/object.hpp"

namespace eng {

// Services a desktop store client may offer while the game runs under it, and the cloud game
// services of a phone platform. The game reaches whichever is active through store_services()
// and cloud_services(); on this build both are the "not running" kind, whose every call answers
// ERR_UNAVAILABLE (tests install recording fakes). Queries answer at once; anything the
// platform answers later arrives as a signal, emitted from run_callbacks(), which the main loop
// calls once a frame. Connections die with either end, as with any signal.

// ---------------------------------------------------------------- store client

enum class StoreOverlay { ACHIEVEMENTS = 0, FRIENDS, COMMUNITY, SETTINGS };

struct WorkshopInstallInfo {
    std::string folder; // where the item's files are, '/' separated
    uint64_t size_bytes = 0;
    int64_t timestamp = 0; // unix time of the installed version
};

// Item state flags, as a bit set.
enum WorkshopItemState : uint32_t {
    WORKSHOP_ITEM_NONE = 0,
    WORKSHOP_ITEM_SUBSCRIBED = 1,
    WORKSHOP_ITEM_INSTALLED = 2,
    WORKSHOP_ITEM_NEEDS_UPDATE = 4,
    WORKSHOP_ITEM_DOWNLOADING = 8,
    WORKSHOP_ITEM_DOWNLOAD_PENDING = 16,
};

// Signals:
//   overlay_toggled(active: bool)
//   workshop_item_downloaded(item_id: int, error: int)   error is an Error code, 0 = OK
//   workshop_item_installed(item_id: int)
//   workshop_subscription_changed(item_id: int, subscribed: bool, error: int)
//   stats_stored(error: int)
// Item ids are 64-bit and travel in signals as int (the same bits).
class StoreServices : public Object {
    ENG_CLASS(StoreServices, Object)
public:
    static void bind_members(ClassBinder<StoreServices>& b);

    // Whether a store client is up and talking to us; everything else is moot without it.
    virtual bool is_running() const = 0;
    // The platform's handheld, and its controller-first "big screen" mode.
    virtual bool is_on_handheld() const = 0;
    virtual bool is_big_picture_mode() const = 0;

    // --- achievements, by the game's own ids ("ach1" ...)
    virtual Error set_achievement(const std::string& id) = 0;
    virtual Error clear_achievement(const std::string& id) = 0;
    virtual Error get_achievement(const std::string& id, bool& unlocked) const = 0;
    virtual Error get_achievement_count(int& count) const = 0;
    // Sends changed achievements and stats to the store (answered by stats_stored).
    virtual Error store_stats() = 0;

    // --- stats
    virtual Error set_stat_int(const std::string& name, int64_t value) = 0;
    virtual Error get_stat_int(const std::string& name, int64_t& value) const = 0;
    virtual Error set_stat_real(const std::string& name, double value) = 0;
    virtual Error get_stat_real(const std::string& name, double& value) const = 0;

    // --- overlay
    virtual Error activate_overlay(StoreOverlay page) = 0;
    virtual Error activate_overlay_store(uint64_t app_id) = 0;
    virtual Error activate_overlay_web_page(const std::string& url) = 0;

    // --- workshop (user content)
    virtual Error get_subscribed_items(std::vector<uint64_t>& items) const = 0;
    virtual uint32_t get_item_state(uint64_t item) const = 0; // WorkshopItemState bits
    virtual Error get_item_install_info(uint64_t item, WorkshopInstallInfo& info) const = 0;
    virtual Error get_item_download_progress(uint64_t item, uint64_t& downloaded, uint64_t& total) const = 0;
    virtual Error subscribe_item(uint64_t item) = 0;
    virtual Error unsubscribe_item(uint64_t item) = 0;
    virtual Error download_item(uint64_t item, bool high_priority) = 0;

    // Delivers what the platform answered since the last call, as signals.
    virtual void run_callbacks() = 0;
};

// ---------------------------------------------------------------- cloud game services

enum class SignInState { UNKNOWN = 0, SIGNED_OUT, SIGNED_IN };

struct SnapshotMetadata {
    std::string name;
    std::string description;
    std::string device_name;
    int64_t played_time_msec = 0;
    int64_t progress = 0;
    int64_t modified_unix_time = 0;
};

// Signals:
//   sign_in_result(signed_in: bool)
//   player_loaded(error: int, player: Dictionary {"id", "display_name"})
//   achievement_unlocked(error: int, id: String)
//   snapshot_saved(error: int, name: String)
//   snapshot_loaded(error: int, name: String, content: String, metadata: Dictionary)
//       content is the raw bytes; metadata has "description", "device_name",
//       "played_time_msec", "progress", "modified_unix_time"
//   snapshots_listed(error: int, snapshots: Array of metadata Dictionaries, each with "name")
class CloudGameServices : public Object {
    ENG_CLASS(CloudGameServices, Object)
public:
    static void bind_members(ClassBinder<CloudGameServices>& b);

    virtual bool is_running() const = 0;

    // --- sign-in
    virtual SignInState get_sign_in_state() const = 0;
    virtual Error show_sign_in() = 0;                         // answered by sign_in_result
    virtual Error query_signed_in() = 0;                      // answered by sign_in_result
    virtual Error load_current_player(bool force_reload) = 0; // answered by player_loaded

    // --- achievements, by the platform's ids (the game maps its own to these)
    virtual Error unlock_achievement(const std::string& id) = 0;
    virtual Error reveal_achievement(const std::string& id) = 0;
    virtual Error increment_achievement(const std::string& id, int steps) = 0;
    virtual Error show_achievements() = 0;

    // --- saved games
    virtual Error save_snapshot(const SnapshotMetadata& meta, const std::string& content) = 0;
    virtual Error load_snapshot(const std::string& name) = 0;
    virtual Error list_snapshots() = 0;
    // The platform's own list; the chosen one arrives as snapshot_loaded.
    virtual Error show_saved_games(const std::string& title, bool allow_add, bool allow_delete, int max_shown) = 0;

    virtual void run_callbacks() = 0;

    static Dictionary metadata_to_dictionary(const SnapshotMetadata& meta);
};

// ---------------------------------------------------------------- "not running"

class StoreServicesNotRunning : public StoreServices {
    ENG_CLASS(StoreServicesNotRunning, StoreServices)
public:
    bool is_running() const override { return false; }
    bool is_on_handheld() const override { return false; }
    bool is_big_picture_mode() const override { return false; }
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
    uint32_t get_item_state(uint64_t) const override { return WORKSHOP_ITEM_NONE; }
    Error get_item_install_info(uint64_t item, WorkshopInstallInfo& info) const override;
    Error get_item_download_progress(uint64_t item, uint64_t& downloaded, uint64_t& total) const override;
    Error subscribe_item(uint64_t item) override;
    Error unsubscribe_item(uint64_t item) override;
    Error download_item(uint64_t item, bool high_priority) override;
    void run_callbacks() override {}
};

class CloudGameServicesNotRunning : public CloudGameServices {
    ENG_CLASS(CloudGameServicesNotRunning, CloudGameServices)
public:
    bool is_running() const override { return false; }
    SignInState get_sign_in_state() const override { return SignInState::SIGNED_OUT; }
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
    void run_callbacks() override {}
};

// ---------------------------------------------------------------- registry

StoreServices& store_services();
CloudGameServices& cloud_services();
// Installs an implementation (null: the "not running" one) and returns the one it replaces, or
// null when that was the built-in "not running" one.
std::unique_ptr<StoreServices> set_store_services(std::unique_ptr<StoreServices> services);
std::unique_ptr<CloudGameServices> set_cloud_services(std::unique_ptr<CloudGameServices> services);
// Both services' run_callbacks(); the main loop calls it once a frame.
void run_platform_callbacks();

} // namespace eng
