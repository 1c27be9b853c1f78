# The component layer, without a backend.
set(PLATFORM_SOURCES
  platform/component.cpp platform/controls.cpp platform/forms.cpp platform/timer.cpp
  platform/menus.cpp platform/tray.cpp platform/waketimer.cpp platform/keepawake.cpp
  platform/mediaplayer.cpp platform/dialogs.cpp platform/inifiles.cpp platform/sysutils.cpp
  platform/instance.cpp platform/notice.cpp)
