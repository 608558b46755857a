#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_server.hpp"
#include "engine/core/string_name.hpp"
#include "engine/scene/node.hpp"

namespace eng {

class AudioSampleQueue;
struct MidiSynth;

// Plays a standard MIDI file (format 0 or 1) from res:// through FluidSynth, reporting every
// event it plays. There is no audio driver: the synthesiser renders each frame's time from the
// main loop, and the player's clock counts the samples rendered, so a headless run reports the
// same events at the same frames every time. The sound goes out as a generated voice on `bus`.
//
// - `file`: the MIDI file, read whole into memory at play(). `bus` ("Music"), `volume_db` (at
//   -80 dB or below nothing sounds, and the events still come).
// - play() starts the file from its beginning (again, if it was playing); stop() ends it without
//   `finished`; `playing`.
// - `midi_event(type, channel, note)` for every event the file plays, in order: `type` is the
//   status without its channel (NOTE_ON, NOTE_OFF, CONTROL_CHANGE, ...; a note-on of velocity 0
//   is reported as the NOTE_OFF it means), `note` the first data byte (the key of a note).
//   `finished` when the file has played to its end.
// - A file that is missing, malformed or too large is refused with a debug line and finishes at
//   the first frame. Without the synthesiser library nothing plays and the same happens.
//   Without a soundfont (SOUNDFONT_PATH, Debian's default-GM.sf2 alternative) it is silent and
//   still reports its events.
// - The tree's pause holds it where it is, as its pause mode says; so does being out of the
//   tree.
class MidiPlayer : public Node, public AudioVoiceOwner {
    ENG_CLASS(MidiPlayer, Node)
public:
    static constexpr int MIX_RATE = 44100;
    static constexpr int NOTE_OFF = 0x80;
    static constexpr int NOTE_ON = 0x90;
    static constexpr int KEY_PRESSURE = 0xA0;
    static constexpr int CONTROL_CHANGE = 0xB0;
    static constexpr int PROGRAM_CHANGE = 0xC0;
    static constexpr int CHANNEL_PRESSURE = 0xD0;
    static constexpr int PITCH_BEND = 0xE0;
    static constexpr size_t MAX_FILE_BYTES = size_t(4) << 20;
    static constexpr double SILENT_DB = -80.0;

    static void bind_members(ClassBinder<MidiPlayer>& b);
    MidiPlayer();
    ~MidiPlayer() override;

    const std::string& get_file() const { return _file; }
    void set_file(const std::string& path) { _file = path; }
    const StringName& get_bus() const { return _bus; }
    void set_bus(const StringName& bus);
    double get_volume_db() const { return _volume_db; }
    void set_volume_db(double volume_db);

    void play();
    void stop();
    bool is_playing() const { return _playing; }

    // Renders `frames` frames as if that much time had passed (the frames call it with their
    // time); the events it reaches are reported, then `finished` if the file ended. Public for
    // the benchmark.
    void render(size_t frames);

    // Whether the bytes are a MIDI file this player takes: the header, every chunk within the
    // file, every event of every track whole. `why` says what is wrong.
    static bool check_file(std::span<const uint8_t> bytes, std::string& why);
    // Where the soundfont is looked for; tests point it elsewhere. "" means none.
    static void set_soundfont_path(const std::string& path);
    static const std::string& get_soundfont_path();
    // The synthesiser library could be loaded.
    static bool is_available();

    void _notification(int what) override;
    void _audio_voice_ended(VoiceId voice, bool finished) override;
    bool _audio_voice_held() const override;

    // Called by the synthesiser's player for each event it plays (the C callback's target).
    void _on_player_event(int type, int channel, int key, int velocity);

private:
    struct Event {
        int type, channel, note;
    };
    bool _ensure_synth();
    bool _load_soundfont();
    void _end(bool finished);
    void _start_voice();
    void _stop_voice();
    int _bus_index() const;

    std::string _file;
    StringName _bus = StringName("Music");
    double _volume_db = 0.0;

    std::unique_ptr<MidiSynth> _synth;
    bool _playing = false;
    bool _failed = false; // refused: finishes at the next frame
    std::vector<uint8_t> _bytes;
    double _frames_due = 0; // fractions of a frame carried between frames
    std::vector<float> _scratch;
    std::vector<Event> _events;
    uint64_t _generation = 0; // every start and end counts one
    std::shared_ptr<AudioSampleQueue> _samples;
    VoiceId _voice = 0;
};

} // namespace eng
