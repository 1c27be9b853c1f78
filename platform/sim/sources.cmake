# The simulated backend of the unit tests.
set(SIM_BACKEND_SOURCES
  platform/sim/backend_sim.cpp platform/sim/forms_sim.cpp platform/sim/timer_sim.cpp
  platform/sim/tray_sim.cpp platform/sim/display_sim.cpp platform/sim/mediaplayer_sim.cpp
  platform/sim/power_sim.cpp platform/sim/files_sim.cpp platform/sim/shell_sim.cpp
  platform/sim/profile_sim.cpp platform/sim/codepage_sim.cpp platform/sim/user_sim.cpp
  platform/sim/instance_sim.cpp platform/sim/notice_sim.cpp)
