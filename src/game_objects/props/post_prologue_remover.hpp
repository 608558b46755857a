#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// Takes out of a room what only belongs to the prologue, once the prologue is over.
class PostPrologueRemover : public eng::Node {
    ENG_CLASS(PostPrologueRemover, eng::Node)
public:
    eng::Array nodes_delete; // node paths

    static void bind_members(eng::ClassBinder<PostPrologueRemover>& b);
    void _ready() override;

private:
    eng::Task _remove();
};

} // namespace qv
