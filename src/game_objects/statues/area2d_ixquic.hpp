#pragma once

#include <string>

#include "engine/physics/area2d.hpp"
#include "engine/scene/await.hpp"

namespace qv {

// A tribute statue: touched with a fruit in the bag, it takes one. When the last statue of the
// set has had its tribute, a voice speaks, once in a play-through.
class Area2DIxquic : public eng::Area2D {
    ENG_CLASS(Area2DIxquic, eng::Area2D)
public:
    static constexpr const char* FLAG_PREFIX = "ixquic_tribute_";
    static constexpr const char* COMPLETED_FLAG = "ixquic_tribute_completed";
    static constexpr int TRIBUTES_NEEDED = 7;
    static constexpr const char* VOICE_TIMELINE = "ixquic_voice";

    std::string ide;

    static void bind_members(eng::ClassBinder<Area2DIxquic>& b);
    void _ready() override;

    // The saved flags of given tributes (the completion counts too, once it exists).
    static int64_t tributes_given();

private:
    void _on_area_entered(eng::Node* area);
    eng::Task _voice();
};

} // namespace qv
