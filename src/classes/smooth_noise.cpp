/*
 * Sums octaves of gradient noise: get_noise_2d() sets the frequency, weight and salt of each
 * octave, and _layer() blends the hashed gradients of the four surrounding lattice corners.
 * Nothing is stored between calls, so a result depends only on the position and the public fields.
 */
#include "src/classes/smooth_noise.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

uint32_t hash3(int64_t x, int64_t y, uint32_t salt) {
    uint64_t h = uint64_t(x) * 0x9E3779B97F4A7C15ull ^ uint64_t(y) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(salt) * 0x165667B19E3779F9ull;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return uint32_t(h);
}

// Runs from 0 to 1 with a flat slope at both ends, so neighbouring cells join without a crease;
// 0.5 gives 0.5.
double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

double SmoothNoise::_layer(double x, double y, uint32_t salt) const {
    // A plain cast would round toward zero: floor puts -0.25 in cell -1 with dx = 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int64_t ix = int64_t(fx), iy = int64_t(fy);
    const double dx = x - fx, dy = y - fy;
    auto corner = [&](int64_t cx, int64_t cy, double ox, double oy) {
        const double angle = double(hash3(cx, cy, salt)) * (6.283185307179586 / 4294967296.0);
        return std::cos(angle) * ox + std::sin(angle) * oy;
    };
    const double n00 = corner(ix, iy, dx, dy);
    const double n10 = corner(ix + 1, iy, dx - 1, dy);
    const double n01 = corner(ix, iy + 1, dx, dy - 1);
    const double n11 = corner(ix + 1, iy + 1, dx - 1, dy - 1);
    const double u = fade(dx), v = fade(dy);
    const double a = n00 + (n10 - n00) * u;
    const double b = n01 + (n11 - n01) * u;
    // A gradient lattice reaches at most sqrt(1/2); scale it to the full range.
    return (a + (b - a) * v) * 1.4142135623730951;
}

double SmoothNoise::get_noise_2d(double x, double y) const {
    const double p = period > 0 ? period : 1.0;
    double freq = 1.0 / p, amp = 1.0, sum = 0.0, norm = 0.0;
    for (int o = 0; o < std::max(1, octaves); ++o) {
        sum += _layer(x * freq, y * freq, uint32_t(seed) + uint32_t(o) * 7919u) * amp;
        norm += amp;
        amp *= persistence;
        freq *= lacunarity;
    }
    // With the defaults norm is 1 + 0.5 + 0.25 = 1.75.
    return std::clamp(sum / norm, -1.0, 1.0);
}

} // namespace qv
