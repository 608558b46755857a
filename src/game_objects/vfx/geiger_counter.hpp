#pragma once

#include "engine/scene/node2d.hpp"

namespace eng {
class AnimationPlayer;
} // namespace eng

namespace qv {

// Clicks while enemy bodies are around the heroine: softly when they are in the far zone, and
// the interface turns to terror while one is near. Enemy weapons never count.
class GeigerCounter : public eng::Node2D {
    ENG_CLASS(GeigerCounter, eng::Node2D)
public:
    int64_t far = 0;
    int64_t near = 0;

    static void bind_members(eng::ClassBinder<GeigerCounter>& b);
    void _exit_tree() override;

    void _on_AreaFar_area_entered(eng::Node* area);
    void _on_AreaFar_area_exited(eng::Node* area);
    void _on_AreaNear_area_entered(eng::Node* area);
    void _on_AreaNear_area_exited(eng::Node* area);

private:
    static bool _counts(eng::Node* area);
    void _stop_all();
    eng::AnimationPlayer* _geiger() const;
    void _exit_rule();
};

} // namespace qv
