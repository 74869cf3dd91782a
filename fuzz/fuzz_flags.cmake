# Flags of a fuzzing build, read by the top-level CMakeLists.txt before any library
# is defined: every file of the engine and the game gets libFuzzer's coverage
# counters and the address and undefined-behaviour checks, so that a fault deep in
# the loader is seen where it happens.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR
    "HIDESEEK_FUZZ=ON needs clang with libFuzzer, but the C++ compiler is ${CMAKE_CXX_COMPILER_ID} "
    "(${CMAKE_CXX_COMPILER}). Configure a separate build folder with CC=clang CXX=clang++ "
    "(Debian packages: clang, libclang-rt-14-dev), or run tools/run-fuzzers.sh.")
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
check_cxx_source_compiles(
  "#include <cstddef>\n#include <cstdint>\nextern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }"
  HIDESEEK_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT HIDESEEK_HAVE_LIBFUZZER)
  message(FATAL_ERROR
    "clang cannot link a libFuzzer program with the address and undefined-behaviour sanitizers: "
    "the runtime libraries are missing (Debian package: libclang-rt-14-dev, for clang 14).")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
                    -Wno-unknown-warning-option)
add_link_options(-fsanitize=address,undefined)
