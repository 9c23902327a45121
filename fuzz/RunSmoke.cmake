# Runs a fuzz target over a fresh working corpus and its seeds for a fixed
# number of inputs, with a fixed seed of its random choices.
#   cmake -DFUZZER=... -DRUNS=... -DWORK=... -DSEEDS="dir;dir" -P RunSmoke.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -timeout=20 -artifact_prefix=${WORK}/ ${WORK} ${SEEDS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input that fails is in ${WORK}")
endif()
