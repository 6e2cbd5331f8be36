# slice_append_options, which every program of the project links: warnings,
# libc++ if asked, build paths kept out of the binary, and Debian's hardening
# where the compiler has it. The link is the toolchain's own, with full RELRO
# on ELF; MinGW's runtime goes in statically, so the .exe needs only system DLLs.
include(CheckCXXCompilerFlag)
add_library(slice_append_options INTERFACE)
if(MSVC)
  target_compile_options(slice_append_options INTERFACE /W4)
  return()
endif()
target_compile_options(slice_append_options INTERFACE
  -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
if(SLICE_APPEND_LIBCXX)
  target_compile_options(slice_append_options INTERFACE -stdlib=libc++)
  target_link_options(slice_append_options INTERFACE -stdlib=libc++)
endif()
if(MINGW)
  target_link_options(slice_append_options INTERFACE -static)
elseif(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  target_link_options(slice_append_options INTERFACE LINKER:-z,relro,-z,now)
endif()
# "." for the source and build folders, so two folders build one binary; a canary
# where a frame has an array, and probes so that no frame jumps the guard page.
foreach(flag IN ITEMS -ffile-prefix-map=a=b -fstack-protector-strong -fstack-clash-protection)
  string(MAKE_C_IDENTIFIER "SLICE_APPEND_HAVE${flag}" have)
  check_cxx_compiler_flag(${flag} ${have})
  if(${have} AND flag MATCHES "prefix-map")
    target_compile_options(slice_append_options INTERFACE
      -ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=.)
  elseif(${have})
    target_compile_options(slice_append_options INTERFACE ${flag})
    target_link_options(slice_append_options INTERFACE ${flag})
  endif()
endforeach()
# glibc's checked calls need optimisation, so not in Debug; where the flags or the
# compiler (Ubuntu's) define _FORTIFY_SOURCE already, a second one warns: no.
set(CMAKE_REQUIRED_FLAGS "-O2 -Werror")
check_cxx_compiler_flag(-D_FORTIFY_SOURCE=2 SLICE_APPEND_HAVE_FORTIFY)
unset(CMAKE_REQUIRED_FLAGS)
if(SLICE_APPEND_HAVE_FORTIFY)
  target_compile_definitions(slice_append_options INTERFACE
    $<$<CONFIG:Release,MinSizeRel,RelWithDebInfo>:_FORTIFY_SOURCE=2>)
endif()
