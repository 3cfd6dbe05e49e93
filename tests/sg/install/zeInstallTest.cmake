# Installs every component into a folder of the build tree, then builds and runs programs outside
# the tree against the installed copy only: the consumer in consumer/ (with the shared and the
# static library, and through pkg-config), the examples through the CMake package, and one example
# per pkg-config file with the compiler alone and the flags pkg-config gives, as a Makefile would.
# Arguments (-D): BUILD_DIR, WORK_DIR, CONSUMER_DIR, EXAMPLES_DIR, MODEL, CXX, GENERATOR, BUILD_TYPE.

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
      "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Wpedantic -Werror")
  run("build ${name}" ${CMAKE_COMMAND} --build ${WORK_DIR}/${name})
endfunction()

# Builds examples/NAME.cpp into plain/NAME with the compiler and `pkg-config --cflags --libs PACKAGE`
# (the installed headers are not system headers there, so they too compile without a warning).
function(build_plain name package)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig
      pkg-config --cflags --libs ${package} RESULT_VARIABLE result OUTPUT_VARIABLE flags ERROR_VARIABLE flags
      OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "pkg-config ${package} failed:\n${flags}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  file(MAKE_DIRECTORY ${WORK_DIR}/plain)
  run("compile ${name} with pkg-config ${package}" ${CXX} -Wall -Wextra -Wpedantic -Werror
      ${EXAMPLES_DIR}/${name}.cpp ${flags} -Wl,-rpath,${prefix}/lib -o ${WORK_DIR}/plain/${name})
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
build_plain(draw_box zesg-gl)
build_plain(import_model zesg-import)

foreach(program consumer_shared consumer_static consumer_pkgconfig)
  run("run ${program}" ${WORK_DIR}/consumer/${program})
endforeach()
run("run draw_box" ${WORK_DIR}/examples/draw_box)
expect_file(box.png)
run("run animate_transform" ${WORK_DIR}/examples/animate_transform)
expect_file(turn_2.png)
run("run import_model" ${WORK_DIR}/examples/import_model ${MODEL} model.zeb)
run("run draw_scene_file" ${WORK_DIR}/examples/draw_scene_file model.zeb model.png)
expect_file(model.png)
run("run pick_pixel" ${WORK_DIR}/examples/pick_pixel model.zeb 400 300)
file(REMOVE ${WORK_DIR}/box.png ${WORK_DIR}/model.zeb)
run("run plain/draw_box" ${WORK_DIR}/plain/draw_box)
expect_file(box.png)
run("run plain/import_model" ${WORK_DIR}/plain/import_model ${MODEL} model.zeb)
expect_file(model.zeb)
run("run the installed zesg" ${prefix}/bin/zesg info model.zeb)
