# Toolchain for 64-bit Windows: the same sources built for 64-bit hosts, whose doubles are
# computed in SSE2 registers already.
set(MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
