#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/task.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class Area2D;
class MidiPlayer;
class Node2D;
class ProgressBar;
} // namespace eng

namespace qv {

class MarimbaBtn;
class MarimbaBtnNote;

// The marimba the player can sit at: free play on seven keys, or a song whose notes fall onto
// four direction keys while a bar keeps the score (full at the start, +1 a caught note, -5 a miss
// or a press with nothing to catch). The host room opens it, may start the song, and reads the
// results when `song_ended` comes.
class Marimba : public eng::CanvasLayer {
    ENG_CLASS(Marimba, eng::CanvasLayer)
public:
    bool active = false;
    bool playing_song = false;
    int score_reached = 0;
    int notes_spawned = 0;
    int notes_pressed = 0;
    int score_per_note = 1;

    static void bind_members(eng::ClassBinder<Marimba>& b);

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    void enter_marimba();
    void start_song();
    void finish_song();
    void exit_marimba();
    void update_progress(double value);
    // The notes inside the catch zone now.
    size_t notes_in_zone() const { return _in_zone.size(); }

    void _on_MidiPlayer_midi_event(int type, int channel, int note);
    void _on_player_finished();
    void _on_key_note_pressed(int what_note);
    void _on_note_pressed();
    void _on_AreaCenter_area_entered(eng::Node* area);
    void _on_AreaCenter_area_exited(eng::Node* area);
    void _on_AreaBottom_area_entered(eng::Node* area);
    void _on_BtnLower_button_down();
    void _on_BtnRaise_button_down();
    void _on_shift_released();
    void _on_prompt_visibility_changed();
    void _on_BtnReturn_pressed();

private:
    eng::Task _song_timing(uint64_t song);
    void _show_song_keys(bool song);
    void _release_directions();
    void _leave();
    void _spawn_sparkle(eng::Vector2 at);
    void _call_keys(const char* method, const eng::Value& arg = eng::Value());

    eng::ProgressBar* _bar() const;
    eng::MidiPlayer* _chart() const;
    eng::MidiPlayer* _song() const;

    eng::Ref<eng::PackedScene> _note_scene;
    eng::Ref<eng::PackedScene> _sparkle_scene;
    std::vector<eng::ObjectID> _in_zone;
    uint64_t _song_id = 0;        // every start and finish counts one: a song's waits are its own
    uint64_t _song_ended_for = 0; // the song song_ended was emitted for
    bool _leaving = false;
};

} // namespace qv
