/*
 * Plays voices on a real sound device through SDL_mixer, whose functions are looked up at run
 * time. start() gives a voice a free channel and plays the decoded sound, or a loop of silence for
 * a sample queue to fill; a voice without a channel runs on its timeline alone. The mixer's
 * callbacks fill and shape the channels and mark finished ones through MixerChannel and MixerBus,
 * whose shared values are atomics. update() on the main thread finds those marks, releases the
 * voices and reports them. The cache owns the decoded sounds and keeps one while a voice uses it.
 */
#include "engine/audio/sdl_mixer_backend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_effects.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/audio/mixer_channel.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/platform/shared_library.hpp"

namespace eng {

namespace {

// What is asked for; the device may give another rate, and open() reads back the real one into
// _frequency.
constexpr int FREQUENCY = 44100;
// At 44100 Hz a block of 1024 frames lasts about 23 ms; volume, pan and switch changes are picked
// up from one block to the next.
constexpr int DEVICE_CHUNK_FRAMES = 1024;
// How many voices can be heard at once; further ones run silent.
constexpr int MIXER_CHANNELS = 48;
// Decoded sounds kept for replaying; music tracks are tens of megabytes each once decoded.
constexpr size_t CACHE_LIMIT_BYTES = size_t(192) << 20;

constexpr const char* SDL_MIXER_LIBRARY = "libSDL2_mixer-2.0.so.0";

// SDL_mixer, opened with the sound device: headless runs never open one, and linking it would
// load it and its codec and sound-server libraries at every start.
struct MixerApi {
    // decltype takes the signature from the header without using the function, so calls are
    // type-checked but nothing has to be linked.
    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_OpenAudio) open_audio = nullptr;
    decltype(&Mix_QuerySpec) query_spec = nullptr;
    decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
    decltype(&Mix_ChannelFinished) channel_finished = nullptr;
    decltype(&Mix_SetPostMix) set_post_mix = nullptr;
    decltype(&Mix_HaltChannel) halt_channel = nullptr;
    decltype(&Mix_FreeChunk) free_chunk = nullptr;
    decltype(&Mix_CloseAudio) close_audio = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_LoadWAV_RW) load_wav_rw = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_QuickLoad_RAW) quick_load_raw = nullptr;
    decltype(&Mix_RegisterEffect) register_effect = nullptr;
    decltype(&Mix_PlayChannel) play_channel = nullptr;
    decltype(&Mix_UnregisterAllEffects) unregister_all_effects = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
};

// Null when SDL_mixer is missing (logged).
const MixerApi* mixer_api() {
    // Runs once, at the first call. A failure is remembered as well, so the library is not tried
    // again.
    static const MixerApi* api = []() -> const MixerApi* {
        // Static, so the library stays loaded as long as the pointers into it are used.
        static SharedLibrary lib(SDL_MIXER_LIBRARY, "sound device");
        static MixerApi a;
        // One function that cannot be found makes the whole table count as missing, so no caller
        // meets a null entry.
        const bool found =
            lib.resolve(a.init, "Mix_Init") &&
            lib.resolve(a.open_audio, "Mix_OpenAudio") &&
            lib.resolve(a.query_spec, "Mix_QuerySpec") &&
            lib.resolve(a.allocate_channels, "Mix_AllocateChannels") &&
            lib.resolve(a.channel_finished, "Mix_ChannelFinished") &&
            lib.resolve(a.set_post_mix, "Mix_SetPostMix") &&
            lib.resolve(a.halt_channel, "Mix_HaltChannel") &&
            lib.resolve(a.free_chunk, "Mix_FreeChunk") &&
            lib.resolve(a.close_audio, "Mix_CloseAudio") &&
            lib.resolve(a.quit, "Mix_Quit") &&
            lib.resolve(a.load_wav_rw, "Mix_LoadWAV_RW") &&
            lib.resolve(a.playing, "Mix_Playing") &&
            lib.resolve(a.quick_load_raw, "Mix_QuickLoad_RAW") &&
            lib.resolve(a.register_effect, "Mix_RegisterEffect") &&
            lib.resolve(a.play_channel, "Mix_PlayChannel") &&
            lib.resolve(a.unregister_all_effects, "Mix_UnregisterAllEffects") &&
            lib.resolve(a.pause, "Mix_Pause") &&
            lib.resolve(a.resume, "Mix_Resume");
        return found ? &a : nullptr;
    }();
    return api;
}

