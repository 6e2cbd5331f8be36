# cmake -DDATA=check-CONFIG.cmake -DOUT=dir -P readme-check.cmake, the test
# Readme.Check: runs the rules against each library (DATA's runs, each a
# command in run_NAME), gathers their records and the claims' (DATA's claims, files),
# and hands them to the first run's program as a report: its failures and
# a summary here, every line in OUT/results.txt for Readme.Results.
include(${DATA})
set(records "")
foreach(run IN LISTS runs)
  set(command ${run_${run}})
  execute_process(COMMAND ${command} RESULT_VARIABLE status OUTPUT_VARIABLE out
    ERROR_VARIABLE err TIMEOUT 60)
  string(APPEND records "${out}")
  if(NOT status EQUAL 0)
    string(REGEX REPLACE "[\t\n]+" " " err "${err}")
    string(APPEND records "error\t${command} stopped (${status}): ${err}\n")
  endif()
endforeach()
foreach(claim IN LISTS claims)
  if(EXISTS ${claim})
    file(READ ${claim} out)
    string(APPEND records "${out}")
  else()
    string(APPEND records "error\tno ${claim}: Readme.Build makes it\n")
  endif()
endforeach()
file(WRITE ${OUT}/records.txt "${records}")
list(GET runs 0 report)
set(report ${run_${report}})
execute_process(COMMAND ${report} --all INPUT_FILE ${OUT}/records.txt
  OUTPUT_FILE ${OUT}/results.txt TIMEOUT 60)
execute_process(COMMAND ${report} --report INPUT_FILE ${OUT}/records.txt TIMEOUT 60)
