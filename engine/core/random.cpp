#include "engine/core/random.hpp"

#include <cmath>
#include <utility>

#include "engine/core/log.hpp"

namespace eng {

void Random::seed(uint64_t seed_value, uint64_t stream) {
    _state = 0;
    _inc = (stream << 1u) | 1u;
    next_u32();
    _state += seed_value;
    next_u32();
}

uint64_t Random::text_hash(std::string_view text) {
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        // Bytes, not chars: a signed char would smear non-ASCII seeds across the high bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void Random::seed_from_text(std::string_view text, uint64_t stream) { seed(text_hash(text), stream); }

uint64_t Random::bounded_u64(uint64_t bound) {
    if (bound <= UINT32_MAX) {
        // Keeps small ranges at one draw whichever entry point asked.
        return bounded(static_cast<uint32_t>(bound));
    }
    // Threshold rejection: no 128-bit multiply, so it reads the same on every compiler.
    const uint64_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint64_t r = next_u64();
        if (r >= threshold) {
            return r % bound;
        }
    }
}

int64_t Random::randi_range(int64_t from, int64_t to) {
    if (from > to) {
        std::swap(from, to);
    }
    // Unsigned wrap-around gives the exact span even for INT64_MIN..INT64_MAX.
    const uint64_t span = uint64_t(to) - uint64_t(from);
    const uint64_t offset = span == UINT64_MAX ? next_u64() : bounded_u64(span + 1);
    return static_cast<int64_t>(uint64_t(from) + offset);
}

double Random::randf_range(double from, double to) {
    const double u = randf();
    if (from == to) {
        return from;
    }
    const double span = to - from;
    double r = std::isfinite(span) ? from + span * u : from * (1.0 - u) + to * u;
    // Rounding can land on (or past) the open end when the span is a few ulps wide.
    if (from < to ? r >= to : r <= to) {
        r = std::nextafter(to, from);
    }
    return r;
}

double Random::randfn(double mean, double deviation) {
    // 1 - randf() is in (0, 1], so the log never sees 0.
    const double u1 = 1.0 - randf();
    const double u2 = randf();
    constexpr double TAU = 6.283185307179586476925286766559;
    const double z = std::sqrt(-2.0 * std::log(u1)) * std::cos(TAU * u2);
    return mean + deviation * z;
}

size_t Random::weighted_index(const std::vector<int64_t>& weights) {
    uint64_t total = 0;
    for (const int64_t w : weights) {
        if (w > 0) {
            if (uint64_t(w) > UINT64_MAX - total) {
                log_error(cat("weighted_index: weights add up past 2^64 - 1 (", weights.size(), " weights)"));
                return SIZE_MAX;
            }
            total += uint64_t(w);
        }
    }
    if (total == 0) {
        return SIZE_MAX;
    }
    uint64_t r = bounded_u64(total);
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0) {
            continue;
        }
        if (r < uint64_t(weights[i])) {
            return i;
        }
        r -= uint64_t(weights[i]);
    }
    return SIZE_MAX; // unreachable: r < total
}

bool Random::set_state(const RandomState& saved) {
    if ((saved.inc & 1u) == 0) {
        log_error(cat("Random::set_state: even increment ", saved.inc, " is not a valid stream"));
        return false;
    }
    _state = saved.state;
    _inc = saved.inc;
    return true;
}

namespace detail {
void log_weighted_bag_rejected(int64_t weight, int64_t total) {
    log_error(cat("WeightedBag::add: refused weight ", weight, " (total ", total, ")"));
}
} // namespace detail

Random& global_random() {
    static Random rng(0, 0);
    return rng;
}

double randf() { return global_random().randf(); }
int64_t randi_range(int64_t from, int64_t to) { return global_random().randi_range(from, to); }
double randf_range(double from, double to) { return global_random().randf_range(from, to); }

} // namespace eng
