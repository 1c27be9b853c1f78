# The alarm object (its moments, firing, ring and waking), the window's alarm
# handlers, time entry, arming and the pickers.
set(ALARM_SOURCES
  alarm/alarm.cpp alarm/alarm_moments.cpp alarm/alarm_time.cpp alarm/ringing.cpp alarm/wake.cpp
  alarm/form_alarm.cpp alarm/arming.cpp alarm/time_entry.cpp alarm/pickers.cpp)
