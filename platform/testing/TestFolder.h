#pragma once

// Test support, included only by test programs: the folder a test writes its
// files in. CTest runs every test as its own process, several at once, so no
// two tests may share a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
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

// The whole text of a file a test or a program it ran wrote; empty when
// there is none.
inline std::string ReadFileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The working directory a test moves into; the one it left is given back by
// Leave or when this ends, so that a test leaves no later one in its folder.
// The game opens its data files by name inside the working directory.
class WorkingFolder {
 public:
  WorkingFolder() = default;
  explicit WorkingFolder(const std::filesystem::path& folder) { Enter(folder); }
  ~WorkingFolder() { Leave(); }
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  // Another Enter before Leave moves on and still gives back the first folder.
  void Enter(const std::filesystem::path& folder) {
    if (left_.empty()) left_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  void Leave() {
    if (left_.empty()) return;
    std::filesystem::current_path(left_);
    left_.clear();
  }
  // The folder given back; empty when none was entered.
  const std::filesystem::path& Left() const { return left_; }

 private:
  std::filesystem::path left_;
};

// A fixture whose tests run in a folder of their own as the working directory.
class WorkingFolderTest : public ::testing::Test {
 protected:
  // Makes FreshTestFolder(prefix) with `subfolders` in it, enters it and
  // answers it; the folder is left after TearDown.
  const std::filesystem::path& EnterFreshFolder(
      const std::string& prefix, std::initializer_list<const char*> subfolders = {}) {
    world = FreshTestFolder(prefix);
    for (const char* sub : subfolders) std::filesystem::create_directories(world / sub);
    workingFolder.Enter(world);
    return world;
  }

  std::filesystem::path world;
  WorkingFolder workingFolder;
};

}  // namespace platform::testing
