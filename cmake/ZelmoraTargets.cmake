# Helpers shared by every folder.
#
# zelmora_library(NAME DIRS dir... [EXCLUDE_DIRS dir...] LIBS lib...)
#   A static library from every .cpp below the given folders (relative to the
#   calling CMakeLists), leaving out those below EXCLUDE_DIRS (a subfolder that
#   is a library of its own). Headers are included by their path below src/ ("framework/core/x.h");
#   what other libraries may include of them, zelmora_public_headers says.
#   It compiles against its own headers and the public headers of the
#   libraries it links, nothing else of src/ (zelmora_header_folders).
#   With ZELMORA_HEADER_CHECK on, each of its headers is also compiled on its
#   own (zelmora_header_check below); with ZELMORA_SOURCE_CHECK on, its own
#   files are compiled one by one, outside any unity batch.
#
# zelmora_gtest(NAME DIRS dir... [EXCLUDE_DIRS dir...] [FILES file...] [NO_TEST] [SHUFFLED]
#               [BATCH_SIZE n] LIBS lib...)
#   A GoogleTest binary from every *.cpp below the given folders (leaving out
#   those below EXCLUDE_DIRS) and the given FILES, registered with CTest as one
#   test that runs all of its tests (unless NO_TEST: the caller registers it),
#   with SHUFFLED in an order shuffled by a seed that changes from run to run
#   and that the log shows ("Randomizing tests' orders with a seed of N";
#   --gtest_random_seed=N repeats it). Each test runs in an application
#   context of its own (tests/support/fresh_run.h). A binary whose sources
#   define main() uses theirs, which calls RunEachTestInAFreshRun or gives
#   its tests such a context another way (the window tests' main). Its
#   sources include tests/support/test_printers.h first. BATCH_SIZE: files
#   per unity batch (CMake's 8 unless given).
#
# zelmora_window_test(NAME FILE file [SUPPRESSIONS object-library] LIBS lib...)
#   A window test binary: one test file with the shared window-test main and
#   helpers (compiled once, in zelmora_window_test_main) and the leak
#   suppressions (zelmora_lsan_suppressions unless another is named).
#
# zelmora_window_tests(NAME FILES file... [SUPPRESSIONS object-library]
#                      [BATCH_SIZE n] LIBS lib...)
#   One window test binary from several test files, as zelmora_window_test,
#   compiled in batches of a few files each (BATCH_SIZE, 6 unless given).
#   CTest runs it whole, once, in one process, its tests in a shuffled order
#   (as zelmora_gtest SHUFFLED): no test may depend on what another left
#   behind or on the order they run in (the main puts the process state back
#   before each test, tests/shell/windows/process_state.h).
#
# zelmora_desktop_locale_runs(NAME [FILTER pattern])
#   The test binary NAME registered once more per desktop locale (LC_ALL and
#   LANG C.UTF-8, pl_PL.UTF-8, en_US.UTF-8), whatever the run's own, for
#   tests of what must look the same on every desktop; FILTER limits the runs
#   to those tests.

