/*
 * Runs a lesson card: start shows one child of Content, takes that child's children as its pages,
 * fades the card in and unlocks ButtonNext after a delay. The buttons and the left and right
 * actions all go through page_step, which moves current_page or, on the last page, begins the
 * fade-out. The end of that fade reaches _on_Tween_tween_completed, which emits ended and frees
 * the card. start_circuit_message fills the circuit lesson first and then goes through start as
 * well.
 */
#include "src/classes/funcs_room.hpp"
#include "src/ui_elements/tutorial_screen.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/classes/funcs_arrays.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

constexpr double FADE_TIME = 0.5;      // s, in and out
// Longer than FADE_TIME, so the card is fully visible before ButtonNext is enabled.
constexpr double FIRST_PAGE_LOCK = 1.5; // s before the first page can be left
constexpr const char* CIRCUIT_SCENE = "src/game_objects/elemental_circuit";

// A missing Config or a stored value that is not a bool counts as off.
bool setting_on(const char* section, const char* key) {
    Config* config = Config::singleton();
    const eng::Value v = config ? config->get_value(section, key, false) : eng::Value(false);
    return v.type() == eng::ValueType::BOOL && v.to_bool();
}

// Walks the whole subtree, so a lesson can hold Touch and NoTouch items at any depth; exactly one
// of the two kinds is set visible.
void show_hints(eng::Node* node, bool touch) {
    if (!node) return;
    const std::string& name = node->get_name();
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) {
        if (name == "Touch") item->set_visible(touch);
        else if (name == "NoTouch") item->set_visible(!touch);
    }
    for (eng::Node* child : node->get_children()) show_hints(child, touch);
}

} // namespace

void TutorialScreen::bind_members(eng::ClassBinder<TutorialScreen>& b) {
    b.property("selected_content", &TutorialScreen::selected_content);
    b.property("current_page", &TutorialScreen::current_page);
    b.property("max_page", &TutorialScreen::max_page);
    b.method("start", &TutorialScreen::start, {eng::Value(0)});
    b.method("start_circuit_message", &TutorialScreen::start_circuit_message);
    b.method("page_step", &TutorialScreen::page_step);
    b.method("_on_ButtonPrev_pressed", &TutorialScreen::_on_ButtonPrev_pressed);
    b.method("_on_ButtonNext_pressed", &TutorialScreen::_on_ButtonNext_pressed);
    b.method("_on_Tween_tween_completed", &TutorialScreen::_on_Tween_tween_completed);
    b.signal("started");
    b.signal("ended");
}

void TutorialScreen::_ready() {
    // The card must keep processing while the game is paused, or its fades and input would stop
    // with it.
    set_pause_mode(eng::PauseMode::PROCESS);
    set_modulate(eng::Color(1, 1, 1, 0));
    _pick_hints();
}

void TutorialScreen::_pick_hints() {
    Gamepad* pad = Gamepad::singleton();
    const bool no_pad = !pad || !pad->is_controller_connected();
    // Touch hints need the on-screen buttons switched on, and a connected controller overrides
    // them unless always_visible is set. With visible on, a controller connected and
    // always_visible off, the NoTouch hints show.
    const bool touch = setting_on("touch_screen_btn", "visible") && (no_pad || setting_on("touch_screen_btn", "always_visible"));
    show_hints(get_node_or_null("Content"), touch);
}

void TutorialScreen::_fade(double to) {
    auto* tween = get_node_as<eng::Tween>("Tween");
    if (!tween) {
        // Without its tween the card cannot fade: it jumps, and still ends.
        set_modulate(eng::Color(1, 1, 1, to));
        _on_Tween_tween_completed(this, "modulate");
        return;
    }
    // Drops a fade still running, so the two do not both drive modulate; the new one starts from
    // the alpha reached so far.
    tween->remove_all();
    tween->interpolate_property(this, "modulate", get_modulate(), eng::Color(1, 1, 1, to), FADE_TIME);
    tween->start();
}

void TutorialScreen::start(int64_t content_idx) {
    selected_content = content_idx;
    auto* next = get_node_as<eng::Button>("ButtonNext");
    // Stays disabled until _unlock_next, so a press meant for the game does not skip the first
    // page.
    if (next) next->set_disabled(true);
    _fade(1.0);
    ContentNodes.clear();
    eng::Node* content = get_node_or_null("Content");
    const int64_t lessons = content ? int64_t(content->get_child_count()) : 0;
    if (content_idx < 0 || content_idx >= lessons)
        eng::log_debug(eng::cat("TutorialScreen: no lesson ", content_idx, ", the card closes on its first page"));
    for (int64_t i = 0; i < lessons; ++i) {
        eng::Node* lesson = content->get_child(int(i));
        if (auto* item = dynamic_cast<eng::CanvasItem*>(lesson)) item->set_visible(i == content_idx);
        // The pages are the direct children of the chosen lesson. With an index out of range every
        // lesson is hidden and the list stays empty.
        if (i == content_idx) ContentNodes = lesson->get_children();
    }
    // Index of the last page, not a count: three pages give 2, and both one page and none give 0,
    // so the button reads CLOSE from the beginning.
    max_page = ContentNodes.empty() ? 0 : int64_t(ContentNodes.size()) - 1;
    current_page = 0;
    // "none" moves nothing and plays no sound; it only shows page 0, disables ButtonPrev and sets
    // the text of ButtonNext.
    page_step("none");
    emit_signal("started");
    _unlock_next();
}

