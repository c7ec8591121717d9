#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/testing/FileCosts.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using namespace platform::files;

// The calls of a save that make its file durable or change its folder, as
// this test program sees them: hard links refused as exFAT refuses them,
// mode changes and flushes refused with the errno a file system gives for a
// call it cannot make, and the process killed just before the n-th of them.
// Defined here, they stand in for the C library's; they pass every call on
// unless a test asks.
namespace {
struct SaveCalls {
  bool refuseLinks = false;
  int killBefore = 0;  // 0: never
  int made = 0;
  int refuseModes = 0;          // the errno of fchmod; 0: none
  int refuseFileFlushes = 0;    // the errno of fsync of a file
  int refuseFolderFlushes = 0;  // the errno of fsync of a folder
};
SaveCalls saveCalls;

void BeforeSaveCall() {
  if (saveCalls.killBefore > 0 && ++saveCalls.made == saveCalls.killBefore) ::raise(SIGKILL);
}
}  // namespace

extern "C" int link(const char* from, const char* to) noexcept {
  BeforeSaveCall();
  if (saveCalls.refuseLinks) {
    errno = EPERM;
    return -1;
  }
  return int(::syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int rename(const char* from, const char* to) noexcept {
  BeforeSaveCall();
  return int(::syscall(SYS_renameat, AT_FDCWD, from, AT_FDCWD, to));
}

extern "C" int fsync(int fd) {
  BeforeSaveCall();
  struct stat st {};
  const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
  if (const int error = folder ? saveCalls.refuseFolderFlushes : saveCalls.refuseFileFlushes) {
    errno = error;
    return -1;
  }
  return int(::syscall(SYS_fsync, fd));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  if (saveCalls.refuseModes) {
    errno = saveCalls.refuseModes;
    return -1;
  }
  return int(::syscall(SYS_fchmod, fd, mode));
}

namespace {

class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    root = platform::testing::FreshTestFolder("files_");
    fs::create_directories(root / "CFG");
    std::ofstream(root / "CFG" / "Track1.inf") << "track";
    std::ofstream(root / "state0.dat") << "state";
  }
  // The entries of the test's folder, to show what a save left behind.
  std::set<std::string> Entries() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(root)) names.insert(entry.path().filename());
    return names;
  }
  std::string Contents(const fs::path& path) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadPath(path.string(), bytes), ReadStatus::READ) << path;
    return std::string(bytes.begin(), bytes.end());
  }
  bool Save(const fs::path& path, const std::string& text) {
    return ReplacePath(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  }
  fs::path root;
};

std::string Captured() {
  return testing::internal::GetCapturedStderr();
}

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
      {"cfg\\.\\track1.inf", "CFG/Track1.inf"},
  };
  for (const Case& c : cases) {
    std::string got = Resolve(c.stored, root.string());
    EXPECT_TRUE(fs::equivalent(got, root / c.expected)) << c.stored << " resolved to " << got;
  }
}

constexpr ByteLimit ANY_SIZE{SIZE_MAX, "a file"};

TEST_F(FilesTest, NamesInAFolderThatLeadOutOfItAreRefused) {
  fs::create_directories(root / "textures");
  const std::string folder = (root / "textures").string();
  // The last ones climb out and back in: they still leave the folder.
  const std::string names[] = {"..\\state0.dat",
                               "..",
                               "cfg\\..\\..\\state0.dat",
                               "a/../../state0.dat",
                               "a\\..\\..",
                               ".\\..\\textures\\..\\state0.dat",
                               "/etc/passwd",
                               "\\etc\\passwd",
                               (root / "state0.dat").string(),
                               "..\\textures\\x.bmp",
                               "a\\b\\..\\..\\..\\textures\\x.bmp"};
  for (const std::string& name : names) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Resolve(name, folder), "") << name;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadAll(name, bytes, ANY_SIZE, folder)) << name;
    EXPECT_EQ(Open(name, "rb", folder), nullptr) << name;
    EXPECT_FALSE(Exists(name, folder)) << name;
    const uint8_t text[] = {'x'};
    EXPECT_FALSE(WriteAllAtomic(name, text, sizeof text, folder)) << name;
    const std::string said = Captured();
    EXPECT_NE(said.find("\"" + name + "\" leads out of the folder \"" + folder + "\""),
              std::string::npos)
        << name << ": " << said;
  }
  EXPECT_EQ(Contents(root / "state0.dat"), "state");
  EXPECT_EQ(Entries(), (std::set<std::string>{"CFG", "state0.dat", "textures"}));
  // A name "..x" is a file of the folder, and without a folder a name is the
  // game's own or a tool's path, used as it stands.
  std::ofstream(root / "textures" / "..x") << "dots";
  EXPECT_TRUE(Exists("..x", (root / "textures").string()));
  EXPECT_TRUE(Exists((root / "state0.dat").string()));
}

