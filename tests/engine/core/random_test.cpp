/*
 * Pins the random generator's exact output, its saved state and its distributions. Known sequences
 * guard against a change that would make saved games continue differently, while the statistical
 * tests run on fixed seeds, so their results repeat from run to run. Many tests compare the states
 * of two generators, or of one before and after a call, because a call that uses a different
 * number of draws shifts what follows it. Rare extremes are reached by loading chosen states
 * through set_state. The weighted bag and the process-wide helpers are checked by running a second
 * generator from the same seed alongside.
 */
#include "engine/core/random.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/log.hpp"

namespace eng {
namespace {

// Takes the generator by reference, so the caller's one moves forward by n draws.
std::vector<uint32_t> draw_u32(Random& rng, size_t n) {
    std::vector<uint32_t> out(n);
    for (auto& v : out) {
        v = rng.next_u32();
    }
    return out;
}

// States whose next two draws are all ones / all zeros, found by inverting the output step, so
// the extreme ends of randf() and friends can be hit on purpose.
constexpr RandomState NEXT_DRAWS_ALL_ONES{0x07fffe0001234567ULL, 0x9bb6d632546bb3e5ULL};
// Two 32-bit draws make one 64-bit draw, so this state yields a 64-bit zero next and the one above
// yields UINT64_MAX. The second number in each is the increment and is odd, as set_state requires.
constexpr RandomState NEXT_DRAWS_ALL_ZEROS{0x0000000001234567ULL, 0xd0b87e32546bb3e5ULL};

// Uses EXPECT because ASSERT returns from the function without a value, which does not compile in
// one that returns a Random.
Random with_state(const RandomState& s) {
    Random rng;
    EXPECT_TRUE(rng.set_state(s));
    return rng;
}

// --- Raw sequence: these numbers are the save format, so they are pinned. ---

struct SequenceCase {
    uint64_t seed;
    uint64_t stream;
    std::array<uint32_t, 6> expected;
};

TEST(RandomSequence, MatchesReferenceOutputs) {
    const SequenceCase cases[] = {
        // The reference demo's pcg32_srandom_r(42, 54).
        {42, 54, {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}},
        {0, 0, {0xe4c14788, 0x379c6516, 0x5c4ab3bb, 0x601d23e0, 0x1c382b8c, 0xd1faab16}},
    };
    for (const auto& c : cases) {
        Random rng(c.seed, c.stream);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(rng.next_u32(), c.expected[i]) << "seed " << c.seed << " stream " << c.stream << " draw " << i;
        }
    }
}

TEST(RandomSequence, DefaultConstructedIsSeedZeroStreamZero) {
    Random a;
    Random b(0, 0);
    EXPECT_EQ(draw_u32(a, 16), draw_u32(b, 16));
}

// Reseeding with the same pair forgets the position reached so far. Two streams of the same seed
// already differ at their first draw.
TEST(RandomSequence, ReseedRestartsAndStreamsDiffer) {
    Random rng(42, 54);
    const auto first = draw_u32(rng, 8);
    rng.seed(42, 54);
    EXPECT_EQ(draw_u32(rng, 8), first);

    Random s0(1, 0);
    Random s1(1, 1);
    EXPECT_EQ(s0.next_u32(), 0xe2393051u);
    EXPECT_EQ(s1.next_u32(), 0xc9828f91u);
}

TEST(RandomSequence, NextU64TakesHighHalfFirst) {
    Random rng(42, 54);
    // The first two outputs of this seed, 0xa15c02b7 and 0x7b47f409, joined in that order. The
    // halves have to be drawn in separate statements, since C++ does not fix the order of two
    // calls inside one expression.
    EXPECT_EQ(rng.next_u64(), 0xa15c02b77b47f409ULL);
}

// --- Text seeds ---

TEST(RandomTextSeed, HashIsFnv1a64OverBytes) {
    // The last text is split into several literals because a hex escape swallows the hex digits
    // after it: \x9b followed directly by "cie" would take the c as part of the number.
    const std::pair<std::string, uint64_t> cases[] = {
        {"", 0xcbf29ce484222325ULL},
        {"a", 0xaf63dc4c8601ec8cULL},
        {"foobar", 0x85944171f73967e8ULL},
        {"\xff", 0xaf64724c8602eb6eULL}, // would differ if chars were sign-extended
        {"\xc5\x9b" "cie\xc5\xbc" "ka", 0x1a8c40f40770b37dULL},
    };
    for (const auto& [text, hash] : cases) {
        EXPECT_EQ(Random::text_hash(text), hash) << text;
    }
}

TEST(RandomTextSeed, SameTextSameSequenceDifferentTextDiffers) {
    Random a;
    a.seed_from_text("cinder-vale");
    EXPECT_EQ(draw_u32(a, 4), (std::vector<uint32_t>{0xdbeae2f6, 0x4535e7b1, 0xce25c4a4, 0x244751cf}));

    Random b;
    Random c;
    b.seed_from_text("cinder-vale");
    c.seed_from_text("cinder-vald");
    const auto seq_b = draw_u32(b, 8);
    EXPECT_NE(seq_b, draw_u32(c, 8));
    // `a` has already drawn four numbers. Seeding again must discard that position, so its next
    // eight match those of a newly seeded generator.
    a.seed_from_text("cinder-vale");
    EXPECT_EQ(draw_u32(a, 8), seq_b);
}

// --- bounded / randi_range ---

TEST(RandomBounded, PinnedValuesAndZeroBound) {
    Random rng(42, 54);
    std::vector<uint32_t> got;
    // The result is the draw scaled to the bound. The second draw, 0x7b47f409, is about 0.4816 of
    // 2^32; times 6 that is 2.89, which is cut to 2.
    for (int i = 0; i < 10; ++i) {
        got.push_back(rng.bounded(6));
    }
    // First: (0xa15c02b7 * 6) >> 32 == 3.
    EXPECT_EQ(got, (std::vector<uint32_t>{3, 2, 4, 3, 4, 4, 4, 3, 5, 5}));

    const RandomState before = rng.get_state();
    EXPECT_EQ(rng.bounded(0), 0u);
    EXPECT_EQ(rng.bounded_u64(0), 0u);
    EXPECT_EQ(rng.get_state(), before) << "a zero bound must not consume draws";
}

// Each value is expected 1000 times. The allowance of 100 is nearly four standard deviations
// (about 26), wide enough for an even generator and narrow enough to show a lopsided one.
TEST(RandomBounded, EveryValueOfThreeAppears) {
    Random rng(7);
    std::array<int, 3> hist{};
    for (int i = 0; i < 3000; ++i) {
        const uint32_t v = rng.bounded(3);
        ASSERT_LT(v, 3u);
        ++hist[v];
    }
    for (int count : hist) {
        EXPECT_GT(count, 900);
        EXPECT_LT(count, 1100);
    }
}

// A bound of 3 * 2^k is where a missing rejection step shows: plain multiply-shift then puts
// half the mass on multiples of 3, plain modulo puts half of it below 2^k. Unbiased gives 1/3.
TEST(RandomBounded, NoBiasNearTheTopOfTheRange) {
    constexpr int N = 30000;
    {
        Random rng(99);
        // 3 * 2^30, three quarters of the 32-bit range, so one draw in four has to be rejected.
        const uint32_t bound = 0xC0000000u;
        int multiples_of_3 = 0;
        int low_quarter = 0;
        for (int i = 0; i < N; ++i) {
            const uint32_t v = rng.bounded(bound);
            ASSERT_LT(v, bound);
            // Scaling by 3/4 without rejection would send draws 0, 1, 2, 3 to 0, 0, 1, 2, and so
            // on up the range: two of every four land on a multiple of three.
            multiples_of_3 += v % 3 == 0;
            // 2^30 is one third of the bound. A bare modulo would fold the top quarter of draws
            // back onto this part, giving it two quarters instead of a third.
            low_quarter += v < 0x40000000u;
        }
        // At 30000 draws the standard deviation is about 0.0027, so 0.02 leaves ample room for
        // chance and is still far from the one half that a biased method gives.
        EXPECT_NEAR(multiples_of_3 / double(N), 1.0 / 3, 0.02);
        EXPECT_NEAR(low_quarter / double(N), 1.0 / 3, 0.02);
    }
    {
        Random rng(99);
        // The same proportions at 64 bits: 3 * 2^62, with 2^62 as the lowest third.
        const uint64_t bound = 0xC000000000000000ULL;
        int low_quarter = 0;
        for (int i = 0; i < N; ++i) {
            const uint64_t v = rng.bounded_u64(bound);
            ASSERT_LT(v, bound);
            low_quarter += v < 0x4000000000000000ULL;
        }
        EXPECT_NEAR(low_quarter / double(N), 1.0 / 3, 0.02);
    }
}

// Both generators run through the whole list without reseeding, so the two methods must agree in
// value and in draws used. An extra draw at one bound would upset the bounds after it and the
// final states.
TEST(RandomBounded, SmallU64BoundsMatchTheThirtyTwoBitPath) {
    Random a(5);
    Random b(5);
    for (uint64_t bound : {1ULL, 2ULL, 10ULL, 1000003ULL, 0xFFFFFFFFULL}) {
        EXPECT_EQ(a.bounded_u64(bound), b.bounded(uint32_t(bound))) << bound;
    }
    EXPECT_EQ(a.get_state(), b.get_state());
}

struct RangeCase {
    int64_t from;
    int64_t to;
    bool expect_every_value; // only for small spans
};

TEST(RandomRange, StaysInsideInclusiveBounds) {
    const RangeCase cases[] = {
        {-10, 10, true},
        {10, -10, true}, // reversed ends swap
        {-3, 0, true},
        {5, 5, true},
        {-7, -7, true},
        {INT64_MIN, INT64_MIN + 2, true},
        {INT64_MAX - 2, INT64_MAX, true},
        {INT64_MAX, INT64_MAX - 2, true},
        {0, int64_t(UINT32_MAX), false}, // span + 1 == 2^32: first bound past the 32-bit path
        {-1000000000000000LL, 1000000000000000LL, false},
        {INT64_MIN, 0, false},
        {INT64_MIN, INT64_MAX, false},
        {INT64_MAX, INT64_MIN, false},
    };
    for (const auto& c : cases) {
        const int64_t lo = std::min(c.from, c.to);
        const int64_t hi = std::max(c.from, c.to);
        Random rng(1234);
        std::map<int64_t, int> seen;
        bool below_mid = false;
        bool above_mid = false;
        // Halved before adding, because lo + hi overflows when both ends lie near INT64_MAX.
        const int64_t mid = lo / 2 + hi / 2;
        for (int i = 0; i < 2000; ++i) {
            const int64_t v = rng.randi_range(c.from, c.to);
            ASSERT_GE(v, lo) << c.from << ".." << c.to;
            ASSERT_LE(v, hi) << c.from << ".." << c.to;
            below_mid |= v < mid;
            above_mid |= v > mid;
            if (c.expect_every_value) {
                ++seen[v];
            }
        }
        if (c.expect_every_value) {
            // Computed in unsigned arithmetic, which gives the right span for negative ends too:
            // -10 to 10 is 20, plus one makes 21 values. At 2000 draws a reachable value is very
            // unlikely to be missed.
            EXPECT_EQ(uint64_t(seen.size()), uint64_t(hi) - uint64_t(lo) + 1) << c.from << ".." << c.to;
        } else {
            // A wide range cannot be checked value by value, so the test asks that both halves are
            // hit.
            EXPECT_TRUE(below_mid && above_mid) << c.from << ".." << c.to << " only covers one half";
        }
    }
}

TEST(RandomRange, PinnedValues) {
    Random rng(42, 54);
    std::vector<int64_t> small;
    for (int i = 0; i < 10; ++i) {
        small.push_back(rng.randi_range(-10, 10));
    }
    // The first draw is about 0.6303 of its range; times the 21 possible values that is 13.2, cut
    // to 13, and -10 + 13 = 3.
    EXPECT_EQ(small, (std::vector<int64_t>{3, 0, 5, 0, 5, 6, 5, 0, 8, 10}));

    rng.seed(42, 54);
    // The full range has 2^64 values, one more than a uint64_t bound can express, so it needs a
    // path of its own. The expected number is the raw draw 0xa15c02b77b47f409 moved down by 2^63,
    // which is 0x215c02b77b47f409.
    EXPECT_EQ(rng.randi_range(INT64_MIN, INT64_MAX), 2403799288179586057LL);
    EXPECT_EQ(rng.randi_range(INT64_MIN, INT64_MAX), 4187559511987516051LL);

    rng.seed(42, 54);
    EXPECT_EQ(rng.randi_range(-1000000000000000LL, 1000000000000000LL), 171325034356052LL);
    EXPECT_EQ(rng.randi_range(-1000000000000000LL, 1000000000000000LL), -68451157714846LL);
}

// The ends are put in order before the draw is applied, so swapping them does not mirror the
// results.
TEST(RandomRange, ReversedEndsGiveTheSameSequence) {
    Random a(3);
    Random b(3);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.randi_range(-40, 25), b.randi_range(25, -40));
    }
}

