# orv_module(<name> [DIRS d...] [DEPS lib...] [TEST_DEPS lib...] [PUBLIC_INCLUDE dir])
#
# One static library per folder: every .cc under the given folders (default:
# the current one, not recursing) except *_test.cc goes into the library; the
# *_test.cc files form one test executable, <name>_test, registered with CTest.
# Include paths are rooted at the repository, so headers are included as
# "app/Logging/EUKLogMessage.h".
function(orv_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;TEST_DEPS" ${ARGN})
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
    # Tests keep their files under the build tree, never in the user's home.
    gtest_discover_tests(${name}_test DISCOVERY_MODE PRE_TEST
                         PROPERTIES TIMEOUT 300
                                    ENVIRONMENT "ORVANDA_HOME=${CMAKE_CURRENT_BINARY_DIR}/test-home")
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
