# SPDX-License-Identifier: MIT
# Run by CPack before and after it makes the .deb (CPACK_PRE_BUILD_SCRIPTS,
# CPACK_POST_BUILD_SCRIPTS), so that the package is the same bytes under
# any umask of the build and on any file system. CPack takes the modes of
# what it packs from the files it has written, and directories it makes
# and files it writes have the modes that the umask leaves. It adds up
# Installed-Size from the sizes the file system gives, a directory's
# among them: a block on ext4, a few bytes an entry on tmpfs.
#
# Before: the directories of the staged installation get the mode a
# package gives them, 0755.
if(NOT DEFINED CPACK_PACKAGE_FILES)
  file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
  foreach(path IN LISTS staged)
    if(IS_DIRECTORY ${path})
      file(CHMOD ${path} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                                     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  return()
endif()

# After: the .deb is an ar archive of three members, each with the mode of
# the file CPack wrote for it. Installed-Size is counted again, each
# directory as one 4 KiB block, as ext4 has it, and the control member is
# packed again in the form CPack gives it: ./md5sums and ./control, each
# 0644, owned by root, at the release's time, with GNU tar, and gzip -9n,
# which leaves no time stamp. The members are then packed again in ar's
# deterministic mode, each 0644, owned by root, at time 0; dpkg reads this
# form as well.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(members ${package}.members)
  file(REMOVE_RECURSE ${members})
  file(MAKE_DIRECTORY ${members})
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${package}
                  WORKING_DIRECTORY ${members} RESULT_VARIABLE unpacked)
  set(order debian-binary control.tar.gz data.tar.gz)
  foreach(member IN LISTS order)
    if(NOT unpacked EQUAL 0 OR NOT EXISTS ${members}/${member})
      message(FATAL_ERROR "${package} lacks ${member}")
    endif()
  endforeach()

  file(MAKE_DIRECTORY ${members}/data ${members}/control)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../data.tar.gz
                  WORKING_DIRECTORY ${members}/data RESULT_VARIABLE data_unpacked)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../control.tar.gz
                  WORKING_DIRECTORY ${members}/control RESULT_VARIABLE control_unpacked)
  if(NOT data_unpacked EQUAL 0 OR NOT control_unpacked EQUAL 0)
    message(FATAL_ERROR "could not unpack the members of ${package}")
  endif()
  set(bytes 0)
  file(GLOB_RECURSE installed LIST_DIRECTORIES true "${members}/data/*")
  foreach(path IN LISTS installed)
    if(IS_DIRECTORY ${path})
      set(size 4096)
    else()
      file(SIZE ${path} size)
    endif()
    math(EXPR bytes "${bytes} + ${size}")
  endforeach()
  math(EXPR kibibytes "(${bytes} + 1023) / 1024")
  file(READ ${members}/control/control control)
  if(NOT control MATCHES "\nInstalled-Size: [0-9]+\n")
    message(FATAL_ERROR "the control file of ${package} has no Installed-Size")
  endif()
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kibibytes}\n"
         control "${control}")
  file(WRITE ${members}/control/control "${control}")
  execute_process(COMMAND ${CPACK_BURGER_DRAW_TAR} --create --format=gnu --owner=root:0
                          --group=root:0 --mode=0644 --mtime=@$ENV{SOURCE_DATE_EPOCH}
                          --file=- ./md5sums ./control
                  COMMAND ${CPACK_BURGER_DRAW_GZIP} -9n
                  WORKING_DIRECTORY ${members}/control
                  OUTPUT_FILE ${members}/control.tar.gz RESULTS_VARIABLE control_packed)
  if(NOT control_packed STREQUAL "0;0")
    message(FATAL_ERROR "could not pack the control member of ${package} again with "
                        "${CPACK_BURGER_DRAW_TAR} and ${CPACK_BURGER_DRAW_GZIP}")
  endif()
  foreach(member IN LISTS order)
    file(CHMOD ${members}/${member} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endforeach()
  file(REMOVE ${package})
  execute_process(COMMAND ${CPACK_BURGER_DRAW_AR} rcD ${package} ${order}
                  WORKING_DIRECTORY ${members} RESULT_VARIABLE packed)
  file(REMOVE_RECURSE ${members})
  if(NOT packed EQUAL 0)
    message(FATAL_ERROR "could not pack ${package} again with ${CPACK_BURGER_DRAW_AR}")
  endif()
endforeach()
