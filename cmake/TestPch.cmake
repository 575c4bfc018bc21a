# One precompiled header for every test executable (orv_use_test_pch): the
# GoogleTest and GoogleMock headers and the standard headers tests use most
# are parsed once per build instead of once per test source.
if(ORVANDA_TEST_PCH)
  add_library(orv_test_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/test_pch.cc)
  target_include_directories(orv_test_pch PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(orv_test_pch PRIVATE GTest::gmock GTest::gtest Threads::Threads)
  target_precompile_headers(orv_test_pch PRIVATE
    <gmock/gmock.h> <gtest/gtest.h>
    <algorithm> <atomic> <chrono> <condition_variable> <filesystem> <fstream>
    <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string>
    <thread> <unordered_map> <variant> <vector>)
endif()