// Only called once open() has found the library.
const MixerApi& mix() { return *mixer_api(); }

class SdlMixerBackend;
// The channel-finished callback gets no user data and finds the backend here. While this is null,
// the channel callbacks return at once.
std::atomic<SdlMixerBackend*> g_backend{nullptr};

// 4096 samples are 2048 stereo frames, about 46 ms at 44100 Hz.
std::array<int16_t, 4096> g_silence{}; // a generated voice's channel loops this

// One decoded file in the cache. Voices point straight at it, which works because an unordered_map
// keeps its elements in place when it grows and _evict passes over entries in use.
struct CachedSound {
    Mix_Chunk* chunk = nullptr; // null: the file would not decode
    size_t bytes = 0;
    // The value of _use_counter at the latest _load; the smallest is evicted first.
    uint64_t last_use = 0;
    // Voices holding the chunk: raised in start(), lowered in _release().
    int users = 0;
};

// A voice as the main thread knows it. Bus, volume and pan are kept here as well as in the
// channel, because a loop that restarts in update() hands them to begin_sound again.
struct Voice {
    int channel = -1; // -1: silent, the timeline alone decides its end
    // From begin_sound; a done mark left by an earlier sound on the channel does not match it.
    uint32_t generation = 0;
    VoiceTimeline timeline;
    std::string path;
    int bus = 0;
    double volume_db = 0;
    double pan = 0;
    CachedSound* sound = nullptr;
    Mix_Chunk* tail = nullptr; // a view into the sound from the starting position
    std::shared_ptr<AudioSampleQueue> samples; // a generated voice: its channel plays these
    // Set for a loop started part way in: the tail plays once, then update() starts the whole
    // sound looping.
    bool loop_after_tail = false;
    // The pause state last sent to the channel, so that a repeated request is not sent again.
    bool paused_on_device = false;
};

float voice_gain(double volume_db) { return float(db2linear(volume_db)); }

class SdlMixerBackend final : public AudioBackend {
public:
    SdlMixerBackend() = default;
    ~SdlMixerBackend() override;

    bool open(const AudioServer& server, std::string& why);
    const char* get_name() const override { return "sdl_mixer"; }

    VoiceId start(const VoiceStart& start) override;
    void stop(VoiceId voice) override;
    void set_paused(VoiceId voice, bool paused) override;
    void set_volume_db(VoiceId voice, double volume_db) override;
    void set_pan(VoiceId voice, double pan) override;
    void set_bus(VoiceId voice, int bus, const std::string& bus_name) override;
    bool is_active(VoiceId voice) const override { return _voices.count(voice) != 0; }
    double get_position(VoiceId voice) const override;
    void update(double delta, double now, std::vector<VoiceId>& ended) override;
    void buses_changed(const AudioServer& server) override;

private:
    static void SDLCALL on_channel_finished(int channel);
    static void SDLCALL on_channel_effect(int channel, void* stream, int len, void* udata);
    static void SDLCALL on_generator_fill(int channel, void* stream, int len, void* udata);
    static void SDLCALL on_post_mix(void* udata, Uint8* stream, int len);

    CachedSound* _load(const std::string& path);
    void _evict();
    int _free_channel() const;
    bool _play_on(int channel, Voice& v, double from_position);
    bool _play_generated(int channel, Voice& v);
    void _release(Voice& v);
    double _length_of(const Mix_Chunk* chunk) const;

