#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/Files.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using namespace platform::files;

namespace {

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root = platform::testing::FreshTestFolder("files_");
    fs::create_directories(root / "CFG");
    std::ofstream(root / "CFG" / "Track1.inf") << "track";
    std::ofstream(root / "state0.dat") << "state";
  }
  fs::path root;
};

TEST_F(FilesTest, ResolvesStoredNamesWithBackslashesAndAnyCase) {
  struct Case {
    const char* stored;
    const char* expected;  // relative to root
  };
  const Case cases[] = {
      {"state0.dat", "state0.dat"},
      {"STATE0.DAT", "state0.dat"},
      {"cfg\\track1.inf", "CFG/Track1.inf"},
      {"CFG/TRACK1.INF", "CFG/Track1.inf"},
      {"cfg\\..\\state0.dat", "CFG/../state0.dat"},
  };
  for (const Case& c : cases) {
    std::string got = Resolve(c.stored, root.string());
    EXPECT_TRUE(fs::equivalent(got, root / c.expected)) << c.stored << " resolved to " << got;
  }
}

TEST_F(FilesTest, MissingNameResolvesToTheJoinedPath) {
  EXPECT_EQ(Resolve("cfg\\none.inf", root.string()), (root / "cfg/none.inf").string());
  EXPECT_FALSE(Exists("cfg\\none.inf", root.string()));
  std::vector<uint8_t> bytes{1, 2};
  EXPECT_FALSE(ReadAll("cfg\\none.inf", bytes, root.string()));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  const uint8_t text[] = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteAllAtomic("STATE0.dat", text, sizeof text, root.string()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll("state0.dat", bytes, root.string()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_FALSE(fs::exists(root / "state0.dat.tmp"));
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
  // A folder that does not exist cannot take the temporary file.
  const uint8_t text[] = {'x'};
  EXPECT_FALSE(WriteAllAtomic("nowhere\\file.dat", text, sizeof text, root.string()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll("state0.dat", bytes, root.string()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "state");
}

}  // namespace
