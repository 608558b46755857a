#pragma once

#include <cstdint>

namespace qv {

// Seeded, smooth 2D gradient noise in [-1, 1] with octaves: the same seed gives the same values
// on every compiler, so a camera shake can be replayed in a test.
class SmoothNoise {
public:
    int64_t seed = 0;
    double period = 64.0;
    int octaves = 3;
    double persistence = 0.5;
    double lacunarity = 2.0;

    double get_noise_2d(double x, double y) const;

private:
    double _layer(double x, double y, uint32_t salt) const;
};

} // namespace qv
