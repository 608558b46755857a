/*
 * Fills two tabs with thumbnails made from picture files and switches between browsing them and
 * showing one in full. _state steers it: _load ends in BROWSING, open_image sets FULL_VIEW and
 * close_full_view goes back, while _process and the tab, selection and leave handlers check it
 * before acting. _buttons holds the ids of the current tab's thumbnails and must be taken again
 * when the tab changes, as _current_idx counts into it. Focus signals set _current_idx and
 * _remembered, so stepping starts from the focused picture and closing can give the focus back.
 */
#include "src/screens/gallery.hpp"

#include <algorithm>
#include <set>

#include "engine/core/callable.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_arrays.hpp"
#include "src/classes/funcs_files.hpp"
#include "src/ui_elements/gallery_img_button.hpp"

namespace qv {

namespace {

constexpr double LOADING_TIME = 0.5; // s
constexpr const char* LOADING = "ClrRectLoading";
constexpr const char* TABS = "Tabs";
constexpr const char* FANARTS = "FANARTS";
constexpr const char* OFFICIALART = "OFFICIALART";
constexpr const char* OFFICIAL_GRID = "Tabs/OFFICIALART/Grid";
constexpr const char* FULL = "ImageFull";
// The upright and the turned view are separate nodes that get the same texture, so turning only
// swaps which one shows.
constexpr const char* FULL_UPRIGHT = "ImageFull/ImageTextureFull";
constexpr const char* FULL_TURNED = "ImageFull/RectCtrlFullRotated";
constexpr const char* FULL_TURNED_IMAGE = "ImageFull/RectCtrlFullRotated/ImageTextureFullRotated";
constexpr const char* FULL_NAME = "ImageFull/LblImageName";
constexpr const char* CLOSE = "ImageFull/BtnCloseFullView";
constexpr const char* ROTATE = "ImageFull/BtnRotateImage";
constexpr const char* ARROWS[] = {"ImageFull/ChangeImgCtrlL", "ImageFull/ChangeImgCtrlR"};

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The size a PNG or JPG says it has, read from its header before any decoder allocates for it;
// false for anything else, which is never handed to the decoder.
bool picture_size(const std::vector<uint8_t>& b, uint32_t& w, uint32_t& h) {
    static constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Both formats store these numbers high byte first: 0x04, 0x00 reads as 4 * 256 + 0 = 1024.
    // The caller has to make sure that at + 1 is inside the buffer.
    auto be16 = [&b](size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; };
    // A PNG opens with 8 signature bytes, then the first chunk's 4-byte length and 4-byte type, so
    // the width sits at byte 16 and the height at byte 20; 24 bytes cover both.
    if (b.size() >= 24 && std::equal(PNG_SIGNATURE, PNG_SIGNATURE + 8, b.begin())) {
        w = be16(16) << 16 | be16(18);
        h = be16(20) << 16 | be16(22);
        return true;
    }
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    // JPG: walk the markers to the first frame header.
    for (size_t at = 2; at + 9 <= b.size();) {
        // The loop condition keeps at + 8 readable, which is the furthest byte the frame header
        // below needs. Anything but 0xff here means that no marker follows, so the walk gives up.
        if (b[at] != 0xff) return false;
        const uint8_t marker = b[at + 1];
        // A marker may be padded with extra 0xff bytes, which are stepped over one at a time.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        // 0xc4, 0xc8 and 0xcc lie inside the range of frame markers but do not start a frame, so
        // reading a size from them would give nonsense.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Two bytes of marker, two of length and one of precision come first, then the height
            // ahead of the width.
            h = be16(at + 5);
            w = be16(at + 7);
            return true;
        }
        // The stored length counts its own two bytes but not the marker's: a length of 16 at
        // position 2 leads to 2 + 2 + 16 = 20. Even a length of 0 moves on by 2, so the walk
        // always ends.
        at += 2 + be16(at + 2);
    }
    return false;
}

void show_node(eng::Node* self, const char* path, bool visible) {
    if (auto* item = self->get_node_as<eng::CanvasItem>(path)) item->set_visible(visible);
}

} // namespace

void Gallery::bind_members(eng::ClassBinder<Gallery>& b) {
    b.property("fanarts_folder", &Gallery::fanarts_folder);
    b.property("official_folder", &Gallery::official_folder);
    b.method("_on_image_selected", &Gallery::_on_image_selected);
    b.method("_on_image_focused", &Gallery::_on_image_focused);
    b.method("_on_Tabs_tab_changed", &Gallery::_on_Tabs_tab_changed);
    b.method("_on_BtnReturn_pressed", &Gallery::_on_BtnReturn_pressed);
    b.method("_on_BtnEndings_pressed", &Gallery::_on_BtnEndings_pressed);
    b.method("_on_BtnRotateImage_pressed", &Gallery::_on_BtnRotateImage_pressed);
    b.method("_on_BtnCloseFullView_pressed", &Gallery::_on_BtnCloseFullView_pressed);
}

