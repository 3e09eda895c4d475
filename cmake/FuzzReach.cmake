# Runs one fuzz target for SECONDS from an emptied CORPUS plus its SEEDS with
# its dictionary DICT, then checks libFuzzer's coverage report: every function
# named in the REACH file (one per line, as the report spells it; # starts a
# comment) must show as covered. A fuzzer that sees only its harness, or whose
# inputs never get past a checksum, fails here.
#
# cmake -DFUZZER=... -DCORPUS=... -DSEEDS=a|b -DDICT=... -DREACH=...
#       -DSECONDS=20 [-DARGS=-flag|-flag] -P FuzzReach.cmake

string(REPLACE "|" ";" seeds "${SEEDS}")
string(REPLACE "|" ";" args "${ARGS}")
list(REMOVE_ITEM seeds "")
list(REMOVE_ITEM args "")

file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -print_final_stats=1 -print_coverage=1
          -dict=${DICT} ${args} ${CORPUS} ${seeds}
  RESULT_VARIABLE result
  ERROR_VARIABLE report
  OUTPUT_QUIET)
set(report_file ${CORPUS}.log)
file(WRITE ${report_file} "${report}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); its report is in ${report_file}:\n${report}")
endif()

# The run's figures: the last status line and the final stats.
string(REGEX MATCHALL "#[0-9]+\t(DONE|INITED)[^\n]*" status "${report}")
string(REGEX MATCHALL "stat::[^\n]*" stats "${report}")
list(JOIN status "\n" status)
list(JOIN stats "\n" stats)
message("${status}\n${stats}")

string(REGEX MATCHALL "\nCOVERED_FUNC: [^\n]*" covered "${report}")
string(REPLACE ";" "," covered "${covered}")
file(STRINGS ${REACH} wanted REGEX "^[^#]")
set(missing "")
foreach(name IN LISTS wanted)
  string(FIND "${covered}" " ${name}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${name}")
  else()
    message("reached: ${name}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "Not reached in ${SECONDS} s (coverage report in ${report_file}):${missing}")
endif()
