# SPDX-License-Identifier: MIT
# Read by cpack before it makes each package (CPACK_PROJECT_CONFIG_FILE),
# with CPACK_GENERATOR naming the one it is about to make.
#
# Every member of the archives carries the release's time, when cpack runs
# as much as when cmake did.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_BURGER_DRAW_SOURCE_DATE_EPOCH})
endif()