// --- Floats ---

TEST(RandomFloat, PinnedRandf) {
    Random rng(42, 54);
    // Hex literals give the exact bits. This is the top 53 bits of 0xa15c02b77b47f409 read as a
    // fraction of one; the lower bits are cut off, since rounding would make the last digit one
    // higher.
    EXPECT_EQ(rng.randf(), 0x1.42b8056ef68fep-1);
    EXPECT_EQ(rng.randf(), 0x1.743a666107a5ep-1);
}

TEST(RandomFloat, RandfInHalfOpenUnitInterval) {
    Random rng(2024);
    double lo = 1.0;
    double hi = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double v = rng.randf();
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // With 200000 draws both ends of the interval must be approached closely, which rules out a
    // result squeezed toward the middle.
    EXPECT_LT(lo, 0.001);
    EXPECT_GT(hi, 0.999);
}

TEST(RandomFloat, ExtremeDrawsStayInsideTheOpenEnd) {
    Random ones = with_state(NEXT_DRAWS_ALL_ONES);
    {
        // Probes a copy, so `ones` itself stays at the prepared state for the blocks below.
        Random probe = ones;
        ASSERT_EQ(probe.next_u64(), UINT64_MAX);
    }
    {
        Random rng = ones;
        // The largest double below 1, made of 53 one bits. Dividing the full 64-bit draw by 2^64
        // would round up to 1.0 here.
        EXPECT_EQ(rng.randf(), 1.0 - 0x1.0p-53);
    }
    {
        // The span is one ulp, so from + span * u rounds onto `to` unless guarded.
        Random rng = ones;
        const double to = 1.0 + 0x1.0p-52;
        EXPECT_EQ(rng.randf_range(1.0, to), 1.0);
    }
    {
        Random rng = ones;
        // With reversed ends, `from` is still the included one and `to` the excluded one, so the
        // only allowed result is again `from`.
        EXPECT_EQ(rng.randf_range(1.0 + 0x1.0p-52, 1.0), 1.0 + 0x1.0p-52);
    }
    {
        Random rng = ones;
        // The result must lie just under the top, so falling back to a low value at the open end
        // would fail here.
        const double v = rng.randf_range(-1e300, 1e300);
        EXPECT_LT(v, 1e300);
        EXPECT_GT(v, 9.9e299);
    }
    {
        Random rng = ones;
        // The draw is 1 - 2^-53. It lies below 1.0, so a certain chance succeeds even at the
        // extreme, but it is not below itself, so the second check shows that the comparison is
        // strict.
        EXPECT_TRUE(rng.chance(1.0));
        rng = ones;
        EXPECT_FALSE(rng.chance(1.0 - 0x1.0p-53));
    }

    Random zeros = with_state(NEXT_DRAWS_ALL_ZEROS);
    {
        Random rng = zeros;
        EXPECT_EQ(rng.randf(), 0.0);
        rng = zeros;
        EXPECT_EQ(rng.randf_range(-2.0, 6.0), -2.0);
        rng = zeros;
        // A draw of exactly 0 is not below 0, so a zero chance fails even here.
        EXPECT_FALSE(rng.chance(0.0));
    }
    {
        // u1 == 0 would feed log(0); the result must stay finite.
        Random rng = zeros;
        EXPECT_TRUE(std::isfinite(rng.randfn(0.0, 1.0)));
    }
}