TEST_F(FilesTest, StepsThatStayInsideTheFolderAreTakenByTheNameAlone) {
  fs::create_directories(root / "textures");
  fs::create_directories(root / "xfiles");
  std::ofstream(root / "textures" / "x.bmp") << "picture";
  struct Case {
    const char* name;
    const char* expected;  // relative to root
  };
  // "." and ".." are taken before anything is looked up, as Windows takes
  // them: the folder a ".." steps out of need not exist, and the case of what
  // is left is matched as for any name.
  const Case cases[] = {
      {"xfiles\\..\\textures\\x.bmp", "textures/x.bmp"},
      {"nothing\\..\\textures\\x.bmp", "textures/x.bmp"},
      {"a\\b\\..\\..\\textures\\x.bmp", "textures/x.bmp"},
      {".\\a\\.\\..\\TEXTURES\\X.BMP", "textures/x.bmp"},
      {"XFILES\\..\\CFG\\TRACK1.INF", "CFG/Track1.inf"},
      {"textures\\\\x.bmp", "textures/x.bmp"},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) {
    const std::string got = Resolve(c.name, root.string());
    EXPECT_TRUE(fs::exists(got) && fs::equivalent(got, root / c.expected))
        << c.name << " resolved to " << got;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadAll(c.name, bytes, ANY_SIZE, root.string())) << c.name;
  }
  EXPECT_EQ(Captured(), "") << "a name that stays inside was refused";
  // A name in a sub-folder of the folder may step up into the folder itself.
  EXPECT_TRUE(Exists("sub\\..\\x.bmp", (root / "textures").string()));
  // A missing one resolves to its path with the steps taken.
  EXPECT_EQ(Resolve("a\\..\\none.bmp", (root / "textures").string()),
            (root / "textures" / "none.bmp").string());
}

