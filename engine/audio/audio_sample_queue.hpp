#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// Stereo samples made on the main thread (a synthesiser, a tone) on their way to a voice that
// plays them: one producer pushes each frame's worth, one consumer (the mixer's thread, or the
// null back end's step) takes them. Lock-free, fixed size; what does not fit is dropped.
//
// The consumer waits until PRIME_FRAMES are queued before it plays, and again after running dry,
// so the main loop's frames and the device's larger chunks do not chop the sound into gaps.
class AudioSampleQueue {
public:
    static constexpr size_t PRIME_FRAMES = 2048;

    explicit AudioSampleQueue(int mix_rate = 44100, size_t capacity_frames = 16384);
    AudioSampleQueue(const AudioSampleQueue&) = delete;
    AudioSampleQueue& operator=(const AudioSampleQueue&) = delete;

    int get_mix_rate() const { return _mix_rate; }
    size_t capacity() const { return _capacity; }
    // Frames queued and not yet taken (either side may ask).
    size_t available() const;

    // Producer: interleaved left/right frames. Returns how many were taken.
    size_t push(const float* stereo, size_t frames);

    // Consumer: `frames` frames of `channels` 16-bit samples at `out_rate` (resampled when it
    // differs from the queue's rate; one channel gets the mean, more than two get silence past
    // the first two). Silence where nothing is ready.
    void pull_s16(int16_t* out, size_t frames, int channels, int out_rate);
    // Consumer without a device: takes everything queued. `peak` is the largest magnitude seen.
    size_t drain(float& peak);

private:
    float _sample(size_t frame, int side) const { return _buffer[(frame % _capacity) * 2 + size_t(side)]; }

    const int _mix_rate;
    const size_t _capacity;
    std::vector<float> _buffer;
    std::atomic<uint64_t> _written{0}; // frames ever pushed
    std::atomic<uint64_t> _read{0};    // frames ever taken
    // Consumer only.
    bool _primed = false;
    double _fraction = 0; // between the current frame and the next, when resampling
};

} // namespace eng
