# Computes the sample in full and compares the result table's bytes with the
# digest of the reference result.
#   cmake -DRUN_SAMPLE=<runner> -DSAMPLES=<dir> -DOUT=<dir> -DEXPECTED=<sha256>
#         [-DLOADER=<ld.so> -DLEVEL=<glibc-hwcaps level or "baseline">] -P check_result.cmake
# With LOADER, the runner is started through the loader, which takes the
# solver libraries of LEVEL.
file(REMOVE_RECURSE ${OUT})
set(command ${RUN_SAMPLE})
if(LOADER)
  set(command ${LOADER} --glibc-hwcaps-mask ${LEVEL} ${RUN_SAMPLE})
endif()
execute_process(COMMAND ${command} ${SAMPLES} ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the sample run failed (${rc})")
endif()
file(SHA256 ${OUT}/harbour.kka digest)
if(NOT digest STREQUAL EXPECTED)
  message(FATAL_ERROR "harbour.kka differs from the reference result: ${digest}")
endif()
