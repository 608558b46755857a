/*
 * Frees the listed nodes one frame after _ready if the "prologue_finished" flag is set; without
 * the flag they all stay. The flag is read once, so setting it later changes nothing until the
 * node is readied anew.
 */
#include "src/game_objects/props/post_prologue_remover.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

void PostPrologueRemover::bind_members(eng::ClassBinder<PostPrologueRemover>& b) {
    b.property("nodes_delete", &PostPrologueRemover::nodes_delete);
}

void PostPrologueRemover::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->has_flag("prologue_finished")) _remove();
}

eng::Task PostPrologueRemover::_remove() {
    // The room's own ready steps come first.
    co_await eng::next_frame();
    for (const eng::Value& entry : nodes_delete) {
        if (entry.type() != eng::ValueType::NODE_PATH && entry.type() != eng::ValueType::STRING) {
            eng::log_error(eng::cat("PostPrologueRemover '", get_name(), "': ", entry.to_string(), " is not a node path"));
            continue;
        }
        // Paths are resolved from this node, and one that leads nowhere is skipped. The queued
        // free keeps children of a doomed node reachable for later entries.
        if (eng::Node* doomed = get_node_or_null(entry.to_node_path())) doomed->queue_free();
    }
}

ENG_REGISTER_SCRIPT(PostPrologueRemover, "src/game_objects/props/post_prologue_remover");

} // namespace qv