struct FloatRangeCase {
    double from;
    double to;
};

// Two rows are awkward: the span from -1e308 to 1e308 is 2e308, more than a double can hold, so
// `to - from` would be infinite; and 1 to 1 + 2^-50 is four representable steps wide, so plain
// rounding would often reach the excluded end.
TEST(RandomFloat, RandfRangeBounds) {
    const FloatRangeCase cases[] = {
        {0.0, 1.0}, {-5.0, 5.0}, {-3.0, -2.5}, {10.0, 2.0}, {-1e308, 1e308}, {1.0, 1.0 + 0x1.0p-50},
    };
    for (const auto& c : cases) {
        Random rng(77);
        for (int i = 0; i < 20000; ++i) {
            const double v = rng.randf_range(c.from, c.to);
            ASSERT_TRUE(std::isfinite(v));
            if (c.from < c.to) {
                ASSERT_GE(v, c.from);
                ASSERT_LT(v, c.to);
            } else {
                ASSERT_LE(v, c.from);
                ASSERT_GT(v, c.to);
            }
        }
    }
    Random rng(1);
    // With equal ends the half-open interval is empty, and the shared value is returned.
    EXPECT_EQ(rng.randf_range(4.5, 4.5), 4.5);
}

TEST(RandomFloat, RandfnMomentsAndDrawCount) {
    Random rng(314);
    constexpr int N = 40000;
    double sum = 0;
    double sq = 0;
    for (int i = 0; i < N; ++i) {
        const double v = rng.randfn(10.0, 2.0);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sq += v * v;
    }
    const double mean = sum / N;
    const double sd = std::sqrt(sq / N - mean * mean);
    // The mean of 40000 samples with deviation 2 varies by about 2 / 200 = 0.01, so 0.05 allows
    // five times that.
    EXPECT_NEAR(mean, 10.0, 0.05);
    EXPECT_NEAR(sd, 2.0, 0.05);

    Random a(8);
    Random b(8);
    // The cost must not depend on the values drawn. A rejection loop, or a second normal value
    // kept for the next call, would make the state alone too little to resume from or the later
    // draws unpredictable.
    a.randfn(0.0, 1.0);
    draw_u32(b, 4);
    EXPECT_EQ(a.get_state(), b.get_state()) << "randfn must consume exactly four draws";
    EXPECT_EQ(a.randfn(3.0, 0.0), 3.0);
}

