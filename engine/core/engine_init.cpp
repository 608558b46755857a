/*
 * Registers Object with ClassDB explicitly, by naming the class here.
 */
#include "engine/core/engine_init.hpp"

#include "engine/core/object.hpp"

namespace eng {

void initialize_engine_types() { ClassDB::register_class<Object>(); }

} // namespace eng
