# System libraries, all from Debian packages (tools/setup.sh installs them).
find_package(Threads REQUIRED)
if(QV_TESTS)
  find_package(GTest REQUIRED)
endif()
if(QV_BENCH)
  find_package(benchmark REQUIRED)
endif()
