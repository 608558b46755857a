/*
 * Counts the unlocked ending achievements on entry, then shows the total and takes the locks off
 * the pictures they stand for. _ready does all of this once and ends by activating the carousel.
 * The arrow buttons steer by simulating the ui_left and ui_right actions, so a click takes the
 * same route as a key. Both ways out meet in _leave, and _leaving blocks another once a scene
 * change is accepted.
 */
#include "src/screens/finales_check.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

namespace {
constexpr const char* CAROUSEL = "CarouselMenu";
constexpr const char* LEFT_PROMPT = "BtnLeft/HelperIconBtn";
} // namespace

void FinalesCheck::bind_members(eng::ClassBinder<FinalesCheck>& b) {
    b.property("play_gingle", &FinalesCheck::play_gingle);
    b.property("path_to_exit", &FinalesCheck::path_to_exit);
    b.method("_on_BtnLeft_pressed", &FinalesCheck::_on_BtnLeft_pressed);
    b.method("_on_BtnRight_pressed", &FinalesCheck::_on_BtnRight_pressed);
    b.method("_on_BtnExit_pressed", &FinalesCheck::_on_BtnExit_pressed);
}

void FinalesCheck::_ready() {
    Achievments* ach = Achievments::singleton();
    auto* carousel = get_node_as<eng::Carousel>(CAROUSEL);
    for (int i = 0; i < int(ENDING_ACHIEVEMENTS.size()); ++i) {
        // Position i in the achievement list is also the index of the carousel item, so the two
        // orders must agree. Without the Achievments singleton nothing counts as reached.
        if (!ach || !ach->is_ach_unlocked(ENDING_ACHIEVEMENTS[size_t(i)])) continue;
        ++_reached;
        if (eng::CanvasItem* picture = carousel ? carousel->get_item(i) : nullptr)
            if (eng::Node* lock = picture->get_node_or_null("Lock")) lock->queue_free();
    }
    if (auto* title = get_node_as<eng::Label>("Title")) {
        // The text is translated before it is set, so the label must not take it for a key. Two
        // endings reached give "[2/4]" after the title; the 4 is fixed in the format and has to
        // follow the list's length.
        title->set_translate(false);
        title->set_text(eng::format_text("%s [%d/4]", {eng::tr("FINALES"), _reached}));
    }
    if (play_gingle)
        if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_achievement");
    // With the prompt's picture showing, the arrows need no words.
    if (auto* prompt = get_node_as<eng::CanvasItem>(LEFT_PROMPT); prompt && prompt->is_visible_in_tree())
        for (const char* path : {"BtnLeft", "BtnRight"})
            if (auto* button = get_node_as<eng::Button>(path)) button->set_text("");
    if (carousel) carousel->set_active(true);
}

void FinalesCheck::_process(double) {
    if (!_leaving && eng::Input::get().is_action_just_pressed("ui_cancel")) _leave();
}

// Press and release come in one call, so the action is not left held down after a click.
void FinalesCheck::_tap(const char* action) {
    eng::Input& input = eng::Input::get();
    input.action_press(action);
    input.action_release(action);
}

void FinalesCheck::_on_BtnLeft_pressed() { _tap("ui_left"); }

void FinalesCheck::_on_BtnRight_pressed() { _tap("ui_right"); }

void FinalesCheck::_on_BtnExit_pressed() {
    if (!_leaving) _leave();
}

void FinalesCheck::_leave() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_cancel");
    SceneChanger* changer = SceneChanger::singleton();
    // Stays false when there is no changer or the change is refused, so the player can try again.
    _leaving = changer && changer->change_scene(path_to_exit);
}

ENG_REGISTER_SCRIPT(FinalesCheck, "src/screens/finales_check");

} // namespace qv
