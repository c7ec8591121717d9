# zephrin_library(NAME [FOLDERS folder...] [DEPS lib...] [EXCLUDE file...]
#                 [TESTS_EXCLUDE file...])
# A static library made of every .cpp under its folders (the current folder
# when FOLDERS is not given) except their tests/ and the files named in
# EXCLUDE (relative to the current folder). Each folder's tests/*.cpp, less
# those named in TESTS_EXCLUDE, become <folder>_tests, linking NAME; a test
# program that needs more names it with zephrin_test_links. A folder may lie
# inside another one of the list: its sources are the library's once, and its
# tests are a program of its own.
set_property(GLOBAL PROPERTY ZEPHRIN_TEST_PROGRAMS "")

function(zephrin_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;DEPS;EXCLUDE;TESTS_EXCLUDE" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS .)
  endif()
  set(srcs "")
  foreach(folder IN LISTS ARG_FOLDERS)
    if(folder STREQUAL ".")
      set(dir ${CMAKE_CURRENT_SOURCE_DIR})
      set(label ${name})
    else()
      set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
      cmake_path(GET dir FILENAME label)
    endif()
    # Matched on the paths inside the folder: the checkout may itself lie
    # under a folder named tests.
    file(GLOB_RECURSE found RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "(^|/)tests/")
    list(TRANSFORM found PREPEND ${dir}/)
    list(APPEND srcs ${found})
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    foreach(ex IN LISTS ARG_TESTS_EXCLUDE)
      list(REMOVE_ITEM tests ${dir}/tests/${ex})
    endforeach()
    if(tests)
      zephrin_test_program(${label} SOURCES ${tests} LINKS ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES srcs)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zephrin_test_program(LABEL SOURCES file... LINKS lib...)
# The test program LABEL_tests, made by zephrin_add_tests; its tests carry
# the label LABEL.
function(zephrin_test_program label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ZEPHRIN_TEST_PROGRAMS ${label})
  set_property(GLOBAL PROPERTY ZEPHRIN_TESTS_${label} "${ARG_SOURCES}")
  set_property(GLOBAL APPEND PROPERTY ZEPHRIN_TEST_LINKS_${label} ${ARG_LINKS})
endfunction()

# zephrin_test_links(LABEL lib...): what LABEL_tests links besides its own
# library, such as the hub for tests that need the global objects.
function(zephrin_test_links label)
  set_property(GLOBAL APPEND PROPERTY ZEPHRIN_TEST_LINKS_${label} ${ARGN})
endfunction()

# The program runs, by their suites (a leading * takes a parameterised
# suite's prefix too): tests that start one of the game's
# programs as a child process and wait for it. They get a limit that a loaded
# machine meets, and scripts/test's one-process pass, which reads them from
# program-runs.txt in the build folder, leaves them out.
set(ZEPHRIN_PROGRAM_RUNS
  "*ProgramRunTest.*:*HeadlessRaceTest.*:*PlaythroughTest.*:*MenuRaceSeamsTest.*:*LauncherTest.*")

# zephrin_discover_tests(LABEL FILTER property value...): the tests of
# LABEL_tests that the gtest filter FILTER picks, with the label LABEL and the
# properties given. Tests never wait for a message box to be closed. Their
# temporary folders are the build tree's own, so that two builds tested at
# once on one machine never share one.
function(zephrin_discover_tests label filter)
  gtest_discover_tests(${label}_tests
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_FILTER "${filter}"
    PROPERTIES LABELS ${label} ${ARGN} ENVIRONMENT ZEPHRIN_HEADLESS=1
      ENVIRONMENT_MODIFICATION TEST_TMPDIR=set:${CMAKE_BINARY_DIR}/test-files)
endfunction()

# zephrin_test_compile_options(target...): test programs of the optimised
# build are compiled at -O1 with line tables only. Their code is mostly
# expanded assertions, for which -O2 and full debug information take three
# times as long to compile and buy nothing: a failure's stack still names
# its lines. The libraries they test keep the build type's own flags.
function(zephrin_test_compile_options)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  endforeach()
endfunction()

# Test programs are made last, in the top folder, so that every test runs in
# the build folder whichever library it tests.
function(zephrin_add_tests)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-files)
  file(WRITE ${CMAKE_BINARY_DIR}/program-runs.txt "${ZEPHRIN_PROGRAM_RUNS}\n")
  get_property(labels GLOBAL PROPERTY ZEPHRIN_TEST_PROGRAMS)
  foreach(label IN LISTS labels)
    get_property(tests GLOBAL PROPERTY ZEPHRIN_TESTS_${label})
    get_property(links GLOBAL PROPERTY ZEPHRIN_TEST_LINKS_${label})
    add_executable(${label}_tests ${tests})
    # The entry first: it calls into platform, which a program's own links may
    # name before the test support.
    target_link_libraries(${label}_tests PRIVATE platform_test_main ${links} platform_testing
      GTest::gtest GTest::gmock)
    target_compile_definitions(${label}_tests PRIVATE
      ZEPHRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHRIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    zephrin_test_compile_options(${label}_tests)
    if(ZEPHRIN_TEST_LAUNCHER)
      set_property(TARGET ${label}_tests PROPERTY CROSSCOMPILING_EMULATOR ${ZEPHRIN_TEST_LAUNCHER})
    endif()
    # The program runs draw every frame of their game in software: a loaded
    # machine takes many times as long. Tests that move the X server's
    # pointer, type on its keyboard or shoot its screen share them with every
    # window of every test: they run alone.
    zephrin_discover_tests(${label} "-*XServer*:${ZEPHRIN_PROGRAM_RUNS}" TIMEOUT 600)
    zephrin_discover_tests(${label} "${ZEPHRIN_PROGRAM_RUNS}-*XServer*" TIMEOUT 1800)
    zephrin_discover_tests(${label} "*XServer*" TIMEOUT 600 RUN_SERIAL TRUE)
  endforeach()
endfunction()

# zephrin_walk_driver_frames(target...): programs that load the GL driver and
# unload it again before they end. In the sanitized build their leak checker
# records stacks with the unwinder that reads the unwind tables, so that a
# block the driver keeps is named (cmake/SlowUnwind.cpp says why).
function(zephrin_walk_driver_frames)
  if(NOT ZEPHRIN_SANITIZE)
    return()
  endif()
  if(NOT TARGET slow_unwind)
    add_library(slow_unwind OBJECT ${PROJECT_SOURCE_DIR}/cmake/SlowUnwind.cpp)
  endif()
  foreach(target IN LISTS ARGN)
    target_link_libraries(${target} PRIVATE slow_unwind)
  endforeach()
endfunction()

# zephrin_check_sources_once(): stops the configuration when a source file is
# compiled into two targets; a target that needs another's code links its
# library, so that each file is compiled once a build.
function(zephrin_check_sources_once)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.(c|cc|cpp)$" OR source MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        string(MAKE_C_IDENTIFIER "${source}" key)
        if(DEFINED owner_${key})
          message(FATAL_ERROR "${source} is compiled into both ${owner_${key}} and ${target}: "
            "let one of them link the other's library")
        endif()
        set(owner_${key} ${target})
      endforeach()
    endforeach()
  endwhile()
endfunction()
