# Helpers shared by every folder.
#
# zelmora_library(NAME DIRS dir... LIBS lib...)
#   A static library from every .cpp below the given folders (relative to the
#   calling CMakeLists). Headers are included by their path below src/ ("framework/core/x.h").
#
# zelmora_gtest(NAME DIRS dir... [EXCLUDE_DIRS dir...] [FILES file...] LIBS lib...)
#   A GoogleTest binary from every *.cpp below the given folders (leaving out
#   those below EXCLUDE_DIRS) and the given FILES, registered with CTest test
#   by test. A binary whose sources define main() uses theirs.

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
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ZELMORA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  # Listing the tests of a sanitizer build of a window test takes seconds on a
  # busy machine; the default limit of 5 s fails the whole run there.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
