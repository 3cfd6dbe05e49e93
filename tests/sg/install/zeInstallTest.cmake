# Installs every component into a folder of the build tree, then builds and runs programs outside
# the tree against the installed copy only: the consumer in consumer/ (with the shared and the
# static library, and through pkg-config), and the examples twice, through the CMake package and
# through the pkg-config files. Arguments (-D): BUILD_DIR, WORK_DIR, CONSUMER_DIR, EXAMPLES_DIR,
# MODEL, CXX, GENERATOR, BUILD_TYPE.

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output
    WORKING_DIRECTORY ${WORK_DIR})
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  message(STATUS "${what}: ok")
endfunction()

function(build name source_dir)
  run("configure ${name}" ${CMAKE_COMMAND} -S ${source_dir} -B ${WORK_DIR}/${name} -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_PREFIX_PATH=${prefix}
      -DEXAMPLES_DIR=${EXAMPLES_DIR})
  run("build ${name}" ${CMAKE_COMMAND} --build ${WORK_DIR}/${name})
endfunction()

function(expect_file path)
  if(NOT EXISTS ${WORK_DIR}/${path})
    message(FATAL_ERROR "${path} was not written")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
build(consumer ${CONSUMER_DIR})
build(examples ${EXAMPLES_DIR})

foreach(program consumer_shared consumer_static consumer_pkgconfig)
  run("run ${program}" ${WORK_DIR}/consumer/${program})
endforeach()
foreach(built examples/ consumer/pkgconfig_)
  file(REMOVE ${WORK_DIR}/box.png ${WORK_DIR}/turn_2.png ${WORK_DIR}/model.zeb ${WORK_DIR}/model.png)
  run("run ${built}draw_box" ${WORK_DIR}/${built}draw_box)
  expect_file(box.png)
  run("run ${built}animate_transform" ${WORK_DIR}/${built}animate_transform)
  expect_file(turn_2.png)
  run("run ${built}import_model" ${WORK_DIR}/${built}import_model ${MODEL} model.zeb)
  run("run ${built}draw_scene_file" ${WORK_DIR}/${built}draw_scene_file model.zeb model.png)
  expect_file(model.png)
endforeach()
run("run the installed zesg" ${prefix}/bin/zesg info model.zeb)
