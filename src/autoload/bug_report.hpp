#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref_counted.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/node.hpp"

namespace eng {
class HTTPRequest;
}

namespace qv {

// The testers' report form of debug builds: a contact line, a message, a type and an optional
// image, posted as a multipart form to a chat webhook. The webhook's address is the tester's
// own (user://webhook.cfg), never part of the packed game, and is never logged or shown.
class BugReport : public eng::Node {
    ENG_CLASS(BugReport, eng::Node)
public:
    static constexpr int CONTACT_MAX = 100;
    static constexpr int MESSAGE_MIN = 5;
    static constexpr int MESSAGE_MAX = 700;
    static constexpr size_t PNG_LIMIT = 8000000;
    static constexpr const char* SCREENSHOT_PATH = "attachment://screenshot0.png";
    static constexpr const char* CONFIG_PATH = "user://webhook.cfg";

    BugReport();
    static void bind_members(eng::ClassBinder<BugReport>& b);

    // Null unless the build carries the "debug" tag.
    static BugReport* create();

    void _ready() override;

    // Reads the webhook from `path`; false (and the address left empty) when it cannot.
    bool load_config(const std::string& path = CONFIG_PATH);
    bool has_webhook() const { return !_url.empty(); }

    void set_contact(const std::string& text);
    void set_message(const std::string& text);
    void set_type(int entry) { _type = entry; }
    void set_image(eng::Ref<eng::Image> image) { _image = std::move(image); }
    // The image path line; SCREENSHOT_PATH keeps the image already set.
    void set_image_path(const std::string& path) { _img_path = path; }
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

private:
    void _recheck();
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
    eng::HTTPRequest* _http = nullptr;
};

} // namespace qv
