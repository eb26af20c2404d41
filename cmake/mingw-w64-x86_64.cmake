# Cross compiling Tessmoor for 64-bit Windows with Debian's mingw-w64 (posix
# threads): the SDK's own toolchain file, plus Wine to run the test programs.
include(${CMAKE_CURRENT_LIST_DIR}/../sdk/cmake/mingw-w64-x86_64.cmake)

# Test programs run through Wine; the wrapper sets up the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
