# Linux on the CPU of SLICE_APPEND_TRIPLE, which the cross presets set to their name:
# Debian's cross g++ for that triple, and qemu-user as the emulator, with the cross C
# library's folder as its root for the dynamic loader and shared libraries.
# try_compile's projects read this file too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SLICE_APPEND_TRIPLE)
if(NOT SLICE_APPEND_TRIPLE MATCHES "^[^-]+-linux-")
  message(FATAL_ERROR "SLICE_APPEND_TRIPLE: no Linux triple (aarch64-linux-gnu ...)")
endif()
set(CMAKE_SYSTEM_NAME Linux)
# The CPU as uname -m names it (Debian's armhf is ARMv7), and as qemu-user does.
string(REGEX MATCH "^[^-]+" cpu "${SLICE_APPEND_TRIPLE}")
string(REGEX REPLACE "^powerpc" ppc cpu "${cpu}")
string(REGEX REPLACE "^arm$" armv7l CMAKE_SYSTEM_PROCESSOR "${cpu}")
string(REGEX REPLACE "^i.86$" i386 qemu "${cpu}")
set(CMAKE_CXX_COMPILER ${SLICE_APPEND_TRIPLE}-g++)
find_program(QEMU_${qemu} qemu-${qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_${qemu}} -L /usr/${SLICE_APPEND_TRIPLE})