std::vector<Gallery::Entry> Gallery::list_images(const std::vector<std::string>& files) {
    std::vector<Entry> out;
    std::set<std::string> names;
    for (std::string file : files) {
        // The suffix is 7 characters long, so "sky.png.import" becomes "sky.png". When a folder
        // lists both, the set of names below keeps just the first.
        if (ends_with(file, ".import")) file.resize(file.size() - 7);
        if (!ends_with(file, ".png") && !ends_with(file, ".jpg")) continue;
        std::string name = file.substr(0, file.find('.'));
        // "sky.png" and "sky.jpg" share the name "sky", so only the one listed first gets an
        // entry. A bare ".png" has an empty name and is passed over.
        if (name.empty() || !names.insert(name).second) continue;
        out.push_back({std::move(name), std::move(file)});
    }
    return out;
}

// The checks go from cheap to costly: the byte count, the size in the header, then the decoded
// picture. The limits themselves are allowed, so 4096 px a side passes and 4097 is refused.
eng::Ref<eng::Texture> Gallery::load_image(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (const eng::Error e = eng::read_file(path, bytes); e != eng::Error::OK) {
        eng::log_debug(eng::cat("Gallery: cannot read ", path, ": ", int(e)));
        return {};
    }
    if (bytes.size() > MAX_FILE_BYTES) {
        eng::log_debug(eng::cat("Gallery: refused ", path, ": ", bytes.size(), " bytes is over 32 MiB"));
        return {};
    }
    uint32_t w = 0, h = 0;
    if (!picture_size(bytes, w, h)) {
        eng::log_debug(eng::cat("Gallery: refused ", path, ": not a PNG or JPG picture"));
        return {};
    }
    // Compared as unsigned, since a header can claim a side too big for an int, which could turn
    // negative there and slip under the limit.
    if (w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE)) {
        eng::log_debug(eng::cat("Gallery: refused ", path, ": ", w, " x ", h, " px is over 4096 a side"));
        return {};
    }
    eng::Ref<eng::Image> image = eng::Ref<eng::Image>::make();
    if (const eng::Error e = image->load_from_buffer(bytes); e != eng::Error::OK) {
        eng::log_debug(eng::cat("Gallery: ", path, " is not a picture that loads: ", int(e)));
        return {};
    }
    // The header is only a claim, so the decoded picture is measured again, and an empty one is
    // refused as well.
    if (image->width() > MAX_SIDE || image->height() > MAX_SIDE || image->is_empty()) {
        eng::log_debug(eng::cat("Gallery: refused ", path, ": ", image->width(), " x ", image->height(),
                                " px is over 4096 a side"));
        return {};
    }
    eng::Ref<eng::Texture> texture = eng::Ref<eng::Texture>::make();
    texture->set_image(image);
    return texture;
}

std::vector<std::pair<std::string, eng::Ref<eng::Texture>>> Gallery::load_folder(const std::string& folder) {
    std::vector<std::pair<std::string, eng::Ref<eng::Texture>>> out;
    std::string base = folder;
    // File names are joined straight onto the folder, so "art" has to become "art/". An empty
    // folder gets no slash, as that would turn the names into paths from the root.
    if (!base.empty() && base.back() != '/') base += '/';
    for (const Entry& entry : list_images(FuncsFiles::get_files(folder)))
        if (eng::Ref<eng::Texture> t = load_image(base + entry.file)) out.emplace_back(entry.name, t);
    return out;
}

void Gallery::_ready() {
    show_node(this, LOADING, true);
    if (VarsGlobal* vars = VarsGlobal::singleton(); vars && vars->on_console)
        for (const char* arrow : ARROWS) show_node(this, arrow, false);
    _load();
}

eng::Task Gallery::_load() {
    // Leaves time for the loading cover to be seen before the pictures are read, which happens in
    // one go with no pause between files.
    co_await eng::wait(LOADING_TIME);
    // Only touch screens close the full view with its button; elsewhere ui_cancel does.
    if (!Features::check("mobile"))
        if (eng::Node* close = get_node_or_null(CLOSE); close && close->is_connected("pressed", this, "_on_BtnCloseFullView_pressed"))
            close->disconnect("pressed", this, "_on_BtnCloseFullView_pressed");
    show_node(this, FULL, false);
    _fill_tab(FANARTS, fanarts_folder);
    _fill_tab(OFFICIALART, official_folder);
    _take_buttons();
    co_await eng::next_frame();
    _focus_first();
    show_node(this, LOADING, false);
    // Set last, so that keys, tab changes and clicks are ignored until the thumbnails are in
    // place.
    _state = State::BROWSING;
}

