# SPDX-FileCopyrightText: 2026 The mokemoke developers
# SPDX-License-Identifier: MIT

# Runs a libFuzzer binary for a bounded time on a scratch copy of its seed
# corpus, so that the inputs it finds never land in the source tree.
#   cmake -DFUZZER=<binary> -DCORPUS=<seed folder> -DWORK=<scratch folder>
#         -DSECONDS=<n> -P runfuzz.cmake
foreach(var FUZZER CORPUS WORK SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "runfuzz.cmake: ${var} is not set")
  endif()
endforeach()

string(RANDOM LENGTH 12 run)
set(scratch "${WORK}/run-${run}")
file(MAKE_DIRECTORY "${scratch}/corpus" "${WORK}/crashes")
file(GLOB seeds "${CORPUS}/*")
file(COPY ${seeds} DESTINATION "${scratch}/corpus")

execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=1024
          -artifact_prefix=${WORK}/crashes/ "${scratch}/corpus"
  RESULT_VARIABLE result)
file(REMOVE_RECURSE "${scratch}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzzer failed (${result}); the input is in ${WORK}/crashes")
endif()