TEST_F(FilesTest, MissingNameResolvesToTheJoinedPath) {
  EXPECT_EQ(Resolve("cfg\\none.inf", root.string()), (root / "cfg/none.inf").string());
  EXPECT_FALSE(Exists("cfg\\none.inf", root.string()));
  std::vector<uint8_t> bytes{1, 2};
  EXPECT_FALSE(ReadAll("cfg\\none.inf", bytes, ANY_SIZE, root.string()));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  // Someone's own "state0.dat.tmp" is no business of the save's.
  std::ofstream(root / "state0.dat.tmp") << "mine";
  const std::set<std::string> before = Entries();
  const uint8_t text[] = {'n', 'e', 'w'};
  ASSERT_TRUE(WriteAllAtomic("STATE0.dat", text, sizeof text, root.string()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll("state0.dat", bytes, ANY_SIZE, root.string()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
  EXPECT_EQ(Entries(), before) << "the save left a file behind or took one away";
  EXPECT_EQ(Contents(root / "state0.dat.tmp"), "mine");
}

TEST_F(FilesTest, ReadTellsAMissingFileFromOneThatCannotBeRead) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
  struct Case {
    const char* name;
    ReadStatus status;
    int error;
  };
  const Case cases[] = {
      {"state0.dat", ReadStatus::READ, 0},
      {"none.dat", ReadStatus::MISSING, ENOENT},
      {"state0.dat/inside", ReadStatus::MISSING, ENOTDIR},
      {"CFG", ReadStatus::FAILED, EISDIR},
      {"fifo", ReadStatus::FAILED, EINVAL},  // never opened: no writer would ever come
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{9};
    int error = -1;
    EXPECT_EQ(ReadPath((root / c.name).string(), bytes, &error), c.status) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    if (c.status != ReadStatus::READ) {
      EXPECT_TRUE(bytes.empty()) << c.name;
    }
  }

  // An I/O error, which a test running as root cannot cause otherwise.
  FailReadsForTesting((root / "state0.dat").string(), EIO);
  std::vector<uint8_t> bytes;
  int error = 0;
  EXPECT_EQ(Read("STATE0.DAT", bytes, ANY_SIZE, root.string()), ReadStatus::FAILED);
  EXPECT_EQ(ReadPath((root / "state0.dat").string(), bytes, &error), ReadStatus::FAILED);
  EXPECT_EQ(error, EIO);
  FailReadsForTesting("", 0);
  EXPECT_EQ(Contents(root / "state0.dat"), "state");
}

TEST_F(FilesTest, AFailedReadSaysWhatIsThere) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    int error;
    const char* said;
  };
  const Case cases[] = {
      {(root / "none.dat").string(), ENOENT, "No such file or directory"},
      {(root / "state0.dat/inside").string(), ENOTDIR, "Not a directory"},
      {(root / "CFG").string(), EISDIR, "it is a folder, not a regular file"},
      {(root / "fifo").string(), EINVAL, "it is a FIFO, not a regular file"},
      {"/dev/null", EINVAL, "it is a device, not a regular file"},
      {(root / "state0.dat").string(), EIO, "Input/output error"},
      {Resolve("..\\state0.dat", (root / "CFG").string()), ENOENT,
       "its name leads out of the folder it is read from"},
  };
  testing::internal::CaptureStderr();
  for (const Case& c : cases) EXPECT_EQ(ReadFailure(c.path, c.error), c.said) << c.path;
  Captured();
}

TEST_F(FilesTest, ReadGetsAFileOfAnySizeWhole) {
  for (size_t size : {size_t{0}, size_t{1}, size_t{4096}, size_t{3 * 65536 + 7}}) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>(i * 31 + i / 256);
    ASSERT_TRUE(Save(root / "sized", text));
    EXPECT_EQ(Contents(root / "sized"), text) << size << " bytes";
  }
}

TEST_F(FilesTest, ReadOfAFileLargerThanTheLimitReadsNothing) {
  ASSERT_TRUE(Save(root / "sized", std::string(100, 'x')));
  struct Case {
    size_t limit;
    ReadStatus status;
  };
  for (const Case& c : {Case{100, ReadStatus::READ}, Case{99, ReadStatus::TOO_LARGE},
                        Case{0, ReadStatus::TOO_LARGE}}) {
    std::vector<uint8_t> bytes{1};
    EXPECT_EQ(ReadPath((root / "sized").string(), bytes, nullptr, c.limit), c.status) << c.limit;
    EXPECT_EQ(bytes.size(), c.status == ReadStatus::READ ? 100u : 0u) << c.limit;
  }
}

TEST_F(FilesTest, ANamedReadPastItsLimitReadsNothingAndSaysSo) {
  // A file of a gigabyte takes no room on disk until it is written.
  const fs::path huge = root / "POINTS" / "huge.txt";
  fs::create_directories(huge.parent_path());
  std::ofstream(huge) << "1 2 3\n";
  fs::resize_file(huge, uint64_t(1) << 30);
  const ByteLimit limit{1000, "a point file"};
  std::vector<uint8_t> bytes{1};
  testing::internal::CaptureStderr();
  const uint64_t before = platform::testing::BytesReadSoFar();
  EXPECT_EQ(Read("huge.txt", bytes, limit, (root / "POINTS").string()), ReadStatus::TOO_LARGE);
  EXPECT_LT(platform::testing::BytesReadSoFar() - before, 4096u) << "the file was read";
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(ReadAll("HUGE.TXT", bytes, limit, (root / "POINTS").string()));
  const std::string said = Captured();
  const std::string line =
      (root / "POINTS" / "huge.txt").string() +
      " is larger than the 1000 bytes a point file may hold: it is not read.\n";
  EXPECT_EQ(said, line) << "said otherwise, or more than once";

  fs::resize_file(huge, 1000);
  EXPECT_TRUE(ReadAll("huge.txt", bytes, limit, (root / "POINTS").string()));
  EXPECT_EQ(bytes.size(), 1000u) << "a file of the limit's size was not read whole";
}

