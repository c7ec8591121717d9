#pragma once

// Test support, included only by test programs: the folder a test writes its
// files in. CTest runs every test as its own process, several at once, so no
// two tests may share a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace platform::testing {

// An empty folder `prefix` + the running test's name under the test
// programs' temporary folder; whatever an earlier run left there is removed.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) /
      (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace platform::testing
