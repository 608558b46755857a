/*
 * Answers the game's questions about its machine by asking SDL while its video is up, and falls
 * back to stored values or fixed defaults when it is not or when a query fails. Feature tags come
 * from a sorted list built once per process, with an override map consulted before it. The
 * processor, model and machine id are read from system files at each call, the locale from the
 * environment unless it is overridden. Quitting sets a flag and an exit code here and also tells
 * the running SceneTree, if there is one.
 */
#include "engine/platform/os.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/scene/scene_tree.hpp"

#ifndef QV_DEBUG_BUILD
#ifdef NDEBUG
// Unless the build sets the flag itself, NDEBUG decides it; the value picks the "debug" or
// "release" tag and the answer of is_debug_build().
#define QV_DEBUG_BUILD 0
#else
#define QV_DEBUG_BUILD 1
#endif
#endif
#ifndef QV_FEATURE_TAGS
#define QV_FEATURE_TAGS ""
#endif

namespace eng {
namespace {

constexpr double FALLBACK_REFRESH_RATE = 60.0; // Hz, when a display will not say

std::string trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r')) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> build_features() {
    std::vector<std::string> tags{"pc", "linux", "standalone", sizeof(void*) == 8 ? "64" : "32",
                                  QV_DEBUG_BUILD ? "debug" : "release"};
    std::string_view extra = QV_FEATURE_TAGS;
    // Splits the extra tags at commas or semicolons: "early, beta;" yields "early", then "beta"
    // once its leading space is trimmed, and the trailing separator leaves nothing to read. Empty
    // pieces are dropped.
    while (!extra.empty()) {
        size_t comma = extra.find_first_of(",;");
        std::string tag = trimmed(extra.substr(0, comma));
        if (!tag.empty()) tags.push_back(tag);
        if (comma == std::string_view::npos) break;
        extra.remove_prefix(comma + 1);
    }
    // Lookups binary-search this list, so it must be sorted; sorting also puts equal tags side by
    // side, which unique() needs to drop a configured tag that repeats a built-in one.
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

// Built on first use and constant afterwards: overrides are kept apart from it, so clearing them
// brings the build's own answers back.
const std::vector<std::string>& own_features() {
    static const std::vector<std::string> tags = build_features();
    return tags;
}

bool video_is_up() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

// Zero or above passes through as it is, leaving an index out of range for the SDL query to
// refuse. A negative one means the display of the window with keyboard focus, or display 0 when
// there is no such window.
int display_index(int screen) {
    if (screen >= 0) return screen;
    if (SDL_Window* w = SDL_GetKeyboardFocus()) {
        int index = SDL_GetWindowDisplayIndex(w);
        if (index >= 0) return index;
    }
    return 0;
}

// A file that cannot be opened leaves the line empty, so callers test for an empty result.
std::string first_line_of(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return trimmed(line);
}

} // namespace

OS& OS::get() {
    static OS os;
    return os;
}

// --- features

bool OS::has_feature(std::string_view tag) const {
    auto it = _feature_overrides.find(tag);
    if (it != _feature_overrides.end()) return it->second;
    const auto& tags = own_features();
    return std::binary_search(tags.begin(), tags.end(), tag);
}

std::vector<std::string> OS::get_features() const {
    std::vector<std::string> tags;
    for (const auto& tag : own_features()) {
        if (has_feature(tag)) tags.push_back(tag);
    }
    // Adds the tags forced on that the build lacks; the search keeps a tag found in both from
    // being listed twice. With "debug" overridden to false and "beta" to true, a debug build
    // without "beta" loses the first and gains the second.
    for (const auto& [tag, present] : _feature_overrides) {
        if (present && !std::binary_search(own_features().begin(), own_features().end(), tag)) tags.push_back(tag);
    }
    std::sort(tags.begin(), tags.end());
    return tags;
}

void OS::set_feature_override(std::string_view tag, bool present) {
    auto it = _feature_overrides.find(tag);
    if (it != _feature_overrides.end())
        it->second = present;
    else
        _feature_overrides.emplace(std::string(tag), present);
}

void OS::clear_feature_overrides() { _feature_overrides.clear(); }

bool OS::is_debug_build() const { return QV_DEBUG_BUILD != 0; }

// --- system

std::string OS::get_name() const { return SDL_GetPlatform(); }

// The first value that is not empty decides, even when it maps to "en": LC_ALL "C.UTF-8" is cut to
// "C" and gives "en" whatever LANG says, while "pt_BR.UTF-8" gives "pt_BR".
std::string locale_from_environment(const char* lc_all, const char* lc_messages, const char* lang) {
    for (const char* value : {lc_all, lc_messages, lang}) {
        if (!value || !*value) continue;
        std::string_view v(value);
        v = v.substr(0, v.find_first_of(".@"));
        if (v.empty() || v == "C" || v == "POSIX") return "en";
        return std::string(v);
    }
    return "en";
}

std::string OS::get_locale() const {
    if (_locale_override) return *_locale_override;
    return locale_from_environment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void OS::set_locale_override(std::optional<std::string> locale) { _locale_override = std::move(locale); }

// --- clocks

uint64_t OS::get_ticks_msec() const { return clock().ticks_msec(); }
uint64_t OS::get_ticks_usec() const { return clock().ticks_usec(); }
int64_t OS::get_unix_time() const { return clock().unix_time(); }
DateTime OS::get_datetime() const { return clock().local_datetime(); }

// --- folders

std::string OS::get_user_data_dir() const { return user_data_dir(); }
std::string OS::get_documents_dir() const { return documents_dir(); }
std::string OS::get_executable_dir() const { return executable_dir(); }

// --- screen

int OS::get_screen_count() const {
    if (!video_is_up()) return 1;
    int n = SDL_GetNumVideoDisplays();
    // SDL reports failure as a negative count, so this also turns an error into one screen.
    return n > 0 ? n : 1;
}

Vector2 OS::get_screen_size(int screen) const {
    if (!video_is_up()) return _headless_screen;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display_index(screen), &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        log_debug(cat("no size for screen ", screen, ": ", SDL_GetError()));
        return _headless_screen;
    }
    return Vector2(mode.w, mode.h);
}

double OS::get_screen_refresh_rate(int screen) const {
    if (!video_is_up()) return _headless_refresh;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display_index(screen), &mode) != 0 || mode.refresh_rate <= 0)
        return FALLBACK_REFRESH_RATE;
    return mode.refresh_rate;
}