TEST_F(FilesTest, AHeadIsTheFirstBytesOfAFileWithinItsLimit) {
  ASSERT_TRUE(Save(root / "sized", "0123456789"));
  struct Case {
    size_t count;
    size_t limit;
    ReadStatus status;
    const char* head;
  };
  const Case cases[] = {
      {4, 10, ReadStatus::READ, "0123"},
      {10, 10, ReadStatus::READ, "0123456789"},
      {64, SIZE_MAX, ReadStatus::READ, "0123456789"},  // a shorter file whole
      {0, 10, ReadStatus::READ, ""},
      {4, 9, ReadStatus::TOO_LARGE, ""},  // the size decides, not the head
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes{9};
    EXPECT_EQ(ReadHead((root / "sized").string(), c.count, bytes, nullptr, c.limit), c.status)
        << c.count << " of " << c.limit;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.head) << c.count << " of " << c.limit;
  }
  std::vector<uint8_t> bytes;
  int error = 0;
  EXPECT_EQ(ReadHead((root / "none").string(), 4, bytes, &error), ReadStatus::MISSING);
  EXPECT_EQ(error, ENOENT);
}

ino_t InodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(FilesTest, ASaveKeepsTheOldFileUnderAFreeNameAsItReplacesIt) {
  auto save = [](const fs::path& path, const std::string& text, std::string& kept) {
    return ReplacePath(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()},
                       ".corrupt", &kept);
  };
  const fs::path path = root / "state0.dat";
  std::string kept;
  for (const char* name : {"state0.dat.corrupt", "state0.dat.corrupt.1"}) {
    const ino_t old = InodeOf(path);
    const std::string before = Contents(path);
    ASSERT_TRUE(save(path, "new", kept));
    EXPECT_EQ(kept, (root / name).string()) << "a kept file was replaced";
    EXPECT_EQ(InodeOf(kept), old) << "the old file was copied, not kept";
    EXPECT_EQ(Contents(kept), before);
    EXPECT_EQ(Contents(path), "new");
  }
  // Nothing is kept of a file that was not there.
  kept.clear();
  ASSERT_TRUE(save(root / "fresh.dat", "fresh", kept));
  EXPECT_EQ(kept, "");
  EXPECT_EQ(Entries(), (std::set<std::string>{"CFG", "fresh.dat", "state0.dat",
                                              "state0.dat.corrupt", "state0.dat.corrupt.1"}));
}

