/*
 * Keeps the bus table, the voice-to-owner map and the audio clock, and leaves the playing to
 * whichever back end is installed. Bus setters edit the table and then hand it over through
 * _buses_changed(). start_voice() cleans a request, asks the back end for an id and records the
 * owner; step(), hooked to a scene tree's idle frames, passes pause states down, advances the back
 * end and reports finished voices. Owners are held by ObjectID and looked up at each use, because
 * they may be freed while their voices play.
 */
#include "engine/audio/audio_server.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/null_audio_backend.hpp"
#include "engine/audio/sdl_mixer_backend.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

namespace {

constexpr double MAX_BUS_DB = 24.0;

AudioEffectSlot slot(AudioEffectKind kind, bool enabled = false) {
    AudioEffectSlot s;
    s.kind = kind;
    s.enabled = enabled;
    return s;
}

AudioEffectSlot story_low_pass() {
    AudioEffectSlot s = slot(AudioEffectKind::LOW_PASS);
    s.params.cutoff_hz = 600.0;
    return s;
}

AudioEffectSlot story_reverb() {
    AudioEffectSlot s = slot(AudioEffectKind::REVERB);
    s.params.room_size = 0.85;
    s.params.wet = 0.4;
    s.params.dry = 0.8;
    return s;
}

// NaN is caught first, because std::clamp would hand it back unchanged.
double clamp_pan(double pan) { return std::isnan(pan) ? 0.0 : std::clamp(pan, -1.0, 1.0); }

// A cross-cast from Object to the owner interface; null when the lookup finds nothing or the
// object is not a voice owner.
AudioVoiceOwner* owner_of(ObjectID id) { return dynamic_cast<AudioVoiceOwner*>(ObjectDB::get(id)); }

} // namespace

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

AudioServer::AudioServer() : _backend(std::make_unique<NullAudioBackend>()) { _set_default_buses(); }

AudioServer::~AudioServer() {
    // Process exit: only the device needs closing. Owners and trees may be gone already.
    _owners.clear();
    _backend.reset();
}

// The order here fixes the indexes callers use: Master must come first, because the other buses
// send to 0 and start_voice() falls back to 0, and effect slots are addressed by their place in
// each list.
void AudioServer::_set_default_buses() {
    _buses.clear();
    AudioBus master;
    master.name = "Master";
    _buses.push_back(master);

    AudioBus effects;
    effects.name = "Effects";
    effects.send = 0;
    effects.effects = {slot(AudioEffectKind::REVERB), slot(AudioEffectKind::LOW_PASS),
                       slot(AudioEffectKind::HIT_FILTER)};
    _buses.push_back(effects);

    AudioBus music;
    music.name = "Music";
    music.send = 0;
    music.effects = {slot(AudioEffectKind::HIT_FILTER), story_low_pass(), story_reverb()};
    _buses.push_back(music);

    AudioBus voice;
    voice.name = "Voice";
    voice.send = 0;
    voice.effects = {slot(AudioEffectKind::LIMITER, true), slot(AudioEffectKind::REVERB),
                     slot(AudioEffectKind::LOW_PASS), slot(AudioEffectKind::HIT_FILTER)};
    _buses.push_back(voice);
}

// ---------------------------------------------------------------- buses

bool AudioServer::_check_bus(int bus, const char* what) const {
    if (bus >= 0 && bus < get_bus_count()) return true;
    log_error(cat("AudioServer ", what, ": no bus ", bus, " (there are ", get_bus_count(), ")"));
    return false;
}

int AudioServer::get_bus_index(std::string_view name) const {
    for (size_t i = 0; i < _buses.size(); ++i)
        if (_buses[i].name == name) return int(i);
    return -1;
}

std::string AudioServer::get_bus_name(int bus) const {
    return _check_bus(bus, "get_bus_name") ? _buses[size_t(bus)].name : std::string();
}

void AudioServer::set_bus_volume_db(int bus, double volume_db) {
    if (!_check_bus(bus, "set_bus_volume_db")) return;
    // NaN has to be refused, since std::min below would keep it; -inf passes and later gives a
    // gain of 0.
    if (std::isnan(volume_db) || volume_db == std::numeric_limits<double>::infinity()) {
        log_error(cat("AudioServer set_bus_volume_db: refused ", volume_db, " dB for bus ", _buses[size_t(bus)].name));
        return;
    }
    _buses[size_t(bus)].volume_db = std::min(volume_db, MAX_BUS_DB);
    _buses_changed();
}

