# Prints the names of CMakePresets.json's workflow presets on one line, the
# jobs .ci/run runs besides its own: cmake -P .ci/workflows.cmake
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json presets)
string(JSON count LENGTH "${presets}" workflowPresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last}) # with no preset, an error: no index 0
  string(JSON name GET "${presets}" workflowPresets ${i} name)
  list(APPEND names ${name})
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${names})
