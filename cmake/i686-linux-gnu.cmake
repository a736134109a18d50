# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 Linux (i386) with Debian's cross compiler
# (g++-i686-linux-gnu). The tests run natively, on the i386 C library and
# C++ run-time (libc6:i386, libstdc++6:i386).
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux_cross.cmake)
