// The hashed grid: same answers as a full scan, and bounded work for huge or far-off boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/physics/broadphase2d.hpp"

namespace eng {

namespace {
std::set<uint32_t> query(HashGrid2D& grid, const Rect2& box) {
    std::set<uint32_t> out;
    grid.query(box, [&](uint32_t h) { EXPECT_TRUE(out.insert(h).second) << "reported twice: " << h; });
    return out;
}
} // namespace

TEST(HashGrid2D, AnswersLikeAFullScanThroughMovesAndRemovals) {
    Random rng;
    rng.seed(3);
    HashGrid2D grid(32);
    std::vector<Rect2> boxes(300);
    std::vector<bool> live(300, true);
    auto random_box = [&] {
        double w = rng.randf() < 0.05 ? rng.randf_range(500, 3000) : rng.randf_range(1, 60);
        return Rect2(rng.randf_range(-1000, 1000), rng.randf_range(-1000, 1000), w, rng.randf_range(1, 60));
    };
    for (uint32_t h = 0; h < boxes.size(); ++h) grid.set(h, boxes[h] = random_box());
    for (int round = 0; round < 200; ++round) {
        uint32_t h = uint32_t(rng.randi_range(0, int64_t(boxes.size()) - 1));
        if (rng.randf() < 0.2) {
            grid.remove(h);
            live[h] = false;
        } else {
            grid.set(h, boxes[h] = random_box());
            live[h] = true;
        }
        Rect2 q(rng.randf_range(-1100, 1100), rng.randf_range(-1100, 1100), rng.randf_range(1, 400),
                rng.randf_range(1, 400));
        std::set<uint32_t> expected;
        for (uint32_t k = 0; k < boxes.size(); ++k)
            if (live[k] && boxes[k].intersects(q, true)) expected.insert(k);
        ASSERT_EQ(query(grid, q), expected) << "round " << round;
    }
}

TEST(HashGrid2D, CrowdedCellAnswersLikeAFullScan) {
    // Far more boxes in one cell than it keeps in place, moved in and out and taken away.
    Random rng;
    rng.seed(5);
    HashGrid2D grid(64);
    std::vector<Rect2> boxes(40);
    std::vector<bool> live(40, true);
    auto inside = [&] { return Rect2(rng.randf_range(0, 50), rng.randf_range(0, 50), 4, 4); };
    for (uint32_t h = 0; h < boxes.size(); ++h) grid.set(h, boxes[h] = inside());
    for (int round = 0; round < 300; ++round) {
        uint32_t h = uint32_t(rng.randi_range(0, int64_t(boxes.size()) - 1));
        double roll = rng.randf();
        if (roll < 0.3) {
            grid.remove(h);
            live[h] = false;
        } else {
            boxes[h] = roll < 0.5 ? Rect2(rng.randf_range(70, 120), 10, 4, 4) : inside();
            grid.set(h, boxes[h]);
            live[h] = true;
        }
        Rect2 q(rng.randf_range(0, 60), rng.randf_range(0, 60), rng.randf_range(1, 40), rng.randf_range(1, 40));
        std::set<uint32_t> expected;
        for (uint32_t k = 0; k < boxes.size(); ++k)
            if (live[k] && boxes[k].intersects(q, true)) expected.insert(k);
        ASSERT_EQ(query(grid, q), expected) << "round " << round;
    }
}

TEST(HashGrid2D, ALongTripLeavesFewCellsBehind) {
    HashGrid2D grid(64);
    grid.set(0, Rect2(0, 0, 16, 16)); // stays put all along
    const int steps = int(HashGrid2D::MAX_IDLE_CELLS) + 1000;
    for (int i = 0; i < steps; ++i) grid.set(1, Rect2(64.0 * i + 8, 500, 16, 16));
    EXPECT_LT(grid.cell_count(), HashGrid2D::MAX_IDLE_CELLS);
    EXPECT_EQ(query(grid, Rect2(0, 0, 1, 1)), (std::set<uint32_t>{0}));
    EXPECT_EQ(query(grid, Rect2(64.0 * (steps - 1) + 10, 505, 1, 1)), (std::set<uint32_t>{1}));
}

TEST(HashGrid2D, FarAndHugeBoxesStayCheap) {
    HashGrid2D grid(64);
    grid.set(0, Rect2(0, -10000000, 16, 16));       // a hit box sent far up
    grid.set(1, Rect2(1e15, 1e15, 10, 10));          // absurdly far
    grid.set(2, Rect2(-1e8, 0, 2e8, 16));            // a floor longer than any room
    grid.set(3, Rect2(NAN, 0, 10, 10));              // not a place at all
    grid.set(4, Rect2(10, 10, 10, 10));
    EXPECT_LE(grid.cell_count(), 8u);
    EXPECT_EQ(grid.large_count(), 1u);
    EXPECT_EQ(query(grid, Rect2(0, -10000010, 30, 30)), (std::set<uint32_t>{0}));
    EXPECT_EQ(query(grid, Rect2(1e15, 1e15, 1, 1)), (std::set<uint32_t>{1}));
    EXPECT_EQ(query(grid, Rect2(5, 5, 10, 10)), (std::set<uint32_t>{2, 4}));
    // A query spanning the whole world scans the entries instead of cells.
    EXPECT_EQ(query(grid, Rect2(-1e16, -1e16, 2e16, 2e16)), (std::set<uint32_t>{0, 1, 2, 4}));
    EXPECT_TRUE(query(grid, Rect2(NAN, NAN, 1, 1)).empty());
    grid.set(3, Rect2(0, 0, 1, 1)); // a box that becomes valid is found again
    EXPECT_EQ(query(grid, Rect2(0, 0, 1, 1)), (std::set<uint32_t>{2, 3}));
}

} // namespace eng
