/*
 * Answers store and cloud calls from plain containers that a test fills and inspects. A call first
 * passes its class's `_gate`, which logs it and may refuse it, then reads or changes the
 * containers at once. Results that a service reports by signal are queued in `pending` and reach
 * listeners when the queue is delivered, so a test decides when an answer arrives.
 * ScopedPlatformFakes installs both fakes and puts the former services back at its end.
 */
#include "tests/support/fake_platform_services.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace eng::test {

// The queue is swapped out before the first signal goes out. A handler that makes another service
// call therefore pushes into a fresh queue, the loop isn't disturbed, and that answer waits for
// the next deliver().
void SignalQueue::deliver(Object& from) {
    std::vector<std::pair<StringName, Array>> now;
    now.swap(_pending);
    for (const auto& [signal, args] : now) from.emit_signalv(signal, args.raw());
}

// ---------------------------------------------------------------- store

Error FakeStoreServices::_gate(const std::string& call) const {
    // Logged before the check, so calls refused while the service is not running show up in
    // `calls` too.
    calls.push_back(call);
    return running ? Error::OK : Error::ERR_UNAVAILABLE;
}

Error FakeStoreServices::set_achievement(const std::string& id) {
    if (Error e = _gate("set_achievement " + id); e != Error::OK) return e;
    auto it = achievements.find(id);
    // Ids are never added here: a test must put an achievement into the map before it can be set,
    // cleared or read.
    if (it == achievements.end()) return Error::ERR_DOES_NOT_EXIST;
    it->second = true;
    return Error::OK;
}

Error FakeStoreServices::clear_achievement(const std::string& id) {
    if (Error e = _gate("clear_achievement " + id); e != Error::OK) return e;
    auto it = achievements.find(id);
    if (it == achievements.end()) return Error::ERR_DOES_NOT_EXIST;
    // The entry stays in the map, so get_achievement_count() does not change.
    it->second = false;
    return Error::OK;
}

Error FakeStoreServices::get_achievement(const std::string& id, bool& unlocked) const {
    // Reset before the gate, so the caller gets false and not a stale value on each error path.
    // The other getters with output parameters do the same.
    unlocked = false;
    if (Error e = _gate("get_achievement " + id); e != Error::OK) return e;
    auto it = achievements.find(id);
    if (it == achievements.end()) return Error::ERR_DOES_NOT_EXIST;
    unlocked = it->second;
    return Error::OK;
}

Error FakeStoreServices::get_achievement_count(int& count) const {
    count = 0;
    if (Error e = _gate("get_achievement_count"); e != Error::OK) return e;
    // Counts locked and unlocked achievements alike.
    count = int(achievements.size());
    return Error::OK;
}

Error FakeStoreServices::store_stats() {
    if (Error e = _gate("store_stats"); e != Error::OK) return e;
    // The stats are already in their maps; storing just queues the confirmation.
    pending.push("stats_stored", Array{int64_t(Error::OK)});
    return Error::OK;
}

Error FakeStoreServices::set_stat_int(const std::string& name, int64_t value) {
    if (Error e = _gate(cat("set_stat_int ", name, " ", value)); e != Error::OK) return e;
    // Unlike achievements, a stat is created by its first write. Integer and real stats live in
    // separate maps, so a name written as one kind is not found as the other.
    int_stats[name] = value;
    return Error::OK;
}

Error FakeStoreServices::get_stat_int(const std::string& name, int64_t& value) const {
    value = 0;
    if (Error e = _gate("get_stat_int " + name); e != Error::OK) return e;
    auto it = int_stats.find(name);
    if (it == int_stats.end()) return Error::ERR_DOES_NOT_EXIST;
    value = it->second;
    return Error::OK;
}

Error FakeStoreServices::set_stat_real(const std::string& name, double value) {
    if (Error e = _gate(cat("set_stat_real ", name, " ", value)); e != Error::OK) return e;
    real_stats[name] = value;
    return Error::OK;
}

Error FakeStoreServices::get_stat_real(const std::string& name, double& value) const {
    value = 0;
    if (Error e = _gate("get_stat_real " + name); e != Error::OK) return e;
    auto it = real_stats.find(name);
    if (it == real_stats.end()) return Error::ERR_DOES_NOT_EXIST;
    value = it->second;
    return Error::OK;
}

Error FakeStoreServices::activate_overlay(StoreOverlay page) {
    if (Error e = _gate(cat("activate_overlay ", int(page))); e != Error::OK) return e;
    overlays_shown.push_back(page);
    // Just the opening is queued. No call here queues the matching false, so a test that needs the
    // overlay closed emits that itself.
    pending.push("overlay_toggled", Array{true});
    return Error::OK;
}

Error FakeStoreServices::activate_overlay_store(uint64_t app_id) {
    if (Error e = _gate(cat("activate_overlay_store ", app_id)); e != Error::OK) return e;
    store_pages_shown.push_back(app_id);
    pending.push("overlay_toggled", Array{true});
    return Error::OK;
}

