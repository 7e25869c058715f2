# Helpers shared by every CMakeLists of the project.

function(wotd_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(WOTD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# wotd_library(NAME DIR [PUBLIC deps...] [EXCLUDE files...])
# A static library of every .cpp below DIR (recursively).
function(wotd_library name dir)
  cmake_parse_arguments(ARG "" "" "PUBLIC;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${ex})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC})
  wotd_warnings(${name})
endfunction()

# wotd_loads_drawing(TARGET): a program that loads the drawing module on first use instead of linking
# the drawing files (platform/ui/DrawingModule.h); it exports its symbols, which the module uses.
function(wotd_loads_drawing target)
  target_link_libraries(${target} PRIVATE platform_ui_drawing_loader)
  set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
  add_dependencies(${target} wotd-drawing)
endfunction()

# wotd_test(NAME DIR LIBS...): one GoogleTest executable of every .cpp below tests/DIR.
function(wotd_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} platform_ui_drawing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE WOTD_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
                                                WOTD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                WOTD_ASSET_DIR="${PROJECT_SOURCE_DIR}/assets")
  wotd_warnings(${name})
  set(test_environment "")
  if(WOTD_SANITIZE)
    # print_suppressions=0: the report of matched suppressions would add lines to the stderr tests count.
    set(test_environment ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${test_environment})
endfunction()