# zelmora_drop_excluded(LIST_VARIABLE dir...)
#   Drops from the list the files below the given folders (relative to the
#   current source folder): a subfolder that is a library of its own.
function(zelmora_drop_excluded variable)
  set(kept)
  foreach(file IN LISTS ${variable})
    cmake_path(SET normal NORMALIZE "${file}")
    set(inside FALSE)
    foreach(dir IN LISTS ARGN)
      cmake_path(SET excluded NORMALIZE "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
      string(FIND "${normal}" "${excluded}" at)
      if(at EQUAL 0)
        set(inside TRUE)
      endif()
    endforeach()
    if(NOT inside)
      list(APPEND kept "${file}")
    endif()
  endforeach()
  set(${variable} ${kept} PARENT_SCOPE)
endfunction()

# zelmora_declare_library(NAME [FOLDER folder [EXCLUDE_DIRS dir...]] LIBS lib...)
#   Notes a library for the boundary check: its folder and excluded
#   subfolders (relative to the calling CMakeLists) and the libraries it
#   links. zelmora_library calls it; a library made another way calls it
#   itself, without a FOLDER for one that only links others.
function(zelmora_declare_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "EXCLUDE_DIRS;LIBS" ${ARGN})
  set(links)
  foreach(lib IN LISTS ARG_LIBS)
    if(lib MATCHES "^zelmora_")
      list(APPEND links "${lib}")
    endif()
  endforeach()
  set(folder_from_root)
  set(include_folder)
  set(excluded)
  if(ARG_FOLDER)
    cmake_path(ABSOLUTE_PATH ARG_FOLDER BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
               OUTPUT_VARIABLE folder)
    file(RELATIVE_PATH folder_from_root "${PROJECT_SOURCE_DIR}" "${folder}")
    string(REGEX REPLACE "/$" "" folder_from_root "${folder_from_root}")
    # Headers as they are included: below src/ for the program's libraries,
    # below the root for the others.
    if(folder_from_root MATCHES "^src/")
      file(RELATIVE_PATH include_folder "${PROJECT_SOURCE_DIR}/src" "${folder}")
      string(REGEX REPLACE "/$" "" include_folder "${include_folder}")
    else()
      set(include_folder "${folder_from_root}")
    endif()
    foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
      list(APPEND excluded "${folder_from_root}/${dir}")
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY ZELMORA_DECLARED_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ZELMORA_LIBRARY_FOLDER_${name} "${folder_from_root}")
  set_property(GLOBAL PROPERTY ZELMORA_LIBRARY_INCLUDE_FOLDER_${name} "${include_folder}")
  set_property(GLOBAL PROPERTY ZELMORA_LIBRARY_EXCLUDED_${name} "${excluded}")
  set_property(GLOBAL PROPERTY ZELMORA_LIBRARY_LINKS_${name} "${links}")
endfunction()

# zelmora_link_header(HEADER LINK)
#   A symbolic link LINK to HEADER, with the folders it is in.
function(zelmora_link_header header link)
  cmake_path(GET link PARENT_PATH parent)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${header}" "${link}" SYMBOLIC)
endfunction()

# zelmora_header_folders(NAME)
#   The include folders of a declared library, in the build tree: one of its
#   own (every header below its folder, for its files and its own tests) and
#   one of its public headers (zelmora_public_headers fills it), each a tree
#   of links to the headers under the paths they are included by. The library
#   compiles against its own folder; whoever links it, against its public
#   one. So a library compiles against its own headers and the public headers
#   of what it links alone: an include of another library's own header, or of
#   a header of a library it does not link, does not compile, however it is
#   spelled. The folders are made anew at every configure, so a header that
#   went or stopped being public is gone from them.
function(zelmora_header_folders name)
  get_property(folder GLOBAL PROPERTY ZELMORA_LIBRARY_FOLDER_${name})
  get_property(include_folder GLOBAL PROPERTY ZELMORA_LIBRARY_INCLUDE_FOLDER_${name})
  get_property(excluded GLOBAL PROPERTY ZELMORA_LIBRARY_EXCLUDED_${name})
  set(root "${PROJECT_BINARY_DIR}/library_headers/${name}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/own" "${root}/public")
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.h")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH below "${PROJECT_SOURCE_DIR}" "${header}")
    set(inside TRUE)
    foreach(dir IN LISTS excluded)
      string(FIND "${below}" "${dir}/" at)
      if(at EQUAL 0)
        set(inside FALSE)
      endif()
    endforeach()
    if(inside)
      file(RELATIVE_PATH spelled "${PROJECT_SOURCE_DIR}/${folder}" "${header}")
      zelmora_link_header("${header}" "${root}/own/${include_folder}/${spelled}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ZELMORA_LIBRARY_HEADERS_${name} "${root}")
endfunction()

# zelmora_own_headers(TARGET LIBRARY...)
#   Lets TARGET (a test of those libraries) include every header of each
#   LIBRARY, not only the public ones.
function(zelmora_own_headers target)
  foreach(library IN LISTS ARGN)
    get_property(root GLOBAL PROPERTY ZELMORA_LIBRARY_HEADERS_${library})
    target_include_directories(${target} PRIVATE "${root}/own")
  endforeach()
endfunction()

# zelmora_tests_headers(TARGET BASE path...)
#   Lets TARGET include every header of the libraries whose own tests the
#   given sources and include folders are (below tests/<folder>/, the folder
#   below src/ mirrored; the library whose folder holds it most closely), as
#   scripts/check_library_boundaries.py allows them to. Relative paths are
#   below BASE.
function(zelmora_tests_headers target base)
  get_property(names GLOBAL PROPERTY ZELMORA_DECLARED_LIBRARIES)
  set(tested)
  foreach(source IN LISTS ARGN)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${base}" NORMALIZE)
    file(RELATIVE_PATH below "${PROJECT_SOURCE_DIR}/tests" "${source}")
    string(APPEND below "/")
    set(best)
    set(best_length 0)
    foreach(name IN LISTS names)
      get_property(folder GLOBAL PROPERTY ZELMORA_LIBRARY_FOLDER_${name})
      if(NOT folder)
        continue()
      endif()
      string(REGEX REPLACE "^src/" "" mirrored "${folder}")
      string(FIND "${below}" "${mirrored}/" at)
      string(LENGTH "${mirrored}" length)
      if(at EQUAL 0 AND length GREATER best_length)
        set(best ${name})
        set(best_length ${length})
      endif()
    endforeach()
    if(best)
      list(APPEND tested ${best})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES tested)
  zelmora_own_headers(${target} ${tested})
