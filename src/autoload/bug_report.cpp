/*
 * Runs an in-game feedback form for debug builds: a key chord opens it and holds the game paused,
 * the tester's fields are copied into members, and a report goes out as one multipart POST to a
 * webhook address read from the user's config. Text changes pass through setters that store the
 * value, sync the widget and recheck the limits, and that recheck decides whether sending is
 * allowed. A picture comes from a delayed screen capture held in memory or from a file path that
 * is read again at send time. Sending only starts the request; the outcome arrives later in the
 * completion handler.
 */
#include "src/autoload/bug_report.hpp"

#include <cctype>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/io/config_file.hpp"
#include "engine/io/json.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/http_client.hpp"
#include "engine/platform/os.hpp"
#include "engine/platform/shell.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/texture.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/text_edit.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/game_pause.hpp"
#include "src/autoload/notification.hpp"
#include "src/classes/funcs_files.hpp"

namespace qv {

namespace {

// The gate for the whole form: creating it, opening it, capturing, browsing for a picture and
// sending each ask here first and do nothing in other builds.
bool debug_build() { return Features::check("debug"); }

// Characters, not bytes: a tester writing in Spanish must get the same limits.
int char_count(const std::string& s) {
    // Counts each UTF-8 character by its first byte, skipping continuation bytes (10xxxxxx). For
    // "ñ", bytes C3 B1: C3 & C0 is C0, so it counts; B1 & C0 is 80, so it does not; the result is
    // 1.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Rounds to the nearest integer, so a refresh rate of 59.94 reads as 60 and no trailing decimals
// reach the report.
std::string whole(double v) { return std::to_string(int64_t(std::llround(v))); }

const eng::Color LIMIT_OK(1, 1, 1);
const eng::Color LIMIT_OVER(1, 0, 0);

// The cast turns a node of the wrong type into null, the same as a missing one. The code below
// therefore tests each widget pointer before use, and the form's logic still runs without its
// scene.
template <class T>
T* find(eng::Node* self, const char* name) {
    return dynamic_cast<T*>(self->get_node_or_null(eng::cat("%", name)));
}

// Invisible to the reader, but it keeps characters on either side from reading as one token.
constexpr const char* ZERO_WIDTH_SPACE = "\xE2\x80\x8B";

// Typed text for the inside of a code block. Nothing but a run of three backticks ends the block,
// and a first line right after the opening fence would be taken for a language name: a separator
// after every backtick and one in front keep both from happening. Inside the block every other
// character already shows as typed, so nothing else is touched (a backslash would show too).
std::string code_block_text(const std::string& text) {
    std::string out = ZERO_WIDTH_SPACE;
    for (char c : text) {
        out += c;
        // Three typed backticks come out with a separator after each, so no two of them stay
        // adjacent and the closing fence added in build_payload is the only run of three.
        if (c == '`') out += ZERO_WIDTH_SPACE;
    }
    return out;
}

// Typed text shown outside any block. Emphasis, code, spoilers, quotes, headings, lists, links
// and mentions all start with ASCII punctuation, and the chat shows an escaped punctuation
// character as itself: escaping every one leaves nothing to read as markup.
std::string plain_text(const std::string& text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // The test below 0x80 leaves the bytes of multi-byte characters whole, since a backslash
        // between them would break the encoding. "a_b" becomes "a\_b", while "ñ" passes unchanged.
        if (u < 0x80 && std::ispunct(u)) out += '\\';
        out += c;
    }
    return out;
}

eng::Dictionary field(const std::string& name, const std::string& value) {
    eng::Dictionary d;
    d.set("name", eng::Value(name));
    d.set("value", eng::Value(value));
    return d;
}

} // namespace

ENG_REGISTER_SCRIPT(BugReport, "src/autoload/bug_report");

// Starts hidden because visibility doubles as the open state: start_report, close_report and
// _input all decide by is_visible().
BugReport::BugReport() {
    set_layer(LAYER);
    set_visible(false);
    // It pauses the game itself, and its dialog and request answer while paused.
    set_pause_mode(eng::PauseMode::PROCESS);
}

// Signals find their handlers by these strings, as _ready does with "_on_request_completed", so
// renaming a handler means changing its string here and wherever it is connected.
void BugReport::bind_members(eng::ClassBinder<BugReport>& b) {
    b.method("send", &BugReport::send);
    b.method("set_contact", &BugReport::set_contact);
    b.method("set_message", &BugReport::set_message);
    b.method("start_report", &BugReport::start_report);
    b.method("close_report", &BugReport::close_report);
    b.method("clear_image", &BugReport::clear_image);
    b.method("_on_request_completed", &BugReport::_on_request_completed);
    b.method("_on_LnNickname_text_changed", &BugReport::_on_LnNickname_text_changed);
    b.method("_on_TxtMsg_text_changed", &BugReport::_on_TxtMsg_text_changed);
    b.method("_on_OptType_item_selected", &BugReport::_on_OptType_item_selected);
    b.method("_on_LnImgPath_text_changed", &BugReport::_on_LnImgPath_text_changed);
    b.method("_on_BtnSend_pressed", &BugReport::_on_BtnSend_pressed);
    b.method("_on_BtnClose_pressed", &BugReport::_on_BtnClose_pressed);
    b.method("_on_BtnScreenshot_pressed", &BugReport::_on_BtnScreenshot_pressed);
    b.method("_on_BtnOpenImage_pressed", &BugReport::_on_BtnOpenImage_pressed);
    b.method("_on_BtnClearImage_pressed", &BugReport::_on_BtnClearImage_pressed);
    b.method("_on_FileDialog_file_selected", &BugReport::_on_FileDialog_file_selected);
    b.signal("opened", {});
    b.signal("closed", {});
}

// Returns null outside debug builds, so the caller must allow for that. In a debug build it always
// returns an object: the form from the scene or, if that fails, a bare one without widgets, which
// _input never opens because it has no Form.
BugReport* BugReport::create() {
    if (!debug_build()) return nullptr;
    eng::Ref<eng::PackedScene> scene;
    std::string why;
    if (eng::ResourceLoader::load_scene(SCENE, scene, true, &why) == eng::Error::OK) {
        eng::Node* node = scene->instance();
        if (auto* form = dynamic_cast<BugReport*>(node)) return form;
        // A root of another type is of no use here and nothing else holds it, so it is freed
        // before falling back.
        if (node) eng::delete_object(node);
        why = "its root is not a BugReport";
    }
    eng::log_error(eng::cat("BugReport: the form scene did not load (", why, "); the form cannot be shown"));
    return new BugReport();
}

void BugReport::_ready() {
    Form = find<eng::Control>(this, "Form");
    LnNickname = find<eng::LineEdit>(this, "LnNickname");
    TxtMsg = find<eng::TextEdit>(this, "TxtMsg");
    LblCharLimit = find<eng::Label>(this, "LblCharLimit");
    LnImgPath = find<eng::LineEdit>(this, "LnImgPath");
    ImgPreview = find<eng::TextureRect>(this, "ImgPreview");
    BtnSend = find<eng::Button>(this, "BtnSend");
    BtnClearImage = find<eng::Button>(this, "BtnClearImage");
    FileDialog = find<eng::NativeFileDialog>(this, "FileDialog");

    if (FileDialog) FileDialog->add_filter("*.png *.jpg *.jpeg", "Images");
    _http = new eng::HTTPRequest();
    add_child(_http);
    // The reply is delivered through this signal; send() itself never waits for it.
    _http->connect("request_completed", this, "_on_request_completed");
    load_config();
    _show_preview({});
    // Puts the button and the counter in step with the stored text before anything is typed; an
    // empty contact alone is enough to keep sending disabled.
    _recheck();
}

void BugReport::_input(const eng::Ref<eng::InputEvent>& event) {
    if (!debug_build() || is_visible() || !Form) return;
    auto* key = dynamic_cast<const eng::InputEventKey*>(event.get());
    // Only the first press counts: releases and the repeats of a held key are dropped.
    if (!key || !key->is_pressed() || key->is_echo()) return;
    const std::string chord = key->as_text();
    // Both orders are accepted, so it does not matter which of the two keys goes down first.
    if (chord != "Control+Alt" && chord != "Alt+Control") return;
    start_report();
    if (eng::SceneTree* tree = get_tree()) tree->set_input_as_handled();
}

// The visibility check here and the opposite one in close_report pair each hold(this) with one
// release(this), even if either method is called twice in a row.
void BugReport::start_report() {
    if (!debug_build() || is_visible()) return;
    set_visible(true);
    if (LnNickname) LnNickname->grab_focus();
    emit_signal("opened");
    if (GamePause* pause = GamePause::singleton()) pause->hold(this);
}

void BugReport::close_report() {
    if (!is_visible()) return;
    _sound("ui_cancel");
    set_visible(false);
    emit_signal("closed");
    if (GamePause* pause = GamePause::singleton()) pause->release(this);
}

eng::Task BugReport::take_screenshot() {
    // _capturing turns away a second call during the two frames this one is suspended; otherwise
    // two captures would overlap on the same form and image.
    if (!debug_build() || _capturing) co_return;
    eng::Viewport* view = get_viewport();
    if (!view) co_return;
    _capturing = true;
    // The form must not be in its own picture; two frames let the view redraw without it.
    if (Form) Form->set_modulate(eng::Color(1, 1, 1, 0));
    // Only the alpha of Form was changed, so is_visible() stays true while waiting and the form
    // still counts as open.
    co_await eng::next_frame();
    co_await eng::next_frame();
    eng::Ref<eng::Image> shot = view->get_texture_image(); // already upright
    _image = shot;
    auto texture = eng::Ref<eng::Texture>::make();
    texture->set_image(shot);
    _show_preview(texture);
    // This path is a marker rather than a file to read: send() compares against it to know that
    // the picture is already in _image.
    set_image_path(SCREENSHOT_PATH);
    _sound("ui_accept");
    if (Form) Form->set_modulate(eng::Color(1, 1, 1, 1));
    _capturing = false;
}

void BugReport::open_image_dialog() {
    if (!debug_build() || !FileDialog) return;
    _sound("ui_accept");
    eng::ShellResult r = FileDialog->popup();
    // Only a failure to show the dialog is reported here; a chosen file comes back through
    // _on_FileDialog_file_selected.
    if (!r.ok()) _toast(r.message);
}

void BugReport::_on_FileDialog_file_selected(const std::string& path) {
    if (FileDialog) FileDialog->close();
    set_image_path(path);
    // Drops any earlier capture. The new path differs from the screenshot marker, so send() reads
    // the picture from the file itself.
    _image.reset();
    _show_preview(FuncsFiles::create_texture_from_filepath(path));
}

void BugReport::clear_image() {
    _sound("ui_cancel");
    set_image_path("");
    _image.reset();
    _show_preview({});
}

// Keeps the stored path and the text field equal. The field is written only when it differs, so a
// change signal from it cannot start another write.
void BugReport::set_image_path(const std::string& path) {
    _img_path = path;
    if (LnImgPath && LnImgPath->get_text() != path) LnImgPath->set_text(path);
}

// An empty reference clears the preview and also hides the clear button, so the button shows only
// while there is a picture to remove.
void BugReport::_show_preview(const eng::Ref<eng::Texture>& texture) {
    if (ImgPreview) ImgPreview->set_texture(texture);
    if (BtnClearImage) BtnClearImage->set_visible(texture.is_valid());
}

void BugReport::_on_LnNickname_text_changed(const std::string& text) { set_contact(text); }

void BugReport::_on_TxtMsg_text_changed() {
    if (TxtMsg) set_message(TxtMsg->get_text());
}

// build_payload treats index 0 as a bug report and any other index as feedback.
void BugReport::_on_OptType_item_selected(int64_t index) { set_type(int(index)); }

// Typing only stores the path; the file is not opened on each keystroke. send() loads it and
// refreshes the preview then.
void BugReport::_on_LnImgPath_text_changed(const std::string& text) { _img_path = text; }

bool BugReport::load_config(const std::string& path) {
    // Cleared first, so every failure below leaves an empty address, which send() refuses, instead
    // of one from an earlier load.
    _url.clear();
    _tts = false;
    // Only the tester's own folder: an address in the packed game would ship to every player.
    if (!eng::is_user_path(path)) {
        eng::log_error("Bugreporter couldn't load config. Reason: not a user:// file");
        return false;
    }
    eng::IniFile cfg;
    eng::Error e = cfg.load(path);
    if (e != eng::Error::OK) {
        eng::log_error(eng::cat("Bugreporter couldn't load config. Reason: ", int(e)));
        return false;
    }
    eng::Value url = cfg.get_value("webhook", "url", eng::Value(""));
    eng::Value tts = cfg.get_value("webhook", "tts", eng::Value(false));
    // Both values are checked before either is stored, so a bad tts also keeps the address from
    // being used. Missing keys take defaults that pass this test: a file without a url returns
    // true, yet send() still refuses.
    if (!url.is_string() || tts.type() != eng::ValueType::BOOL) {
        eng::log_error("Bugreporter couldn't load config. Reason: url must be a text and tts true or false");
        return false;
    }
    _url = url.to_string();
    _tts = tts.to_bool();
    return true;
}

void BugReport::set_contact(const std::string& text) {
    // Stored before the field is written, so a change signal coming back from the field finds the
    // new text already in place.
    _contact = text;
    if (LnNickname && LnNickname->get_text() != text) LnNickname->set_text(text);
    _recheck();
}

void BugReport::set_message(const std::string& text) {
    _message = text;
    // The field's own change signal comes back here; the comparison ends that round trip.
    if (TxtMsg && TxtMsg->get_text() != text) TxtMsg->set_text(text);
    _recheck();
}

// Shows the characters left, and goes negative past the limit: five too many reads "(-5)".
std::string BugReport::char_limit_text() const { return eng::cat("(", MESSAGE_MAX - char_count(_message), ")"); }

void BugReport::_recheck() {
    const int c = char_count(_contact), m = char_count(_message);
    // The limits are inclusive and counted in characters. The result is kept in a member as well
    // as on the button because send() can be called without the button and checks it itself.
    _send_enabled = c >= 1 && c <= CONTACT_MAX && m >= MESSAGE_MIN && m <= MESSAGE_MAX;
    if (BtnSend) BtnSend->set_disabled(!_send_enabled);
    if (LblCharLimit) {
        LblCharLimit->set_text(char_limit_text());
        // Red marks only text that is too long; a message that is too short just keeps the button
        // disabled.
        LblCharLimit->add_color_override("font_color", m > MESSAGE_MAX ? LIMIT_OVER : LIMIT_OK);
    }
    if (LnNickname) LnNickname->add_color_override("font_color", c > CONTACT_MAX ? LIMIT_OVER : LIMIT_OK);
}

// Builds the JSON part from the stored fields and the machine's details. with_image must say
// whether a PNG really goes into the body, otherwise the embed would refer to a picture that is
// not sent.
std::string BugReport::build_payload(bool with_image) const {
    eng::OS& os = eng::OS::get();
    const bool bug = _type == 0;
    const eng::DateTime now = os.get_datetime();
    const std::string title = eng::cat(bug ? "Bug Report" : "Feedback", " - ", now.day, "/", now.month, "/", now.year,
                                       " ", now.hour, ":", now.minute);
    const eng::Vector2 screen = os.get_screen_size();
    // The machine id is already a salted hash (OS::get_unique_id); the raw id never leaves.
    const std::string device = eng::cat(
        "CPU: ", os.get_processor_name(), "\nGPUName: ", os.get_video_adapter_name(),
        "\nGPUVendor: ", os.get_video_adapter_vendor(), "\nDeviceName: ", os.get_model_name(), "\nOS: ", os.get_name(),
        "\nLang: ", os.get_locale(), "\nScreenSize: (", whole(screen.x), ", ", whole(screen.y), ")",
        "\nScreenFreshRate: ", whole(os.get_screen_refresh_rate()), "\n\n**", os.get_unique_id(), "**");

    eng::Array fields;
    // The message sits inside a fenced block, so it needs code_block_text; the contact line below
    // is shown outside one, so it needs plain_text instead. Swapping the two would let typed
    // markup through or show stray backslashes.
    fields.push_back(eng::Value(field("", "```" + code_block_text(_message) + "```")));
    fields.push_back(eng::Value(field("Contact Info:", plain_text(_contact))));
    fields.push_back(eng::Value(field("Device:", device)));
    eng::Dictionary embed;
    embed.set("title", eng::Value(title));
    embed.set("color", eng::Value(int64_t(bug ? 15935762 : 2926009)));
    embed.set("fields", eng::Value(fields));
    if (with_image) {
        eng::Dictionary image;
        image.set("url", eng::Value(SCREENSHOT_PATH));
        embed.set("image", eng::Value(image));
    }
    eng::Array embeds;
    embeds.push_back(eng::Value(embed));
    // A tester's "@everyone" in a message must not ping the whole channel.
    eng::Dictionary mentions;
    mentions.set("parse", eng::Value(eng::Array()));
    eng::Dictionary payload;
    payload.set("username", eng::Value("Dozaror Evadod:"));
    payload.set("tts", eng::Value(_tts));
    payload.set("embeds", eng::Value(embeds));
    payload.set("allowed_mentions", eng::Value(mentions));
    return eng::to_json(eng::Value(payload));
}

// Returns an empty string if a part is refused, which send() takes as a packing failure. Without a
// picture the body holds the JSON part alone.
std::string BugReport::build_body(const std::string& payload, const std::vector<uint8_t>& png) const {
    // The boundary word must match the one in the Content-type header that send() passes, or the
    // receiver cannot split the parts.
    eng::MultipartForm form("boundary", "\r\n");
    if (form.add_part({"Content-Disposition: form-data; name=\"payload_json\"", "Content-Type: application/json"},
                      payload) != eng::Error::OK)
        return {};
    if (!png.empty()) {
        // The length is given explicitly because PNG data contains zero bytes, at which a plain C
        // string would end.
        const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
        if (form.add_part({"Content-Type: image/png; name=\"files[0]\"",
                           "Content-Disposition: attachment; filename=\"screenshot0.png\"",
                           "X-Attachment-Id: f_ljiz6nfz0", "Content-ID: <f_ljiz6nfz0>"},
                          bytes) != eng::Error::OK)
            return {};
    }
    return form.build();
}

// Halves both sides and encodes again until the PNG fits; a size equal to the limit is accepted.
// It resizes the caller's image itself, so the reduced size remains afterwards. 1920x1080 becomes
// 960x540, then 480x270, and so on.
std::vector<uint8_t> BugReport::png_that_fits(eng::Image& image, size_t limit) {
    std::vector<uint8_t> png = image.save_png_to_buffer();
    while (png.size() > limit && (image.width() > 1 || image.height() > 1)) {
        // The floor of 1 keeps a narrow picture from reaching zero width or height: 5x1 goes to
        // 2x1, then 1x1, where the loop ends.
        image.resize(std::max(1, image.width() / 2), std::max(1, image.height() / 2));
        png = image.save_png_to_buffer();
    }
    // Empty means that even a single pixel did not fit; the report then goes out without a
    // picture.
    return png.size() > limit ? std::vector<uint8_t>() : png;
}

bool BugReport::is_sending() const { return _http && _http->is_requesting(); }

// True means only that the request was started. A report already under way blocks another, since
// there is a single request node.
bool BugReport::send() {
    if (!debug_build() || !_send_enabled || !_http || is_sending()) return false;
    if (_url.empty()) {
        _toast("Bugreporter has no webhook configured.");
        return false;
    }
    // A path other than the marker is loaded afresh, so a typed path or a file edited since it was
    // chosen is honoured. If nothing loads, _image becomes null and the report goes without a
    // picture.
    if (_img_path != SCREENSHOT_PATH) {
        const eng::Ref<eng::Texture> picture = FuncsFiles::create_texture_from_filepath(_img_path);
        _image = picture ? picture->get_image() : eng::Ref<eng::Image>();
        if (picture) _show_preview(picture);
    }
    std::vector<uint8_t> png;
    if (_image) png = png_that_fits(*_image);
    // The PNG has to be ready first, because the payload mentions an image only if png_that_fits
    // returned one.
    const std::string body = build_body(build_payload(!png.empty()), png);
    if (body.empty()) {
        _sound("ui_incorrect");
        _toast("Error with send: the report could not be packed");
        return false;
    }
    eng::Error e = _http->request(_url, {"connection: keep-alive", "Content-type: multipart/form-data; boundary=boundary"},
                                  eng::HttpMethod::POST, body);
    if (e != eng::Error::OK) {
        // The request did not start, so the handler is called directly to give the tester the same
        // sound and error text as a failed reply.
        _on_request_completed(int64_t(eng::HttpResult::REQUEST_FAILED), 0, {}, {});
        return false;
    }
    return true;
}

void BugReport::_on_request_completed(int64_t result, int64_t code, const eng::Array&, const std::string&) {
    // Both a finished transfer and a good status are needed: an error status can arrive over a
    // working connection. On failure the message and picture are left as they are, ready for
    // another try.
    if (result == int64_t(eng::HttpResult::SUCCESS) && (code == 200 || code == 204)) {
        // The contact line stays: a tester usually sends several reports in a row.
        set_message("");
        set_image_path("");
        _image.reset();
        _show_preview({});
        _toast("Message Sended!");
        _sound("ui_success");
        return;
    }
    _sound("ui_incorrect");
    _toast(eng::cat("Error with send: result:", result, ", response:", code));
}

void BugReport::_toast(const std::string& text) {
    // Outside the tree it does nothing, so methods that report through it can still run on a form
    // that was not added to a scene.
    if (!is_inside_tree()) return;
    if (Notification* n = Notification::singleton()) n->show_notif(text, 2.0);
}

void BugReport::_sound(const char* name) {
    // Without an Audio singleton the form simply stays silent.
    if (Audio* audio = Audio::singleton()) audio->play_sfx(name);
}

} // namespace qv
