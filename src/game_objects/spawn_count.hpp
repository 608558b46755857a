#pragma once

#include <cstdint>
#include <unordered_set>

#include "engine/core/object.hpp"
#include "engine/core/object_id.hpp"

namespace eng {
class Node;
}

namespace qv {

// The living enemies an endless spawner has made, for its cap: each one counted in when made and
// counted out once, at the first of its defeat and (when asked) its leaving of the room.
class SpawnCount {
public:
    // Hooks `enemy`'s hurt box `defeated` (and its `tree_exited` with `on_leaving`) to the count,
    // on behalf of `owner`, and counts it in.
    void add(eng::Object* owner, eng::Node* enemy, bool on_leaving);
    int64_t living() const { return int64_t(_living.size()); }

private:
    void _count_out(eng::ObjectID id) { _living.erase(id); }

    std::unordered_set<eng::ObjectID> _living;
};

} // namespace qv
