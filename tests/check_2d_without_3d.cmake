# The 2D layer stands on its own: no file of engine/scene or of the 2D renderer includes the 3D
# layer (engine/scene3d, engine/render/renderer3d), so the 3D layer can change or go without
# touching 2D. Run with -DROOT=<source folder>.
cmake_minimum_required(VERSION 3.25)

file(GLOB files ${ROOT}/engine/scene/*.hpp ${ROOT}/engine/scene/*.cpp ${ROOT}/engine/render/software_renderer.*
     ${ROOT}/engine/render/font.*)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "#include \"engine/(scene3d/|render/renderer3d)")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "2D code includes the 3D layer:\n${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} files of the 2D layer, none including the 3D one")
