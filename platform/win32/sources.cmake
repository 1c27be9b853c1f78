# The Windows backend; trace.cpp only in the traced test build.
set(WIN32_BACKEND_SOURCES
  platform/win32/backend_win32.cpp platform/win32/forms_win32.cpp
  platform/win32/timer_win32.cpp platform/win32/tray_win32.cpp platform/win32/display_win32.cpp
  platform/win32/mediaplayer_win32.cpp platform/win32/power_win32.cpp
  platform/win32/files_win32.cpp platform/win32/shell_win32.cpp
  platform/win32/instance_win32.cpp platform/win32/accessibility_win32.cpp
  platform/win32/notice_win32.cpp)
set(WIN32_TRACE_SOURCES platform/win32/trace.cpp)
# Linked into each Windows exe itself, never through a library: it replaces a
# definition of the C++ runtime's, which the linker would take from there.
set(WIN32_EXE_SOURCES platform/win32/terminate_win32.cpp)
