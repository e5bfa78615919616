# brel_add_test(<name> SOURCES <files...> LIBS <targets...> [SHARDS <n>])
# One GoogleTest executable registered as one CTest test, or as <n> tests that
# each run a share of its cases side by side (<name>, <name>_1 ... <name>_n-1).
# Each test gets its own scratch work directory (BREL_HOME) and runs without a
# display. Its data files (tests/data beside its sources) are found through
# BREL_TEST_DATA, or without it from the folder it was built from
# (testsupport/test_data.h).
function(brel_add_test name)
  cmake_parse_arguments(T "" "SHARDS" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE BREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    set(share "")
    if(T_SHARDS GREATER 1)
      set(share "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
      if(shard GREATER 0)
        set(test ${name}_${shard})
      endif()
    endif()
    add_test(NAME ${test} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set(home ${CMAKE_BINARY_DIR}/test-home/${test})
    file(MAKE_DIRECTORY ${home})
    set_tests_properties(${test} PROPERTIES
      ENVIRONMENT "BREL_HOME=${home};QT_QPA_PLATFORM=offscreen;BREL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;${share};${T_ENV}"
      TIMEOUT 900)
  endforeach()
endfunction()
