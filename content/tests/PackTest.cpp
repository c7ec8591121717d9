/*
 * Drives the packing tool through RunPack with temporary streams in place of standard input,
 * output and error, and checks its files, messages and exit codes. The codes expected are 0 for
 * success, 1 for a damaged file and 2 for wrong usage or a path that can't be read or written.
 * PackTest gives each test a fresh folder and fresh streams. The last test instead starts the
 * built program through the shell, because it needs a separate environment for each run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/Pack.h"
#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"
#include "data/TableFile.h"
#include "platform/Files.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;

// A temporary stream that is closed at the end of the test.
struct Stream {
  // The stream is open for both reading and writing, so a test can fill it as input or read back
  // what a run wrote. The system deletes the file once it is closed.
  Stream() : file(std::tmpfile()) {}
  ~Stream() { std::fclose(file); }
  // Returns everything written since the stream was opened, not just the latest output. Reading
  // stops at the end of the file, so a later run can go on writing after it.
  std::string Contents() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
  }
  std::FILE* file;
};

class PackTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = platform::testing::FreshTestFolder("pack_"); }
  std::string PathOf(const char* leaf) { return (dir_ / leaf).string(); }
  // The length is passed along with the bytes, so zero bytes inside the string are written too.
  void WriteFile(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::files::ReplacePath(
        path, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));
  }
  std::string ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(platform::files::ReadPath(path, bytes), platform::files::ReadStatus::READ) << path;
    return std::string(bytes.begin(), bytes.end());
  }
  int Run(const std::vector<std::string>& args) {
    return content::RunPack(args, in_.file, out_.file, err_.file);
  }

  fs::path dir_;
  Stream in_, out_, err_;
};

TEST_F(PackTest, RoundTripsAnyBytesWithEitherKey) {
  std::string plain = "Name = \"x\"\n";
  // Adds each byte value once, zero and line ends included, for 11 + 256 = 267 bytes. Handling the
  // content as a C string or in text mode would lose or change some of them.
  for (int i = 0; i < 256; ++i) plain += static_cast<char>(i);
  WriteFile(PathOf("plain"), plain);
  for (const char* key : {"track", "data"}) {
    ASSERT_EQ(Run({"encrypt", "--key", key, PathOf("plain"), PathOf("packed")}), 0) << key;
    ASSERT_EQ(Run({"decrypt", "--key", key, PathOf("packed"), PathOf("back")}), 0) << key;
    EXPECT_EQ(ReadFile(PathOf("back")), plain) << key;
  }
  // What the tool writes is what the game reads.
  std::string text;
  ASSERT_EQ(Run({"encrypt", "--key", "track", PathOf("plain"), PathOf("track.crp")}), 0);
  EXPECT_TRUE(ReadEncryptedFile(PathOf("track.crp"), text, TrackFileKey(), ANY_CONTAINER));
  EXPECT_EQ(text, plain);
  ASSERT_EQ(Run({"encrypt", "--key", "data", PathOf("plain"), PathOf("state0.dat")}), 0);
  EXPECT_TRUE(TableFile().ReadText(PathOf("state0.dat"), text));
  EXPECT_EQ(text, plain);
}

TEST_F(PackTest, ReadsStandardInputAndWritesStandardOutput) {
  std::fputs("abc", in_.file);
  // Writing left the position at the end; without going back the tool would read nothing.
  std::rewind(in_.file);
  ASSERT_EQ(Run({"encrypt", "--key", "data", "-", PathOf("packed")}), 0);
  ASSERT_EQ(Run({"decrypt", "--key", "data", PathOf("packed"), "-"}), 0);
  EXPECT_EQ(out_.Contents(), "abc");
}

TEST_F(PackTest, RejectsDamagedFilesWithExitCodeOne) {
  WriteFile(PathOf("plain"), "abcdefghijk");
  ASSERT_EQ(Run({"encrypt", "--key", "track", PathOf("plain"), PathOf("packed")}), 0);
  std::string packed = ReadFile(PathOf("packed"));
  // Flips one bit and keeps the length, so the file is refused for its check value and not for its
  // size.
  packed.back() ^= 1;
  WriteFile(PathOf("bad-check"), packed);
  WriteFile(PathOf("short"), "abc");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The last case reads an intact file made with the track key as a data file, so the refusal
  // there comes from the choice of key alone.
  const Case cases[] = {
      {{"decrypt", "--key", "track", PathOf("bad-check"), PathOf("out")}, "check value differs"},
      {{"decrypt", "--key", "track", PathOf("short"), PathOf("out")}, "too short"},
      {{"decrypt", "--key", "data", PathOf("packed"), PathOf("out")}, "data file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.args), 1) << c.args[3];
    // The error stream is shared by the cases and read from its start each time, so every case
    // needs a message that no earlier one produces.
    EXPECT_NE(err_.Contents().find(c.message), std::string::npos)
        << c.args[3] << ": no message saying " << c.message;
    EXPECT_FALSE(fs::exists(PathOf("out"))) << "a rejected file wrote output";
  }
}

TEST_F(PackTest, WrongUsageAndUnreadableFilesGiveExitCodeTwo) {
  // The first five cases are wrong in their arguments: none, no output, an unknown command, an
  // unknown key name and an unknown option. The last two are well formed, but the input is missing
  // or is a folder.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"encrypt", "--key", "track", PathOf("in")},
      {"pack", "--key", "track", PathOf("in"), PathOf("out")},
      {"encrypt", "--key", "menu", PathOf("in"), PathOf("out")},
      {"encrypt", "-k", "track", PathOf("in"), PathOf("out")},
      {"encrypt", "--key", "track", PathOf("missing"), PathOf("out")},
      {"encrypt", "--key", "track", dir_.string(), PathOf("out")},
  };
  for (const auto& args : cases) EXPECT_EQ(Run(args), 2) << args.size() << " arguments";
  EXPECT_NE(err_.Contents().find("usage: zephrin-pack"), std::string::npos);

  WriteFile(PathOf("in"), "x");
  // Anything this failure prints to the process's own stderr, rather than to err_, is caught and
  // dropped to keep it out of the test log.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"encrypt", "--key", "track", PathOf("in"), PathOf("no/such/folder/out")}), 2);
  testing::internal::GetCapturedStderr();
}

TEST_F(PackTest, TakesPlainPathsNotStoredNames) {
  // A stored name would find "casefile" for "CASEFILE" and read the backslash
  // as a folder separator; the tool's paths mean just what they say.
  WriteFile(PathOf("casefile"), "lower");
  // On Linux a backslash is an ordinary character in a file name, so this is one file and not a
  // file in a folder.
  WriteFile(PathOf("back\\slash"), "with a backslash");
  EXPECT_EQ(Run({"encrypt", "--key", "data", PathOf("CASEFILE"), PathOf("out")}), 2)
      << "a missing file was read under another case";
  EXPECT_NE(err_.Contents().find("No such file"), std::string::npos);
  EXPECT_FALSE(fs::exists(PathOf("out")));

  ASSERT_EQ(Run({"encrypt", "--key", "data", PathOf("back\\slash"), PathOf("packed\\file")}), 0);
  EXPECT_TRUE(fs::exists(PathOf("packed\\file"))) << "the output's backslash became a folder";
  ASSERT_EQ(Run({"decrypt", "--key", "data", PathOf("packed\\file"), PathOf("OUT")}), 0);
  EXPECT_EQ(ReadFile(PathOf("OUT")), "with a backslash");
  // CaseFile and casefile must be two files here, which needs a file system that tells upper from
  // lower case.
  ASSERT_EQ(Run({"decrypt", "--key", "data", PathOf("packed\\file"), PathOf("CaseFile")}), 0);
  EXPECT_EQ(ReadFile(PathOf("casefile")), "lower") << "the output went to a file of another case";
}

TEST_F(PackTest, KeysCanBeOverriddenFromTheEnvironment) {
  // The paths are put in single quotes for the shell, which keeps spaces in them from splitting
  // the arguments.
  const std::string program = std::string(ZEPHRIN_BINARY_DIR) + "/content/zephrin-pack";
  ASSERT_TRUE(fs::exists(program)) << program << " was not built";
  WriteFile(PathOf("plain"), "lap\t3");
  const std::string in = " '" + PathOf("plain") + "' '" + PathOf("packed") + "'";
  const std::string back = " '" + PathOf("packed") + "' '" + PathOf("back") + "'";
  ASSERT_EQ(std::system(
                ("ZEPHRIN_DATA_FILE_KEY=other '" + program + "' encrypt --key data" + in).c_str()),
            0);
  // env -u removes the variable for this run, so a value inherited from the tester's shell can't
  // stand in for the default key.
  EXPECT_NE(std::system(("env -u ZEPHRIN_DATA_FILE_KEY '" + program + "' decrypt --key data" +
                         back + " 2>/dev/null")
                            .c_str()),
            0)
      << "the default key read a file made with another";
  // Reading the same file with the matching key shows that the refusal above was due to the key
  // and not to a bad file.
  ASSERT_EQ(
      std::system(
          ("ZEPHRIN_DATA_FILE_KEY=other '" + program + "' decrypt --key data" + back).c_str()),
      0);
  EXPECT_EQ(ReadFile(PathOf("back")), "lap\t3");
}

}  // namespace
