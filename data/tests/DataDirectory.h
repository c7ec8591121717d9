#pragma once

#include <gtest/gtest.h>

#include "platform/testing/TestFolder.h"

// The settings and profile files are named relative to the working
// directory, as the game opens them: each test runs in a folder of its own.
class DataDirectoryTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override { EnterFreshFolder("data_files_"); }
};
