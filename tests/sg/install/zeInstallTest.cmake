# Installs the library into a folder of the build tree, builds the outside project in consumer/
# against the installed copy and runs its programs. Arguments (-D): BUILD_DIR, WORK_DIR,
# CONSUMER_DIR, CXX, GENERATOR, BUILD_TYPE.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: ok")
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component zesg)
run("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix})
run("build the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
foreach(program consumer_shared consumer_static consumer_pkgconfig)
  if(EXISTS ${WORK_DIR}/build/${program})
    run("run ${program}" ${WORK_DIR}/build/${program})
  endif()
endforeach()