// A save that keeps a damaged old file, killed before each of its calls in
// turn, with hard links and without: the file is always the old one or the
// new one, and the next save, which keeps the old one if it is still there,
// leaves it kept once, under the first name, beside the newest file.
TEST_F(FilesTest, AKillAtAnyStepOfAKeepingSaveLeavesTheFileWhole) {
  const fs::path path = root / "state0.dat";
  const std::set<std::string> after{"CFG", "state0.dat", "state0.dat.corrupt"};
  auto save = [&](const char* text, const char* keep) {
    return ReplacePath(path.string(), {reinterpret_cast<const uint8_t*>(text), std::strlen(text)},
                       keep);
  };
  for (bool refuseLinks : {false, true}) {
    int steps = 0;
    for (int kill = 1;; ++kill) {
      for (const std::string& entry : Entries())
        if (entry != "CFG") fs::remove(root / entry);
      std::ofstream(path) << "damaged";
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        saveCalls = {refuseLinks, kill, 0};
        ::_exit(save("new", ".corrupt") ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      const std::string what = std::string(refuseLinks ? "without" : "with") +
                               " hard links, killed before call " + std::to_string(kill);
      if (!killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
      }
      const std::string left = Contents(path);
      EXPECT_TRUE(left == "damaged" || left == "new") << what << ": the file holds " << left;

      saveCalls = {refuseLinks, 0, 0};
      testing::internal::CaptureStderr();
      EXPECT_TRUE(save("newer", left == "damaged" ? ".corrupt" : nullptr)) << what;
      saveCalls = {};
      Captured();
      EXPECT_EQ(Contents(path), "newer") << what;
      EXPECT_EQ(Entries(), after) << what;
      EXPECT_EQ(Contents(root / "state0.dat.corrupt"), "damaged") << what;
      if (!killed) break;
      steps = kill;
    }
    EXPECT_GE(steps, 3) << (refuseLinks ? "without" : "with") << " hard links";
  }
}

TEST_F(FilesTest, ASaveThatFailsLeavesTheOldFileWhereItWasAndKeepsNothing) {
  const std::set<std::string> before = Entries();
  const ino_t old = InodeOf(root / "state0.dat");
  for (const char* keep : {static_cast<const char*>(nullptr), ".corrupt"}) {
    testing::internal::CaptureStderr();
    {
      // Room for what is said on the captured stderr, not for the new text.
      platform::testing::FullDisk full(4096);
      const std::string text(8192, 'n');
      EXPECT_FALSE(ReplacePath((root / "state0.dat").string(),
                               {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, keep));
    }
    const std::string said = Captured();
    EXPECT_NE(said.find("Cannot save " + (root / "state0.dat").string()), std::string::npos)
        << said;
    EXPECT_EQ(Entries(), before) << "a failed save left a file or took one away";
    EXPECT_EQ(InodeOf(root / "state0.dat"), old);
    EXPECT_EQ(Contents(root / "state0.dat"), "state");
  }
}

TEST_F(FilesTest, SaveRemovesOnlyItsOwnStaleTemporaries) {
  const char* const stale[] = {"state0.dat.tmp-abcd1234", "state0.dat.tmp-0000zzzz"};
  const char* const others[] = {
      "state0.dat.tmp-ABCD1234",   // not the letters a save uses
      "state0.dat.tmp-abc1234",    // one letter short
      "state0.dat.tmp-abcd12345",  // one letter more
      "state0.dat.tmp-abcd123_",   // a sign
      "players.dat.tmp-abcd1234",  // another file's
      "xstate0.dat.tmp-abcd1234",  // another name that ends alike
      "state0.dat.tmp",
  };
  for (const char* name : stale) std::ofstream(root / name) << "left by a kill";
  for (const char* name : others) std::ofstream(root / name) << "someone's";
  fs::create_directory(root / "state0.dat.tmp-folder00");
  fs::create_symlink("CFG/Track1.inf", root / "state0.dat.tmp-link0000");
  std::set<std::string> expected = Entries();
  for (const char* name : stale) expected.erase(name);

  ASSERT_TRUE(Save(root / "state0.dat", "new"));
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Contents(root / "state0.dat"), "new");
  EXPECT_EQ(Contents(root / "CFG" / "Track1.inf"), "track") << "a link's file was touched";
}

TEST_F(FilesTest, SaveRefusesToReplaceAnythingButARegularFile) {
  ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0);
  fs::create_symlink(root / "nothing", root / "broken");
  struct Case {
    const char* name;
    std::string said;
  };
  const Case cases[] = {
      {"fifo", "it is a FIFO, not a regular file; it is left as it was."},
      {"CFG", "it is a folder, not a regular file; it is left as it was."},
      {"broken", "it is a link to " + (root / "nothing").string() +
                     ", which is not there; nothing is written."},
      // A folder that is not there: there was no old file to keep either.
      {"none/new.dat", "No such file or directory); nothing is written."},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Save(root / c.name, "new")) << c.name;
    const std::string said = Captured();
    EXPECT_NE(said.find("Cannot save " + (root / c.name).string()), std::string::npos) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("old file is kept"), std::string::npos) << said;
  }
  EXPECT_TRUE(fs::is_fifo(root / "fifo"));
  EXPECT_TRUE(fs::is_directory(root / "CFG"));
  EXPECT_TRUE(fs::is_symlink(root / "broken"));
  EXPECT_FALSE(fs::exists(root / "nothing"));
  EXPECT_EQ(Entries(), (std::set<std::string>{"CFG", "broken", "fifo", "state0.dat"}));
}

