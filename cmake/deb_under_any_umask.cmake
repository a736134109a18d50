# SPDX-License-Identifier: MIT
# Run by CPack before and after it makes the .deb (CPACK_PRE_BUILD_SCRIPTS,
# CPACK_POST_BUILD_SCRIPTS), so that the package is the same bytes under
# any umask of the build. CPack takes the modes of what it packs from the
# files it has written, and directories it makes and files it writes have
# the modes that the umask leaves.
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
# the file CPack wrote for it. They are packed again in ar's deterministic
# mode, each 0644, owned by root, at time 0; dpkg reads this form as well.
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
