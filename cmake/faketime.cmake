# SPDX-License-Identifier: MIT
# The library that stops the calendar clock of the tool under test, so that
# its listings are exact: libfaketime (Debian's faketime package) built for
# the machine the tool runs on, named by its multiarch triplet. Sets the
# cache entry FAKETIME_LIBRARY, which can also be given outright (the
# toolchain files of the builds under qemu-user name the copy that
# tests/fetch_sysroot.sh unpacks).
function(find_faketime multiarch)
  find_file(FAKETIME_LIBRARY libfaketime.so.1
    PATHS /usr/lib/${multiarch}/faketime /usr/lib64/faketime /usr/lib/faketime
    NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT FAKETIME_LIBRARY OR NOT EXISTS "${FAKETIME_LIBRARY}")
    message(FATAL_ERROR "libfaketime for ${multiarch} not found (${FAKETIME_LIBRARY}): install "
                        "the faketime package, or for a cross build unpack the target's with "
                        "tests/fetch_sysroot.sh")
  endif()
endfunction()
