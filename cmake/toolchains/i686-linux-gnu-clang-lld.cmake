# Linux on 32-bit x86 with clang and lld, run under qemu-i386. lld links an
# i686 static PIE that dies before main, so this build must see that and
# fall back to the normal link.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET i686-linux-gnu)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
find_program(QEMU_i386 qemu-i386 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_i386} -L /usr/i686-linux-gnu)
