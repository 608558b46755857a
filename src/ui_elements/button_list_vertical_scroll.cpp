/*
 * Keeps a list of id and label pairs with a cursor, and writes the entries around the cursor into
 * five labels. Key presses are polled each frame and end in move_cursor; that, set_items and
 * remove_by_id change the state and then redraw. The cursor is a valid index whenever the list is
 * not empty, because every change to the list puts it back to 0.
 */
#include "src/ui_elements/button_list_vertical_scroll.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_arrays.hpp"

namespace qv {

void ButtonListVerticalScroll::bind_members(eng::ClassBinder<ButtonListVerticalScroll>& b) {
    b.property("input_enabled", &ButtonListVerticalScroll::input_enabled);
    b.property("items", &ButtonListVerticalScroll::get_items, &ButtonListVerticalScroll::set_items);
    b.method("get_item_current_id", &ButtonListVerticalScroll::get_item_current_id);
    b.method("remove_by_id", &ButtonListVerticalScroll::remove_by_id);
}

void ButtonListVerticalScroll::set_items(const eng::Array& items) {
    _items.clear();
    for (const eng::Value& v : items) {
        const eng::Array* pair = v.as_array();
        // Shape and types are tested before the texts are dereferenced below. A dropped entry
        // leaves no gap: the ones after it move up.
        if (!pair || pair->size() != 2 || !(*pair)[0].as_string() || !(*pair)[1].as_string()) {
            eng::log_error(eng::cat("vertical list: an entry is not an [id, label] pair of texts: ", v));
            continue;
        }
        _items.emplace_back(*(*pair)[0].as_string(), *(*pair)[1].as_string());
    }
    _cursor = 0;
    // Items set before the node is in the tree are drawn later by _ready.
    if (is_inside_tree()) _redraw();
}

eng::Array ButtonListVerticalScroll::get_items() const {
    eng::Array out;
    for (const auto& [id, label] : _items) out.push_back(eng::Array{id, label});
    return out;
}

void ButtonListVerticalScroll::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // On a console these three nodes are removed; a scene that lacks some of them is accepted.
    if (vars && vars->on_console)
        for (const char* pointer : {"PolygonAccept", "PolygonUp", "PolygonDown"})
            if (eng::Node* n = get_node_or_null(pointer)) n->queue_free();
    _redraw();
}

void ButtonListVerticalScroll::_process(double) {
    if (!input_enabled || _items.empty()) return;
    eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_up")) move_cursor(-1);
    else if (input.is_action_just_pressed("ui_down")) move_cursor(1);
}

std::string ButtonListVerticalScroll::get_item_current_id() const {
    return _items.empty() ? std::string() : _items[size_t(_cursor)].first;
}

void ButtonListVerticalScroll::remove_by_id(const std::string& id) {
    // All entries with this id go, duplicates included. An unknown id removes nothing, yet the
    // cursor still returns to the first entry.
    std::erase_if(_items, [&](const auto& item) { return item.first == id; });
    _cursor = 0;
    _redraw();
}

void ButtonListVerticalScroll::move_cursor(int by) {
    if (_items.empty()) return;
    // The helper gets blank values, as many as the list has entries: only the length is needed to
    // wrap. Of the argument only the sign counts, so -3 is still one step back.
    eng::Array ring;
    ring.resize(_items.size());
    _cursor = int(FuncsArrays::get_new_position_on_array(ring, _cursor, by < 0 ? "prev" : "next"));
    _redraw();
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_big_btn_focused");
}

std::string ButtonListVerticalScroll::get_shown(int label) const {
    auto* l = get_node_as<eng::Label>(eng::cat("Label", label));
    return l ? l->get_text() : std::string();
}

void ButtonListVerticalScroll::_redraw() {
    if (_items.empty()) {
        // With no entry to index, the labels are emptied and the ring is never built.
        for (int i = 1; i <= SHOWN; ++i)
            if (auto* l = get_node_as<eng::Label>(eng::cat("Label", i))) l->set_text("");
        return;
    }
    eng::Array ring;
    ring.resize(_items.size());
    // Label3 is the cursor; each step out wraps round the list.
    int indices[SHOWN];
    indices[2] = _cursor;
    // Each index is worked out from its neighbour nearer the middle, so both loops must run
    // outwards from index 2. With three entries and the cursor at 0, the labels show entries 1, 2,
    // 0, 1, 2.
    for (int i = 1; i >= 0; --i) indices[i] = int(FuncsArrays::get_new_position_on_array(ring, indices[i + 1], "prev"));
    for (int i = 3; i < SHOWN; ++i) indices[i] = int(FuncsArrays::get_new_position_on_array(ring, indices[i - 1], "next"));
    for (int i = 0; i < SHOWN; ++i)
        if (auto* l = get_node_as<eng::Label>(eng::cat("Label", i + 1)))
            l->set_text(_items[size_t(indices[i])].second);
}

ENG_REGISTER_SCRIPT(ButtonListVerticalScroll, "src/ui_elements/button_list_vertical_scroll");

} // namespace qv
