#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/EncryptedContainer.h"
#include "platform/testing/TestFolder.h"

// The track loaders open their files relative to the working directory, as
// the game does: each test runs in a folder of its own, with "cfg" and
// "POINTS" in it.
class TrackFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    dir_ = platform::testing::FreshTestFolder("track_files_");
    std::filesystem::create_directories(dir_ / "cfg");
    std::filesystem::create_directories(dir_ / "POINTS");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // An encrypted track file with the track-file key.
  static void WriteTrackFile(const std::filesystem::path& path, const std::string& text) {
    const std::vector<uint8_t> bytes = EncodeContainer(text, TrackFileKey());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
