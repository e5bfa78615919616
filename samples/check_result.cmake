# Computes the sample in full and compares the result table's bytes with the
# digest of the reference result.
#   cmake -DRUN_SAMPLE=<runner> -DSAMPLES=<dir> -DOUT=<dir> -DEXPECTED=<sha256> -P check_result.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${RUN_SAMPLE} ${SAMPLES} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sample run failed (${rc})")
endif()
file(SHA256 ${OUT}/harbour.kka digest)
if(NOT digest STREQUAL EXPECTED)
  message(FATAL_ERROR "harbour.kka differs from the reference result: ${digest}")
endif()
