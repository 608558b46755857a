/*
 * Carries float stereo frames from a producer thread to a consumer thread through a ring buffer.
 * push() advances _written, while pull_s16() and drain() advance _read; both counters keep growing
 * and are reduced modulo the capacity only to find a slot, so their difference is the fill level.
 * Each side publishes its counter with a release store after touching the samples, and the other
 * side's acquire load relies on that order.
 */
#include "engine/audio/audio_sample_queue.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

int16_t to_s16(float v) {
    if (!std::isfinite(v)) return 0;
    return int16_t(std::lrint(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

} // namespace

// The capacity is at least 4096 frames, twice the cushion, so a small request cannot leave
// pull_s16() waiting for a fill level the ring never reaches.
AudioSampleQueue::AudioSampleQueue(int mix_rate, size_t capacity_frames)
    : _mix_rate(mix_rate > 0 ? mix_rate : 44100), _capacity(std::max<size_t>(capacity_frames, PRIME_FRAMES * 2)),
      _buffer(_capacity * 2, 0.0f) {}

size_t AudioSampleQueue::available() const {
    return size_t(_written.load(std::memory_order_acquire) - _read.load(std::memory_order_acquire));
}

size_t AudioSampleQueue::push(const float* stereo, size_t frames) {
    if (!stereo) return 0;
    const uint64_t w = _written.load(std::memory_order_relaxed);
    const size_t room = _capacity - size_t(w - _read.load(std::memory_order_acquire));
    // With 16384 slots and 16000 queued, a push of 512 stores 384 and returns 384.
    const size_t n = std::min(frames, room);
    for (size_t i = 0; i < n; ++i) {
        const size_t at = size_t((w + i) % _capacity) * 2;
        _buffer[at] = stereo[2 * i];
        _buffer[at + 1] = stereo[2 * i + 1];
    }
    _written.store(w + n, std::memory_order_release);
    return n;
}

void AudioSampleQueue::pull_s16(int16_t* out, size_t frames, int channels, int out_rate) {
    if (!out || channels <= 0) return;
    const size_t width = size_t(channels);
    std::fill(out, out + frames * width, int16_t(0));
    uint64_t r = _read.load(std::memory_order_relaxed);
    const uint64_t w = _written.load(std::memory_order_acquire);
    if (!_primed) {
        if (w - r < PRIME_FRAMES) return;
        _primed = true;
    }
    // Queue frames per output frame: 22050 played at 44100 gives 0.5, so a queue frame serves two
    // outputs, the second halfway to its neighbour.
    const double step = out_rate > 0 ? double(_mix_rate) / double(out_rate) : 1.0;
    for (size_t i = 0; i < frames; ++i) {
        // Linear between this frame and the next; at the queue's own rate only this one counts.
        if (r >= w || (step != 1.0 && r + 1 >= w)) {
            _primed = false; // ran dry: wait for a new cushion
            break;
        }
        float left = _sample(size_t(r), 0), right = _sample(size_t(r), 1);
        if (step != 1.0) {
            const float t = float(_fraction);
            left += (_sample(size_t(r + 1), 0) - left) * t;
            right += (_sample(size_t(r + 1), 1) - right) * t;
        }
        int16_t* frame = out + i * width;
        if (width == 1) {
            frame[0] = to_s16(0.5f * (left + right));
        } else {
            frame[0] = to_s16(left);
            frame[1] = to_s16(right);
        }
        _fraction += step;
        const double whole = std::floor(_fraction);
        _fraction -= whole;
        r = std::min<uint64_t>(r + uint64_t(whole), w);
    }
    // Stored after the copying, so push() cannot reuse a slot that is still being read.
    _read.store(r, std::memory_order_release);
}

size_t AudioSampleQueue::drain(float& peak) {
    const uint64_t r = _read.load(std::memory_order_relaxed);
    const uint64_t w = _written.load(std::memory_order_acquire);
    for (uint64_t f = r; f < w; ++f)
        for (int side = 0; side < 2; ++side) peak = std::max(peak, std::fabs(_sample(size_t(f), side)));
    _read.store(w, std::memory_order_release);
    return size_t(w - r);
}

} // namespace eng
