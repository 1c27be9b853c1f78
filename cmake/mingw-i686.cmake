# Cross build for 32-bit Windows. It cannot execute on these machines: it is
# built warning-free and its import table is checked.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(DESTOLO_NO_RUN ON)