TEST(RandomFloat, ChanceFrequencyAndFixedCost) {
    Random rng(55);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        hits += rng.chance(0.25);
    }
    EXPECT_NEAR(hits / 20000.0, 0.25, 0.015);

    // Impossible, certain and out-of-range chances also take one 64-bit draw. Returning early for
    // them would shift the sequence after the call whenever p crossed 0 or 1.
    for (double p : {-1.0, 0.0, 0.5, 1.0, 2.0}) {
        Random a(9);
        Random b(9);
        a.chance(p);
        b.next_u64();
        EXPECT_EQ(a.get_state(), b.get_state()) << "chance(" << p << ") changed the draw count";
    }
}

// --- Picking and shuffling ---

TEST(RandomPick, IndexInRangeAndEveryItemReachable) {
    Random rng(12);
    // SIZE_MAX stands for "nothing to pick", since 0 is a valid index.
    EXPECT_EQ(rng.pick_index(0), SIZE_MAX);
    const std::vector<std::string> items{"ash", "ember", "cinder", "slag", "soot"};
    // Keyed by address instead of text, so it counts distinct elements of `items`.
    std::map<const std::string*, int> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string& got = rng.pick(items);
        ASSERT_GE(&got, items.data());
        ASSERT_LT(&got, items.data() + items.size()) << "pick must return a reference into the vector";
        ++seen[&got];
    }
    EXPECT_EQ(seen.size(), items.size());
}

