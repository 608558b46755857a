#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// Where a defeated enemy (or a struck prop) leaves something: one pick from a weighted list,
// placed in the room as its pickup.
class Drop : public eng::Node2D {
    ENG_CLASS(Drop, eng::Node2D)
public:
    bool no_drop = false;
    eng::Dictionary drops_list; // key -> whole-number weight, in list order
    std::string drops_list_from_db = "*";
    bool is_enemy = false;

    Drop();
    static void bind_members(eng::ClassBinder<Drop>& b);

    // The entries of a table's drop cell ("none:50,mana:20,coin_5:20"), in its order; none for
    // an empty cell or "*". An entry without a key or a whole-number weight is logged and left out.
    using Entry = std::pair<std::string, int64_t>;
    static std::vector<Entry> parse_list(const std::string& list);

    void update_drop_list();
    // Picks and places one pickup; the key that was picked ("none" when nothing dropped).
    std::string drop();

private:
    // The pickup of a key, not in the tree yet; null for "none" and for keys that name nothing.
    eng::Node* _make_pickup(const std::string& key);
    void _set_defaults(bool enemy);

    eng::Ref<eng::PackedScene> _mana, _coin, _item, _equipment, _alloy;
};

} // namespace qv
