#pragma once

namespace qv {

// Registers the game's own kinds of timeline event with the dialogue player (those that need
// no scene of their own; the flash, filters and pictures come with their scenes). Registering
// again replaces them.
void register_dialogue_events();

} // namespace qv
