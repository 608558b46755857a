#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/object_id.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The game's one pause, kept by owner: the tree is paused while anyone holds it, so one menu
// closing never resumes the game under another. A node that holds lets go when it leaves the
// tree; a scene switch lets go of everyone but the autoloads (the debug menu, the report form).
// Everything that pauses the game goes through here, never through the tree itself.
class GamePause : public eng::Node {
    ENG_CLASS(GamePause, eng::Node)
public:
    GamePause();
    ~GamePause() override;
    static void bind_members(eng::ClassBinder<GamePause>& b);
    static GamePause* singleton();

    // Holding twice counts once. A null owner is refused with a debug line.
    void hold(eng::Object* owner);
    void release(eng::Object* owner);
    bool is_paused() const;
    bool is_held_by(const eng::Object* owner) const;
    // Lets go of every hold but those of autoloads (a room entry, a scene switch).
    void clear();
    size_t get_hold_count() const;

private:
    void _forget_gone();
    void _apply();
    void _on_owner_tree_exiting(eng::Object* owner);

    std::vector<eng::ObjectID> _holds;
};

} // namespace qv
