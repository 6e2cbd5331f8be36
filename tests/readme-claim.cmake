# cmake -DCXX=c++ -DARGS=a|b -DSOURCE=claim.cpp -DOUT=out.txt -DID=id -DCOMPILER="GCC 12"
#   -P readme-claim.cmake
# Builds one warning claim's call with one compiler and writes what it said
# as a record for readme-rules --report: "warns", "no warning", or "does
# not build" with its first error. Any warning counts: the flags are the
# claim's, and those that select the library.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${CXX} ${args} -fsyntax-only ${SOURCE}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out TIMEOUT 120)
set(says "no warning")
if(NOT status EQUAL 0)
  string(REGEX MATCH "error: [^\n]*" error "${out}")
  string(SUBSTRING "does not build (${status}): ${error}" 0 150 says)
elseif(out MATCHES "warning: ")
  set(says warns)
endif()
string(REPLACE "\t" " " says "${says}")
string(REPLACE " " ";" compiler "${COMPILER}")
list(JOIN compiler "\t" compiler)
file(WRITE ${OUT} "claim\t${ID}\t${compiler}\t${says}\n")
