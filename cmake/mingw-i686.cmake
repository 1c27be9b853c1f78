# Cross build for 32-bit Windows: built warning-free, its import table
# checked. Its exe runs under 32-bit Wine through qemu-user, driven by the
# 64-bit build's test programs (DESTOLO_WIN32_EXE there), so none are built here.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
set(DESTOLO_NO_RUN ON)
