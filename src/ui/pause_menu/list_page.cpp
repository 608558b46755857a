/*
 * Turns a vector of items into focusable entries inside a scroll box and reports focus and
 * confirmation as signals that carry the item's id. rebuild gets its entries from _make_entry,
 * records them in _entries as object ids plus the unmarked text, and leaves the focus to a
 * coroutine that resumes a frame later. Later lookups go from _entries through the object database
 * and check the result, so no raw pointer to an entry is kept. _generation ties a waiting
 * coroutine to the rebuild that started it.
 */
#include "src/ui/pause_menu/list_page.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/container.hpp"

namespace qv {

namespace {
// Keeps ui_focus_next and ui_focus_previous on the entry: the press is used up and the page's
// owner switches tabs with it.
const eng::NodePath KEEP_FOCUS{"."};
} // namespace

void ListPage::bind_members(eng::ClassBinder<ListPage>& b) {
    b.property("list_box", &ListPage::list_box);
    b.property("entry_scene", &ListPage::_get_entry_scene, &ListPage::_set_entry_scene);
    b.property("entry_id_field", &ListPage::entry_id_field);
    b.method("confirm", &ListPage::confirm);
    b.method("refocus", &ListPage::refocus);
    b.method("scroll_to_focus", &ListPage::scroll_to_focus);
    b.method("_on_entry_focus_entered", &ListPage::_on_entry_focus_entered);
    b.signal("entry_focused", {"id"});
    b.signal("entry_confirmed", {"id"});
}

// The previous scene is let go before the load, so an empty path or a failed load leaves _scene
// null and _make_entry falls back to plain buttons. entry_scene keeps the path in either case.
void ListPage::_set_entry_scene(const std::string& path) {
    entry_scene = path;
    _scene = eng::Ref<eng::PackedScene>();
    if (path.empty()) return;
    _scene = eng::ResourceLoader::load_scene(path);
    if (!_scene) eng::log_error(eng::cat("ListPage ", get_name(), ": entry scene ", path, " does not load; plain buttons"));
}

eng::Container* ListPage::get_list_box() const { return get_node_as<eng::Container>(list_box); }

eng::BaseButton* ListPage::_button_of(eng::Control* entry) {
    if (auto* button = dynamic_cast<eng::BaseButton*>(entry)) return button;
    return entry ? entry->get_node_as<eng::BaseButton>("Button") : nullptr;
}

// An entry is returned only when _button_of finds its button, which is why rebuild uses that
// button without a null check.
eng::Control* ListPage::_make_entry() {
    if (_scene) {
        eng::Node* node = _scene->instance();
        if (auto* entry = dynamic_cast<eng::Control*>(node); entry && _button_of(entry)) return entry;
        eng::log_error(eng::cat("ListPage ", get_name(), ": entry scene ", entry_scene, " has no button; plain buttons"));
        if (node) eng::delete_object(node);
        // Dropping the scene makes the remaining entries plain buttons at once: with ten items the
        // error is logged one time, not ten. Setting entry_scene again loads it anew.
        _scene = eng::Ref<eng::PackedScene>();
    }
    auto* button = new eng::Button();
    button->set_text_align(eng::Button::ALIGN_LEFT);
    button->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
    return button;
}

void ListPage::rebuild(const std::vector<Item>& items, std::optional<int64_t> marked, bool show_mark,
                       const eng::Dictionary& entry_fields) {
    eng::Container* box = get_list_box();
    if (!box) {
        eng::log_error(eng::cat("ListPage ", get_name(), ": no list box at ", list_box));
        return;
    }
    // Raised after the missing-box return, so a call that changes nothing leaves a pending focus
    // valid.
    ++_generation;
    for (const Entry& e : _entries)
        if (auto* old = dynamic_cast<eng::Node*>(eng::ObjectDB::get(e.node))) {
            // Taken out at once because queue_free deletes later; otherwise the old entries would
            // still stand in the box beside the new ones.
            box->remove_child(old);
            old->queue_free();
        }
    _entries.clear();
    _entries.reserve(items.size());
    _marked = marked.value_or(-1);
    _show_mark = show_mark && marked.has_value();
    std::optional<size_t> focus_at;
    for (const Item& item : items) {
        eng::Control* entry = _make_entry();
        eng::BaseButton* button = _button_of(entry);
        if (!entry_id_field.empty() && entry->has_property(entry_id_field)) entry->set(entry_id_field, item.id);
        for (const auto& [field, value] : entry_fields)
            if (entry->has_property(field.to_string())) entry->set(field.to_string(), value);
        const bool is_marked = marked && item.id == *marked;
        // _entries has not grown yet, so its size is this entry's index: if the third item is the
        // first match, focus_at becomes 2. Later items with the same id do not move it.
        if (is_marked && !focus_at) focus_at = _entries.size();
        button->set_focus_mode(eng::Control::FOCUS_ALL);
        button->set_focus_next(KEEP_FOCUS);
        button->set_focus_previous(KEEP_FOCUS);
        button->connect("focus_entered", this, "_on_entry_focus_entered", eng::Array{item.id});
        box->add_child(entry);
        // After it entered: an entry scene that writes its own text gives way to the page's.
        if (auto* text = dynamic_cast<eng::Button*>(button)) text->set_text(is_marked && _show_mark ? MARK + item.text : item.text);
        _entries.push_back({entry->get_instance_id(), button->get_instance_id(), item.id, item.text});
    }
    if (!_entries.empty()) _focus_next_frame(_generation, focus_at.value_or(0));
}

eng::Task ListPage::_focus_next_frame(uint64_t generation, size_t index) {
    co_await eng::next_frame();
    // Two rebuilds in one frame leave two coroutines waiting. If they hold 5 and 6, the first
    // finds _generation at 6 and returns, so the newer list decides the focus.
    if (generation != _generation) co_return;
    eng::BaseButton* button = button_at(index);
    if (button && button->is_visible_in_tree()) button->grab_focus();
}

// Texts are written from the stored plain text, so repeated calls do not pile up marks. The focus
// stays where it is.
void ListPage::set_marked(int64_t id) {
    _marked = id;
    _show_mark = true;
    for (const Entry& e : _entries)
        if (auto* button = dynamic_cast<eng::Button*>(eng::ObjectDB::get(e.button)))
            button->set_text(e.id == id ? MARK + e.text : e.text);
}

eng::BaseButton* ListPage::button_at(size_t index) const {
    return index < _entries.size() ? dynamic_cast<eng::BaseButton*>(eng::ObjectDB::get(_entries[index].button)) : nullptr;
}

eng::Button* ListPage::entry_at(size_t index) const { return dynamic_cast<eng::Button*>(button_at(index)); }

eng::Control* ListPage::entry_node_at(size_t index) const {
    return index < _entries.size() ? dynamic_cast<eng::Control*>(eng::ObjectDB::get(_entries[index].node)) : nullptr;
}

std::optional<size_t> ListPage::_focused_index() const {
    const eng::Control* owner = get_focus_owner();
    if (!owner) return std::nullopt;
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].button == owner->get_instance_id()) return i;
    return std::nullopt;
}

std::optional<int64_t> ListPage::focused_id() const {
    const std::optional<size_t> at = _focused_index();
    if (!at) return std::nullopt;
    return _entries[*at].id;
}

bool ListPage::confirm() {
    const std::optional<int64_t> id = focused_id();
    if (!id) return false;
    emit_signal("entry_confirmed", *id);
    return true;
}

// Grabbing the focus again raises focus_entered, which leads to entry_focused. The button is
// fetched before the release, since afterwards _focused_index would no longer find it.
void ListPage::refocus() {
    const std::optional<size_t> at = _focused_index();
    if (!at) return;
    eng::BaseButton* button = button_at(*at);
    if (!button) return;
    button->release_focus();
    button->grab_focus();
}

void ListPage::scroll_to_focus() {
    if (!_focused_index()) return;
    ensure_control_visible(get_focus_owner());
}

void ListPage::_on_entry_focus_entered(int64_t id) { emit_signal("entry_focused", id); }

ENG_REGISTER_SCRIPT(ListPage, "src/ui/pause_menu/list_page");

} // namespace qv
