# SPDX-License-Identifier: MIT
# Cross build for aarch64 Linux (arm64) with Debian's cross compiler
# (g++-aarch64-linux-gnu). The tests run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
run_under_qemu_user(arm64)