endfunction()

# zelmora_tests_own_headers(FOLDER)
#   zelmora_tests_headers for every target made below FOLDER, from its
#   sources and include folders as they stand: call it once every test
#   target is made.
function(zelmora_tests_own_headers folder)
  get_property(targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(base ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dirs ${target} INCLUDE_DIRECTORIES)
    if(NOT dirs)
      set(dirs)
    endif()
    zelmora_tests_headers(${target} "${base}" ${sources} ${dirs})
  endforeach()
  get_property(subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    zelmora_tests_own_headers("${subfolder}")
  endforeach()
endfunction()

# zelmora_public_headers(LIBRARY header...)
#   The library's public headers (relative to the calling CMakeLists): what
#   other libraries, the program and other folders' tests may include. Every
#   other header of it is its own, for its files and its own tests; the
#   benchmarks and fuzz targets may include those too. The headers a public
#   header includes are public too: whoever includes it compiles them.
#   Checked by the test library_boundaries
#   (scripts/check_library_boundaries.py), and by the compiler: only these
#   are in the library's public include folder (zelmora_header_folders).
function(zelmora_public_headers name)
  get_property(folder GLOBAL PROPERTY ZELMORA_LIBRARY_FOLDER_${name})
  get_property(include_folder GLOBAL PROPERTY ZELMORA_LIBRARY_INCLUDE_FOLDER_${name})
  get_property(root GLOBAL PROPERTY ZELMORA_LIBRARY_HEADERS_${name})
  foreach(header IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY ZELMORA_LIBRARY_PUBLIC_${name} "${include_folder}/${header}")
    zelmora_link_header("${PROJECT_SOURCE_DIR}/${folder}/${header}"
                        "${root}/public/${include_folder}/${header}")
  endforeach()
endfunction()

# zelmora_library_boundaries(FILE)
#   Writes the declared libraries to FILE for
#   scripts/check_library_boundaries.py: the root on the first line, then a
#   line per library, "name|folder|excluded|public headers|links" (lists
#   joined by commas). Call it once every library is declared.
function(zelmora_library_boundaries file)
  get_property(names GLOBAL PROPERTY ZELMORA_DECLARED_LIBRARIES)
  list(SORT names)
  set(content "${PROJECT_SOURCE_DIR}\n")
  foreach(name IN LISTS names)
    string(APPEND content "${name}")
    foreach(part FOLDER EXCLUDED PUBLIC LINKS)
      get_property(value GLOBAL PROPERTY ZELMORA_LIBRARY_${part}_${name})
      string(REPLACE ";" "," value "${value}")
      string(APPEND content "|${value}")
    endforeach()
    string(APPEND content "\n")
  endforeach()
  # Written only when it changes.
  file(CONFIGURE OUTPUT "${file}" CONTENT "${content}" @ONLY)
endfunction()

function(zelmora_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE_DIRS;LIBS" ${ARGN})
  list(GET ARG_DIRS 0 folder)
  zelmora_declare_library(${name} FOLDER "${folder}" EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS}
                          LIBS ${ARG_LIBS})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.c")
    list(APPEND sources ${found})
  endforeach()
  zelmora_drop_excluded(sources ${ARG_EXCLUDE_DIRS})
  add_library(${name} STATIC ${sources})
  zelmora_header_folders(${name})
  get_property(headers GLOBAL PROPERTY ZELMORA_LIBRARY_HEADERS_${name})
  target_include_directories(${name} PRIVATE "${headers}/own" INTERFACE "${headers}/public")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ZELMORA_HEADER_CHECK)
    zelmora_header_check(${name} DIRS ${ARG_DIRS} EXCLUDE_DIRS ${ARG_EXCLUDE_DIRS})
  endif()
  if(ZELMORA_SOURCE_CHECK)
    # Each file compiled on its own, as a plain configure compiles it: a file
    # that uses what only another file of its unity batch includes or defines
    # fails here. The tests and the other configurations keep their batches.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  else()
    # Most of a batch's time goes to parsing the standard library and Qt
    # headers once, so big batches parse them less often: a cold release
    # build on 2 cores took 10 min 30 s at the default 8 files, 6 min 15 s
    # at 16 and, with moc sped up too, 3 min 42 s at 16 and 3 min 21 s at
    # 32 (ZELMORA_LIBRARY_BATCH_SIZE). On 8 cores 16 and 32 come out alike.
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZELMORA_LIBRARY_BATCH_SIZE})
  endif()
