# The program's entry, window, start-up, options, the alarm kept across a
# restart, and tray handlers.
set(APP_SOURCES
  app/unit1.cpp app/start_up.cpp app/options.cpp app/program_folder.cpp app/form_design.cpp
  app/form_load.cpp app/form_create.cpp app/tray_handlers.cpp app/remember.cpp)
