# SPDX-License-Identifier: MIT
# What the toolchain files of the Linux cross builds share. Each names the
# target's processor first (CMAKE_SYSTEM_PROCESSOR), as the GNU triplet of
# Debian's cross compilers for it begins: i686, s390x, aarch64. Headers,
# libraries and packages are looked for among the target's own, under
# /usr/TRIPLET, never the build machine's; the programs the build runs,
# such as gzip, are the build machine's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# For a target whose programs the build machine cannot run: the tests run
# under qemu-user (qemu-user-static), which loads the target's libraries
# from the run-time that `tests/fetch_sysroot.sh DEBIAN_ARCH` unpacks into
# build/sysroot-DEBIAN_ARCH of the source tree, and libfaketime from there
# pins the tool's clock (cmake/faketime.cmake).
function(run_under_qemu_user debian_arch)
  cmake_path(SET sysroot NORMALIZE
             "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../build/sysroot-${debian_arch}")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR}-static -L ${sysroot}
      PARENT_SCOPE)
  set(FAKETIME_LIBRARY
      ${sysroot}/usr/lib/${CMAKE_SYSTEM_PROCESSOR}-linux-gnu/faketime/libfaketime.so.1
      CACHE FILEPATH "libfaketime for the target, as tests/fetch_sysroot.sh unpacks it")
endfunction()
