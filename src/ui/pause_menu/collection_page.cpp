/*
 * Fills one of three lists from the player's record and shows the text of the entry in focus. A
 * table of node paths per kind drives it, so the same methods serve all three scenes and a null
 * path simply makes a step do nothing. `refresh` turns `listed_ids` into list entries, and the
 * focus handlers lead to `show_details`, which writes picture, title and text. `_ready` has to run
 * before the first `refresh`, because it saves the scene's empty-list line that `refresh` may
 * overwrite. `refresh` and `show_details` share `_generation`, which cancels a scroll prompt check
 * still waiting for layout.
 */
#include "src/ui/pause_menu/collection_page.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"

namespace qv {

namespace {

// What each kind's scene calls its nodes, and how its entries read. Null: the kind has none.
struct KindInfo {
    GVar::Enum items;
    // Put before the identifier to name an entry's button, so treasure 4 becomes "BtnTreasure-4".
    const char* entry_prefix;
    const char* list;
    const char* icon;
    const char* sheet;
    const char* title;
    const char* desc;
    const char* text_scroll;
    const char* scroll_help;
    const char* sound;
    int formatted; // the one entry whose text takes the medallion order; -1 for none
};

// The three tables are function statics, so the returned reference stays valid and callers may
// hold it across calls.
const KindInfo& info_of(CollectionPage::Kind kind) {
    static const KindInfo KEYS{GVar::Enum::KEYS_OBJECTS, "BtnKObj-", "%ScrollKeysObjects", "%IconKeyObject",
                               "%SpriteKeyObject", "%LblKeyObjTitle", "%LblKeyObjDesc", "%ScrollContainerKeys",
                               "%HBxKeyScrollHelpers", "ui_changed_value", int(GVar::KEYS_OBJECTS::FIREPROOF_CONTAINER)};
    static const KindInfo TREASURES{GVar::Enum::TREASURES, "BtnTreasure-", "%ScrollTreasure", "%IconTreasure",
                                    "%SpriteTreasure", "%LblTreasureTitle", "%LblKeyTreasureDesc", nullptr, nullptr,
                                    "ui_changed_value", -1};
    // Notes have no picture, sheet or title node. Those paths stay null, and the helpers below
    // skip them.
    static const KindInfo NOTES{GVar::Enum::NOTES, "BtnNote-", "%ScrollNotes", nullptr, nullptr, nullptr, "%LblNoteDesc",
                                "%ScrollContainerNote", "%HBxTxtScrollHelpers", "paper_get", int(GVar::NOTES::XOCHILTLETTER)};
    switch (kind) {
    case CollectionPage::Kind::KEY_OBJECTS: return KEYS;
    case CollectionPage::Kind::TREASURES: return TREASURES;
    case CollectionPage::Kind::NOTES: return NOTES;
    }
    // Reached just for a value outside the enum; `get_kind` already maps such numbers to key
    // objects.
    return KEYS;
}

// A null node or one that is no label fails the cast and nothing happens, which lets callers pass
// lookups on unchecked.
void set_text(eng::Node* node, const std::string& text) {
    if (auto* l = dynamic_cast<eng::Label*>(node)) l->set_text(text);
}

void set_shown(eng::Node* node, bool on) {
    if (auto* c = dynamic_cast<eng::CanvasItem*>(node)) c->set_visible(on);
}

// The null test comes first because a kind may have no such node; callers then get null just as
// for a path the scene lacks.
eng::Node* node_at(const eng::Node* page, const char* path) { return path ? page->get_node_or_null(path) : nullptr; }

template <class T>
T* node_as(const eng::Node* page, const char* path) {
    return dynamic_cast<T*>(node_at(page, path));
}

// Only identifiers of the kind count; anything else in a save is passed over.
void push_valid(std::vector<int64_t>& out, GVar::Enum items, const eng::Value& id) {
    // The type is tested before `to_int`, so a text or a nil in the record never reaches the
    // identifier check.
    if (id.type() == eng::ValueType::INT && GVar::is_valid(items, id.to_int())) out.push_back(id.to_int());
}

} // namespace

void CollectionPage::bind_members(eng::ClassBinder<CollectionPage>& b) {
    b.property("kind", &CollectionPage::kind);
    b.method("refresh", &CollectionPage::refresh);
    b.method("show_details", &CollectionPage::show_details);
    b.method("_on_BtnKeyObject_focus_entered", &CollectionPage::_on_BtnKeyObject_focus_entered);
    b.method("_on_BtnTreasure_focus_entered", &CollectionPage::_on_BtnTreasure_focus_entered);
    b.method("_on_BtnNote_focus_entered", &CollectionPage::_on_BtnNote_focus_entered);
}

// Brings the exported number into the enum's range: 0 to 2 pass, while -1 or 3 becomes
// KEY_OBJECTS. Code here should ask this rather than read `kind` directly.
CollectionPage::Kind CollectionPage::get_kind() const {
    if (kind < 0 || kind > int64_t(Kind::NOTES)) return Kind::KEY_OBJECTS;
    return Kind(kind);
}

ListPage* CollectionPage::get_list() const { return node_as<ListPage>(this, info_of(get_kind()).list); }

void CollectionPage::_ready() {
    if (kind < 0 || kind > int64_t(Kind::NOTES))
        eng::log_error(eng::cat("CollectionPage ", get_name(), ": no list of kind ", kind, "; key objects shown"));
    // Saved now because `refresh` writes the separator into this same label when there are notes;
    // `_show_empty` needs the scene's own words back later.
    if (auto* empty = get_node_as<eng::Label>("%LblTxtListEmpty")) _empty_text = empty->get_text();
}

std::vector<int64_t> CollectionPage::listed_ids() const {
    std::vector<int64_t> out;
    VarsGlobal* v = VarsGlobal::singleton();
    if (!v) return out;
    const KindInfo& info = info_of(get_kind());
    switch (get_kind()) {
    case Kind::KEY_OBJECTS:
        for (const eng::Value& id : v->game_data.get("player_key_objects").to_array()) push_valid(out, info.items, id);
        break;
    case Kind::TREASURES:
        // Treasures are a dictionary from identifier to sold flag, unlike the two arrays. Listing
        // its keys, whatever their values, is what keeps sold treasures in the list.
        for (const eng::Value& id : v->game_data.get("player_treasures").to_dictionary().keys()) push_valid(out, info.items, id);
        break;
    case Kind::NOTES:
        for (const eng::Value& id : v->game_data.get("player_notes").to_array()) push_valid(out, info.items, id);
        // The array runs in the opposite order to the display: a record of 3, 7, 5 is listed as 5,
        // 7, 3. Invalid identifiers have already been dropped by then.
        std::reverse(out.begin(), out.end());
        break;
    }
    return out;
}

void CollectionPage::refresh() {
    ListPage* list = get_list();
    if (!list) return;
    const KindInfo& info = info_of(get_kind());
    std::vector<ListPage::Item> items;
    for (int64_t id : listed_ids())
        items.push_back({id, eng::tr(GVar::name_of(info.items, id) + "_TITLE")});
    // Outdates any prompt check still waiting from the previous showing, so it can't turn the
    // prompt on over the new content.
    ++_generation;
    list->rebuild(items, std::nullopt, false);
    for (size_t i = 0; i < list->entry_count(); ++i) {
        eng::BaseButton* button = list->button_at(i);
        // An index may have no button; that entry keeps its name and mouse filter while the rest
        // are still set up.
        if (!button) continue;
        button->set_name(eng::cat(info.entry_prefix, list->id_at(i)));
        // A drag over the list scrolls it.
        button->set_mouse_filter(eng::Control::MOUSE_FILTER_PASS);
    }
    // Notes reuse the empty-list label as a separator once there is something to list. The other
    // kinds leave the label alone here.
    if (items.empty()) _show_empty();
    else if (get_kind() == Kind::NOTES) set_text(get_node_or_null("%LblTxtListEmpty"), NOTES_SEPARATOR);
}

void CollectionPage::_show_empty() {
    const KindInfo& info = info_of(get_kind());
    // Clears what the last focused entry left beside the list, since with no entries no focus will
    // come to replace it. The title node carries the "EMPTY_LIST" text instead.
    set_shown(node_at(this, info.icon), false);
    set_text(node_at(this, info.title), eng::tr("EMPTY_LIST"));
    set_text(node_at(this, info.desc), "");
    set_shown(node_at(this, info.scroll_help), false);
    if (auto* empty = get_node_as<eng::Label>("%LblTxtListEmpty")) {
        empty->set_text(_empty_text);
        empty->show();
    }
}

std::string CollectionPage::_description(int64_t ide, const std::string& name) const {
    const KindInfo& info = info_of(get_kind());
    // This one note has no description of its own to look up, so it returns before the "_DESC" key
    // is built.
    if (get_kind() == Kind::NOTES && ide == int64_t(GVar::NOTES::ABOUT_NOTES)) return eng::tr("EMPTY");
    std::string text = eng::tr(name + "_DESC");
    // The placeholder is filled after translation, so each language can put the medallion order
    // where its sentence needs it. Without the globals the default order stands in.
    if (ide == info.formatted) {
        VarsGlobal* v = VarsGlobal::singleton();
        text = eng::format_text(text, {v ? v->get_medallion_order() : std::string(VarsGlobal::DEFAULT_MEDALLION_ORDER)});
    }
    if (get_kind() == Kind::TREASURES) {
        VarsGlobal* v = VarsGlobal::singleton();
        const eng::Value sold = v ? v->game_data.get("player_treasures").to_dictionary().get(ide) : eng::Value();
        // The line is added for a stored boolean true alone. A false, a missing key or a value of
        // another type leaves the description as it is.
        if (sold.type() == eng::ValueType::BOOL && sold.to_bool()) text += SOLD_LINE + eng::tr("SOLD");
    }
    return text;
}

void CollectionPage::show_details(int64_t ide) {
    const KindInfo& info = info_of(get_kind());
    const std::string name = GVar::name_of(info.items, ide);
    // An empty name means the identifier is none of this kind. Returning here, ahead of the sound
    // and the labels, leaves the previous entry's details on screen.
    if (name.empty()) {
        eng::log_debug(eng::cat("CollectionPage ", get_name(), ": nothing listed as ", ide));
        return;
    }
    FuncsRoom::play_sfx(info.sound);
    if (eng::Node* icon = node_at(this, info.icon)) {
        set_shown(icon, true);
        // The identifier doubles as the frame number, so it must lie below columns times rows: a
        // sheet of 4 by 2 takes identifiers up to 7.
        if (auto* sheet = node_as<eng::Sprite>(this, info.sheet); sheet && ide < int64_t(sheet->get_hframes()) * sheet->get_vframes())
            sheet->set_frame(int(ide));
    }
    set_text(node_at(this, info.title), eng::tr(name + "_TITLE"));
    set_text(node_at(this, info.desc), _description(ide, name));
    // The scroll offset belongs to the container, not to the text; without the reset a new entry
    // would open as far down as the last one was read.
    if (auto* scroll = node_as<eng::ScrollContainer>(this, info.text_scroll)) scroll->set_v_scroll(0);
    set_shown(node_at(this, info.scroll_help), false);
    // Hidden first and decided later, because the new text's height isn't known until it is laid
    // out. The raised number is passed by value, so each call waits with its own.
    if (info.scroll_help) _show_scroll_help_later(++_generation);
}

eng::Task CollectionPage::_show_scroll_help_later(uint64_t generation) {
    // The page can be freed during the wait, so the coroutine keeps its identifier and looks the
    // object up again instead of touching `this` afterwards.
    const eng::ObjectID self = get_instance_id();
    for (int i = 0; i < SCROLL_HELP_FRAMES; ++i) co_await eng::next_frame();
    auto* page = dynamic_cast<CollectionPage*>(eng::ObjectDB::get(self));
    // Lets just the latest request act. If focus moves on during the wait, numbers 5 and 6 are
    // both pending; the first wakes, finds 6 in the page and stops.
    if (!page || page->_generation != generation) co_return;
    const KindInfo& info = info_of(page->get_kind());
    auto* scroll = node_as<eng::ScrollContainer>(page, info.text_scroll);
    // Equal heights count as fitting: the prompt needs content strictly taller than the view, and
    // a missing container hides it.
    set_shown(node_at(page, info.scroll_help), scroll && scroll->get_content_size().y > scroll->get_view_size().y);
}

void CollectionPage::handle_keys(const eng::Input& in) {
    auto* scroll = node_as<eng::ScrollContainer>(this, info_of(get_kind()).text_scroll);
    // Treasures have no text container, so held keys do nothing on that page.
    if (!scroll) return;
    if (in.is_action_pressed("ui_accept")) scroll->set_v_scroll(scroll->get_v_scroll() + SCROLL_STEP);
    // The lower bound is kept here: from offset 2 a step of 3 would give -1 and becomes 0. With
    // both keys held, the down step is applied first and this one then works from its result.
    if (in.is_action_pressed("ui_cancel")) scroll->set_v_scroll(std::max(scroll->get_v_scroll() - SCROLL_STEP, 0));
}

void CollectionPage::_on_BtnKeyObject_focus_entered(int64_t keyobject_ide) { show_details(keyobject_ide); }
void CollectionPage::_on_BtnTreasure_focus_entered(int64_t treasure_ide) { show_details(treasure_ide); }
void CollectionPage::_on_BtnNote_focus_entered(int64_t note_ide) { show_details(note_ide); }

ENG_REGISTER_SCRIPT(CollectionPage, "src/ui/pause_menu/collection_page");

} // namespace qv
