# The i386 toolchain with clang in place of gcc: the fuzz targets need clang's
# libFuzzer (configure with -DQUILLON_FUZZ=ON).
include(${CMAKE_CURRENT_LIST_DIR}/i386-linux.cmake)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
