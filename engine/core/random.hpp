#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Everything needed to continue a sequence exactly where it stopped (save games, replays).
struct RandomState {
    uint64_t state = 0;
    uint64_t inc = 1; // always odd
    bool operator==(const RandomState&) const = default;
};

// PCG32 (XSH-RR, 64-bit state, selectable stream). The whole point is that a seed means the same
// sequence on every compiler, standard library and platform, so nothing here touches <random>;
// every mapping below is our own integer arithmetic and is part of the save format: changing how
// many draws a call consumes, or how it maps them, breaks old replays.
//
// Draw budget (one draw = one next_u32):
//   bounded(b)          >= 1 draw (retries only on rejection), 0 draws when b == 0
//   bounded_u64(b)      same as bounded() when b fits in 32 bits, else >= 2 draws
//   randi_range         as bounded_u64(to - from + 1); 2 draws for the full 64-bit span
//   randf, chance       2 draws (53 bits)
//   randf_range         2 draws
//   pick_index(n)       as bounded_u64(n); shuffle makes n - 1 of them
//   randfn              4 draws (two randf)
//
// Integer results and randf() are bit-exact everywhere. randf_range() uses plain IEEE
// arithmetic, and randfn() also uses std::log/std::cos, so those two can differ in the last bit
// between math libraries or when the compiler fuses multiply-adds; keep gameplay-critical rolls
// on the integer calls.
//
// Not thread-safe: give each thread (or each system that must replay independently) its own.
class Random {
public:
    static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;

    explicit Random(uint64_t seed_value = 0, uint64_t stream = 0) { seed(seed_value, stream); }

    // Same as the reference pcg32_srandom_r(seed, stream). Streams that differ only in the top
    // bit are the same stream, as in the reference.
    void seed(uint64_t seed_value, uint64_t stream = 0);

    // Seeds from text_hash(text). Stable: the hash is fixed 64-bit FNV-1a over the raw bytes, so
    // a typed-in world seed gives the same world on every build.
    void seed_from_text(std::string_view text, uint64_t stream = 0);
    static uint64_t text_hash(std::string_view text);

    uint32_t next_u32() {
        const uint64_t old = _state;
        _state = old * MULTIPLIER + _inc;
        const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    // First draw is the high half.
    uint64_t next_u64() {
        const uint64_t hi = next_u32();
        return (hi << 32) | next_u32();
    }

    // Uniform in [0, bound), no modulo bias (Lemire's multiply-shift with rejection).
    uint32_t bounded(uint32_t bound) {
        if (bound == 0) {
            return 0;
        }
        uint64_t m = uint64_t(next_u32()) * bound;
        auto low = static_cast<uint32_t>(m);
        if (low < bound) {
            // Only now pay for the division; most draws never get here.
            const uint32_t threshold = (0u - bound) % bound;
            while (low < threshold) {
                m = uint64_t(next_u32()) * bound;
                low = static_cast<uint32_t>(m);
            }
        }
        return static_cast<uint32_t>(m >> 32);
    }

    // Uniform in [0, bound); bound 0 returns 0 without drawing.
    uint64_t bounded_u64(uint64_t bound);

    // Inclusive on both ends, either order, any span up to the whole int64 range.
    int64_t randi_range(int64_t from, int64_t to);

    // [0, 1) with 53 random bits.
    double randf() { return double(next_u64() >> 11) * 0x1.0p-53; }

    // [from, to); when from > to the result lies in (to, from]. Equal ends return from.
    double randf_range(double from, double to);

    // Normal distribution (Box-Muller). Consumes two randf(), i.e. four draws, every call: the
    // second value of the pair is thrown away so the draw count never depends on history.
    double randfn(double mean, double deviation);

    // True with probability p; p <= 0 never, p >= 1 always. Always consumes two draws so tuning a
    // probability doesn't shift everything rolled after it.
    bool chance(double p) { return randf() < p; }

    // Uniform index in [0, n); SIZE_MAX without drawing when n == 0.
    size_t pick_index(size_t n) {
        if (n == 0) {
            return SIZE_MAX;
        }
        return static_cast<size_t>(bounded_u64(n));
    }

    // Precondition: items is not empty.
    template <class T>
    const T& pick(const std::vector<T>& items) {
        assert(!items.empty());
        return items[pick_index(items.size())];
    }

    // Fisher-Yates from the back, so a given seed always deals the same order.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            const size_t j = pick_index(i);
            std::iter_swap(items.begin() + std::ptrdiff_t(i - 1), items.begin() + std::ptrdiff_t(j));
        }
    }

    // Index chosen in proportion to its weight. Weights <= 0 are never chosen. Returns SIZE_MAX
    // without drawing when nothing can be chosen, and (with an error logged) when the positive
    // weights add up past 2^64 - 1.
    size_t weighted_index(const std::vector<int64_t>& weights);

    RandomState get_state() const { return {_state, _inc}; }
    // Refuses an even increment (not a valid PCG stream; a corrupt save) and keeps the old state.
    bool set_state(const RandomState& saved);

private:
    uint64_t _state = 0;
    uint64_t _inc = 1;
};

namespace detail {
void log_weighted_bag_rejected(int64_t weight, int64_t total);
}

// Items with whole-number weights, picked in proportion. Items are kept in the order they were
// first added, and that order is what maps a draw to an item, so a bag built the same way picks
// the same way (it matches Random::weighted_index over the weights in that order).
template <class T>
class WeightedBag {
public:
    // Adding an item that is already in the bag adds to its weight. Weight 0 keeps the item
    // without it ever coming up. Negative weights, and totals past INT64_MAX, are refused.
    bool add(const T& item, int64_t weight) {
        if (weight < 0 || weight > INT64_MAX - _total) {
            detail::log_weighted_bag_rejected(weight, _total);
            return false;
        }
        const size_t i = _find(item);
        if (i == SIZE_MAX) {
            _items.push_back(item);
            _weights.push_back(weight);
        } else {
            _weights[i] += weight;
        }
        _total += weight;
        return true;
    }

    bool remove(const T& item) {
        const size_t i = _find(item);
        if (i == SIZE_MAX) {
            return false;
        }
        _total -= _weights[i];
        _items.erase(_items.begin() + std::ptrdiff_t(i));
        _weights.erase(_weights.begin() + std::ptrdiff_t(i));
        return true;
    }

    // nullptr, without drawing, when empty or every weight is 0. The pointer is good until the
    // bag is next changed.
    const T* pick(Random& rng) const {
        if (_total == 0) {
            return nullptr;
        }
        const size_t i = rng.weighted_index(_weights);
        return i == SIZE_MAX ? nullptr : &_items[i];
    }

    int64_t weight_of(const T& item) const {
        const size_t i = _find(item);
        return i == SIZE_MAX ? 0 : _weights[i];
    }

    int64_t total_weight() const { return _total; }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void clear() {
        _items.clear();
        _weights.clear();
        _total = 0;
    }

private:
    size_t _find(const T& item) const {
        const auto it = std::find(_items.begin(), _items.end(), item);
        return it == _items.end() ? SIZE_MAX : size_t(it - _items.begin());
    }

    std::vector<T> _items;
    std::vector<int64_t> _weights;
    int64_t _total = 0;
};

// The process-wide generator, seeded with 0 until someone seeds it. Main thread only.
Random& global_random();

double randf();
int64_t randi_range(int64_t from, int64_t to);
double randf_range(double from, double to);

} // namespace eng
