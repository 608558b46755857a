#pragma once

#include "engine/core/task.hpp"
#include "engine/scene/node.hpp"

namespace qv {

class VarsGlobal;

// Debug builds start with a strong heroine, so that a room run on its own can be played with
// most abilities. The save-slot screen replaces the record on load or a new play-through, so
// none of this reaches a real play-through. Release builds never create it.
class DebugData : public eng::Node {
    ENG_CLASS(DebugData, eng::Node)
public:
    static constexpr int WINDOW_SCREEN = 1; // the second display: the editor stays on the first

    static void bind_members(eng::ClassBinder<DebugData>&) {}

    // Null unless the build carries the "debug" tag.
    static DebugData* create();

    void _ready() override;

    // Writes the strong character into the record; false, and nothing written, outside debug
    // builds.
    static bool fill(VarsGlobal& vars);

private:
    eng::Task _place_window();
};

} // namespace qv
