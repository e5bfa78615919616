# brel_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable registered as one CTest test. Each test gets its own
# scratch work directory (BREL_HOME) and runs without a display. Its data files
# (tests/data beside its sources) are found through BREL_TEST_DATA, or without
# it from the folder it was built from (testsupport/test_data.h).
function(brel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE BREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set(home ${CMAKE_BINARY_DIR}/test-home/${name})
  file(MAKE_DIRECTORY ${home})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "BREL_HOME=${home};QT_QPA_PLATFORM=offscreen;BREL_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/tests/data;${T_ENV}"
    TIMEOUT 900)
endfunction()
