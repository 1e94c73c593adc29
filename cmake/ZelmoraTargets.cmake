# Helpers shared by every folder.
#
# zelmora_library(NAME DIRS dir... LIBS lib...)
#   A static library from every .cpp below the given folders (relative to the
#   calling CMakeLists). Headers are included by their path below src/ ("framework/core/x.h").
#
# zelmora_gtest(NAME DIRS dir... [EXCLUDE_DIRS dir...] [FILES file...] LIBS lib...)
#   A GoogleTest binary from every *.cpp below the given folders (leaving out
#   those below EXCLUDE_DIRS) and the given FILES, registered with CTest as one
#   test that runs all of its tests. A binary whose sources define main() uses
#   theirs.
#
# zelmora_window_test(NAME FILE file [SUPPRESSIONS object-library] LIBS lib...)
#   A window test binary: one test file with the shared window-test main and
#   helpers (compiled once, in zelmora_window_test_main) and the leak
#   suppressions (zelmora_lsan_suppressions unless another is named).
#
# zelmora_desktop_locale_runs(NAME [FILTER pattern])
#   The test binary NAME registered once more per desktop locale (LC_ALL and
#   LANG C.UTF-8, pl_PL.UTF-8, en_US.UTF-8), whatever the run's own, for
#   tests of what must look the same on every desktop; FILTER limits the runs
#   to those tests.

function(zelmora_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

function(zelmora_gtest name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE_DIRS;FILES;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
    cmake_path(SET excluded NORMALIZE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    set(kept)
    foreach(source IN LISTS sources)
      cmake_path(SET normal NORMALIZE "${source}")
      string(FIND "${normal}" "${excluded}" at)
      if(NOT at EQUAL 0)
        list(APPEND kept "${source}")
      endif()
    endforeach()
    set(sources ${kept})
  endforeach()
  foreach(file IN LISTS ARG_FILES)
    list(APPEND sources "${CMAKE_CURRENT_SOURCE_DIR}/${file}")
  endforeach()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zelmora_test_paths
                        GTest::gtest GTest::gtest_main GTest::gmock)
  # The binary's own source folder, relative to the root: an absolute path
  # here would keep the compiler cache from serving a clone in another folder
  # (support/test_paths.h finds the root when the test runs).
  file(RELATIVE_PATH data_subdir "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE ZELMORA_TEST_DATA_SUBDIR="${data_subdir}")
  # The binary runs whole, as one CTest test. Starting a process of the
  # sanitizer build costs about a second, far more than most tests take: one
  # process per test made the run several times longer than the tests.
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

function(zelmora_window_test name)
  cmake_parse_arguments(ARG "" "FILE;SUPPRESSIONS" "LIBS" ${ARGN})
  if(NOT ARG_SUPPRESSIONS)
    set(ARG_SUPPRESSIONS zelmora_lsan_suppressions)
  endif()
  zelmora_gtest(${name} FILES ${ARG_FILE}
    LIBS zelmora_window_test_main ${ARG_SUPPRESSIONS} ${ARG_LIBS})
  # One source file: a unity build would gain nothing, and would take its
  # fixtures for a header's (-Wsubobject-linkage).
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()

function(zelmora_desktop_locale_runs name)
  cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
  set(arguments)
  if(ARG_FILTER)
    set(arguments "--gtest_filter=${ARG_FILTER}")
  endif()
  foreach(desktop C.UTF-8 pl_PL.UTF-8 en_US.UTF-8)
    add_test(NAME ${name}_desktop_${desktop} COMMAND ${name} ${arguments})
    set_tests_properties(${name}_desktop_${desktop} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=${desktop};LANG=${desktop}")
  endforeach()
endfunction()
