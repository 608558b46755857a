#pragma once

#include <cstdint>
#include <string>

#include "engine/core/random.hpp"
#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"

namespace qv {

// Where a run ended, in one line, so two runs can be compared: the same seed and recording must
// give the same line. The hash covers the play-through record, the heroine and the random
// source; reals count by their bits, so a difference far below what the line prints still shows.
struct RunDigest {
    eng::Dictionary game_data;
    bool has_heroine = false;
    eng::Vector2 heroine_position;
    std::string heroine_state;
    eng::RandomState random;

    // What the running game holds now: VarsGlobal's record and heroine, the global random source.
    static RunDigest of_game();

    // 64-bit FNV-1a over the binary value encoding of everything above. False (with `why`) when
    // the record holds something that has no encoding.
    bool hash(uint64_t& out, std::string* why = nullptr) const;
    // "digest 0123456789abcdef: heroine at (x, y) state s, random 0123456789abcdef, record of n keys"
    std::string line() const;
};

} // namespace qv
