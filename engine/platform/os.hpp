#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

// What the game asks of the machine it runs on: build feature tags, the system's name and
// locale, clocks, folders, the screen, device names for bug reports, the clipboard and quitting.
// One per process (`OS::get()`). Everything answers headless; the screen and the clipboard use
// SDL once its video is up.
class OS {
public:
    static OS& get();

    // --- build feature tags
    // The tags this build carries: "pc", "linux", "standalone", "64", "debug" or "release", plus
    // those the build configuration adds (QV_FEATURE_TAGS: "early", "beta", "nostore", ...).
    bool has_feature(std::string_view tag) const;
    std::vector<std::string> get_features() const; // sorted
    // Tests and tools pretend to be another build: an override wins over the build's own answer.
    void set_feature_override(std::string_view tag, bool present);
    void clear_feature_overrides();
    bool is_debug_build() const;

    // --- system
    // "Linux", as the game-controller mapping lines spell the platform.
    std::string get_name() const;
    // "en_US", "pt_BR", "es": the first of LC_ALL, LC_MESSAGES and LANG that is set, without its
    // codeset or modifier; "C", "POSIX" or nothing give "en".
    std::string get_locale() const;
    void set_locale_override(std::optional<std::string> locale);

    // --- clocks (the injectable eng::clock())
    uint64_t get_ticks_msec() const;
    uint64_t get_ticks_usec() const;
    int64_t get_unix_time() const;
    DateTime get_datetime() const; // local time

    // --- folders
    std::string get_user_data_dir() const;
    std::string get_documents_dir() const;
    std::string get_executable_dir() const;

    // --- screen
    // With SDL video up these are the display's own; headless they are the values below.
    int get_screen_count() const;
    Vector2 get_screen_size(int screen = -1) const; // -1: the screen the window is on (or 0)
    double get_screen_refresh_rate(int screen = -1) const;
    void set_headless_screen(Vector2 size, double refresh_rate);

    // --- device information (bug reports)
    std::string get_processor_name() const;
    int get_processor_count() const;
    std::string get_model_name() const;
    // The renderer fills these in once it knows them.
    std::string get_video_adapter_name() const { return _adapter_name; }
    std::string get_video_adapter_vendor() const { return _adapter_vendor; }
    void set_video_adapter_info(std::string name, std::string vendor);
    // A stable per-machine id, hashed so that the system's own id never leaves the machine.
    std::string get_unique_id() const;

    // --- clipboard (SDL's while its video is up, else one kept in this process)
    std::string get_clipboard() const;
    void set_clipboard(std::string_view text);

    // --- quitting
    // Asks the main loop to end after this frame (the running SceneTree quits too).
    void request_quit(int exit_code = 0);
    bool is_quit_requested() const { return _quit_requested; }
    int get_exit_code() const { return _exit_code; }
    void clear_quit_request();

private:
    OS() = default;

    std::map<std::string, bool, std::less<>> _feature_overrides;
    std::optional<std::string> _locale_override;
    Vector2 _headless_screen{1920, 1080};
    double _headless_refresh = 60.0;
    std::string _adapter_name = "Unknown";
    std::string _adapter_vendor = "Unknown";
    std::string _local_clipboard;
    bool _quit_requested = false;
    int _exit_code = 0;
};

// The locale the environment names, as get_locale() reads it (exposed for tests). Null or empty
// values are skipped.
std::string locale_from_environment(const char* lc_all, const char* lc_messages, const char* lang);

} // namespace eng