endfunction()

# zelmora_qt_widgets(TARGET)
#   Runs moc and uic on the target's files (AUTOMOC, AUTOUIC), moc through a
#   wrapper that passes it only this project's include folders (see
#   cmake/moc_own_includes.sh.in): 30 times sooner.
function(zelmora_qt_widgets target)
  get_target_property(ZELMORA_MOC Qt6::moc IMPORTED_LOCATION)
  set(ZELMORA_SOURCE "${PROJECT_SOURCE_DIR}")
  set(ZELMORA_BINARY "${PROJECT_BINARY_DIR}")
  set(wrapper "${PROJECT_BINARY_DIR}/moc_own_includes.sh")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/moc_own_includes.sh.in" "${wrapper}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOUIC ON AUTOMOC_EXECUTABLE "${wrapper}")
endfunction()

# zelmora_header_check(LIBRARY DIRS dir...)
#   An object library <LIBRARY>_headers with one translation unit per header
#   below the given folders, each including only that header (twice, for its
#   include guard), compiled with the library's own include paths and
#   definitions and never in a unity batch. It fails to build when a header
#   uses what it does not include itself, which a unity build hides whenever
#   an earlier file of the batch happened to include it.
#   With ZELMORA_SOURCE_CHECK on, a header guarded by #pragma once whose own
#   source file (x.cpp beside x.h) includes it before anything else needs no
#   unit: that file, compiled on its own, already compiles the header alone.
function(zelmora_header_check library)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE_DIRS" ${ARGN})
  set(units)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h")
    zelmora_drop_excluded(headers ${ARG_EXCLUDE_DIRS})
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH include "${PROJECT_SOURCE_DIR}/src" "${header}")
      if(ZELMORA_SOURCE_CHECK)
        string(REGEX REPLACE "\\.h$" ".cpp" own_source "${header}")
        set(first_directive)
        set(guard)
        if(EXISTS "${own_source}")
          file(STRINGS "${own_source}" first_directive REGEX "^[ \t]*#" LIMIT_COUNT 1)
          file(STRINGS "${header}" guard REGEX "^#pragma once" LIMIT_COUNT 1)
        endif()
        if(guard AND first_directive STREQUAL "#include \"${include}\"")
          continue()
        endif()
      endif()
      string(MAKE_C_IDENTIFIER "${include}" stem)
      set(unit "${CMAKE_CURRENT_BINARY_DIR}/header_check/${stem}.cpp")
      # Written only when it changes, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT "${unit}" CONTENT "#include \"${include}\"\n#include \"${include}\"\n" @ONLY)
      list(APPEND units "${unit}")
    endforeach()
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(${library}_headers OBJECT ${units})
  # The library's compile settings, its dependencies' included, without
  # linking it: the check then waits for no library to be built.
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${library}_headers APPEND PROPERTY ${property}
                 "$<TARGET_PROPERTY:${library},${property}>")
  endforeach()
  # A header may define inline helpers that no one of these units uses.
  target_compile_options(${library}_headers PRIVATE -Wno-unused-function -Wno-unused-variable)
  set_target_properties(${library}_headers PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF
                        DISABLE_PRECOMPILE_HEADERS ON)
  # Parsed and checked, templates instantiated, but no code generated (and so
  # none instrumented by the sanitizers): cmake/syntax_only.sh. What these
  # units would compile is only the headers' inline code, which the
  # libraries' own files compile anyway.
  foreach(lang CXX C)
    set(launcher sh "${PROJECT_SOURCE_DIR}/cmake/syntax_only.sh" ${CMAKE_${lang}_COMPILER_LAUNCHER})
    set_target_properties(${library}_headers PROPERTIES ${lang}_COMPILER_LAUNCHER "${launcher}")
  endforeach()
