# Toolchain for 32-bit Windows, the primary target: the grid hosts that load the plug-in are
# 32-bit programs.
set(MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Doubles are computed in SSE2 registers, rounded as on every other target; the x87 unit's wider
# registers would give other last bits, and so other baselines than the 64-bit builds and Linux.
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