TEST(RandomShuffle, IsAPermutationAndRepeatsForTheSameSeed) {
    std::vector<int> base(10);
    std::iota(base.begin(), base.end(), 0);

    Random rng(42, 54);
    auto v = base;
    rng.shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{0, 7, 1, 2, 9, 8, 3, 5, 4, 6}));

    Random again(42, 54);
    auto w = base;
    again.shuffle(w);
    EXPECT_EQ(v, w);

    auto big = std::vector<int>(1000);
    std::iota(big.begin(), big.end(), 0);
    auto shuffled = big;
    Random(5).shuffle(shuffled);
    EXPECT_NE(shuffled, big);
    std::sort(shuffled.begin(), shuffled.end());
    // Sorting brings back the original list, so no element was lost or duplicated.
    EXPECT_EQ(shuffled, big);

    std::vector<int> empty;
    std::vector<int> one{4};
    Random r(1);
    // Fewer than two elements leave nothing to swap, and such a shuffle must not use up draws.
    const RandomState before = r.get_state();
    r.shuffle(empty);
    r.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{4});
    EXPECT_EQ(r.get_state(), before);
}

// Off-by-one variants (e.g. bounded(i) instead of bounded(i + 1)) only ever produce some
// orderings; all 24 must come up about equally.
TEST(RandomShuffle, AllOrderingsOfFourAreEquallyLikely) {
    Random rng(2718);
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 24000; ++i) {
        std::vector<int> v{0, 1, 2, 3};
        rng.shuffle(v);
        ++counts[v];
    }
    // 24000 shuffles over 4! = 24 orderings give 1000 each. The limits of 150 either way are
    // nearly five standard deviations (about 31).
    ASSERT_EQ(counts.size(), 24u);
    for (const auto& [order, n] : counts) {
        EXPECT_GT(n, 850);
        EXPECT_LT(n, 1150);
    }
}