Error FakeStoreServices::activate_overlay_web_page(const std::string& url) {
    if (Error e = _gate("activate_overlay_web_page " + url); e != Error::OK) return e;
    web_pages_shown.push_back(url);
    pending.push("overlay_toggled", Array{true});
    return Error::OK;
}

Error FakeStoreServices::get_subscribed_items(std::vector<uint64_t>& items) const {
    items.clear();
    if (Error e = _gate("get_subscribed_items"); e != Error::OK) return e;
    items = subscribed;
    return Error::OK;
}

uint32_t FakeStoreServices::get_item_state(uint64_t item) const {
    // There is no error to return, so a refused call looks the same as an unknown item.
    if (_gate(cat("get_item_state ", item)) != Error::OK) return WORKSHOP_ITEM_NONE;
    uint32_t state = WORKSHOP_ITEM_NONE;
    if (std::find(subscribed.begin(), subscribed.end(), item) != subscribed.end()) state |= WORKSHOP_ITEM_SUBSCRIBED;
    if (installed.count(item)) state |= WORKSHOP_ITEM_INSTALLED;
    auto it = download_progress.find(item);
    // An item counts as downloading while its first number is below the second: {50, 100} sets the
    // flag, {100, 100} does not. The flags add up, so an installed item that is being updated has
    // both.
    if (it != download_progress.end() && it->second.first < it->second.second) state |= WORKSHOP_ITEM_DOWNLOADING;
    return state;
}

Error FakeStoreServices::get_item_install_info(uint64_t item, WorkshopInstallInfo& info) const {
    info = {};
    if (Error e = _gate(cat("get_item_install_info ", item)); e != Error::OK) return e;
    // Looks at `installed` alone; being subscribed is not enough.
    auto it = installed.find(item);
    if (it == installed.end()) return Error::ERR_DOES_NOT_EXIST;
    info = it->second;
    return Error::OK;
}

Error FakeStoreServices::get_item_download_progress(uint64_t item, uint64_t& downloaded, uint64_t& total) const {
    downloaded = total = 0;
    if (Error e = _gate(cat("get_item_download_progress ", item)); e != Error::OK) return e;
    auto it = download_progress.find(item);
    if (it == download_progress.end()) return Error::ERR_DOES_NOT_EXIST;
    downloaded = it->second.first;
    total = it->second.second;
    return Error::OK;
}

Error FakeStoreServices::subscribe_item(uint64_t item) {
    if (Error e = _gate(cat("subscribe_item ", item)); e != Error::OK) return e;
    // A repeated subscription adds no second entry but still queues its signal.
    if (std::find(subscribed.begin(), subscribed.end(), item) == subscribed.end()) subscribed.push_back(item);
    pending.push("workshop_subscription_changed", Array{int64_t(item), true, int64_t(Error::OK)});
    return Error::OK;
}

Error FakeStoreServices::unsubscribe_item(uint64_t item) {
    if (Error e = _gate(cat("unsubscribe_item ", item)); e != Error::OK) return e;
    // Erasing an item that isn't there does nothing, and success is reported all the same. Entries
    // in `installed` and `download_progress` stay.
    std::erase(subscribed, item);
    pending.push("workshop_subscription_changed", Array{int64_t(item), false, int64_t(Error::OK)});
    return Error::OK;
}

Error FakeStoreServices::download_item(uint64_t item, bool high_priority) {
    if (Error e = _gate(cat("download_item ", item, high_priority ? " high" : " normal")); e != Error::OK) return e;
    // Reports success without touching `installed` or `download_progress`; a test that expects the
    // item on disk fills those in itself.
    pending.push("workshop_item_downloaded", Array{int64_t(item), int64_t(Error::OK)});
    return Error::OK;
}

// ---------------------------------------------------------------- cloud

Error FakeCloudGameServices::_gate(const std::string& call, bool needs_sign_in) {
    calls.push_back(call);
    // A stopped service is reported before a missing sign-in, so ERR_UNAUTHORIZED implies that it
    // is running.
    if (!running) return Error::ERR_UNAVAILABLE;
    if (needs_sign_in && sign_in != SignInState::SIGNED_IN) return Error::ERR_UNAUTHORIZED;
    return Error::OK;
}

Error FakeCloudGameServices::show_sign_in() {
    // No sign-in is required here or in query_signed_in, since both must work for a signed-out
    // player.
    if (Error e = _gate("show_sign_in", false); e != Error::OK) return e;
    // The new state holds at once, before `sign_in_result` is delivered, so calls that need a
    // sign-in may pass in between.
    sign_in = sign_in_answer;
    pending.push("sign_in_result", Array{sign_in == SignInState::SIGNED_IN});
    return Error::OK;
}

Error FakeCloudGameServices::query_signed_in() {
    if (Error e = _gate("query_signed_in", false); e != Error::OK) return e;
    pending.push("sign_in_result", Array{sign_in == SignInState::SIGNED_IN});
    return Error::OK;
}

