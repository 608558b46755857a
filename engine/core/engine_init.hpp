#pragma once

namespace eng {

// Makes sure every engine class is registered by name (for scene files and `ClassDB::instantiate`).
// Registration happens in static initialisers; this only forces the ones a linker might drop.
void initialize_engine_types();

} // namespace eng