// std::vector<bool> hands out proxy objects instead of bool references, so a shuffle that binds
// its elements to bool& would not compile.
TEST(RandomShuffle, WorksOnBoolVectors) {
    std::vector<bool> flags{true, false, false, false, false, false};
    Random(3).shuffle(flags);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);
}

// --- Weighted choice ---

struct WeightCase {
    std::vector<int64_t> weights;
    std::vector<double> expected_share; // per index; 0 means never
};

// Weights of zero or less count as nothing and do not reduce the total: {-4, 2, 0, 2} is shared
// out as 2 and 2. Two weights of INT64_MAX add up to 2^64 - 2, which still fits an unsigned 64-bit
// total.
TEST(RandomWeighted, FollowsWeightsAndSkipsNonPositive) {
    const WeightCase cases[] = {
        {{1}, {1.0}},
        {{0, 5, 0, 3}, {0, 5.0 / 8, 0, 3.0 / 8}},
        {{-4, 2, 0, 2}, {0, 0.5, 0, 0.5}},
        {{1, 3}, {0.25, 0.75}},
        {{INT64_MAX, 0, INT64_MAX}, {0.5, 0, 0.5}}, // total past INT64_MAX still fine
        {{0, 0, 7}, {0, 0, 1.0}},
    };
    constexpr int N = 20000;
    for (const auto& c : cases) {
        Random rng(31);
        std::vector<int> hits(c.weights.size());
        for (int i = 0; i < N; ++i) {
            const size_t idx = rng.weighted_index(c.weights);
            // Stops before a SIZE_MAX result could be used to index `hits`.
            ASSERT_LT(idx, c.weights.size());
            ++hits[idx];
        }
        for (size_t i = 0; i < hits.size(); ++i) {
            if (c.expected_share[i] == 0) {
                EXPECT_EQ(hits[i], 0) << "index " << i << " has weight " << c.weights[i];
            } else {
                EXPECT_NEAR(hits[i] / double(N), c.expected_share[i], 0.015) << "index " << i;
            }
        }
    }
}

