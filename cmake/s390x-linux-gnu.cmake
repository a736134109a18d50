# SPDX-License-Identifier: MIT
# Cross build for s390x Linux (64-bit, big-endian) with Debian's cross
# compiler (g++-s390x-linux-gnu). The tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
run_under_qemu_user(s390x)
