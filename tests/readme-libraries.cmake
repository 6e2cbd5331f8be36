# The standard libraries and compilers the README's check runs on, besides
# the build's own: each g++-N (libstdc++ N) and each clang++-N with a libc++
# it can build and run a program with (Debian's libc++-dev, or libc++ N as
# .ci/unpack-libcxx leaves it in SLICE_APPEND_LIBCXX_UNPACKED/N), one per
# library and major version. Sets readme_libraries and readme_compilers,
# lists of names whose readme_<name>_label, _cxx, _flags (to compile) and
# _std say what it is ("libc++ 13", "Clang 13") and how to build with it; a
# library's _link says how to link, its _cxx98 whether it builds C++98. The answers are kept in the build
# folder while the compilers, their files and the flags stay the same.
option(SLICE_APPEND_EVERY_LIBRARY
  "Check the README on every standard library found, not only the build's" ON)
set(SLICE_APPEND_LIBCXX_UNPACKED ${PROJECT_SOURCE_DIR}/libcxx CACHE PATH
  "Where .ci/unpack-libcxx put libc++ N, in N/")

# The flags of the build that select a library or a target; never its
# warnings or its linker's flags.
separate_arguments(own_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
list(FILTER own_flags INCLUDE REGEX "^(-stdlib=|--target=|--sysroot=|-m[a-z0-9]|-nostdinc\\+\\+$)")
if(SLICE_APPEND_LIBCXX)
  list(APPEND own_flags -stdlib=libc++)
endif()

set(candidates "")
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC) # GCC's flags
  set(candidates own)
endif()
set(candidate_own_cxx ${CMAKE_CXX_COMPILER})
set(candidate_own_flags ${own_flags})
if(SLICE_APPEND_EVERY_LIBRARY AND NOT CMAKE_CROSSCOMPILING AND candidates)
  set(found "")
  string(REPLACE ":" ";" path "$ENV{PATH}")
  foreach(dir IN LISTS path)
    file(GLOB programs ${dir}/g++-[0-9]* ${dir}/clang++-[0-9]*)
    list(APPEND found ${programs})
  endforeach()
  foreach(program IN LISTS found)
    get_filename_component(name ${program} NAME)
    if(NOT name MATCHES "^(g|clang)\\+\\+-([0-9]+)$" OR DEFINED candidate_${name}_cxx)
      continue()
    endif()
    set(major ${CMAKE_MATCH_2})
    set(variants ${name})
    set(candidate_${name}_flags "")
    if(CMAKE_MATCH_1 STREQUAL "clang") # its libstdc++, a libc++ found, libc++ N unpacked
      list(APPEND variants ${name}-libcxx ${name}-unpacked)
      set(candidate_${name}-libcxx_flags -stdlib=libc++)
      set(dir ${SLICE_APPEND_LIBCXX_UNPACKED}/${major})
      set(candidate_${name}-unpacked_flags -nostdinc++ -isystem ${dir}/include/c++/v1)
      set(candidate_${name}-unpacked_link -stdlib=libc++ -L${dir}/lib)
      if(NOT EXISTS ${dir}/include/c++/v1)
        list(REMOVE_ITEM variants ${name}-unpacked)
      endif()
    endif()
    foreach(variant IN LISTS variants)
      set(candidate_${variant}_cxx ${program})
    endforeach()
    list(APPEND candidates ${variants})
  endforeach()
endif()

file(TIMESTAMP ${CMAKE_CURRENT_LIST_FILE} key) # and this file, as it asks
foreach(candidate IN LISTS candidates)
  file(TIMESTAMP ${candidate_${candidate}_cxx} time)
  string(APPEND key "${candidate_${candidate}_cxx} ${time} ${candidate_${candidate}_flags};")
endforeach()
# and the headers a probe reads: a library installed since (Debian's libc++-N-dev
# changes no compiler) is probed for.
file(GLOB headers ${SLICE_APPEND_LIBCXX_UNPACKED}/*/lib/libc++.a /usr/include/c++/*/string
  /usr/lib/llvm-*/include/c++/v1/string /usr/include/c++/v1/string)
