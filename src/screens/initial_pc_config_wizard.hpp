#pragma once

#include <cstdint>

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// The first start on a computer: a keyboard layout (W keys and mouse, Enter arrow keys), then a
// screen filter (A none, B curved CRT, C plain CRT), both by physical key so that any layout
// finds them. With a gamepad in hand there is nothing to ask: it goes straight to the title.
class InitialPcConfigWizard : public eng::Control {
    ENG_CLASS(InitialPcConfigWizard, eng::Control)
public:
    static constexpr const char* TITLE_SCREEN = "src/screens/title_screen";

    enum class Step { LAYOUT, FILTER, ENDED };

    static void bind_members(eng::ClassBinder<InitialPcConfigWizard>&) {}

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    Step get_step() const { return _step; }
    bool sounds_enabled() const { return _sounds; }
    // The key a press stands for, by its place on the keyboard when the platform knows it.
    static uint32_t physical_key(const eng::InputEvent& event);

private:
    eng::Task _start();
    void _take_key(uint32_t key);
    void _advance_sound();
    void _end();

    Step _step = Step::LAYOUT;
    bool _sounds = false;
};

} // namespace qv
