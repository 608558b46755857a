/*
 * Wires buttons to links by node name, so a new button in either row needs no code here, just a
 * matching name. A press plays a sound, waits for the TimerURL node if there is one, and then
 * opens the link for that button's key.
 */
#include "src/ui_elements/social_buttons.hpp"

#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/base_button.hpp"
#include "src/autoload/audio.hpp"
#include "src/classes/links.hpp"

namespace qv {

namespace {

constexpr const char* ROWS[] = {"HbxMain", "HbxSocial"};

} // namespace

void SocialButtons::bind_members(eng::ClassBinder<SocialButtons>& b) {
    b.property("auto_focus", &SocialButtons::auto_focus);
    b.property("links_table", &SocialButtons::links_table);
    b.method("open_link", &SocialButtons::open_link);
}

void SocialButtons::_ready() {
    for (const char* row : ROWS) {
        eng::Node* box = get_node_or_null(row);
        if (!box) continue;
        for (eng::Node* child : box->get_children()) {
            auto* button = dynamic_cast<eng::BaseButton*>(child);
            const std::string name = child->get_name();
            // The key is whatever follows "Btn": Btnsteam opens "steam". Case is kept, and
            // children with other names are left unconnected.
            if (!button || name.rfind("Btn", 0) != 0) continue;
            button->connect("pressed", this, "open_link", eng::Array{name.substr(3)});
        }
    }
    if (auto_focus)
        if (auto* steam = get_node_as<eng::Control>("HbxMain/Btnsteam")) steam->grab_focus();
}

void SocialButtons::open_link(const std::string& key) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_accept");
    _open_after_timer(key);
}

// The key is taken by value because the coroutine outlives the call that started it; a reference
// could dangle once the timer wait suspends.
eng::Task SocialButtons::_open_after_timer(std::string key) {
    if (auto* timer = get_node_as<eng::Timer>("TimerURL")) {
        timer->start();
        co_await eng::wait_signal(timer, "timeout");
    }
    // An empty links_table falls back to the default table path.
    Links::open(key, links_table.empty() ? Links::TABLE_PATH : links_table);
}

ENG_REGISTER_SCRIPT(SocialButtons, "src/ui_elements/social_buttons");

} // namespace qv
