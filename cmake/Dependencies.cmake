# System libraries, all from Debian packages (tools/setup.sh installs them).
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(box2d 2.4 REQUIRED)
pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# The WebAssembly host's interpreter (libwabt.a); its test modules are built with wat2wasm and with
# clang for wasm32, linked by wasm-ld (lld).
find_package(wabt REQUIRED)
find_program(WAT2WASM_PROGRAM wat2wasm REQUIRED)
pkg_check_modules(FLUIDSYNTH REQUIRED IMPORTED_TARGET fluidsynth)
# Video clips: Ogg Theora through libogg and libtheoradec, opened on first use; libtheora's
# encoder makes the clips of the tests, the benchmark and tools/sheet_export.
pkg_check_modules(THEORA_DECODE REQUIRED IMPORTED_TARGET theoradec ogg)
pkg_check_modules(THEORA_ENCODE REQUIRED IMPORTED_TARGET theoraenc theoradec ogg)

if(QV_TESTS)
  find_package(GTest REQUIRED)
  find_package(OpenSSL REQUIRED) # the loopback HTTPS server of the HTTP client tests
endif()
if(QV_BENCH)
  find_package(benchmark REQUIRED)
endif()
