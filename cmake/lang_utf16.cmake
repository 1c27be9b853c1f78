# The language files as they ship: each file of package/Lang, Windows-1252
# text there, in UTF-16 (little-endian, after its byte order mark), which the
# profile functions read as Unicode and hand to the program in whatever code
# page Windows runs, UTF-8 included.
# cmake -DSOURCE=<package/Lang> -DDEST=<folder> -DICONV=<iconv> -P lang_utf16.cmake
file(GLOB sources "${SOURCE}/*")
file(REMOVE_RECURSE "${DEST}")
file(MAKE_DIRECTORY "${DEST}")
string(ASCII 255 254 mark)
file(WRITE "${DEST}/.mark" "${mark}")
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  execute_process(COMMAND "${ICONV}" -f WINDOWS-1252 -t UTF-16LE "${source}"
                  OUTPUT_FILE "${DEST}/.text" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not convert ${source} from Windows-1252")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E cat "${DEST}/.mark" "${DEST}/.text"
                  OUTPUT_FILE "${DEST}/${name}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not write ${DEST}/${name}")
  endif()
endforeach()
file(REMOVE "${DEST}/.mark" "${DEST}/.text")