void Gallery::_fill_tab(const char* tab, const std::string& folder) {
    eng::Node* grid = get_node_or_null(eng::cat(TABS, "/", tab, "/Grid"));
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(THUMBNAIL);
    if (!grid || !scene) return;
    int64_t idx = 0;
    for (const auto& [name, texture] : load_folder(folder)) {
        auto* button = dynamic_cast<GalleryImgButton*>(scene->instance());
        if (!button) return;
        button->set_name(name);
        button->set_texture(texture);
        // idx counts the buttons made, not the files listed, so a refused picture leaves no gap.
        // It comes back through the focus signal as _current_idx, which _button uses as a place in
        // _buttons.
        button->node_idx = idx;
        grid->add_child(button);
        button->connect("selected", this, "_on_image_selected");
        // The bound array supplies both arguments of _on_image_focused. The id travels as an
        // int64_t and is turned back into an unsigned one there.
        button->connect("focus_entered", this, "_on_image_focused",
                        eng::Array{idx, int64_t(button->get_instance_id().id)});
        ++idx;
    }
}

int Gallery::get_current_tab() const {
    auto* tabs = get_node_as<eng::TabContainer>(TABS);
    return tabs ? tabs->get_current_tab() : 0;
}

void Gallery::_take_buttons() {
    // Cleared before the lookups, so a missing tab or grid leaves an empty list and not the
    // thumbnails of the tab before.
    _buttons.clear();
    auto* tabs = get_node_as<eng::TabContainer>(TABS);
    eng::Control* tab = tabs ? tabs->get_current_tab_control() : nullptr;
    eng::Node* grid = tab ? tab->get_node_or_null("Grid") : nullptr;
    if (!grid) return;
    for (int64_t i = 0; i < int64_t(grid->get_child_count()); ++i)
        if (auto* button = dynamic_cast<GalleryImgButton*>(grid->get_child(i))) _buttons.push_back(button->get_instance_id());
}

// Gives null for an index out of range and for an id that no longer finds a thumbnail, so callers
// have to check.
GalleryImgButton* Gallery::_button(int64_t idx) const {
    if (idx < 0 || idx >= int64_t(_buttons.size())) return nullptr;
    return dynamic_cast<GalleryImgButton*>(eng::ObjectDB::get(_buttons[size_t(idx)]));
}

void Gallery::_focus_first() {
    // An empty tab has nothing to focus; the keys still work.
    if (GalleryImgButton* first = _button(0)) first->grab_focus();
}

void Gallery::_process(double) {
    if (_leaving) return;
    eng::Input& input = eng::Input::get();
    // The state is read once a frame and the tests are chained, so one action at most is taken:
    // the ui_cancel that closes the full view is not read again as leaving the gallery.
    switch (_state) {
    case State::LOADING: break;
    case State::BROWSING:
        if (input.is_action_just_pressed("ui_cancel")) _leave("ui_cancel", MAIN_MENU);
        else if (input.is_action_just_pressed("ui_select")) _leave("ui_accept", ENDINGS);
        else if (input.is_action_just_pressed("ui_focus_prev")) select_tab(get_current_tab() - 1);
        else if (input.is_action_just_pressed("ui_focus_next")) select_tab(get_current_tab() + 1);
        break;
    case State::FULL_VIEW:
        if (input.is_action_just_pressed("ui_cancel")) close_full_view();
        else if (input.is_action_just_pressed("ui_left")) step(-1);
        else if (input.is_action_just_pressed("ui_right")) step(1);
        else if (input.is_action_just_pressed("ui_select")) {
            if (auto* rotate = get_node_as<eng::CanvasItem>(ROTATE); rotate && rotate->is_visible()) turn_image();
        }
        break;
    }
}

void Gallery::select_tab(int tab) {
    auto* tabs = get_node_as<eng::TabContainer>(TABS);
    if (!tabs || tabs->get_tab_count() == 0) return;
    const int count = tabs->get_tab_count();
    // Wraps at both ends. A remainder keeps the sign of tab, hence the added count: with 2 tabs,
    // -1 gives (-1 + 2) % 2 = 1, and 2 gives 0.
    const int to = ((tab % count) + count) % count;
    // The tab's own signal does the rest, also for a tab chosen by pointer.
    if (to != tabs->get_current_tab()) tabs->set_current_tab(to);
    else _on_Tabs_tab_changed(to);
}