// An empty list and one without a positive weight are treated alike, and neither moves the
// generator.
TEST(RandomWeighted, NothingToChooseReturnsSizeMaxWithoutDrawing) {
    const std::vector<std::vector<int64_t>> cases{{}, {0}, {0, 0, 0}, {-1, -5}, {0, -3}};
    for (const auto& w : cases) {
        Random rng(4);
        const RandomState before = rng.get_state();
        EXPECT_EQ(rng.weighted_index(w), SIZE_MAX);
        EXPECT_EQ(rng.get_state(), before);
    }
}

TEST(RandomWeighted, TotalPastU64IsRefusedAndLogged) {
    LogCapture capture;
    Random rng(4);
    // Three times INT64_MAX no longer fits in 64 bits. A wrapped total would give wrong shares, so
    // the call refuses and logs.
    EXPECT_EQ(rng.weighted_index({INT64_MAX, INT64_MAX, INT64_MAX}), SIZE_MAX);
    EXPECT_TRUE(capture.contains("weighted_index"));
}

TEST(RandomWeighted, PinnedSequence) {
    Random rng(42, 54);
    std::vector<size_t> got;
    for (int i = 0; i < 12; ++i) {
        got.push_back(rng.weighted_index({3, 0, 5, -2, 1}));
    }
    // The usable weights 3, 5 and 1 total 9: index 0 covers 0 to 2, index 2 covers 3 to 7 and
    // index 4 covers 8. The first draw, 0.6303 * 9 = 5.67, is cut to 5 and falls to index 2.
    EXPECT_EQ(got, (std::vector<size_t>{2, 2, 2, 2, 2, 2, 2, 2, 4, 4, 0, 0}));
}

// --- Save / restore ---

TEST(RandomState, RestoreReproducesTheContinuation) {
    Random rng(2077, 3);
    for (int i = 0; i < 5; ++i) {
        rng.next_u32();
    }
    const RandomState saved = rng.get_state();
    // Mixes calls of different cost and kind, so anything the generator remembered outside its
    // saved state would make the second run differ.
    auto run = [](Random& r) {
        std::vector<double> out;
        for (int i = 0; i < 10; ++i) {
            out.push_back(double(r.next_u32()));
            out.push_back(double(r.randi_range(-100, 100)));
            out.push_back(r.randf());
            out.push_back(r.randfn(0.0, 1.0));
        }
        return out;
    };
    const auto expected = run(rng);

    ASSERT_TRUE(rng.set_state(saved));
    EXPECT_EQ(run(rng), expected);

    Random other(1);
    ASSERT_TRUE(other.set_state(saved));
    EXPECT_EQ(run(other), expected) << "the stream must travel with the state";
}

// The second number is the increment, and 42 is even. A generator of this type reaches its full
// period only with an odd increment, so the state is refused, logged and left as it was.
TEST(RandomState, EvenIncrementIsRefused) {
    LogCapture capture;
    Random rng(6);
    const RandomState before = rng.get_state();
    EXPECT_FALSE(rng.set_state({123, 42}));
    EXPECT_EQ(rng.get_state(), before);
    EXPECT_TRUE(capture.contains("set_state"));
}

// --- WeightedBag ---

class WeightedBagTest : public ::testing::Test {
protected:
    WeightedBag<std::string> bag;
    // GoogleTest builds a new fixture for each test, so each one starts with an empty bag and this
    // seed.
    Random rng{17};
};

