# slice_append_warnings: the warnings every target of the project builds
# with, the host's test suite included.
include_guard(GLOBAL)
add_library(slice_append_warnings INTERFACE)
if(MSVC)
  target_compile_options(slice_append_warnings INTERFACE /W4)
else()
  target_compile_options(slice_append_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wconversion -Wshadow)
endif()