    // These two flags record how far open() got, so the destructor undoes just that much.
    bool _mixer_open = false;
    bool _sdl_audio = false;
    int _frequency = FREQUENCY;
    Uint16 _format = AUDIO_S16SYS;
    int _out_channels = 2;

    // Held by pointer because atomics can be neither copied nor moved, which a growing vector
    // would need. The same goes for the channels, whose addresses are also handed to the mixer.
    std::vector<std::unique_ptr<MixerBus>> _buses;
    std::vector<std::unique_ptr<MixerChannel>> _channels;
    // The owner of each channel, 0 when free; voice ids start at 1, so 0 is not a voice.
    std::vector<VoiceId> _channel_voice;
    EffectChain _master_chain; // Master's own effects, on the whole mix (audio thread only)
    Mix_Chunk* _silence = nullptr; // what a generated voice's channel plays under its samples

    std::unordered_map<VoiceId, Voice> _voices;
    std::unordered_map<std::string, CachedSound> _cache;
    // Paths and labels already logged as silent for want of a channel.
    std::unordered_set<std::string> _told;
    size_t _cache_bytes = 0;
    uint64_t _use_counter = 0;
    VoiceId _next = 1;
};

// Opens the device and builds all that the callbacks read before installing them. On failure it
// returns with `why` filled and leaves the clean-up to the destructor.
bool SdlMixerBackend::open(const AudioServer& server, std::string& why) {
    if (!mixer_api()) {
        why = "SDL_mixer cannot be loaded";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
        return false;
    }
    _sdl_audio = true;
    // Not fatal: the device still opens, and other formats can play.
    if ((mix().init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log_warning(cat("Audio: the mixer cannot decode OGG (", Mix_GetError(), "); those sounds stay silent"));
    if (mix().open_audio(FREQUENCY, AUDIO_S16SYS, 2, DEVICE_CHUNK_FRAMES) != 0) {
        why = Mix_GetError();
        return false;
    }
    _mixer_open = true;
    int channels = 2;
    // The device may differ from the request, so this comes before the chains are built for
    // _frequency and before any length is worked out.
    mix().query_spec(&_frequency, &_format, &channels);
    _out_channels = channels > 0 ? channels : 2;
    mix().allocate_channels(MIXER_CHANNELS);
    _silence = mix().quick_load_raw(reinterpret_cast<Uint8*>(g_silence.data()), Uint32(sizeof(g_silence)));

    const auto& buses = server.get_buses();
    for (size_t b = 0; b < buses.size(); ++b) {
        auto bus = std::make_unique<MixerBus>();
        // Set before buses_changed below, since publish() goes through `slots` switches.
        bus->slots = std::min(buses[b].effects.size(), MAX_BUS_SLOTS);
        _buses.push_back(std::move(bus));
    }
    // Each channel gets its own effects for each bus except Master now, so that starting a sound
    // builds none.
    for (int c = 0; c < MIXER_CHANNELS; ++c) _channels.push_back(std::make_unique<MixerChannel>(buses, _frequency));
    if (!buses.empty()) _master_chain = EffectChain(buses[0], _frequency);
    _channel_voice.assign(size_t(MIXER_CHANNELS), 0);
    // Publishes the real gains and switches before the first callback can read them.
    buses_changed(server);

    // Stored before the callbacks are installed, because they look the backend up here.
    g_backend.store(this);
    mix().channel_finished(on_channel_finished);
    mix().set_post_mix(on_post_mix, this);
    log_info(cat("Audio: SDL_mixer on \"", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?", "\", ",
                 _frequency, " Hz, ", _out_channels, " channels"));
    return true;
}

// Silences the mixer and unhooks the callbacks before freeing what they read. The tails go before
// the cache because they point into its sound data, and the device closes after the last chunk is
// freed.
SdlMixerBackend::~SdlMixerBackend() {
    if (_mixer_open) {
        mix().halt_channel(-1);
        mix().set_post_mix(nullptr, nullptr);
        mix().channel_finished(nullptr);
    }
    g_backend.store(nullptr);
    for (auto& [id, v] : _voices)
        if (v.tail) mix().free_chunk(v.tail);
    _voices.clear();
    if (_silence) mix().free_chunk(_silence);
    for (auto& [path, s] : _cache)
        if (s.chunk) mix().free_chunk(s.chunk);
    _cache.clear();
    if (_mixer_open) mix().close_audio();
    if (_sdl_audio) {
        mix().quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// ---------------------------------------------------------------- audio thread

void SDLCALL SdlMixerBackend::on_channel_finished(int channel) {
    // Called when a sound runs out and also when a channel is halted. It just leaves a mark; the
    // voice itself is handled in update() on the main thread.
    SdlMixerBackend* self = g_backend.load();
    if (!self || channel < 0 || size_t(channel) >= self->_channels.size()) return;
    self->_channels[size_t(channel)]->mark_done();
}

void SDLCALL SdlMixerBackend::on_channel_effect(int, void* stream, int len, void* udata) {
    SdlMixerBackend* self = g_backend.load();
    // The buffer is treated as native 16-bit samples, so any other device format is left as it is.
    if (!self || !udata || len <= 0 || self->_format != AUDIO_S16SYS) return;
    // In stereo a frame is 4 bytes, so a buffer of 4096 bytes holds 1024 frames.
    size_t frames = size_t(len) / (sizeof(int16_t) * size_t(self->_out_channels));
    static_cast<MixerChannel*>(udata)->process(static_cast<int16_t*>(stream), frames, self->_out_channels,
                                               self->_buses);
}

// Runs before the channel's bus effect, so the samples get the bus's volume and effects.
void SDLCALL SdlMixerBackend::on_generator_fill(int, void* stream, int len, void* udata) {
    SdlMixerBackend* self = g_backend.load();
    if (!self || !udata || len <= 0 || self->_format != AUDIO_S16SYS) return;
    size_t frames = size_t(len) / (sizeof(int16_t) * size_t(self->_out_channels));
    static_cast<AudioSampleQueue*>(udata)->pull_s16(static_cast<int16_t*>(stream), frames, self->_out_channels,
                                                    self->_frequency);
}

// Runs Master's effects once on the finished mix. Both gains are 1 because each channel's bus gain
// already includes Master's volume; applying it here would count it twice.
void SDLCALL SdlMixerBackend::on_post_mix(void* udata, Uint8* stream, int len) {
    auto* self = static_cast<SdlMixerBackend*>(udata);
    if (!self || len <= 0 || self->_format != AUDIO_S16SYS || self->_out_channels != 2 || self->_buses.empty()) return;
    if (self->_master_chain.empty()) return;
    self->_master_chain.run(reinterpret_cast<int16_t*>(stream), size_t(len) / (2 * sizeof(int16_t)), 1.0f, 1.0f,
                            *self->_buses[0]);
}

// ---------------------------------------------------------------- main thread

void SdlMixerBackend::buses_changed(const AudioServer& server) {
    for (size_t b = 0; b < _buses.size(); ++b) _buses[b]->publish(server, int(b));
}

// The mixer converts sounds to the device's format when loading, so size gives time: at 44100 Hz
// in 16-bit stereo a second is 176400 bytes, and 352800 bytes last 2 s.
double SdlMixerBackend::_length_of(const Mix_Chunk* chunk) const {
    double bytes_per_second = double(_frequency) * _out_channels * sizeof(int16_t);
    return chunk && bytes_per_second > 0 ? double(chunk->alen) / bytes_per_second : -1;
}

// Returns the cache entry for a path, reading and decoding the file the first time. The result is
// not null, but its chunk is when the file could not be read or decoded; that failure is cached
// too, so the file is not tried at each start.
CachedSound* SdlMixerBackend::_load(const std::string& path) {
    auto it = _cache.find(path);
    if (it == _cache.end()) {
        CachedSound s;
        std::vector<uint8_t> bytes;
        if (ResourceFS::read_bytes(path, bytes) == Error::OK && !bytes.empty()) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
            // The 1 makes the mixer close rw. The decoded chunk has its own memory, so `bytes` may
            // go at the end of this block.
            s.chunk = rw ? mix().load_wav_rw(rw, 1) : nullptr;
            if (!s.chunk) log_debug(cat("Audio: cannot decode ", path, " (", Mix_GetError(), "); it plays as silence"));
        }
        s.bytes = s.chunk ? s.chunk->alen : 0;
        _cache_bytes += s.bytes;
        it = _cache.emplace(path, s).first;
    }
    // Stamped before evicting: the entry that carries the current count is passed over, so the
    // pointer returned below stays good.
    it->second.last_use = ++_use_counter;
    _evict();
    return &it->second;
}

// Frees the least recently used sounds until the cache fits. The limit of 192 MiB is 201326592
// bytes, about 19 minutes of 16-bit stereo at 44100 Hz.
void SdlMixerBackend::_evict() {
    while (_cache_bytes > CACHE_LIMIT_BYTES) {
        auto victim = _cache.end();
        for (auto it = _cache.begin(); it != _cache.end(); ++it) {
            // Failed entries are passed over because they hold no bytes to win back.
            if (it->second.users > 0 || !it->second.chunk || it->second.last_use == _use_counter) continue;
            if (victim == _cache.end() || it->second.last_use < victim->second.last_use) victim = it;
        }
        // What is left is in use or just loaded, so the cache may stay above its limit for now.
        if (victim == _cache.end()) return;
        _cache_bytes -= victim->second.bytes;
        mix().free_chunk(victim->second.chunk);
        _cache.erase(victim);
    }
}

// A channel must have no owner and be silent on the device. One whose sound has ended still
// belongs to its voice until update() has seen the end.
int SdlMixerBackend::_free_channel() const {
    for (int c = 0; c < int(_channel_voice.size()); ++c)
        if (_channel_voice[size_t(c)] == 0 && !mix().playing(c)) return c;
    return -1;
}

// Starts the voice's decoded sound on a free channel. On false the voice has no channel and no
// tail, and the caller lets it run on its timeline. v.sound and its chunk must be set.
bool SdlMixerBackend::_play_on(int channel, Voice& v, double from_position) {
    Mix_Chunk* chunk = v.sound->chunk;
    size_t frame_bytes = sizeof(int16_t) * size_t(_out_channels);
    size_t frames = chunk->alen / frame_bytes;
    if (frames == 0) return false;
    size_t start = size_t(std::max(0.0, from_position) * _frequency);
    // A start past the end fails for a plain sound and wraps for a loop: 1.5 s into a 1 s loop at
    // 44100 Hz is frame 66150, which becomes 22050.
    if (start >= frames) {
        if (!v.timeline.loop) return false;
        start %= frames;
    }
    Mix_Chunk* play = chunk;
    if (start > 0) {
        // A view that copies no samples, so the cached chunk has to outlive it; the voice's share
        // in `users` sees to that.
        v.tail = mix().quick_load_raw(chunk->abuf + start * frame_bytes, Uint32((frames - start) * frame_bytes));
        if (!v.tail) return false;
        play = v.tail;
    }
    v.loop_after_tail = v.timeline.loop && start > 0;
    MixerChannel& ch = *_channels[size_t(channel)];
    // Takes a new generation before the sound starts, so that even a very short sound marks the
    // right one as done.
    v.generation = ch.begin_sound(v.bus, voice_gain(v.volume_db), float(v.pan));
    // Registered before the start, so not one buffer of the sound goes out without its bus.
    mix().register_effect(channel, on_channel_effect, nullptr, &ch);
    // -1 repeats without end and 0 plays once. A loop with a tail plays once here, and update()
    // goes on from there.
    if (mix().play_channel(channel, play, v.timeline.loop && start == 0 ? -1 : 0) < 0) {
        log_debug(cat("Audio: cannot start ", v.path, " (", Mix_GetError(), ")"));
        // The callback was registered before the failed start and would otherwise stay on the
        // channel for its next sound.
        mix().unregister_all_effects(channel);
        if (v.tail) mix().free_chunk(v.tail);
        v.tail = nullptr;
        return false;
    }
    v.channel = channel;
    _channel_voice[size_t(channel)] = 1; // marked busy; the caller stores the voice id
    return true;
}

// Plays a sample queue by looping silence on the channel, which keeps the mixer calling the fill
// callback. Unlike _play_on it leaves marking the channel as taken to the caller.
bool SdlMixerBackend::_play_generated(int channel, Voice& v) {
    if (!_silence) return false;
    MixerChannel& ch = *_channels[size_t(channel)];
    v.generation = ch.begin_sound(v.bus, voice_gain(v.volume_db), float(v.pan));
    // Effects run in the order they are registered, so the fill has to come first. The mixer gets
    // a bare pointer; the voice's shared_ptr keeps the queue alive until the channel is halted.
    mix().register_effect(channel, on_generator_fill, nullptr, v.samples.get());
    mix().register_effect(channel, on_channel_effect, nullptr, &ch);
    if (mix().play_channel(channel, _silence, -1) < 0) {
        log_debug(cat("Audio: cannot start ", v.path, " (", Mix_GetError(), ")"));
        mix().unregister_all_effects(channel);
        return false;
    }
    v.channel = channel;
    return true;
}

// Returns a new id even when nothing can be heard: without a file, a decodable sound or a free
// channel the voice still exists, and its timeline stands in for the device.
VoiceId SdlMixerBackend::start(const VoiceStart& start) {
    VoiceId id = _next++;
    Voice v;
    if (start.samples) {
        v.path = start.label;
        v.bus = start.bus;
        v.volume_db = start.volume_db;
        v.pan = start.pan;
        v.samples = start.samples;
        v.timeline.loop = true; // until stopped
        int channel = _free_channel();
        if (channel < 0) {
            if (_told.insert(v.path).second)
                log_debug(cat("Audio: every mixer channel is busy; ", v.path, " plays silent"));
        } else if (_play_generated(channel, v)) {
            _channel_voice[size_t(channel)] = id;
        }
        // Moving the voice after its sound has started is fine: the callbacks hold the channel and
        // the queue, not the Voice.
        _voices.emplace(id, std::move(v));
        return id;
    }
    const AudioStream* s = start.stream.get();
    v.path = s ? s->get_stream_path() : std::string();
    v.bus = start.bus;
    v.volume_db = start.volume_db;
    v.pan = start.pan;
    v.timeline.position = start.from_position;
    v.timeline.loop = s && s->has_loop();
    v.timeline.length = s ? s->get_length() : -1;
    if (s && !s->is_missing()) {
        v.sound = _load(v.path);
        if (v.sound->chunk) {
            // Counted before a channel is looked for, so a silent voice holds the sound as well
            // and _release can lower the count in both cases.
            v.sound->users++;
            // The decoded size is exact, so it replaces the length from the header or the content.
            v.timeline.length = _length_of(v.sound->chunk);
            int channel = _free_channel();
            if (channel < 0) {
                if (_told.insert(v.path).second)
                    log_debug(cat("Audio: every mixer channel is busy; ", v.path, " plays silent"));
            } else if (_play_on(channel, v, start.from_position)) {
                _channel_voice[size_t(channel)] = id;
            }
        }
    }
    _voices.emplace(id, std::move(v));
    return id;
}

// Gives back all the voice holds. The channel is halted first, because the tail and the queue may
// be in use until then; the sound's count drops last, after the view into it is gone.
void SdlMixerBackend::_release(Voice& v) {
    if (v.channel >= 0) {
        _channel_voice[size_t(v.channel)] = 0;
        mix().halt_channel(v.channel);
        v.channel = -1;
    }
    if (v.tail) mix().free_chunk(v.tail);
    v.tail = nullptr;
    // Halting took the mixer's lock, so its thread is done with the queue.
    v.samples.reset();
    if (v.sound && v.sound->chunk) v.sound->users--;
    v.sound = nullptr;
}

void SdlMixerBackend::stop(VoiceId voice) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    _release(it->second);
    _voices.erase(it);
}

void SdlMixerBackend::set_paused(VoiceId voice, bool paused) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    Voice& v = it->second;
    // Set for silent voices too, as their timeline is what has to stand still.
    v.timeline.paused = paused;
    if (v.channel < 0 || v.paused_on_device == paused) return;
    if (paused) mix().pause(v.channel);
    else mix().resume(v.channel);
    v.paused_on_device = paused;
}

void SdlMixerBackend::set_volume_db(VoiceId voice, double volume_db) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    // Kept even without a channel; for a loop still in its tail, the restart uses the latest
    // value.
    it->second.volume_db = volume_db;
    if (it->second.channel >= 0)
        _channels[size_t(it->second.channel)]->set_voice_gain(voice_gain(volume_db));
}

