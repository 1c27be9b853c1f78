# The tick and the firing, the sound, time entry, arming, pickers and waking.
set(ALARM_SOURCES
  alarm/tick.cpp alarm/alarm_time.cpp alarm/wake.cpp alarm/sound.cpp alarm/arming.cpp
  alarm/time_entry.cpp alarm/pickers.cpp)
