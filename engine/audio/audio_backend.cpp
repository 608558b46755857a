#include "engine/audio/audio_backend.hpp"

#include <cmath>

namespace eng {

namespace {
// Frame deltas are sums of 1/60 s; without some slack a 1 s sound could end a frame late.
constexpr double END_EPSILON = 1e-9;
} // namespace

bool VoiceTimeline::advance(double delta) {
    if (paused) return false;
    if (delta > 0) position += delta;
    double len = length < 0 ? 0.0 : length;
    if (loop) {
        if (len > 0 && position + END_EPSILON >= len) {
            position = std::fmod(position, len);
            if (position + END_EPSILON >= len) position = 0;
        }
        return false;
    }
    if (position + END_EPSILON >= len) {
        position = len;
        return true;
    }
    return false;
}

} // namespace eng
