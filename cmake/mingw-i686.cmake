# Cross build for 32-bit Windows with MinGW-w64; test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)

# The posix thread model gives std::thread and std::mutex to the tests and the library.
set(CMAKE_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TOOLCHAIN_PREFIX}-windres)

# Beside the system's MinGW files: the decoder libraries scripts/setup.sh
# cross-builds (scripts/cross-build-decoders.sh).
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX}
                         ${CMAKE_CURRENT_LIST_DIR}/../build/third-party/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Static runtime: Wine has no libgcc_s_dw2-1.dll or libstdc++-6.dll to offer.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")

# The emulator (scripts/wine-run) is set in the top-level CMakeLists.txt, where the build tree is known.
