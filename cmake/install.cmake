# SPDX-License-Identifier: MIT
# What `cmake --install` puts where, and the packages CPack makes of it: a
# .deb for Debian and its kin, a .zip for Windows. Everything takes its
# version from project(VERSION).

# The changelog says what each version brought, the newest first.
file(STRINGS CHANGELOG newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^burger-draw \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG does not begin with version ${PROJECT_VERSION}: ${newest_entry}")
endif()


if(WIN32)
  install(TARGETS burger-draw RUNTIME DESTINATION .)
  install(FILES LICENSE README.md README.ja.md DESTINATION .)
else()
  include(GNUInstallDirs)
  find_program(GZIP gzip REQUIRED)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/doc)

  # The manual pages, in English and in Japanese, and the changelog, as
  # Debian wants them: compressed with gzip -9n, which leaves no time stamp.
  # The manual pages are dated by the release (cmake/source_date.cmake).
  string(TIMESTAMP BURGER_DRAW_RELEASE_DATE "%Y-%m-%d" UTC)
  configure_file(doc/burger-draw.1.in ${generated}/en/burger-draw.1 @ONLY)
  configure_file(doc/burger-draw.ja.1.in ${generated}/ja/burger-draw.1 @ONLY)
  configure_file(CHANGELOG ${generated}/changelog @ONLY)
  set(compressed)
  foreach(file en/burger-draw.1 ja/burger-draw.1 changelog)
    add_custom_command(OUTPUT ${generated}/${file}.gz
      COMMAND ${GZIP} -9nc ${generated}/${file} > ${generated}/${file}.gz
      DEPENDS ${generated}/${file}
      VERBATIM)
    list(APPEND compressed ${generated}/${file}.gz)
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed})

  # The licence in Debian's machine-readable copyright format, its text
  # taken from LICENSE.
  file(READ LICENSE licence)
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" licence_terms "${licence}")
  string(REGEX REPLACE "\n+$" "" licence_terms "${licence_terms}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence_terms "${licence_terms}")
  string(REGEX REPLACE "\n" "\n " licence_terms "${licence_terms}")
  file(WRITE ${generated}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: burger-draw

Files: *
Copyright: 2026 The burger-draw developers
License: Expat
 ${licence_terms}
")

  install(TARGETS burger-draw RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${generated}/en/burger-draw.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${generated}/ja/burger-draw.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
  install(FILES ${generated}/copyright ${generated}/changelog.gz README.md README.ja.md
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_NAME burger-draw)
set(CPACK_PACKAGE_VENDOR "The burger-draw developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "draws distinct burger numbers at random and lists them in order")
set(CPACK_PACKAGE_DESCRIPTION
"burger-draw asks, in Japanese, how many burgers to pick and how many there
are, draws that many distinct burger numbers at random, lists them in
ascending order, one a line, and keeps the console open until Enter is
pressed.

Its dialogue is written as code page 932 (Shift_JIS) bytes for a Japanese
console. The draw is seeded from the clock's whole seconds, so a draw can
be replayed; it serves every count up to 2147483647 in bounded memory.")
set(CPACK_PACKAGE_CONTACT "${BURGER_DRAW_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# Symbols stay in the build tree, for the tests and debuggers.
set(CPACK_STRIP_FILES ON)
# What cpack does before it makes each package: cmake/cpack_project_config.cmake.
set(CPACK_BURGER_DRAW_SOURCE_DATE_EPOCH ${BURGER_DRAW_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_project_config.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x86_64)
  # The same .zip on any file system.
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/zip_in_name_order.cmake)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BURGER_DRAW_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries' own packages say which versions the binary needs.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The same .deb under any umask and on any file system.
  find_program(TAR tar REQUIRED)
  set(CPACK_BURGER_DRAW_AR ${CMAKE_AR})
  set(CPACK_BURGER_DRAW_TAR ${TAR})
  set(CPACK_BURGER_DRAW_GZIP ${GZIP})
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_same_anywhere.cmake)
  set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_same_anywhere.cmake)
endif()
include(CPack)
