# Configures the source tree as on a machine without GoogleTest and Google Benchmark (what
# ./play needs): the game is there, no test and no benchmark is.
# cmake -DSOURCE=DIR -DBINARY=DIR -P GameWithoutTestFrameworks.cmake
file(REMOVE_RECURSE ${BINARY})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_BUILD_TYPE=Release
          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring without the test frameworks failed:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target help OUTPUT_VARIABLE targets)
if(NOT targets MATCHES "\\.\\.\\. pelvano\n")
  message(FATAL_ERROR "no pelvano target without the test frameworks:\n${targets}")
endif()
if(targets MATCHES "tests_|pelvano_bench")
  message(FATAL_ERROR "test or benchmark targets without their frameworks:\n${targets}")
endif()
file(REMOVE_RECURSE ${BINARY})