TEST_F(FilesTest, SaveThroughALinkReplacesTheFileItLeadsTo) {
  fs::create_symlink("CFG/Track1.inf", root / "linked.inf");
  ASSERT_TRUE(Save(root / "linked.inf", "new track"));
  EXPECT_TRUE(fs::is_symlink(root / "linked.inf")) << "the link was replaced by a file";
  EXPECT_EQ(Contents(root / "CFG" / "Track1.inf"), "new track");
  EXPECT_EQ(fs::directory_iterator(root / "CFG")->path().filename(), "Track1.inf");
}

// A world folder from someone else may hold links to the player's own files:
// a save never writes through a link that leads out of the working folder,
// and makes nothing outside it, whether the file, its folder or a link it
// leads to is the link that leads out.
TEST_F(FilesTest, ASaveNeverFollowsALinkOutOfTheWorkingFolder) {
  const fs::path world = root / "world", home = root / "home";
  fs::create_directories(world / "inside");
  fs::create_directories(home);
  std::ofstream(home / "notes.txt") << "notes";
  std::ofstream(home / "track1.inf") << "home's";
  std::ofstream(world / "inside" / "state0.dat") << "state";
  platform::testing::WorkingFolder working(world);
  fs::create_symlink("../home/notes.txt", world / "players.dat");
  fs::create_symlink(home / "notes.txt", world / "table.dat");
  fs::create_symlink("players.dat", world / "chain.dat");
  fs::create_symlink("../home", world / "cfg");
  fs::create_symlink("inside/state0.dat", world / "state0.dat");
  struct Case {
    const char* name;
    const char* link;  // the link the message names
  };
  const Case cases[] = {
      {"players.dat", "it"},     {"table.dat", "it"},    {"chain.dat", "it"},
      {"cfg/track1.inf", "cfg"}, {"cfg/new.inf", "cfg"},
  };
  const std::string inFolder = "leads out of the folder " + fs::current_path().string();
  for (const Case& c : cases) {
    for (const char* keep : {static_cast<const char*>(nullptr), ".corrupt"}) {
      testing::internal::CaptureStderr();
      const std::string text = "players";
      EXPECT_FALSE(
          ReplacePath(c.name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, keep))
          << c.name;
      const std::string said = Captured();
      EXPECT_NE(said.find(std::string("Cannot save ") + c.name + ": " + c.link +
                          " is a link that " + inFolder),
                std::string::npos)
          << said;
    }
  }
  EXPECT_EQ(Contents(home / "notes.txt"), "notes");
  EXPECT_EQ(Contents(home / "track1.inf"), "home's");
  std::set<std::string> homeEntries;
  for (const auto& entry : fs::directory_iterator(home))
    homeEntries.insert(entry.path().filename());
  EXPECT_EQ(homeEntries, (std::set<std::string>{"notes.txt", "track1.inf"}));
  // A link that stays inside the folder is followed.
  ASSERT_TRUE(Save("state0.dat", "new state"));
  EXPECT_TRUE(fs::is_symlink(world / "state0.dat"));
  EXPECT_EQ(Contents(world / "inside" / "state0.dat"), "new state");
}

