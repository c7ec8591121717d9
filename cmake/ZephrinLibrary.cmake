# zephrin_library(NAME [DEPS lib...] [EXCLUDE file...])
# A library made of every .cpp under the current folder except its tests/ and
# the program entry files named in EXCLUDE; its tests/*.cpp become NAME_tests.
set_property(GLOBAL PROPERTY ZEPHRIN_TEST_LIBRARIES "")

function(zephrin_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  # Matched on the paths inside the folder: the checkout may itself lie under
  # a folder named tests.
  file(GLOB_RECURSE srcs RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(^|/)tests/")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${ex})
  endforeach()
  list(TRANSFORM srcs PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    set_property(GLOBAL APPEND PROPERTY ZEPHRIN_TEST_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY ZEPHRIN_TESTS_${name} "${tests}")
  endif()
endfunction()

# Test programs are made last, once every library exists, since a test of one
# library may need the whole game linked (the global objects live in the shell).
function(zephrin_add_tests)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-files)
  get_property(libs GLOBAL PROPERTY ZEPHRIN_TEST_LIBRARIES)
  foreach(name IN LISTS libs)
    get_property(tests GLOBAL PROPERTY ZEPHRIN_TESTS_${name})
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} zephrin_game GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
      ZEPHRIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZEPHRIN_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(ZEPHRIN_TEST_LAUNCHER)
      set_property(TARGET ${name}_tests PROPERTY CROSSCOMPILING_EMULATOR ${ZEPHRIN_TEST_LAUNCHER})
    endif()
    # Tests never wait for a message box to be closed. Their temporary folders
    # are the build tree's own, so that two builds tested at once on one machine
    # never share one.
    gtest_discover_tests(${name}_tests
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      TEST_FILTER "-*XServer*"
      PROPERTIES LABELS ${name} TIMEOUT 600 ENVIRONMENT ZEPHRIN_HEADLESS=1
        ENVIRONMENT_MODIFICATION TEST_TMPDIR=set:${CMAKE_BINARY_DIR}/test-files)
    # Tests that move the X server's pointer, type on its keyboard or shoot
    # its screen share them with every window of every test: they run alone.
    gtest_discover_tests(${name}_tests
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      TEST_FILTER "*XServer*"
      PROPERTIES LABELS ${name} TIMEOUT 600 RUN_SERIAL TRUE ENVIRONMENT ZEPHRIN_HEADLESS=1
        ENVIRONMENT_MODIFICATION TEST_TMPDIR=set:${CMAKE_BINARY_DIR}/test-files)
  endforeach()
endfunction()
