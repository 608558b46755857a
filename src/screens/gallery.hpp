#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/core/task.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"

namespace qv {

class GalleryImgButton;

// Fan art and official art as two tabs of thumbnails, and a full view that steps through the
// current tab and, on handheld screens, turns a tall picture sideways. ui_select leads on to
// the endings gallery. The pictures are files (packs may add some), so each one is checked
// before it is decoded.
class Gallery : public eng::Control {
    ENG_CLASS(Gallery, eng::Control)
public:
    static constexpr const char* MAIN_MENU = "src/screens/main_menu";
    static constexpr const char* ENDINGS = "src/screens/gallery_endings";
    static constexpr const char* THUMBNAIL = "src/ui_elements/gallery_img_button";
    static constexpr int MAX_SIDE = 4096;                        // px
    static constexpr size_t MAX_FILE_BYTES = size_t(32) << 20;  // 32 MiB

    enum class State { LOADING, BROWSING, FULL_VIEW };

    // One picture of a folder: the name it shows under and the file it is read from.
    struct Entry {
        std::string name;
        std::string file;
        bool operator==(const Entry&) const = default;
    };

    std::string fanarts_folder = "res://art_gallery/fanarts/";
    std::string official_folder = "res://art_gallery/official/";

    static void bind_members(eng::ClassBinder<Gallery>& b);

    // The pictures among a folder's file names, in listing order: a trailing ".import" dropped,
    // only ".png" and ".jpg", named by what comes before the first "."; one entry per name.
    static std::vector<Entry> list_images(const std::vector<std::string>& files);
    // The picture in a file, decoded as PNG or JPG; null, with a debug line, for a file that is
    // too large, too wide or tall, or not a picture.
    static eng::Ref<eng::Texture> load_image(const std::string& path);
    // Every picture of a folder that loads; none for a folder that cannot be listed.
    static std::vector<std::pair<std::string, eng::Ref<eng::Texture>>> load_folder(const std::string& folder);

    void _ready() override;
    void _process(double delta) override;

    State get_state() const { return _state; }
    int get_current_tab() const;
    // The thumbnails of the current tab, in order.
    const std::vector<eng::ObjectID>& get_buttons() const { return _buttons; }
    int64_t get_current_index() const { return _current_idx; }
    bool is_turned() const { return _turned; }

    void select_tab(int tab);
    void open_image(const std::string& title, const eng::Ref<eng::Texture>& image, bool with_sound);
    void step(int by);
    void close_full_view();
    void turn_image();

    void _on_image_selected(const std::string& title, const eng::Value& texture);
    void _on_image_focused(int64_t idx, int64_t button_id);
    void _on_Tabs_tab_changed(int64_t tab);
    void _on_BtnReturn_pressed();
    void _on_BtnEndings_pressed();
    void _on_BtnRotateImage_pressed();
    void _on_BtnCloseFullView_pressed();

private:
    eng::Task _load();
    void _fill_tab(const char* tab, const std::string& folder);
    void _take_buttons();
    void _focus_first();
    void _leave(const char* sound, const char* scene);
    GalleryImgButton* _button(int64_t idx) const;

    State _state = State::LOADING;
    std::vector<eng::ObjectID> _buttons;
    eng::ObjectID _remembered;
    int64_t _current_idx = 0;
    bool _turned = false;
    bool _leaving = false;
};

} // namespace qv
