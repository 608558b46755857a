/*
 * Gives the game a store client and a cloud game service to call even when neither is there.
 * Lookups go through one process-wide registry, which returns the installed implementation or else
 * a built-in default. The defaults refuse requests with ERR_UNAVAILABLE and a debug line, so
 * callers need no null check, just a look at the returned code. Installing swaps ownership with
 * the registry, and the per-frame call goes to whichever services are active at that moment.
 */
#include "engine/platform/store_services.hpp"

#include "engine/core/log.hpp"

namespace eng {

namespace {

// Logs and returns the code in one step, so the methods below can be single statements:
// set_achievement("ach1") is logged as "store services are not running: set_achievement(ach1) not
// done".
Error store_unavailable(std::string_view call) {
    log_debug(cat("store services are not running: ", call, " not done"));
    return Error::ERR_UNAVAILABLE;
}

Error cloud_unavailable(std::string_view call) {
    log_debug(cat("cloud game services are not running: ", call, " not done"));
    return Error::ERR_UNAVAILABLE;
}

// The owning pointers stay null until something is installed; the defaults sit beside them by
// value, so going back to them allocates nothing.
struct Registry {
    StoreServicesNotRunning store_default;
    CloudGameServicesNotRunning cloud_default;
    std::unique_ptr<StoreServices> store;
    std::unique_ptr<CloudGameServices> cloud;
};

// Built on the first call, so static initialisers elsewhere can ask for a service whatever order
// they run in.
Registry& registry() {
    static Registry* r = new Registry(); // lives as long as the process, like the engine singleton
    return *r;
}

// Made before main, so the defaults exist before any test counts live objects.
[[maybe_unused]] const bool registry_made = (registry(), true);

} // namespace

// Declares signals alone, no methods. The argument names follow the order in which an
// implementation has to pass the values when it emits.
void StoreServices::bind_members(ClassBinder<StoreServices>& b) {
    b.signal("overlay_toggled", {"active"});
    b.signal("workshop_item_downloaded", {"item_id", "error"});
    b.signal("workshop_item_installed", {"item_id"});
    b.signal("workshop_subscription_changed", {"item_id", "subscribed", "error"});
    b.signal("stats_stored", {"error"});
}

void CloudGameServices::bind_members(ClassBinder<CloudGameServices>& b) {
    b.signal("sign_in_result", {"signed_in"});
    b.signal("player_loaded", {"error", "player"});
    b.signal("achievement_unlocked", {"error", "id"});
    b.signal("snapshot_saved", {"error", "name"});
    b.signal("snapshot_loaded", {"error", "name", "content", "metadata"});
    b.signal("snapshots_listed", {"error", "snapshots"});
}

// Handlers find these values by key, so a renamed key breaks them without a compile error. Fields
// left unset go through as their defaults, 0 or an empty string.
Dictionary CloudGameServices::metadata_to_dictionary(const SnapshotMetadata& meta) {
    Dictionary d;
    d.set("name", meta.name);
    d.set("description", meta.description);
    d.set("device_name", meta.device_name);
    d.set("played_time_msec", meta.played_time_msec);
    d.set("progress", meta.progress);
    d.set("modified_unix_time", meta.modified_unix_time);
    return d;
}

// ---------------------------------------------------------------- store, not running

Error StoreServicesNotRunning::set_achievement(const std::string& id) {
    return store_unavailable(cat("set_achievement(", id, ")"));
}
Error StoreServicesNotRunning::clear_achievement(const std::string& id) {
    return store_unavailable(cat("clear_achievement(", id, ")"));
}

Error StoreServicesNotRunning::get_achievement(const std::string& id, bool& unlocked) const {
    // The output is written before the refusal, so a caller that ignores the code reads "locked"
    // and not an uninitialised bool; the other getters with output parameters do the same.
    unlocked = false;
    return store_unavailable(cat("get_achievement(", id, ")"));
}

Error StoreServicesNotRunning::get_achievement_count(int& count) const {
    count = 0;
    return store_unavailable("get_achievement_count");
}

Error StoreServicesNotRunning::store_stats() { return store_unavailable("store_stats"); }
Error StoreServicesNotRunning::set_stat_int(const std::string& name, int64_t) {
    return store_unavailable(cat("set_stat_int(", name, ")"));
}

Error StoreServicesNotRunning::get_stat_int(const std::string& name, int64_t& value) const {
    value = 0;
    return store_unavailable(cat("get_stat_int(", name, ")"));
}

Error StoreServicesNotRunning::set_stat_real(const std::string& name, double) {
    return store_unavailable(cat("set_stat_real(", name, ")"));
}

Error StoreServicesNotRunning::get_stat_real(const std::string& name, double& value) const {
    value = 0;
    return store_unavailable(cat("get_stat_real(", name, ")"));
}

Error StoreServicesNotRunning::activate_overlay(StoreOverlay) { return store_unavailable("activate_overlay"); }
Error StoreServicesNotRunning::activate_overlay_store(uint64_t) { return store_unavailable("activate_overlay_store"); }
Error StoreServicesNotRunning::activate_overlay_web_page(const std::string&) {
    return store_unavailable("activate_overlay_web_page");
}

Error StoreServicesNotRunning::get_subscribed_items(std::vector<uint64_t>& items) const {
    items.clear();
    return store_unavailable("get_subscribed_items");
}

Error StoreServicesNotRunning::get_item_install_info(uint64_t item, WorkshopInstallInfo& info) const {
    info = {};
    return store_unavailable(cat("get_item_install_info(", item, ")"));
}

Error StoreServicesNotRunning::get_item_download_progress(uint64_t item, uint64_t& downloaded, uint64_t& total) const {
    // With total at 0, a caller working out a percentage has to check the code before it divides.
    downloaded = total = 0;
    return store_unavailable(cat("get_item_download_progress(", item, ")"));
}

Error StoreServicesNotRunning::subscribe_item(uint64_t item) {
    return store_unavailable(cat("subscribe_item(", item, ")"));
}
Error StoreServicesNotRunning::unsubscribe_item(uint64_t item) {
    return store_unavailable(cat("unsubscribe_item(", item, ")"));
}
Error StoreServicesNotRunning::download_item(uint64_t item, bool) {
    return store_unavailable(cat("download_item(", item, ")"));
}

// ---------------------------------------------------------------- cloud, not running

Error CloudGameServicesNotRunning::show_sign_in() { return cloud_unavailable("show_sign_in"); }
Error CloudGameServicesNotRunning::query_signed_in() { return cloud_unavailable("query_signed_in"); }
Error CloudGameServicesNotRunning::load_current_player(bool) { return cloud_unavailable("load_current_player"); }
Error CloudGameServicesNotRunning::unlock_achievement(const std::string& id) {
    return cloud_unavailable(cat("unlock_achievement(", id, ")"));
}
Error CloudGameServicesNotRunning::reveal_achievement(const std::string& id) {
    return cloud_unavailable(cat("reveal_achievement(", id, ")"));
}

Error CloudGameServicesNotRunning::increment_achievement(const std::string& id, int) {
    return cloud_unavailable(cat("increment_achievement(", id, ")"));
}

Error CloudGameServicesNotRunning::show_achievements() { return cloud_unavailable("show_achievements"); }

// The snapshot's name goes into the log line; the content does not, as it is raw save bytes of
// whatever size.
Error CloudGameServicesNotRunning::save_snapshot(const SnapshotMetadata& meta, const std::string&) {
    return cloud_unavailable(cat("save_snapshot(", meta.name, ")"));
}

Error CloudGameServicesNotRunning::load_snapshot(const std::string& name) {
    return cloud_unavailable(cat("load_snapshot(", name, ")"));
}
Error CloudGameServicesNotRunning::list_snapshots() { return cloud_unavailable("list_snapshots"); }
Error CloudGameServicesNotRunning::show_saved_games(const std::string&, bool, bool, int) {
    return cloud_unavailable("show_saved_games");
}

// ---------------------------------------------------------------- registry

StoreServices& store_services() {
    // The reference is to the object active now, so fetch it anew after set_store_services()
    // rather than keeping it.
    Registry& r = registry();
    return r.store ? *r.store : r.store_default;
}

CloudGameServices& cloud_services() {
    Registry& r = registry();
    return r.cloud ? *r.cloud : r.cloud_default;
}

std::unique_ptr<StoreServices> set_store_services(std::unique_ptr<StoreServices> services) {
    // After the swap the parameter holds the former implementation, which passes to the caller and
    // is destroyed if the result is dropped. Installing A and then null returns null first and A
    // second.
    std::swap(services, registry().store);
    return services;
}

std::unique_ptr<CloudGameServices> set_cloud_services(std::unique_ptr<CloudGameServices> services) {
    std::swap(services, registry().cloud);
    return services;
}

void run_platform_callbacks() {
    // The cloud service is looked up after the store's callbacks have run, so one installed by a
    // store signal handler is already used in this call.
    store_services().run_callbacks();
    cloud_services().run_callbacks();
}

} // namespace eng