// Names and link targets come from the folder: a message shows their control
// bytes escaped, never raw on the terminal.
TEST_F(FilesTest, SaveMessagesShowNamesAndLinkTargetsEscaped) {
  fs::create_symlink(root / "gone\x1b]0;owned\x07", root / "broken");
  ASSERT_EQ(::mkfifo((root / "fifo\r\x1b[2K").c_str(), 0644), 0);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Save(root / "broken", "x"));
  EXPECT_FALSE(Save(root / "fifo\r\x1b[2K", "x"));
  const std::string said = Captured();
  EXPECT_NE(said.find("gone\\x1B]0;owned\\x07, which is not there"), std::string::npos) << said;
  EXPECT_NE(said.find("fifo\\x0D\\x1B[2K: it is a FIFO"), std::string::npos) << said;
  for (const char c : said) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST_F(FilesTest, SaveKeepsTheOldFilesPermissions) {
  for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0444)}) {
    fs::permissions(root / "state0.dat", mode);
    ASSERT_TRUE(Save(root / "state0.dat", "new"));
    EXPECT_EQ(fs::status(root / "state0.dat").permissions(), mode)
        << "mode " << std::oct << static_cast<int>(mode);
  }
  // A new file gets what the umask leaves of 0666, as any program's new file.
  const mode_t mask = ::umask(0027);
  ASSERT_TRUE(Save(root / "fresh", "x"));
  ::umask(mask);
  EXPECT_EQ(fs::status(root / "fresh").permissions(), fs::perms(0640));
}

// FAT through FUSE has no modes and no hard links; other file systems cannot
// flush a file or a folder. A save goes on without what the file system
// cannot do, whole as ever: only a call that fails for another reason stops it.
TEST_F(FilesTest, ASaveGoesOnWithoutWhatTheFileSystemCannotDo) {
  struct Case {
    const char* what;
    SaveCalls calls;
    bool saved;
  };
  const Case cases[] = {
      {"no modes (ENOSYS), no hard links", {.refuseLinks = true, .refuseModes = ENOSYS}, true},
      {"no modes (EPERM)", {.refuseModes = EPERM}, true},
      {"no modes (EOPNOTSUPP)", {.refuseLinks = true, .refuseModes = EOPNOTSUPP}, true},
      {"no flush of a folder (ENOSYS)", {.refuseFolderFlushes = ENOSYS}, true},
      {"no flush of a file (EINVAL)", {.refuseFileFlushes = EINVAL}, true},
      {"a mode change that fails (EIO)", {.refuseModes = EIO}, false},
      {"a flush that fails (EIO)", {.refuseLinks = true, .refuseFileFlushes = EIO}, false},
  };
  const mode_t mask = ::umask(0022);
  for (const Case& c : cases) {
    for (const char* keep : {static_cast<const char*>(nullptr), ".corrupt"}) {
      const std::string what = std::string(c.what) + (keep ? ", keeping the old file" : "");
      for (const std::string& entry : Entries())
        if (entry != "CFG") fs::remove(root / entry);
      std::ofstream(root / "state0.dat") << "old";
      fs::permissions(root / "state0.dat", fs::perms(0600));
      testing::internal::CaptureStderr();
      saveCalls = c.calls;
      const std::string text = "new";
      std::string kept;
      const bool saved =
          ReplacePath((root / "state0.dat").string(),
                      {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, keep, &kept);
      saveCalls = {};
      const std::string said = Captured();
      EXPECT_EQ(saved, c.saved) << what << ": " << said;
      EXPECT_EQ(Contents(root / "state0.dat"), c.saved ? "new" : "old") << what;
      std::set<std::string> left{"CFG", "state0.dat"};
      if (saved && keep) left.insert("state0.dat.corrupt");
      EXPECT_EQ(Entries(), left) << what;
      if (saved && keep) {
        EXPECT_EQ(Contents(root / "state0.dat.corrupt"), "old") << what;
      }
      if (saved) {
        EXPECT_EQ(fs::status(root / "state0.dat").permissions(),
                  fs::perms(c.calls.refuseModes ? 0644 : 0600))
            << what << ": the folder's mode for a new file where modes cannot change";
      }
      EXPECT_EQ(said.empty(), saved) << what << ": " << said;
    }
  }
  ::umask(mask);
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFile) {
  // A folder that does not exist cannot take the temporary file.
  const uint8_t text[] = {'x'};
  EXPECT_FALSE(WriteAllAtomic("nowhere\\file.dat", text, sizeof text, root.string()));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadAll("state0.dat", bytes, ANY_SIZE, root.string()));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "state");
}

}  // namespace