endfunction()

function(zelmora_gtest name)
  cmake_parse_arguments(ARG "NO_TEST;SHUFFLED" "BATCH_SIZE" "DIRS;EXCLUDE_DIRS;FILES;LIBS" ${ARGN})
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
  # Each test runs in an application context of its own (tests/support/
  # fresh_run.h), under the shared main unless the binary has its own.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} zelmora_test_paths zelmora_test_printers
                        zelmora_test_main GTest::gtest GTest::gmock)
  # The binary's own source folder, relative to the root: an absolute path
  # here would keep the compiler cache from serving a clone in another folder
  # (support/test_paths.h finds the root when the test runs).
  file(RELATIVE_PATH data_subdir "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(${name} PRIVATE ZELMORA_TEST_DATA_SUBDIR="${data_subdir}")
  # A batch of the sanitizer build spends most of its time generating code,
  # and much of that is the same inline functions and templates (GoogleTest's
  # checks and printers, Qt's containers, the fixtures' helpers) emitted again
  # in every batch that uses them, after parsing the same headers again: the
  # database tests' 31 files took 155 s of CPU in 4 batches of 8 and 109 s in
  # one (1.7 GB). The tests are not the include check (the libraries and
  # headers are), so a binary whose files share no file-local names may take
  # larger batches.
  if(ARG_BATCH_SIZE)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE})
  endif()
  # The binary runs whole, as one CTest test. Starting a process of the
  # sanitizer build costs about a second, far more than most tests take: one
  # process per test made the run several times longer than the tests.
  if(ARG_SHUFFLED AND NOT ARG_NO_TEST)
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  elseif(NOT ARG_NO_TEST)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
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

function(zelmora_window_tests name)
  cmake_parse_arguments(ARG "" "SUPPRESSIONS;BATCH_SIZE;SHARDS" "FILES;LIBS" ${ARGN})
  if(NOT ARG_SUPPRESSIONS)
    set(ARG_SUPPRESSIONS zelmora_lsan_suppressions)
  endif()
  if(NOT ARG_BATCH_SIZE)
    set(ARG_BATCH_SIZE 6)
  endif()
  # Whole, in one process: starting a process of the sanitizer build and its
  # Qt application costs about a second or more, which a run per test file
  # paid once per file (over a hundred processes for these binaries).
  # The longest of these whole runs stays well below the longest test of
  # the suite (layout_tests), so on CI's two cores the suite ends no later.
  if(ARG_SHARDS)
    set(test_mode NO_TEST)
  else()
    set(test_mode SHUFFLED)
  endif()
  zelmora_gtest(${name} FILES ${ARG_FILES} ${test_mode}
    LIBS zelmora_window_test_main ${ARG_SUPPRESSIONS} ${ARG_LIBS})
  # A binary whose walks over every window take most of CTest's time limit
  # runs as several CTest tests, each a GoogleTest shard of it: every test
  # runs in exactly one shard, and on CI's two cores two shards run at once.
  if(ARG_SHARDS)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
      add_test(NAME ${name}_shard_${shard} COMMAND ${name} --gtest_shuffle)
      set_tests_properties(${name}_shard_${shard} PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
  endif()
  # Compiling a window test is mostly the Qt, GoogleTest and program headers
  # and the templates they instantiate; a batch of files shares that work, and
  # one binary per folder spares a link per file. In a batch each file is an
  # included one, so a fixture holding a file-local type is no sign of a
  # header shared between translation units (-Wsubobject-linkage).
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ARG_BATCH_SIZE})
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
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
