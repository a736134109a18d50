# SPDX-License-Identifier: MIT
# Run by CPack after it makes the .zip (CPACK_POST_BUILD_SCRIPTS), so that
# the package is the same bytes on any file system. CPack adds the files in
# the order in which the file system lists their folder: on ext4 the order
# of a hash of their names, seeded for each file system, on tmpfs that of
# their making. The .zip is packed again from the same files, in the order
# of their names, with cmake's own archiver, which is CPack's.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.zip$")
    continue()
  endif()
  # The .zip holds one folder, which CPack staged the files in.
  get_filename_component(top ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
  file(GLOB_RECURSE files RELATIVE ${top} "${CPACK_TEMPORARY_DIRECTORY}/*")
  if(NOT files)
    message(FATAL_ERROR "no files staged for ${package} in ${CPACK_TEMPORARY_DIRECTORY}")
  endif()
  list(JOIN files "\n" listed)
  file(WRITE ${package}.files "${listed}\n")
  file(REMOVE ${package})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${package} --format=zip
                          --files-from=${package}.files
                  WORKING_DIRECTORY ${top} RESULT_VARIABLE packed)
  file(REMOVE ${package}.files)
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "could not pack ${package} again in the order of its names")
  endif()
endforeach()