foreach(header IN LISTS headers)
  file(TIMESTAMP ${header} time)
  string(APPEND key "${header} ${time};")
endforeach()
string(SHA1 key "${key}")
set(answers ${rules_dir}/libraries-${key}.cmake)
if(EXISTS ${answers})
  include(${answers})
  return()
endif()
file(REMOVE_RECURSE ${rules_dir}/probe)
file(WRITE ${rules_dir}/probe/names.cpp [[#include <string>
slice_append_probe _LIBCPP_VERSION _GLIBCXX_RELEASE __clang_major__ __GNUC__
]])
file(WRITE ${rules_dir}/probe/runs.cpp [[#include <string>
int main() { return std::string("ab").append(std::string("abcdef"), 2, 3) != "abcde"; }
]])

# What each candidate is, with the newest standard it has: a preprocessed
# probe names its library and compiler.
set(libraries "")
set(skipped "")
foreach(candidate IN LISTS candidates)
  set(cxx ${candidate_${candidate}_cxx})
  set(flags ${candidate_${candidate}_flags})
  get_filename_component(name ${cxx} NAME)
  string(JOIN " " name ${name} ${flags})
  foreach(try IN ITEMS -std=c++23 -std=c++2b -std=c++20 -std=c++2a -std=c++17 "")
    set(std ${try})
    execute_process(COMMAND ${cxx} ${flags} ${std} -E -P ${rules_dir}/probe/names.cpp
      RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(status EQUAL 0)
      break()
    endif()
  endforeach()
  # Only a probe that ran is read, and only one that names one library.
  string(REGEX MATCH "slice_append_probe ([0-9_A-Z]+) ([0-9_A-Z]+) ([0-9_a-z]+) ([0-9_A-Z]+)"
    found "${out}")
  set(libcxx "${CMAKE_MATCH_1}")
  set(glibcxx "${CMAKE_MATCH_2}")
  set(clang "${CMAKE_MATCH_3}")
  set(gnuc "${CMAKE_MATCH_4}")
  if(NOT status EQUAL 0)
    string(REGEX MATCH "[^\n]*error[^\n]*" first "${err}")
    if(NOT first)
      set(first "${status}") # did not run: why, or its exit status
    endif()
    list(APPEND skipped "${name} (its probe failed: ${first})")
    continue()
  elseif(NOT found OR NOT libcxx MATCHES "^[0-9]+$" AND NOT glibcxx MATCHES "^[0-9]+$")
    list(APPEND skipped "${name} (it names no libstdc++ or libc++ version)")
    continue()
  endif()
  set(library "libstdc++ ${glibcxx}")
  set(compiler "GCC ${gnuc}")
  if(clang MATCHES "^[0-9]+$")
    set(compiler "Clang ${clang}")
  endif()
  if(libcxx MATCHES "^[0-9]+$") # 14000 for libc++ 14, 160000 for 16 on
    set(divisor 10000)
    if(libcxx LESS 100000)
      set(divisor 1000)
    endif()
    math(EXPR version "${libcxx} / ${divisor}")
    set(library "libc++ ${version}")
  endif()
  string(MAKE_C_IDENTIFIER "${library}" lib)
  string(MAKE_C_IDENTIFIER "${compiler}" comp)
  # One compiler of each version for the claims; for a library, the
  # compiler of its own version if one has it, else the first.
  if(NOT comp IN_LIST readme_compilers)
    list(APPEND readme_compilers ${comp})
    set(comp_${comp} "${compiler}|${cxx}|${flags}|${std}")
  endif()
  string(REGEX MATCH "[0-9]+$" lib_major "${library}")
  string(REGEX MATCH "[0-9]+$" comp_major "${compiler}")
  set(exact 0)
  if(candidate STREQUAL "own" OR lib_major EQUAL comp_major)
    set(exact 1)
  endif()
  if(NOT lib IN_LIST libraries)
    list(APPEND libraries ${lib})
  elseif(lib_${lib}_exact OR NOT exact)
    continue()
  endif()
  set(lib_${lib} "${library}|${cxx}|${flags}|${std}")
  set(lib_${lib}_link ${candidate_${candidate}_link})
  set(lib_${lib}_exact ${exact})
  set(lib_${lib}_own 0)
  if(candidate STREQUAL "own")
    set(lib_${lib}_own 1)
  elseif(exact)
    set(comp_${comp} "${compiler}|${cxx}|${flags}|${std}")
  endif()
endforeach()

# A library counts if a program built with it runs; C++98 if it builds.
set(text "set(readme_libraries)\nset(readme_compilers)\n")
set(listed "")
foreach(lib IN LISTS libraries)
  string(REPLACE "|" ";" fields "${lib_${lib}}")
  list(POP_FRONT fields label cxx)
  list(POP_BACK fields std)
  list(REMOVE_ITEM fields "")
  set(status 0)
  set(cxx98 ON)
  if(NOT lib_${lib}_own)
    execute_process(COMMAND ${cxx} ${fields} ${std} -O0 -w ${rules_dir}/probe/runs.cpp
      ${lib_${lib}_link} -o ${rules_dir}/probe/${lib} RESULT_VARIABLE status ERROR_VARIABLE out OUTPUT_QUIET
      TIMEOUT 120)
    if(status EQUAL 0)
      execute_process(COMMAND ${rules_dir}/probe/${lib} RESULT_VARIABLE status TIMEOUT 60)
      set(out "the program it built failed (${status})")
    endif()
    execute_process(COMMAND ${cxx} ${fields} -std=c++98 -fsyntax-only -w
      ${rules_dir}/probe/runs.cpp RESULT_VARIABLE no98 OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
    if(no98)
      set(cxx98 OFF)
    endif()
  endif()
  get_filename_component(name ${cxx} NAME)
  if(status EQUAL 0)
    string(APPEND text "list(APPEND readme_libraries ${lib})\n"
      "set(readme_${lib}_label [==[${label}]==])\nset(readme_${lib}_cxx [==[${cxx}]==])\n"
      "set(readme_${lib}_flags [==[${fields}]==])\nset(readme_${lib}_std [==[${std}]==])\n"
      "set(readme_${lib}_link [==[${lib_${lib}_link}]==])\n"
      "set(readme_${lib}_cxx98 ${cxx98})\n")
    list(APPEND listed "${label} (${name})")
    if(NOT cxx98)
      list(APPEND skipped "${label} as C++98 (${name} cannot build C++98 with it)")
    endif()
  else()
    string(REGEX MATCH "[^\n]*error[^\n]*" error "${out}")
    if(error) # the compiler's first error, else why the program failed
      set(out "${error}")
    endif()
    list(APPEND skipped "${label} (${name}: ${out})")
  endif()
endforeach()
foreach(comp IN LISTS readme_compilers)
  string(REPLACE "|" ";" fields "${comp_${comp}}")
  list(POP_FRONT fields label cxx)
  list(POP_BACK fields std)
  list(REMOVE_ITEM fields "")
  string(APPEND text "list(APPEND readme_compilers ${comp})\n"
    "set(readme_${comp}_label [==[${label}]==])\nset(readme_${comp}_cxx [==[${cxx}]==])\n"
    "set(readme_${comp}_flags [==[${fields}]==])\nset(readme_${comp}_std [==[${std}]==])\n")
endforeach()
list(SORT listed COMPARE NATURAL)
list(JOIN listed ", " listed)
list(JOIN skipped "; " skipped)
string(APPEND text "set(readme_found [==[${listed}]==])\nset(readme_skipped [==[${skipped}]==])\n")
file(GLOB old ${rules_dir}/libraries-*.cmake)
file(REMOVE ${old} ${answers})
file(WRITE ${answers} "${text}")
include(${answers})
