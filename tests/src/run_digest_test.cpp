#include "src/run_digest.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/node_path.hpp"

namespace qv {
namespace {

// Worked out apart from the game: the encoding of sample() written by tests/fuzz/make_corpus.py's
// encoder, then FNV-1a over its bytes.
constexpr const char* HASH_OF_SAMPLE = "2cba5da40de7a6ef";

RunDigest sample() {
    RunDigest d;
    d.game_data = eng::Dictionary{{"level", int64_t(3)}, {"play_time", 12.5}, {"current_room_path", "res://stages/a"}};
    d.has_heroine = true;
    d.heroine_position = eng::Vector2(1161.92, 367.92);
    d.heroine_state = "idle";
    d.random = eng::RandomState{0x47afd22ea6cd7112ULL, 0x1bULL};
    return d;
}

uint64_t hash_of(const RunDigest& d) {
    uint64_t h = 0;
    EXPECT_TRUE(d.hash(h));
    return h;
}

// The hash is over bytes fixed by the save encoding, not over anything a build chooses (pointer
// hashes, printed reals): the same state gives this value under every compiler.
TEST(RunDigest, TheSameStateGivesTheSameHashOnEveryBuild) {
    EXPECT_EQ(hash_of(sample()), hash_of(sample()));
    EXPECT_EQ(sample().line(), "digest " + std::string(HASH_OF_SAMPLE) +
                                   ": heroine at (1161.92, 367.92) state idle, random 47afd22ea6cd7112, record of 3 keys");
}

TEST(RunDigest, EveryPartOfTheStateChangesTheHash) {
    struct Case {
        const char* what;
        std::function<void(RunDigest&)> change;
    };
    const Case cases[] = {
        {"a record value", [](RunDigest& d) { d.game_data.set("level", int64_t(4)); }},
        {"a real in the record by one step", [](RunDigest& d) { d.game_data.set("play_time", std::nextafter(12.5, 13.0)); }},
        {"an int in the record that reads as the same real", [](RunDigest& d) { d.game_data.set("level", 3.0); }},
        {"a key more", [](RunDigest& d) { d.game_data.set("extra", false); }},
        // Far below what the line prints: the hash must see it all the same.
        {"the heroine's x by one step", [](RunDigest& d) { d.heroine_position.x = std::nextafter(d.heroine_position.x, 2000.0); }},
        {"the heroine's y", [](RunDigest& d) { d.heroine_position.y += 0.001; }},
        {"the heroine's state", [](RunDigest& d) { d.heroine_state = "jump"; }},
        {"no heroine", [](RunDigest& d) { d.has_heroine = false; }},
        {"the random state", [](RunDigest& d) { d.random.state ^= 1; }},
        {"the random stream", [](RunDigest& d) { d.random.inc += 2; }},
    };
    const uint64_t base = hash_of(sample());
    for (const Case& c : cases) {
        RunDigest d = sample();
        c.change(d);
        EXPECT_NE(hash_of(d), base) << c.what;
    }
}

TEST(RunDigest, ARecordWithNoEncodingSaysSoInsteadOfAHash) {
    RunDigest d = sample();
    d.game_data.set("room", eng::NodePath("Room/Door"));
    uint64_t h = 0;
    std::string why;
    EXPECT_FALSE(d.hash(h, &why));
    EXPECT_NE(why.find("cannot be encoded"), std::string::npos) << why;
    const std::string line = d.line();
    EXPECT_EQ(line.rfind("no digest: ", 0), 0u) << line;
    EXPECT_NE(line.find("heroine at (1161.92, 367.92) state idle"), std::string::npos) << line;

    RunDigest none;
    EXPECT_NE(none.line().find("no heroine, random"), std::string::npos) << none.line();
}

} // namespace
} // namespace qv
