# add_area(NAME DEPENDENCY...)
# Builds every .cpp file of the calling folder into the static library NAME, except a
# program's main.cpp. A folder without sources yet becomes an interface library, so
# dependants link all the same.
function(add_area name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# add_area_tests(AREA DEPENDENCY...)
# Builds every .cpp file of tests/AREA into one GoogleTest program test_AREA and registers
# it with ctest as one test. Tests run headless, with a drives root of their own.
function(add_area_tests area)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${area} ${sources})
  target_link_libraries(test_${area} PRIVATE ${ARGN} test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(test_${area} PRIVATE
    PROJECT_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets"
    TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output/${area}")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-output/${area})
  add_test(NAME ${area} COMMAND test_${area})
  set_tests_properties(${area} PROPERTIES
    ENVIRONMENT "LC_ALL=C.UTF-8;QT_QPA_PLATFORM=offscreen;PELLOQ_DRIVES=${CMAKE_BINARY_DIR}/test-output/${area}/drives"
    TIMEOUT 600)
endfunction()