eng::Task TutorialScreen::_unlock_next() {
    co_await eng::wait(FIRST_PAGE_LOCK);
    if (_closing) co_return; // both buttons stay off while it fades out
    if (auto* next = get_node_as<eng::Button>("ButtonNext")) next->set_disabled(false);
}

void TutorialScreen::_process(double) {
    // Left and right are ignored until the card is fully opaque, and again once it begins to fade
    // out.
    if (get_modulate().a < 1.0) return;
    eng::Input& in = eng::Input::get();
    auto* prev = get_node_as<eng::Button>("ButtonPrev");
    auto* next = get_node_as<eng::Button>("ButtonNext");
    if (in.is_action_just_pressed("ui_left")) {
        // page_step does not look at the disabled state itself, so the actions must check it here
        // to obey the same locks as the buttons.
        if (prev && !prev->is_disabled()) page_step("prev");
    } else if (in.is_action_just_pressed("ui_right")) {
        if (next && !next->is_disabled()) page_step("next");
    }
}

void TutorialScreen::page_step(const std::string& opt) {
    auto* prev = get_node_as<eng::Button>("ButtonPrev");
    auto* next = get_node_as<eng::Button>("ButtonNext");
    const bool moving = opt == "prev" || opt == "next";
    // The button's text is the state: the last line of this method writes CLOSE on the last page,
    // and a "next" that finds it closes the card instead of moving. Both places must translate the
    // same key.
    if (opt == "next" && next && next->get_text() == eng::tr("CLOSE")) {
        FuncsRoom::play_sfx("ui_cancel");
        _closing = true;
        next->set_disabled(true);
        if (prev) prev->set_disabled(true);
        _fade(0.0);
        return;
    }
    if (moving) {
        eng::Array pages;
        // get_new_position_on_array works on an array, so it is given the page indices; three
        // pages give 0, 1, 2.
        for (size_t i = 0; i < ContentNodes.size(); ++i) pages.push_back(int64_t(i));
        if (!pages.empty()) current_page = FuncsArrays::get_new_position_on_array(pages, current_page, opt);
        FuncsRoom::play_sfx("ui_changed_value");
    }
    for (size_t i = 0; i < ContentNodes.size(); ++i)
        if (auto* page = dynamic_cast<eng::CanvasItem*>(ContentNodes[i])) page->set_visible(int64_t(i) == current_page);
    if (prev) prev->set_disabled(current_page == 0);
    // With max_page 2, pages 0 and 1 read NEXT and page 2 reads CLOSE.
    if (next) next->set_text(eng::tr(current_page >= max_page ? "CLOSE" : "NEXT"));
}

void TutorialScreen::_on_Tween_tween_completed(eng::Object* object, const std::string&) {
    // Runs at the end of both fades. After the fade-in alpha is 1 and nothing happens; only at
    // alpha 0 does the card end.
    if (object != this || get_modulate().a > 0.0) return;
    emit_signal("ended");
    queue_free();
}

void TutorialScreen::start_circuit_message(int64_t circuit, int64_t type) {
    using Mode = GVar::EC_MODE;
    // This ability has a lesson of its own, so no figure or text is filled in.
    if (type == int64_t(Mode::ABILITY) && circuit == int64_t(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT)) {
        start(SETS_LESSON);
        return;
    }
    eng::Node* lesson = get_node_or_null("Content") ? get_node_or_null("Content")->get_child(int(CIRCUIT_LESSON)) : nullptr;
    if (lesson) {
        eng::Node* holder = lesson->get_node_or_null("Control/Control");
        auto* marker = holder ? holder->get_node_as<eng::Node2D>("PositionCircuit") : nullptr;
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(CIRCUIT_SCENE);
        eng::Node* figure = holder && scene ? scene->instance() : nullptr;
        if (figure) {
            // Set before add_child, so the figure already has its mode and circuit when it enters
            // the tree.
            figure->set("is_for_ui", true);
            figure->set("circuit_mode", type);
            if (type == int64_t(Mode::ACTION)) figure->set("action", circuit);
            else if (type == int64_t(Mode::ABILITY)) figure->set("ability", circuit);
            holder->add_child(figure);
            if (auto* at = dynamic_cast<eng::Node2D*>(figure); at && marker) at->set_position(marker->get_position());
        }
        // The labels are filled even if the figure could not be made.
        if (auto* name = lesson->get_node_as<eng::Label>("Control/Label"))
            name->set_text(ElementalCircuits::get_circuit_string(type, circuit, true));
        if (auto* desc = lesson->get_node_as<eng::Label>("Control/Label2")) {
            const GVar::Enum which = type == int64_t(Mode::ACTION)    ? GVar::Enum::EC_ACTION
                                     : type == int64_t(Mode::ABILITY) ? GVar::Enum::EC_ABILITY
                                                                      : GVar::Enum::EC_SUBWEAPON;
            const std::string key = GVar::name_of(which, circuit);
            // The translation key is the enum name with _DESC added. A circuit without a name gets
            // an empty description, not a bare "_DESC".
            desc->set_text(key.empty() ? std::string() : eng::tr(key + "_DESC"));
        }
    }
    start(CIRCUIT_LESSON);
}

ENG_REGISTER_SCRIPT(TutorialScreen, "src/ui_elements/tutorial_screen");

} // namespace qv
