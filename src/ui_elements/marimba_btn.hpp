#pragma once

#include <string>

#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class AudioStreamPlayer;
}

namespace qv {

class HelperIconBtn;

// One key of the marimba: sounds its note's sample when its action is pressed or it is touched,
// in one of three sample sets (4 low, 5 normal, 6 high), and reports the press.
//
// The set of a press: with the prompt icon showing (keys or a pad), holding `ui_focus_prev` plays
// set 4 and `ui_focus_next` set 6; with the icon hidden (touch play) the touched third of the key
// chooses: the top "up" (6), the middle "center" (5), the bottom "down" (4). Otherwise the set the
// shift buttons hold (up_key / down_key / center_key) plays. A hidden key takes no presses, so in
// a song only the song keys answer their actions.
class MarimbaBtn : public eng::Control {
    ENG_CLASS(MarimbaBtn, eng::Control)
public:
    static constexpr int SET_LOW = 4;
    static constexpr int SET_NORMAL = 5;
    static constexpr int SET_HIGH = 6;

    int note = 0; // 0-6
    bool play_sound = true;

    static void bind_members(eng::ClassBinder<MarimbaBtn>& b);

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    void set_active(bool flag);
    bool is_active() const { return _active; }
    void up_key() { _held_set = SET_LOW; }
    void down_key() { _held_set = SET_HIGH; }
    void center_key() { _held_set = SET_NORMAL; }

    // A press: `touch_shift` "up", "down" or "center" for a touch, "" for the key's action.
    void press(const std::string& touch_shift = "");
    void release();
    bool is_pressed() const { return _pressed; }
    // The set the last press played.
    int get_last_set() const { return _last_set; }

    // The action that plays a note's key, and the sample's name ("do_c"); "" outside 0-6.
    static std::string action_for(int note);
    static std::string sample_name(int note);
    static std::string sample_path(int note, int set);

private:
    bool _prompt_visible() const;
    int _set_for(const std::string& touch_shift) const;

    eng::AudioStreamPlayer* _audio() const;
    HelperIconBtn* _icon() const;

    bool _active = false;
    bool _pressed = false;
    int _held_set = SET_NORMAL;
    int _last_set = SET_NORMAL;
    int _finger = -1; // the touch holding it down
};

} // namespace qv
