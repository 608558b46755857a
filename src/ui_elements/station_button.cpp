/*
 * Registers StationButton as a script; its members are defined in the header.
 */
#include "src/ui_elements/station_button.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

ENG_REGISTER_SCRIPT(StationButton, "src/ui_elements/station_button");

} // namespace qv
