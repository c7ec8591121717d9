#pragma once

#include <gtest/gtest.h>

#include <filesystem>

// The settings and profile files are named relative to the working
// directory, as the game opens them: each test runs in a folder of its own.
class DataDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = std::filesystem::path(testing::TempDir()) / "data_files" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
