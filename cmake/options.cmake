# slice_append_warnings: the warnings of every target. slice_append_options:
# those, libc++ if asked, build paths kept out of the binary, the hardening
# and the link; slice_append_link_kind (static-pie, mingw-static,
# msvc-static, normal) and slice_append_link_full_relro tell the Link.* tests.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceRuns)
include(CheckLinkerFlag)
add_library(slice_append_warnings INTERFACE)
target_compile_options(slice_append_warnings INTERFACE
  "$<IF:$<BOOL:${MSVC}>,/W4,-Wall;-Wextra;-Wpedantic;-Wconversion;-Wshadow>")
add_library(slice_append_options INTERFACE)
target_link_libraries(slice_append_options INTERFACE slice_append_warnings)

function(_slice_append_options)
  # The checks are cached; a reconfigure with other flags, linker or
  # emulator forgets them, so that it chooses as a fresh configure would.
  string(SHA1 key "${CMAKE_CXX_FLAGS};${CMAKE_EXE_LINKER_FLAGS};\
${CMAKE_CROSSCOMPILING_EMULATOR};${SLICE_APPEND_LIBCXX};${SLICE_APPEND_STATIC}")
  if(NOT key STREQUAL "$CACHE{SLICE_APPEND_CHECKS_KEY}")
    get_property(checks DIRECTORY PROPERTY CACHE_VARIABLES)
    list(FILTER checks INCLUDE REGEX "^SLICE_APPEND_HAVE_")
    foreach(check IN LISTS checks)
      unset(${check} CACHE)
    endforeach()
    set(SLICE_APPEND_CHECKS_KEY ${key} CACHE INTERNAL "")
  endif()
  if(SLICE_APPEND_LIBCXX)
    set(CMAKE_REQUIRED_FLAGS -stdlib=libc++)
    target_compile_options(slice_append_options INTERFACE -stdlib=libc++)
    target_link_options(slice_append_options INTERFACE -stdlib=libc++)
  endif()

  # A static link skips the loader, nearly all of a dynamic build's run
  # time; --gc-sections drops most of the static libraries it pulls in.
  set(kind normal)
  if(NOT SLICE_APPEND_STATIC)
    set(text "dynamic link (SLICE_APPEND_STATIC is OFF)")
  elseif(MSVC)
    set(kind msvc-static)
    set(text "static C and C++ runtime")
    set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>" PARENT_SCOPE)
  elseif(MINGW)
    # MinGW's g++ takes -static-pie and ignores it; -static drops the
    # libstdc++ and libgcc DLLs, and the .exe keeps its ASLR flags.
    set(kind mingw-static)
    set(link -static LINKER:--gc-sections)
    set(text "static (-static): the .exe needs only system DLLs, unreferenced sections dropped")
  else()
    # A static PIE keeps ASLR; packed relative relocations, in GNU ld's
    # spelling or lld's, shorten its start. ld only warns about a -z option
    # it does not know, so warnings are fatal in these checks.
    string(APPEND CMAKE_REQUIRED_FLAGS " ${CMAKE_CXX_COMPILE_OPTIONS_PIE}")
    set(pie -static-pie LINKER:--gc-sections)
    check_linker_flag(CXX "${pie}" SLICE_APPEND_HAVE_STATIC_PIE)
    set(text "static PIE")
    foreach(relr IN ITEMS -z,pack-relative-relocs --pack-dyn-relocs=relr)
      string(MAKE_C_IDENTIFIER "SLICE_APPEND_HAVE_RELR${relr}" have)
      check_linker_flag(CXX "${pie};LINKER:--fatal-warnings,${relr}" ${have})
      if(${have})
        list(APPEND pie LINKER:${relr})
        set(text "static PIE with packed relative relocations")
        break()
      endif()
    endforeach()
    # A toolchain can link a static PIE that dies before main (clang with
    # lld for i686 does), so run one where the build can run what it links.
    # A cross build's failed run gives "FAILED_TO_RUN", true to if().
    set(runs 1)
    if(NOT SLICE_APPEND_HAVE_STATIC_PIE)
      set(text "the toolchain cannot link a static PIE; linking normally")
    elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
      string(APPEND text " (linked, not run: no CMAKE_CROSSCOMPILING_EMULATOR)")
    else()
      set(CMAKE_REQUIRED_LINK_OPTIONS ${pie})
      check_cxx_source_runs([[#include <string>
        int main() { return std::string("ab").append(std::string("abcdef"), 2, 3) != "abcde"; }]]
        SLICE_APPEND_HAVE_STATIC_PIE_RUNS)
      set(runs "${SLICE_APPEND_HAVE_STATIC_PIE_RUNS}")
    endif()
    if(NOT runs STREQUAL "1")
      set(text "a static PIE links but does not start here; linking normally")
    elseif(SLICE_APPEND_HAVE_STATIC_PIE)
      set(kind static-pie)
      set(link ${pie})
      string(APPEND text ", unreferenced sections dropped")
      set_target_properties(slice_append_options PROPERTIES INTERFACE_POSITION_INDEPENDENT_CODE ON)
    endif()
  endif()
  # Full RELRO, which every ELF linker has: with -z now every symbol is
  # bound at start, so the GOT can be read-only with the relocated data.
  string(COMPARE EQUAL "${CMAKE_EXECUTABLE_FORMAT}" ELF full_relro)
  if(full_relro)
    list(APPEND link LINKER:-z,relro,-z,now)
    string(APPEND text ", full RELRO")
  endif()
  message(STATUS "slice_append: ${text}")
  target_link_options(slice_append_options INTERFACE ${link})
  set(slice_append_link_kind ${kind} PARENT_SCOPE)
  set(slice_append_link_full_relro ${full_relro} PARENT_SCOPE)

  # The source and build folders are written as "." in debug information,
  # and so in the build ID: two folders build one binary. The hardening of
  # Debian's dpkg-buildflags: a canary in each function with an array or an
  # address-taken local, and probes so that no frame jumps the guard page.
  set(CMAKE_REQUIRED_LINK_OPTIONS ${link})
  check_cxx_compiler_flag(-ffile-prefix-map=a=b SLICE_APPEND_HAVE_FILE_PREFIX_MAP)
  if(SLICE_APPEND_HAVE_FILE_PREFIX_MAP)
    target_compile_options(slice_append_options INTERFACE
      -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  endif()
  set(hardening "")
  foreach(flag IN ITEMS -fstack-protector-strong -fstack-clash-protection)
    string(MAKE_C_IDENTIFIER "SLICE_APPEND_HAVE${flag}" have)
    check_cxx_compiler_flag(${flag} ${have})
    if(${have})
      list(APPEND hardening ${flag})
    endif()
  endforeach()
  target_compile_options(slice_append_options INTERFACE ${hardening})
  target_link_options(slice_append_options INTERFACE ${hardening})
  # glibc's checked string and memory calls, which need optimisation, so not
  # in Debug. Where CMAKE_CXX_FLAGS or the compiler (Ubuntu's gcc) define
  # _FORTIFY_SOURCE already, a second definition warns: the check fails.
  string(APPEND CMAKE_REQUIRED_FLAGS " -O2 -Werror")
  check_cxx_compiler_flag(-D_FORTIFY_SOURCE=2 SLICE_APPEND_HAVE_FORTIFY)
  if(SLICE_APPEND_HAVE_FORTIFY)
    target_compile_definitions(slice_append_options INTERFACE
      $<$<CONFIG:Release,MinSizeRel,RelWithDebInfo>:_FORTIFY_SOURCE=2>)
    list(APPEND hardening "_FORTIFY_SOURCE=2 with optimisation")
  endif()
  list(JOIN hardening ", " hardening)
  message(STATUS "slice_append: hardening: ${hardening}")
endfunction()
_slice_append_options()