double AudioServer::get_bus_volume_db(int bus) const {
    return _check_bus(bus, "get_bus_volume_db") ? _buses[size_t(bus)].volume_db : 0.0;
}

void AudioServer::set_bus_mute(int bus, bool mute) {
    if (!_check_bus(bus, "set_bus_mute")) return;
    _buses[size_t(bus)].mute = mute;
    _buses_changed();
}

bool AudioServer::is_bus_mute(int bus) const { return _check_bus(bus, "is_bus_mute") && _buses[size_t(bus)].mute; }

std::string AudioServer::get_bus_send(int bus) const {
    if (!_check_bus(bus, "get_bus_send")) return {};
    int send = _buses[size_t(bus)].send;
    return send >= 0 && send < get_bus_count() ? _buses[size_t(send)].name : std::string();
}

int AudioServer::get_bus_effect_count(int bus) const {
    return _check_bus(bus, "get_bus_effect_count") ? int(_buses[size_t(bus)].effects.size()) : 0;
}

// Logs nothing on a bad index. The pointer reaches into the bus's own list and dies when the buses
// are rebuilt.
const AudioEffectSlot* AudioServer::get_bus_effect(int bus, int effect) const {
    if (bus < 0 || bus >= get_bus_count()) return nullptr;
    const auto& fx = _buses[size_t(bus)].effects;
    return effect >= 0 && size_t(effect) < fx.size() ? &fx[size_t(effect)] : nullptr;
}

void AudioServer::set_bus_effect_enabled(int bus, int effect, bool enabled) {
    if (!_check_bus(bus, "set_bus_effect_enabled")) return;
    auto& fx = _buses[size_t(bus)].effects;
    if (effect < 0 || size_t(effect) >= fx.size()) {
        log_error(cat("AudioServer set_bus_effect_enabled: bus ", _buses[size_t(bus)].name, " has no effect ", effect,
                      " (it has ", fx.size(), ")"));
        return;
    }
    // Nothing changes, so the back end is not sent the bus table again.
    if (fx[size_t(effect)].enabled == enabled) return;
    fx[size_t(effect)].enabled = enabled;
    _buses_changed();
}

bool AudioServer::is_bus_effect_enabled(int bus, int effect) const {
    const AudioEffectSlot* s = get_bus_effect(bus, effect);
    if (!s) {
        log_error(cat("AudioServer is_bus_effect_enabled: no effect ", effect, " on bus ", bus));
        return false;
    }
    return s->enabled;
}

// Multiplies the gains along the send chain: a bus at -6 dB feeding Master at -6 dB gives about
// 0.5 * 0.5 = 0.25.
double AudioServer::get_bus_output_gain(int bus) const {
    double gain = 1.0;
    // The walk is bounded by the bus count, so a send loop cannot hang it.
    for (int steps = 0; bus >= 0 && bus < get_bus_count() && steps < get_bus_count(); ++steps) {
        const AudioBus& b = _buses[size_t(bus)];
        if (b.mute) return 0.0;
        gain *= db2linear(b.volume_db);
        bus = b.send;
    }
    return gain;
}

void AudioServer::_buses_changed() { _backend->buses_changed(*this); }

// ---------------------------------------------------------------- back ends

void AudioServer::_replace_backend(std::unique_ptr<AudioBackend> backend, bool device) {
    // The owners are copied and the map emptied before the swap, and they are told only after the
    // new back end is in place and knows the buses. A handler that starts a voice at once
    // therefore gets one on the new back end, and its entry is not wiped.
    std::vector<std::pair<VoiceId, ObjectID>> dropped(_owners.begin(), _owners.end());
    _owners.clear();
    _backend = std::move(backend);
    _device_open = device;
    _backend->buses_changed(*this);
    for (auto& [voice, owner] : dropped)
        if (AudioVoiceOwner* o = owner_of(owner)) o->_audio_voice_ended(voice, false);
}

Error AudioServer::open_device() {
    if (_device_open) return Error::OK;
    std::string why;
    // Opened before anything is replaced, so a failure leaves the current back end and its voices
    // untouched.
    std::unique_ptr<AudioBackend> sdl = open_sdl_mixer_backend(*this, why);
    if (!sdl) {
        log_warning(cat("Audio: no sound device (", why, "); running silent"));
        return Error::ERR_CANT_OPEN;
    }
    _replace_backend(std::move(sdl), true);
    return Error::OK;
}

void AudioServer::close_device() {
    if (!_device_open) return;
    _replace_backend(std::make_unique<NullAudioBackend>(), false);
}

