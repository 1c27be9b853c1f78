# Makes the portable zip: the exe, the "Lang" folder and the read-me.
# cmake -DEXE=... -DLANG_DIR=... -DREADME=... -DZIP=... -P package.cmake
get_filename_component(name "${ZIP}" NAME_WLE)
get_filename_component(dist "${ZIP}" DIRECTORY)
set(stage "${dist}/${name}")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY "${EXE}" "${LANG_DIR}" DESTINATION "${stage}")
file(READ "${README}" text)
string(REPLACE "\n" "\r\n" text "${text}")  # Notepad-friendly line ends
file(WRITE "${stage}/README.txt" "${text}")
file(REMOVE "${ZIP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip "${name}"
                WORKING_DIRECTORY "${dist}" RESULT_VARIABLE failed)
file(REMOVE_RECURSE "${stage}")
if(failed)
  message(FATAL_ERROR "could not make ${ZIP}")
endif()
