#pragma once

// Test support, included only by test programs: the folder a test writes its
// files in. CTest runs every test as its own process, several at once, so no
// two tests may share a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::testing {

// An empty folder `prefix` + the running test's suite and name under the test
// programs' temporary folder; whatever an earlier run left there is removed.
// Two suites may hold tests of one name, so the suite is part of it.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                       (prefix + test->test_suite_name() + "." + test->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace platform::testing
