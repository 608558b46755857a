#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.hpp"

namespace eng {

// Plays through SDL_mixer on the default audio device: every sound is a decoded chunk on its own
// mixer channel, and each channel runs its bus's effects, volume and mute in the mixer's effect
// hook (the Master bus's effects run on the final mix). Null, with `why` set, when the device or
// the mixer cannot open.
std::unique_ptr<AudioBackend> open_sdl_mixer_backend(const AudioServer& server, std::string& why);

} // namespace eng
