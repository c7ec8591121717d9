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
class TrackFolderTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override { EnterFreshFolder("track_files_", {"cfg", "POINTS"}); }

  static void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // An encrypted track file with the track-file key.
  static void WriteTrackFile(const std::filesystem::path& path, const std::string& text) {
    const std::vector<uint8_t> bytes = EncodeContainer(text, TrackFileKey());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
};