void SdlMixerBackend::set_pan(VoiceId voice, double pan) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    it->second.pan = pan;
    if (it->second.channel >= 0) _channels[size_t(it->second.channel)]->set_pan(float(pan));
}

void SdlMixerBackend::set_bus(VoiceId voice, int bus, const std::string&) {
    auto it = _voices.find(voice);
    if (it == _voices.end()) return;
    it->second.bus = bus;
    if (it->second.channel >= 0) _channels[size_t(it->second.channel)]->set_bus(bus);
}

double SdlMixerBackend::get_position(VoiceId voice) const {
    auto it = _voices.find(voice);
    return it == _voices.end() ? 0.0 : it->second.timeline.position;
}

void SdlMixerBackend::update(double delta, double, std::vector<VoiceId>& ended) {
    for (auto it = _voices.begin(); it != _voices.end();) {
        Voice& v = it->second;
        // Advanced for each voice, since get_position reads it; the result decides the end just
        // for voices without a channel.
        bool timeline_end = v.timeline.advance(delta);
        bool over = false;
        if (v.channel >= 0) {
            // Compares generations, so a mark left on this channel by another sound does not end
            // this voice.
            if (_channels[size_t(v.channel)]->is_done(v.generation)) {
                if (v.loop_after_tail) {
                    // The part after the starting point has played; from here the whole sound loops.
                    int channel = v.channel;
                    mix().free_chunk(v.tail);
                    v.tail = nullptr;
                    // The channel has already finished, so the voice lets go of it before trying
                    // to start there again.
                    v.channel = -1;
                    // Starting from 0 makes no new tail and clears loop_after_tail, so this
                    // happens once per voice. If the start fails, the channel is freed and the
                    // voice goes on silently.
                    if (_play_on(channel, v, 0)) _channel_voice[size_t(channel)] = it->first;
                    else _channel_voice[size_t(channel)] = 0;
                } else {
                    over = true;
                }
            }
        } else {
            over = timeline_end;
        }
        if (!over) {
            ++it;
            continue;
        }
        // Released before it is erased, while its channel, tail and sound can still be reached.
        _release(v);
        ended.push_back(it->first);
        it = _voices.erase(it);
    }
}

} // namespace

std::unique_ptr<AudioBackend> open_sdl_mixer_backend(const AudioServer& server, std::string& why) {
    auto backend = std::make_unique<SdlMixerBackend>();
    // Dropping the backend runs its destructor, which closes whatever open() had managed to open.
    if (!backend->open(server, why)) return nullptr;
    return backend;
}

} // namespace eng
