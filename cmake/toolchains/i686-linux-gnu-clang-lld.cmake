# Linux on 32-bit x86 with clang and lld, run under qemu-i386. lld links an
# i686 static PIE that dies before main, so this build must see that and
# fall back to the normal link.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(qemu i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
# clang in place of the cross g++ that linux-gnu.cmake names.
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
