/*
 * Fills a short-lived pop-up from one status word when it becomes ready, then leaves its removal
 * to a timer. _ready turns the word into an icon frame and a tint. A negative frame is the one
 * test for an unknown word, which hides the icon, empties the label and plays no sound.
 */
#include "src/ui_elements/negative_status_indication.hpp"

#include "engine/scene/light2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void NegativeStatusIndication::bind_members(eng::ClassBinder<NegativeStatusIndication>& b) {
    b.property("status", &NegativeStatusIndication::status);
}

eng::Color NegativeStatusIndication::tint_of(const std::string& name) {
    if (name == "POISONED") return eng::Color::html("f69cff");
    if (name == "CURSED") return eng::Color::html("9cffdc");
    if (name == "INJURED") return eng::Color::html("ff7163");
    return eng::Color(1, 1, 1, 1);
}

// The numbers are frames of the Icon sprite, so they have to follow the order of its images.
int NegativeStatusIndication::frame_of(const std::string& name) {
    if (name == "INJURED") return 0;
    if (name == "POISONED") return 1;
    if (name == "CURSED") return 2;
    return -1;
}

void NegativeStatusIndication::_ready() {
    const int frame = frame_of(status);
    if (auto* icon = get_node_as<eng::Sprite>("Icon")) {
        icon->set_visible(frame >= 0);
        if (frame >= 0) icon->set_frame(frame);
    }
    if (frame >= 0)
        if (Audio* audio = Audio::singleton()) audio->play_sfx("negative_status");
    const eng::Color tint = tint_of(status);
    // The label translates its text itself.
    if (auto* label = get_node_as<eng::Label>("Label")) {
        label->set_text(frame >= 0 ? status : std::string());
        label->set_modulate(tint);
    }
    if (auto* light = get_node_as<eng::Light2D>("Light")) light->set_color(tint);
    // Without a Timer child nothing here would end the pop-up, so it frees itself at once.
    if (auto* timer = get_node_as<eng::Timer>("Timer")) {
        timer->connect("timeout", this, "queue_free");
        timer->start();
    } else {
        queue_free();
    }
}

ENG_REGISTER_SCRIPT(NegativeStatusIndication, "src/ui_elements/negative_status_indication");

} // namespace qv