void Gallery::_on_Tabs_tab_changed(int64_t) {
    if (_state != State::BROWSING) return;
    // Forgotten before _focus_first, whose focus signal sets it again. In an empty tab it stays
    // unset, so nothing points back to a thumbnail of the other tab.
    _remembered = eng::ObjectID();
    _take_buttons();
    _focus_first();
    play("ui_big_btn_focused");
}

void Gallery::open_image(const std::string& title, const eng::Ref<eng::Texture>& image, bool with_sound) {
    if (with_sound) play("ui_accept");
    show_node(this, OFFICIAL_GRID, false);
    // A square picture does not count as tall, nor does a missing one. The rotate button's
    // visibility matters beyond the pointer, as _process lets ui_select turn the picture only
    // while it shows.
    const bool tall = image && image->get_height() > image->get_width();
    eng::StoreServices& store = eng::store_services();
    const bool handheld = store.is_running() && store.is_on_handheld();
    show_node(this, ROTATE, tall && (Features::check("mobile") || handheld));
    // Each picture starts upright, whatever was done to the one before.
    _turned = false;
    show_node(this, FULL_UPRIGHT, true);
    show_node(this, FULL_TURNED, false);
    for (const char* path : {FULL_UPRIGHT, FULL_TURNED_IMAGE})
        if (auto* rect = get_node_as<eng::TextureRect>(path)) rect->set_texture(image);
    if (auto* name = get_node_as<eng::Label>(FULL_NAME)) {
        // The title comes from a file name, so it is shown as it stands and not looked up as a
        // translation key.
        name->set_translate(false);
        name->set_text(title);
    }
    show_node(this, FULL, true);
    if (auto* close = get_node_as<eng::Control>(CLOSE)) close->grab_focus();
    _state = State::FULL_VIEW;
}

void Gallery::step(int by) {
    if (_buttons.empty()) return;
    // The list carries nothing but its length, which has to match _buttons for the new index to
    // fit. Only the sign of by counts: -3 moves one back like -1, and 0 goes forward.
    eng::Array list;
    list.resize(_buttons.size());
    _current_idx = FuncsArrays::get_new_position_on_array(list, _current_idx, by < 0 ? "prev" : "next");
    GalleryImgButton* button = _button(_current_idx);
    if (!button) return;
    open_image(button->get_name().str(), button->get_normal_texture(), false);
    // Closing the view then returns to the thumbnail of the picture last shown, not the one first
    // opened.
    _remembered = button->get_instance_id();
}

void Gallery::close_full_view() {
    play("ui_cancel");
    show_node(this, FULL, false);
    // The grid comes back before the focus is given, as the remembered thumbnail may be inside it.
    show_node(this, OFFICIAL_GRID, true);
    if (auto* remembered = dynamic_cast<eng::Control*>(eng::ObjectDB::get(_remembered))) {
        remembered->grab_focus();
    } else {
        // The thumbnail is gone or none was remembered, so the list is read afresh from the grid
        // before its first entry is used.
        _take_buttons();
        _focus_first();
    }
    _state = State::BROWSING;
}

void Gallery::turn_image() {
    _turned = !_turned;
    show_node(this, FULL_UPRIGHT, !_turned);
    show_node(this, FULL_TURNED, _turned);
}

void Gallery::_on_image_selected(const std::string& title, const eng::Value& texture) {
    // Drops a selection that arrives during loading or while a picture is already open.
    if (_state != State::BROWSING) return;
    open_image(title, eng::Ref<eng::Texture>(texture), true);
}

void Gallery::_on_image_focused(int64_t idx, int64_t button_id) {
    _remembered = eng::ObjectID(uint64_t(button_id));
    _current_idx = idx;
}

void Gallery::_leave(const char* sound, const char* scene) {
    play(sound);
    SceneChanger* changer = SceneChanger::singleton();
    // True only once the change is accepted; after a refusal the keys and buttons go on working.
    _leaving = changer && changer->change_scene(scene);
}

void Gallery::_on_BtnReturn_pressed() {
    if (_state == State::BROWSING && !_leaving) _leave("ui_cancel", MAIN_MENU);
}

void Gallery::_on_BtnEndings_pressed() {
    if (_state == State::BROWSING && !_leaving) _leave("ui_accept", ENDINGS);
}

void Gallery::_on_BtnRotateImage_pressed() { turn_image(); }

void Gallery::_on_BtnCloseFullView_pressed() {
    if (_state == State::FULL_VIEW) close_full_view();
}

ENG_REGISTER_SCRIPT(Gallery, "src/screens/gallery");

} // namespace qv