NullAudioBackend* AudioServer::get_null_backend() {
    // The unchecked cast rests on _device_open being false whenever a NullAudioBackend is
    // installed, so a call to _replace_backend() must pass the matching flag.
    return _device_open ? nullptr : static_cast<NullAudioBackend*>(_backend.get());
}

void AudioServer::reset() {
    if (SceneTree* t = dynamic_cast<SceneTree*>(ObjectDB::get(_tree))) t->remove_hook(_tree_hook);
    _tree = ObjectID();
    _tree_hook = 0;
    // Rebuilt before the back end is replaced, because _replace_backend() hands the bus table to
    // the new one.
    _set_default_buses();
    _replace_backend(std::make_unique<NullAudioBackend>(), false);
    _time = 0;
}

// ---------------------------------------------------------------- voices and time

void AudioServer::attach_tree(SceneTree* tree) {
    if (!tree) return;
    if (tree->get_instance_id() == _tree && ObjectDB::get(_tree)) return;
    // Drop the old tree's hook, or two trees would both advance the clock.
    if (SceneTree* old = dynamic_cast<SceneTree*>(ObjectDB::get(_tree))) old->remove_hook(_tree_hook);
    _tree = tree->get_instance_id();
    _tree_hook = tree->add_hook(SceneTree::Hook::IDLE, [](double delta) { AudioServer::get().step(delta); });
}

void AudioServer::step(double delta) {
    // A bad delta counts as 0: the clock does not run backwards, and pauses and endings are still
    // handled.
    if (!std::isfinite(delta) || delta < 0) delta = 0;
    _time += delta;

    // Collected first, because stop_voice() erases from _owners and would break the loop walking
    // it.
    std::vector<VoiceId> orphans;
    for (auto& [voice, owner] : _owners) {
        // Started without an owner: there is nobody to ask about pausing, so it plays on.
        if (!owner) continue;
        AudioVoiceOwner* o = owner_of(owner);
        if (!o) {
            orphans.push_back(voice);
            continue;
        }
        _backend->set_paused(voice, o->_audio_voice_held());
    }
    for (VoiceId v : orphans) stop_voice(v);

    _ended.clear();
    _backend->update(delta, _time, _ended);
    // Handlers may start and stop voices, and free players: look each owner up afresh.
    std::vector<VoiceId> ended;
    ended.swap(_ended);
    for (VoiceId v : ended) {
        auto it = _owners.find(v);
        // Already forgotten, for instance stopped by an earlier handler in this loop; its owner
        // hears nothing.
        if (it == _owners.end()) continue;
        ObjectID owner = it->second;
        // Erased before the call, since a handler that starts a voice may rehash the map and
        // invalidate the iterator.
        _owners.erase(it);
        if (AudioVoiceOwner* o = owner_of(owner)) o->_audio_voice_ended(v, true);
    }
}

VoiceId AudioServer::start_voice(VoiceStart start, ObjectID owner_object) {
    // A bad bus falls back to Master without a log line.
    if (start.bus < 0 || start.bus >= get_bus_count()) start.bus = 0;
    if (start.bus_name.empty()) start.bus_name = _buses[size_t(start.bus)].name;
    if (!std::isfinite(start.from_position) || start.from_position < 0) start.from_position = 0;
    start.pan = clamp_pan(start.pan);
    start.start_time = _time;
    VoiceId id = _backend->start(start);
    // A zero id means nothing started, so nothing is recorded. A null owner is recorded too, and
    // step() skips it.
    if (id) _owners[id] = owner_object;
    return id;
}

void AudioServer::stop_voice(VoiceId voice) {
    if (!voice) return;
    // Forgotten here, so an owner whose voice is stopped gets no _audio_voice_ended() call for it.
    _owners.erase(voice);
    _backend->stop(voice);
}

void AudioServer::set_voice_volume_db(VoiceId voice, double volume_db) {
    if (voice) _backend->set_volume_db(voice, volume_db);
}

void AudioServer::set_voice_pan(VoiceId voice, double pan) {
    if (voice) _backend->set_pan(voice, clamp_pan(pan));
}

void AudioServer::set_voice_bus(VoiceId voice, int bus) {
    if (!voice || !_check_bus(bus, "set_voice_bus")) return;
    _backend->set_bus(voice, bus, _buses[size_t(bus)].name);
}

bool AudioServer::is_voice_active(VoiceId voice) const { return voice && _backend->is_active(voice); }

double AudioServer::get_voice_position(VoiceId voice) const { return voice ? _backend->get_position(voice) : 0.0; }

} // namespace eng
