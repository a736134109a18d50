# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# with CPACK_GENERATOR naming the one it is about to make.
#
# Every member of the archives carries the release's time, when cpack runs
# as much as when cmake did.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BURGER_DRAW_SOURCE_DATE_EPOCH})
endif()
# A .zip gives each member's time as a DOS date and time, which has no
# zone and which libarchive takes as the local time of the packing
# machine. Packed in UTC (TZ's POSIX form, which needs no zone database),
# the .zip is the same bytes in every time zone.
set(ENV{TZ} UTC0)

# The .deb declares the packages whose libraries its binary needs. CPack
# finds the binaries with file(1) and asks dpkg-shlibdeps(1) for those
# packages; without file it stops with a message that names neither
# package, and without dpkg-shlibdeps it makes a .deb that declares none.
if(CPACK_GENERATOR STREQUAL "DEB" AND CPACK_DEBIAN_PACKAGE_SHLIBDEPS)
  set(lacking)
  set(packages)
  find_program(burger_draw_file file)
  if(NOT burger_draw_file)
    list(APPEND lacking file)
    list(APPEND packages file)
  endif()
  find_program(burger_draw_shlibdeps dpkg-shlibdeps)
  if(NOT burger_draw_shlibdeps)
    list(APPEND lacking dpkg-shlibdeps)
    list(APPEND packages dpkg-dev)
  endif()
  if(lacking)
    list(JOIN lacking " and " lacking)
    list(JOIN packages " " packages)
    message(FATAL_ERROR "cpack finds the packages that the .deb depends on with file and "
                        "dpkg-shlibdeps, and this machine lacks ${lacking}: "
                        "apt-get install ${packages}, then run cpack again")
  endif()
endif()