Error FakeCloudGameServices::load_current_player(bool force_reload) {
    // `force_reload` changes nothing but the logged text.
    if (Error e = _gate(force_reload ? "load_current_player force" : "load_current_player", true); e != Error::OK)
        return e;
    Dictionary player;
    player.set("id", player_id);
    player.set("display_name", player_display_name);
    pending.push("player_loaded", Array{int64_t(Error::OK), player});
    return Error::OK;
}

Error FakeCloudGameServices::unlock_achievement(const std::string& id) {
    if (Error e = _gate("unlock_achievement " + id, true); e != Error::OK) return e;
    // Each id is kept once, though each accepted call queues its signal.
    if (std::find(unlocked.begin(), unlocked.end(), id) == unlocked.end()) unlocked.push_back(id);
    pending.push("achievement_unlocked", Array{int64_t(Error::OK), id});
    return Error::OK;
}

Error FakeCloudGameServices::reveal_achievement(const std::string& id) {
    if (Error e = _gate("reveal_achievement " + id, true); e != Error::OK) return e;
    // Repeats are kept, and no signal is queued: success is known from the return value alone.
    revealed.push_back(id);
    return Error::OK;
}

Error FakeCloudGameServices::increment_achievement(const std::string& id, int steps) {
    if (Error e = _gate(cat("increment_achievement ", id, " ", steps), true); e != Error::OK) return e;
    // Refused after logging, so the call appears in `calls` while the total stays as it was.
    if (steps <= 0) return Error::ERR_INVALID_PARAMETER;
    // Steps add up from zero: 2 and then 3 give 5. Reaching some total unlocks nothing here.
    increments[id] += steps;
    return Error::OK;
}

Error FakeCloudGameServices::show_achievements() {
    if (Error e = _gate("show_achievements", true); e != Error::OK) return e;
    ++achievement_views;
    return Error::OK;
}

Error FakeCloudGameServices::save_snapshot(const SnapshotMetadata& meta, const std::string& content) {
    if (Error e = _gate("save_snapshot " + meta.name, true); e != Error::OK) return e;
    if (meta.name.empty()) return Error::ERR_INVALID_PARAMETER;
    // A second save under the same name replaces both metadata and content.
    snapshots[meta.name] = {meta, content};
    pending.push("snapshot_saved", Array{int64_t(Error::OK), meta.name});
    return Error::OK;
}

// Shared by load_snapshot and show_saved_games. A missing name is reported in the signal and not
// by the return value, so load_snapshot still returns OK for it. The content is copied into the
// queue now, so a save made before delivery doesn't alter the answer.
void FakeCloudGameServices::_queue_loaded(const std::string& name) {
    auto it = snapshots.find(name);
    if (it == snapshots.end()) {
        pending.push("snapshot_loaded", Array{int64_t(Error::ERR_FILE_NOT_FOUND), name, std::string(), Dictionary()});
        return;
    }
    pending.push("snapshot_loaded",
                 Array{int64_t(Error::OK), name, it->second.second, metadata_to_dictionary(it->second.first)});
}

Error FakeCloudGameServices::load_snapshot(const std::string& name) {
    if (Error e = _gate("load_snapshot " + name, true); e != Error::OK) return e;
    _queue_loaded(name);
    return Error::OK;
}

Error FakeCloudGameServices::list_snapshots() {
    if (Error e = _gate("list_snapshots", true); e != Error::OK) return e;
    Array list;
    // Only metadata is listed; the content has to be loaded by name.
    for (const auto& [name, entry] : snapshots) list.push_back(metadata_to_dictionary(entry.first));
    pending.push("snapshots_listed", Array{int64_t(Error::OK), list});
    return Error::OK;
}

Error FakeCloudGameServices::show_saved_games(const std::string& title, bool allow_add, bool allow_delete,
                                              int max_shown) {
    std::string call = cat("show_saved_games ", title, allow_add ? " add" : " no-add",
                           allow_delete ? " delete" : " no-delete", " ", max_shown);
    if (Error e = _gate(call, true); e != Error::OK) return e;
    // The test sets the player's choice beforehand. An empty one means nothing was picked, and
    // then no signal comes at all.
    if (!saved_games_choice.empty()) _queue_loaded(saved_games_choice);
    return Error::OK;
}

// ---------------------------------------------------------------- scope

ScopedPlatformFakes::ScopedPlatformFakes() {
    auto store = std::make_unique<FakeStoreServices>();
    auto cloud = std::make_unique<FakeCloudGameServices>();
    // The plain pointers must be taken before the moves below, which leave `store` and `cloud`
    // null.
    _store = store.get();
    _cloud = cloud.get();
    _old_store = set_store_services(std::move(store));
    _old_cloud = set_cloud_services(std::move(cloud));
}

ScopedPlatformFakes::~ScopedPlatformFakes() {
    // Scopes that overlap must end in reverse order, or an outer scope's fakes would be put back
    // after it has ended.
    set_store_services(std::move(_old_store));
    set_cloud_services(std::move(_old_cloud));
}

} // namespace eng::test
