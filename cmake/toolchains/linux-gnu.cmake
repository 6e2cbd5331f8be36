# Shared by the Linux toolchain files: Debian's cross g++ for the triple
# `triple`, and qemu-user as the emulator, with the cross C library's folder
# as its root for the dynamic loader and shared libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${triple}-g++)
find_program(QEMU_${qemu} qemu-${qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_${qemu}} -L /usr/${triple})
