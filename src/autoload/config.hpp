#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/io/config_file.hpp"
#include "engine/scene/node.hpp"
#include "src/autoload/display_target.hpp"

namespace qv {

// The player's settings: one file in the user folder, sections of keys. Config is its only
// writer; every change goes through set_value, which stores, writes, applies and then tells
// listeners (value_changed). Everything else reads with get_value.
class Config : public eng::Node {
    ENG_CLASS(Config, eng::Node)
public:
    static constexpr const char* FILE_NAME = "user://settings.json";
    static constexpr const char* HANDHELD_FILE_NAME = "user://settings_steam_deck.json";
    static constexpr const char* NOT_SAVED_NOTICE = "Settings cannot be saved: using the defaults.";

    // Set when settings are applied.
    bool joystick_enabled = true;
    int vfx_level = 2;
    std::string icons_buttons = "keyboard";
    bool camera_shake = true;
    bool gamepad_vibration = true;

    // What a stored setting may hold besides the type of its default: numbers (and both parts of
    // a vector) a closed range, texts one of a list or a shape.
    struct Limits {
        double min = -std::numeric_limits<double>::infinity();
        double max = std::numeric_limits<double>::infinity();
        std::vector<std::string> texts;
        bool (*text_ok)(std::string_view) = nullptr;
    };
    struct Entry {
        std::string section;
        std::string key;
        eng::Value value;
        Limits limits = {};
    };

    Config();
    ~Config() override;
    static void bind_members(eng::ClassBinder<Config>& b);
    static Config* singleton();
    // get_value of the live store, or `fallback` with none.
    static eng::Value read(std::string_view section, std::string_view key, const eng::Value& fallback);
    // The same, for values a reader cannot trust to have passed start-up's check (set_value stores
    // anything): a stored value that does not fit the setting's type and limits gives `fallback`
    // and a debug line. A setting of no table needs the fallback's type.
    static eng::Value read_checked(std::string_view section, std::string_view key, const eng::Value& fallback);

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // Picks the file, loads the translation tables and opens the file.
    void init_config();
    eng::Error open_file(const std::string& path = "");
    bool is_file_open() const { return _file_open; }
    const std::string& get_path() const { return _path; }
    bool is_initial_config_done() const;

    // Puts back the default of every stored value that does not fit (repair), defaults every
    // missing key and applies every key, then emits file_is_ok and writes the file.
    // A coroutine: consoles wait 0.1 s after each default they write. The result is in
    // get_check_result() once `file_is_ok` came. When the file could not be opened, the defaults
    // live in memory only, a notice says so, and start-up still gets file_is_ok.
    eng::Task check_file();
    eng::Error get_check_result() const { return _check_result; }

    eng::Value get_value(std::string_view section, std::string_view key, const eng::Value& fallback = {}) const;
    void set_value(const std::string& section, const std::string& key, eng::Value value);
    std::vector<std::string> get_section_keys(std::string_view section) const;

    // What applying one setting does to the running game.
    void apply_setting(std::string_view section, std::string_view key, const eng::Value& value);

    // Every setting check_file defaults, in its order, with this build's defaults and limits.
    std::vector<Entry> default_entries() const;
    // Stored without being applied, after the others.
    std::vector<Entry> quiet_default_entries() const;
    // Never written by check_file, read with these defaults; checked when present.
    static std::vector<Entry> checked_only_entries();
    // The entry of a setting: what check_file defaults or checks, or an icon editor choice.
    std::optional<Entry> find_entry(std::string_view section, std::string_view key) const;
    // Whether a stored value fits the entry: its default's type, inside its limits.
    static bool accepts(const Entry& entry, const eng::Value& value);
    // Puts the default in place of every stored value that does not fit its entry (icon frames
    // of `helper_btn_icon` included), one warning naming section and key each; everything else
    // stays. Returns how many were replaced.
    size_t repair(eng::ConfigFile& file) const;
    // A whole text that is an integer, else one that is a real; anything else stays text.
    static eng::Value number_from_text(const std::string& text);
    // "es", "pt_BR" or "en" for a system locale.
    static std::string lang_for_locale(std::string_view locale);
    // The on-screen gamepad's ten pieces and their default offsets, in stored order.
    static const std::vector<std::pair<std::string, eng::Vector2>>& default_virtualpad_positions();
    // The prompt-icon scheme by its table name ("xb2_scheme", ...): button name -> frame.
    static const std::vector<std::pair<std::string, int>>* prompt_scheme(std::string_view name);
    // The table name a scheme screen value stands for ("xbox2" -> "xb2_scheme").
    static std::string scheme_for_choice(std::string_view choice);
    std::string active_scheme_name() const;

    // Video settings go here; a headless recorder until the game hands over its window.
    void set_display(std::unique_ptr<DisplayTarget> display);
    DisplayTarget& display() { return *_display; }

    // Tests write files through this seam to make a write fail.
    eng::Error write_file();
    void set_write_blocked_for_test(bool blocked) { _write_blocked = blocked; }

private:
    eng::Value _get_value_bound(const std::string& section, const std::string& key, const eng::Value& fallback) const {
        return get_value(section, key, fallback);
    }
    void _apply_keyboard(std::string_view action, const eng::Value& value);
    void _notify(const std::string& text);

    eng::ConfigFile _file;
    std::string _path = FILE_NAME;
    bool _file_open = false;
    bool _write_blocked = false;
    eng::Error _last_error = eng::Error::OK;
    eng::Error _check_result = eng::Error::OK;
    std::unique_ptr<DisplayTarget> _display;
};

} // namespace qv
