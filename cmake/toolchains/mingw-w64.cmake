# Cross-compiling for Windows with Debian's MinGW-w64 compilers, for the target MINGW_TRIPLE that
# the including toolchain file sets; the test programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${MINGW_TRIPLE})

# The -posix variants: GoogleTest needs their threads.
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

# Libraries and headers come from the target's tree only; programs run at build time are the
# build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest and gtest_discover_tests start the Windows programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# SQLite, libxml2 and PROJ, which Debian has not built for Windows: the folders that
# scripts/build-windows-libraries.sh builds them in and prints, searched like the target's tree.
set(GPSIMPORT_WINDOWS_LIBRARIES "" CACHE STRING
    "Folders of the libraries built for this target (the output of scripts/build-windows-libraries.sh)")
list(APPEND CMAKE_FIND_ROOT_PATH ${GPSIMPORT_WINDOWS_LIBRARIES})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GPSIMPORT_WINDOWS_LIBRARIES)
# They are static libraries, which their own CMake packages say to their users (libxml2's
# LIBXML_STATIC, PROJ's empty PROJ_DLL): a package's own configuration goes before CMake's module.
set(CMAKE_FIND_PACKAGE_PREFER_CONFIG ON)
