# Fails when a file of the component layer (platform/) includes a header of
# the program (app/, alarm/, lang/): the layer knows no program, so the
# program's name, texts and policy stay in the program.
# Usage: cmake -DROOT=<source dir> -DSTAMP=<file to touch> -P check_layers.cmake
file(GLOB_RECURSE files "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp")
foreach(file IN LISTS files)
  file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(app|alarm|lang)/")
  if(includes)
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    list(GET includes 0 first)
    string(STRIP "${first}" first)
    message(FATAL_ERROR "${name} includes the program: ${first}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
