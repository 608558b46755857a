# Runs the game twice with the same arguments and fails unless both runs end on the same digest
# line. The second run starts on the settings the first one wrote, as a player's second start
# would. With OTHER, a third run with those arguments must end on a different digest, so the
# comparison cannot pass on a digest that ignores what it should cover.
#
# With FRESH, every run starts on an empty user folder of its own instead (a run that goes through
# the first-run screens would not meet them again).
#
#   cmake -DGAME=<quenvar> -DWORK=<folder> -DARGS=<a|b|c> [-DOTHER=<a|b|c>] [-DFRESH=ON] -P compare_run_digests.cmake
#
# Arguments are separated by "|" (a ";" would split the test's command line).
cmake_minimum_required(VERSION 3.25)

foreach(required GAME WORK ARGS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "compare_run_digests: ${required} is not set")
  endif()
endforeach()

function(digest_of out user args)
  string(REPLACE "|" ";" arg_list "${args}")
  set(ENV{QV_USER_DIR} "${user}")
  execute_process(COMMAND "${GAME}" ${arg_list} RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${GAME} ${arg_list}: exit code ${code}\n${output}${errors}")
  endif()
  string(REGEX MATCH "digest [0-9a-f]+:[^\n]*" line "${output}")
  if(NOT line)
    message(FATAL_ERROR "${GAME} ${arg_list}: printed no digest\n${output}${errors}")
  endif()
  message(STATUS "${line}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
set(second_user "${WORK}/user")
if(FRESH)
  set(second_user "${WORK}/second-user")
endif()
digest_of(first "${WORK}/user" "${ARGS}")
digest_of(second "${second_user}" "${ARGS}")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same run ended differently:\n  ${first}\n  ${second}")
endif()
if(DEFINED OTHER)
  digest_of(other "${WORK}/other-user" "${OTHER}")
  string(REGEX MATCH "digest [0-9a-f]+" first_hash "${first}")
  string(REGEX MATCH "digest [0-9a-f]+" other_hash "${other}")
  if(first_hash STREQUAL other_hash)
    message(FATAL_ERROR "a different run ended on the same digest:\n  ${first}\n  ${other}")
  endif()
endif()
