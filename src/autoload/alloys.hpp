#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// The whip's alloys: their elements, by their position in GVar.ALLOYS (value + 1), and the effect
// each leaves at the whip's tip. It reads its table as it starts, so CSVDBLoader comes before it.
class Alloys : public eng::Node {
    ENG_CLASS(Alloys, eng::Node)
public:
    static constexpr int64_t MAX_TIP_LEVEL = 3;

    eng::Dictionary alloys_dict;

    Alloys();
    ~Alloys() override;
    static void bind_members(eng::ClassBinder<Alloys>& b);
    static Alloys* singleton();

    void _ready() override;

    // The upper-case element names of the alloy at `position`; a position without a row is a
    // caller's fault, logged, and answers none.
    eng::Array get_attrbs_elemental(int64_t position) const;
    std::string get_alloy_string(int64_t position) const;
    static int64_t get_attrbs_physical(int64_t) { return 0; }

    // The effect of `alloy` (a GVar.ALLOYS value) at the whip's tip, put into the room at
    // `glob_position`: level 1 unless the whip's alloys were improved, facing her way except the
    // sparks and the flash that are not mirrored. Null for an alloy without one.
    eng::Node* spawn_tip_effect(int64_t alloy, int64_t lvl, int64_t facing, eng::Vector2 glob_position);

private:
    static constexpr size_t TIP_COUNT = 8; // by alloy value; C has none

    int64_t _physical(int64_t position) const { return get_attrbs_physical(position); }

    eng::Ref<eng::PackedScene> _tips[TIP_COUNT];
};

} // namespace qv