// A weight of zero is accepted and stored, so the size grows, but it can never be picked. With a
// total of zero, pick returns null and draws nothing.
TEST_F(WeightedBagTest, EmptyOrZeroTotalPicksNothing) {
    EXPECT_EQ(bag.pick(rng), nullptr);
    EXPECT_TRUE(bag.add("dud", 0));
    EXPECT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.total_weight(), 0);
    const RandomState before = rng.get_state();
    EXPECT_EQ(bag.pick(rng), nullptr);
    EXPECT_EQ(rng.get_state(), before);
}

// Adding an item again raises its weight, 3 + 2 = 5, instead of making a second entry. Removing it
// takes the whole 5 from the total of 6, and a second removal reports false.
TEST_F(WeightedBagTest, AddAccumulatesRemoveTakesAll) {
    ASSERT_TRUE(bag.add("iron", 3));
    ASSERT_TRUE(bag.add("gold", 1));
    ASSERT_TRUE(bag.add("iron", 2));
    EXPECT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag.weight_of("iron"), 5);
    EXPECT_EQ(bag.total_weight(), 6);

    EXPECT_TRUE(bag.remove("iron"));
    EXPECT_FALSE(bag.remove("iron"));
    EXPECT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.total_weight(), 1);
    for (int i = 0; i < 50; ++i) {
        const std::string* got = bag.pick(rng);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, "gold");
    }
    EXPECT_TRUE(bag.remove("gold"));
    EXPECT_EQ(bag.pick(rng), nullptr);
}

// The total may reach INT64_MAX exactly but not pass it, a tighter limit than weighted_index has.
// A refused add leaves neither an entry nor a changed total.
TEST_F(WeightedBagTest, RefusesNegativeAndOverflowingWeights) {
    LogCapture capture;
    EXPECT_FALSE(bag.add("cursed", -1));
    EXPECT_EQ(bag.size(), 0u);
    ASSERT_TRUE(bag.add("heavy", INT64_MAX - 1));
    EXPECT_TRUE(bag.add("feather", 1));
    EXPECT_FALSE(bag.add("straw", 1));
    EXPECT_EQ(bag.total_weight(), INT64_MAX);
    EXPECT_EQ(bag.size(), 2u);
    EXPECT_TRUE(capture.contains("WeightedBag"));
}

// Both generators start at seed 17 and stay in step for 9000 picks, so the bag must use the same
// draws and the same order as weighted_index. The zero weight stays in both lists to keep the
// indexes aligned.
TEST_F(WeightedBagTest, PicksLikeWeightedIndexInInsertionOrder) {
    const std::vector<std::pair<std::string, int64_t>> entries{{"a", 3}, {"b", 0}, {"c", 5}, {"d", 1}};
    std::vector<int64_t> weights;
    for (const auto& [item, w] : entries) {
        ASSERT_TRUE(bag.add(item, w));
        weights.push_back(w);
    }
    Random other{17};
    std::map<std::string, int> hits;
    for (int i = 0; i < 9000; ++i) {
        const std::string* got = bag.pick(rng);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(*got, entries[other.weighted_index(weights)].first);
        ++hits[*got];
    }
    EXPECT_EQ(hits.count("b"), 0u);
    EXPECT_NEAR(hits["c"] / 9000.0, 5.0 / 9, 0.02);
}

// --- Process-wide generator ---

TEST(GlobalRandom, FreeHelpersDrawFromTheSharedGenerator) {
    Random& g = global_random();
    EXPECT_EQ(&g, &global_random());

    // Seeded first because earlier code in the process may already have drawn from the shared
    // generator.
    g.seed(42, 54);
    Random mirror(42, 54);
    EXPECT_EQ(randf(), mirror.randf());
    EXPECT_EQ(randi_range(-5, 5), mirror.randi_range(-5, 5));
    EXPECT_EQ(randf_range(2.0, 3.0), mirror.randf_range(2.0, 3.0));
    // Equal states show that the helpers used the same number of draws as the mirror and took them
    // from this generator.
    EXPECT_EQ(g.get_state(), mirror.get_state());
    // Leaves the shared generator at a known start for whatever runs next in the process.
    g.seed(0);
}

} // namespace
} // namespace eng
