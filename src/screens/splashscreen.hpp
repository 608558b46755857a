#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace eng {
class AnimationPlayer;
}

namespace qv {

// The first screen after start-up: the maker's logo, then the engine's, then a one-time choice
// of where to go, by platform and by the two first-run markers of the settings section `misc`.
// ui_accept ends the logo that plays; ui_start skips both.
class Splashscreen : public eng::Control {
    ENG_CLASS(Splashscreen, eng::Control)
public:
    static constexpr const char* MAKER_LOGO = "ormel";
    static constexpr const char* ENGINE_LOGO = "engine_logo";
    static constexpr const char* TITLE_SCREEN = "src/screens/title_screen";
    static constexpr const char* WIZARD = "src/screens/initial_pc_config_wizard";
    static constexpr const char* GAMEPAD_PROMPT = "src/game_objects/first_run_map_control";

    enum class Phase { MAKER_LOGO, ENGINE_LOGO, ROUTED };
    enum class Route { TITLE, WIZARD, GAMEPAD_PROMPT };

    // What the routing looks at; the first rule that fits wins.
    struct RouteFacts {
        bool console = false;
        bool pc = false;
        bool mobile = false;
        bool on_handheld = false; // the store client runs and says the game is on its handheld
        bool pad_connected = false;
        bool firstrun = false;
        bool controller_mapped = false;
    };
    static Route route_for(const RouteFacts& facts);
    // The facts of this build and these settings now.
    static RouteFacts current_facts();
    static const char* scene_of(Route route);

    static void bind_members(eng::ClassBinder<Splashscreen>& b);

    void _ready() override;
    void _process(double delta) override;

    // Called by the logos' animation tracks.
    void play_snd(const std::string& name);
    Phase get_phase() const { return _phase; }
    // Goes where the routing says, once; the title route marks both first-run questions as dealt
    // with. The scene changer refusing a missing screen leaves this one in place.
    void route();

    void _on_AnimationPlayer_animation_finished(const std::string& name);

private:
    // The logo now playing is over.
    void _end_of_logo();

    eng::AnimationPlayer* _anim = nullptr;
    Phase _phase = Phase::MAKER_LOGO;
};

} // namespace qv
