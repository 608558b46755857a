#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/core/task.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace eng {
class Button;
class Control;
class HTTPRequest;
class InputEvent;
class Label;
class LineEdit;
class NativeFileDialog;
class TextEdit;
class Texture;
class TextureRect;
} // namespace eng

namespace qv {

// The testers' report form of debug builds: a contact line, a message, a type and an optional
// image, posted as a multipart form to a chat webhook. The webhook's address is the tester's
// own (user://webhook.cfg), never part of the packed game, and is never logged or shown.
// Ctrl+Alt opens it over everything and pauses the game; closing puts the pause back as it was.
class BugReport : public eng::CanvasLayer {
    ENG_CLASS(BugReport, eng::CanvasLayer)
public:
    static constexpr const char* SCENE = "src/autoload/bug_report";
    static constexpr int LAYER = 128; // above the game, its menus and the debug menu
    static constexpr int CONTACT_MAX = 100;
    static constexpr int MESSAGE_MIN = 5;
    static constexpr int MESSAGE_MAX = 700;
    static constexpr size_t PNG_LIMIT = 8000000;
    static constexpr const char* SCREENSHOT_PATH = "attachment://screenshot0.png";
    static constexpr const char* CONFIG_PATH = "user://webhook.cfg";

    // Found in the scene when it is ready; null in a bare instance (no form to show).
    eng::Control* Form = nullptr;
    eng::LineEdit* LnNickname = nullptr;
    eng::TextEdit* TxtMsg = nullptr;
    eng::Label* LblCharLimit = nullptr;
    eng::LineEdit* LnImgPath = nullptr;
    eng::TextureRect* ImgPreview = nullptr;
    eng::Button* BtnSend = nullptr;
    eng::Button* BtnClearImage = nullptr;
    eng::NativeFileDialog* FileDialog = nullptr;

    BugReport();
    static void bind_members(eng::ClassBinder<BugReport>& b);

    // Null unless the build carries the "debug" tag. Built from its scene; when the scene does
    // not load, a bare instance that can still send what code gives it.
    static BugReport* create();

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // Shows the form, focuses the contact line and pauses the game, remembering the pause.
    void start_report();
    // Hides the form and restores the pause state start_report found.
    void close_report();
    // Captures the game's current frame, without the form on it, as the image to send.
    eng::Task take_screenshot();
    // Shows the system's file-open dialog for an image to send.
    void open_image_dialog();
    void clear_image();
    bool is_taking_screenshot() const { return _capturing; }

    // Reads the webhook from `path`; false (and the address left empty) when it cannot.
    bool load_config(const std::string& path = CONFIG_PATH);
    bool has_webhook() const { return !_url.empty(); }

    void set_contact(const std::string& text);
    void set_message(const std::string& text);
    void set_type(int entry) { _type = entry; }
    void set_image(eng::Ref<eng::Image> image) { _image = std::move(image); }
    // The image path line; SCREENSHOT_PATH keeps the image already set.
    void set_image_path(const std::string& path);
    const std::string& get_image_path() const { return _img_path; }
    const std::string& get_message() const { return _message; }
    eng::Ref<eng::Image> get_image() const { return _image; }
    bool is_send_enabled() const { return _send_enabled; }
    // "(%s)" with the characters left; can go negative.
    std::string char_limit_text() const;

    // The JSON payload for a report sent at `now`.
    std::string build_payload(bool with_image) const;
    // The whole multipart body; `png` empty for a report without an image.
    std::string build_body(const std::string& payload, const std::vector<uint8_t>& png) const;
    // PNG bytes of the image, halved until they fit under `limit`; `image` ends at the sent size.
    static std::vector<uint8_t> png_that_fits(eng::Image& image, size_t limit = PNG_LIMIT);

    // Posts the report; false when ignored (disabled, busy, no webhook, not a debug build).
    bool send();
    bool is_sending() const;

    // --- handlers the scene connects
    void _on_LnNickname_text_changed(const std::string& text);
    void _on_TxtMsg_text_changed();
    void _on_OptType_item_selected(int64_t index);
    void _on_LnImgPath_text_changed(const std::string& text);
    void _on_BtnSend_pressed() { send(); }
    void _on_BtnClose_pressed() { close_report(); }
    void _on_BtnScreenshot_pressed() { take_screenshot(); }
    void _on_BtnOpenImage_pressed() { open_image_dialog(); }
    void _on_BtnClearImage_pressed() { clear_image(); }
    void _on_FileDialog_file_selected(const std::string& path);

private:
    void _recheck();
    void _show_preview(const eng::Ref<eng::Texture>& texture);
    void _on_request_completed(int64_t result, int64_t code, const eng::Array& headers, const std::string& body);
    void _toast(const std::string& text);
    void _sound(const char* name);

    std::string _url;
    bool _tts = false;
    std::string _contact;
    std::string _message;
    int _type = 0;
    std::string _img_path;
    eng::Ref<eng::Image> _image;
    bool _send_enabled = false;
    bool _capturing = false;
    eng::HTTPRequest* _http = nullptr;
};

} // namespace qv
