#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/await.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class Input;
} // namespace eng

namespace qv {

class ListPage;

// One of the map screen's lists of what she has collected: her key objects, her treasures (the
// sold ones too) or the notes she found, newest first. The focused entry's picture, title and
// text show beside the list; a long text scrolls with the held confirm and cancel keys, and a
// prompt says so only when it is long enough to need it. Rebuilt from the record at every
// showing. Each kind's scene names its own nodes; `kind` says which list the page is.
class CollectionPage : public eng::Control {
    ENG_CLASS(CollectionPage, eng::Control)
public:
    enum class Kind : int { KEY_OBJECTS = 0, TREASURES = 1, NOTES = 2 };
    static constexpr int SCROLL_STEP = 3;         // px a frame while a key is held
    static constexpr int SCROLL_HELP_FRAMES = 2;  // the text is laid out by then
    static constexpr const char* SOLD_LINE = " \n\n 》 ";
    static constexpr const char* NOTES_SEPARATOR = "-- * --";

    // --- exported
    int64_t kind = 0;

    static void bind_members(eng::ClassBinder<CollectionPage>& b);
    void _ready() override;

    Kind get_kind() const;
    ListPage* get_list() const;
    // The identifiers listed, in the order shown.
    std::vector<int64_t> listed_ids() const;

    void refresh();
    void show_details(int64_t ide);
    // The held keys scroll the text, every frame while the page shows.
    void handle_keys(const eng::Input& in);

    void _on_BtnKeyObject_focus_entered(int64_t keyobject_ide);
    void _on_BtnTreasure_focus_entered(int64_t treasure_ide);
    void _on_BtnNote_focus_entered(int64_t note_ide);

private:
    std::string _description(int64_t ide, const std::string& name) const;
    void _show_empty();
    eng::Task _show_scroll_help_later(uint64_t generation);

    std::string _empty_text; // what the scene's empty-list line says
    uint64_t _generation = 0;
};

} // namespace qv
