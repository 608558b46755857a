# Plays the front-end recording as tools/play.sh does without a display: on an empty user folder,
# from the splash through the wizard, the title, the menu and a new play-through into the
# stage's first room. Fails unless every screen was pictured and the room was reached, and
# unless the new play-through left nothing on disk but the settings.
#
#   cmake -DGAME=<quenvar> -DWORK=<folder> -DRECORDING=<file> -DROOM=<res path> -P run_front_end.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required GAME WORK RECORDING ROOM)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "run_front_end: ${required} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/user" "${WORK}/documents")
set(ENV{QV_USER_DIR} "${WORK}/user")
set(ENV{QV_DOCUMENTS_DIR} "${WORK}/documents")
execute_process(COMMAND "${GAME}" --headless --replay "${RECORDING}" --screen-shots "${WORK}/screens"
  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "exit code ${code}\n${errors}")
endif()
if(errors MATCHES "ERROR")
  message(FATAL_ERROR "the run logged errors:\n${errors}")
endif()
set(screens splashscreen initial_pc_config_wizard title_screen main_menu manage_savegame)
set(n 0)
foreach(screen ${screens})
  math(EXPR n "${n} + 1")
  string(REGEX MATCH "screen ${n}: res://[^:]*/${screen}: ([^\n]*[.]png)" line "${output}")
  if(NOT line OR NOT EXISTS "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "screen ${n} was not ${screen}, or has no picture")
  endif()
endforeach()
if(NOT output MATCHES "scene ${ROOM}\n")
  message(FATAL_ERROR "the run did not end in ${ROOM}")
endif()
file(GLOB saves "${WORK}/user/saves/*")
if(saves)
  message(FATAL_ERROR "a new play-through wrote ${saves} before its first save")
endif()
file(READ "${WORK}/user/settings.json" settings)
if(NOT settings MATCHES "\"firstrun\": true")
  message(FATAL_ERROR "the wizard did not mark the first run as done:\n${settings}")
endif()
