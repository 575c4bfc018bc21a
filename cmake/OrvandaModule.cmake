# orv_module(<name> [DIRS d...] [DEPS lib...] [TEST_DEPS lib...] [SHARDS n])
#
# One static library per folder: every .cc under the given folders (default:
# the current one, not recursing) except *_test.cc goes into the library; the
# *_test.cc files form one test executable, <name>_test, registered with CTest
# as one entry (or SHARDS entries, each running a share of the cases), so a
# suite pays the start-up of its process once, not once per case.
# Include paths are rooted at the repository, so headers are included as
# "app/Logging/EUKLogMessage.h".
function(orv_module name)
  cmake_parse_arguments(M "" "SHARDS" "DIRS;DEPS;TEST_DEPS" ${ARGN})
  if(NOT M_DIRS)
    set(M_DIRS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(srcs)
  set(tests)
  foreach(d ${M_DIRS})
    if(NOT IS_ABSOLUTE ${d})
      set(d ${CMAKE_CURRENT_SOURCE_DIR}/${d})
    endif()
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cc)
    foreach(f ${s})
      if(f MATCHES "_test\\.cc$")
        list(APPEND tests ${f})
      else()
        list(APPEND srcs ${f})
      endif()
    endforeach()
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS} Threads::Threads)
  else()
    # Header-only (or not yet written) module.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS} Threads::Threads)
  endif()
  if(tests)
    add_executable(${name}_test ${tests})
    target_link_libraries(${name}_test PRIVATE ${name} ${M_TEST_DEPS}
                          GTest::gmock GTest::gtest GTest::gmock_main)
    orv_use_test_pch(${name}_test)
    orv_add_gtest(${name}_test SHARDS ${M_SHARDS})
  endif()
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt. Those
# folders must not add subdirectories themselves.
function(orv_add_all_subdirectories)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l ${lists})
    get_filename_component(d ${l} DIRECTORY)
    add_subdirectory(${d})
  endforeach()
endfunction()

# Registers a GoogleTest executable with CTest: one entry, or SHARDS entries
# that split its cases through GoogleTest's own sharding. Brief output keeps
# the log short while a failing case still shows its name and messages.
function(orv_add_gtest exe)
  cmake_parse_arguments(G "" "SHARDS" "" ${ARGN})
  if(NOT G_SHARDS)
    set(G_SHARDS 1)
  endif()
  # Tests keep their files under the build tree, never in the user's home.
  set(env "ORVANDA_HOME=${CMAKE_CURRENT_BINARY_DIR}/test-home")
  if(G_SHARDS EQUAL 1)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe} PROPERTIES TIMEOUT 600 ENVIRONMENT "${env}")
    return()
  endif()
  math(EXPR last "${G_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}-${i} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${exe}-${i} PROPERTIES TIMEOUT 600
      ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${G_SHARDS};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# Test executables share one precompiled header of GoogleTest, GoogleMock
# and the standard library, built once for the whole tree.
function(orv_use_test_pch target)
  if(ORVANDA_TEST_PCH AND TARGET orv_test_pch)
    target_precompile_headers(${target} REUSE_FROM orv_test_pch)
  endif()
endfunction()