void OS::set_headless_screen(Vector2 size, double refresh_rate) {
    _headless_screen = size;
    // A rate of zero or less is replaced here, so get_screen_refresh_rate() returns more than zero
    // when headless too.
    _headless_refresh = refresh_rate > 0 ? refresh_rate : FALLBACK_REFRESH_RATE;
}

// --- device information

std::string OS::get_processor_name() const {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("model name")) continue;
        size_t colon = line.find(':');
        if (colon != std::string::npos) return trimmed(std::string_view(line).substr(colon + 1));
    }
    return "Unknown";
}

int OS::get_processor_count() const {
    unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? int(n) : 1;
}

std::string OS::get_model_name() const {
    std::string name = first_line_of("/sys/devices/virtual/dmi/id/product_name");
    return name.empty() ? "Unknown" : name;
}

void OS::set_video_adapter_info(std::string name, std::string vendor) {
    _adapter_name = name.empty() ? "Unknown" : std::move(name);
    _adapter_vendor = vendor.empty() ? "Unknown" : std::move(vendor);
}

std::string OS::get_unique_id() const {
    std::string id = first_line_of("/etc/machine-id");
    // The second path is read only when the first file is missing or blank; with neither, the
    // result is empty and nothing is hashed.
    if (id.empty()) id = first_line_of("/var/lib/dbus/machine-id");
    if (id.empty()) return "";
    // Salted with the game's name, so the id means nothing to anyone else who sees it.
    return md5_hex("quenvar-ruzad-ashgild:" + id);
}

// --- clipboard

std::string OS::get_clipboard() const {
    if (!video_is_up()) return _local_clipboard;
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    // SDL allocated the text, so it must go back through SDL_free() once copied.
    SDL_free(text);
    return result;
}

void OS::set_clipboard(std::string_view text) {
    if (!video_is_up()) {
        _local_clipboard = text;
        return;
    }
    // A string_view need not end in a zero byte, which SDL's C interface relies on.
    std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) log_debug(cat("clipboard not set: ", SDL_GetError()));
}

// --- quitting

void OS::request_quit(int exit_code) {
    _quit_requested = true;
    _exit_code = exit_code;
    // The request is stored above first, so it stands even when no tree is running.
    if (SceneTree* tree = SceneTree::get_singleton()) tree->quit(exit_code);
}

void OS::clear_quit_request() {
    _quit_requested = false;
    _exit_code = 0;
}

} // namespace eng
