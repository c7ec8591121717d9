#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/TestFolder.h"

// The settings and profile files are named relative to the working
// directory, as the game opens them: each test runs in a folder of its own.
class DataDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = platform::testing::FreshTestFolder("data_files_");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
