/*
 * Writes small tables to real files in a test folder and checks what TableFile reads, keeps,
 * orders and refuses. Text goes out through WriteText or Save and comes back through ReadText or
 * Load, while raw bytes from WriteAllAtomic stand for damaged or oversized files. The failure
 * tests first put a known file in place, then make a read or write fail, and check both the report
 * on stderr and that the earlier file survives. Injected faults and stderr captures end before the
 * file is read back.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "data/CipherKeys.h"
#include "data/EncryptedContainer.h"
#include "data/TableFile.h"
#include "platform/Files.h"
#include "platform/testing/FileCosts.h"
#include "platform/testing/TestFolder.h"

namespace {

namespace fs = std::filesystem;

using Line = std::tuple<int32_t, std::string, std::string, std::string>;

// Flattens the entries in the container's own order, key first, so comparing two results checks
// the order of the lines as well as their content.
std::vector<Line> Lines(const TableFile& table) {
  std::vector<Line> lines;
  for (const auto& [key, e] : table.entries)
    lines.emplace_back(key, e.column1, e.column2, e.column3);
  return lines;
}

class TableFileTest : public testing::Test {
 protected:
  void SetUp() override { dir_ = platform::testing::FreshTestFolder("table_file_"); }
  std::string PathOf(const std::string& leaf) const { return (dir_ / leaf).string(); }
  // Reads through a new TableFile, so nothing held by the table under test can hide a bad file.
  // The preset text keeps a failed read distinct from a file that holds an empty text.
  std::string ReadBack(const std::string& path) {
    std::string text = "<unread>";
    EXPECT_TRUE(TableFile().ReadText(path, text)) << path << " does not read back";
    return text;
  }

  fs::path dir_;
};

// In a line the key comes last: "a", "b", "c", 12 becomes key 12 with the three columns before it.
// Lines with fewer or more than four fields vanish without failing the load.
TEST_F(TableFileTest, LoadsLinesOfExactlyFourFields) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"no final line feed", "a\tb\tc\t12", {{12, "a", "b", "c"}}},
      {"a line with one TAB is skipped", "x\ty\na\tb\tc\t5\n", {{5, "a", "b", "c"}}},
      {"carriage returns are dropped",
       "a\tb\tc\t7\r\nd\te\tf\t3\r\n",
       {{3, "d", "e", "f"}, {7, "a", "b", "c"}}},
      {"an empty or odd key reads as 0",
       "a\tb\tc\t\nd\te\tf\tzz\n",
       {{0, "a", "b", "c"}, {0, "d", "e", "f"}}},
      {"a TAB ending the text is an ordinary byte", "a\tb\tc\t9\t", {{9, "a", "b", "c"}}},
      {"five fields are skipped", "a\tb\tc\td\t1\n", {}},
      {"empty lines", "\n\n", {}},
      {"a negative key", "a\tb\tc\t-4\n", {{-4, "a", "b", "c"}}},
  };
  const std::string path = PathOf("table.dat");
  for (const Case& c : cases) {
    // Each case overwrites the same file and loads into a new table, since Load adds to what a
    // table already holds.
    ASSERT_TRUE(TableFile().WriteText(path, c.text));
    TableFile table;
    table.Load(path);
    EXPECT_EQ(Lines(table), c.lines) << c.what;
  }
}

TEST_F(TableFileTest, LoadAddsToWhatTheTableHeld) {
  const std::string path = PathOf("table.dat");
  ASSERT_TRUE(TableFile().WriteText(path, "a\tb\tc\t2\n"));
  TableFile table;
  table.AddLine("x\ty\tz\t1");
  table.Load(path);
  // Loading a path with no file leaves the lines held so far as they are.
  table.Load(PathOf("missing.dat"));
  EXPECT_EQ(Lines(table), (std::vector<Line>{{1, "x", "y", "z"}, {2, "a", "b", "c"}}));
}

TEST_F(TableFileTest, SavesLowestKeysFirstTenPerNameAndLevel) {
  TableFile table;
  // Keys go in from 11 down to 1, so the ascending order in the file can only come from saving.
  // Eleven lines share the name and level, one over the cap, and the one with key 11 is dropped.
  for (int key = 11; key >= 1; --key) table.AddLine("d\tann\t0\t" + std::to_string(key));
  table.AddLine("d\tbob\t0\t5");
  // Key 12 is the highest of all and is still saved, because the cap counts each pair of second
  // and third column apart.
  table.AddLine("d\tann\t1\t12");
  table.AddLine("first\tcat\t2\t4");
  table.AddLine("second\tcat\t2\t4\n");  // the key may be followed by a line feed
  const std::string path = PathOf("table.dat");
  ASSERT_TRUE(table.Save(path));

  std::string expected;
  // Builds the text by ascending key. Lines with equal keys follow the order in which they were
  // added: at key 5 ann's line precedes bob's, and at key 4 ann's precedes both of cat's.
  for (int key = 1; key <= 10; ++key) {
    expected += "d\tann\t0\t" + std::to_string(key) + "\n";
    if (key == 4) expected += "first\tcat\t2\t4\nsecond\tcat\t2\t4\n";
    if (key == 5) expected += "d\tbob\t0\t5\n";
  }
  expected += "d\tann\t1\t12\n";
  EXPECT_EQ(ReadBack(path), expected) << "lines out of order, or the cap of ten missed";

  // Equal keys keep their order through a load and another save.
  TableFile again;
  again.Load(path);
  ASSERT_TRUE(again.Save(path));
  EXPECT_EQ(ReadBack(path), expected);
}

TEST_F(TableFileTest, SavingAnEmptyTableWritesAnEmptyText) {
  const std::string path = PathOf("table.dat");
  TableFile table;
  table.Load(path);
  table.Clear();
  ASSERT_TRUE(table.Save(path));
  // An empty text still gets a full block of 8 padding bytes, and the check value adds 4, which
  // makes 12.
  EXPECT_EQ(fs::file_size(path), 12u) << "one padding block and the check value";
  EXPECT_EQ(ReadBack(path), "");
}

TEST_F(TableFileTest, ReplacesTabsAndLineFeedsInsideColumnsOnSaving) {
  TableFile table;
  // Written as it stands, the line feed would split this entry into a line of two fields and one
  // of three, and the next load would skip both.
  table.AddLine("d\tna\nme\t0\t5");
  const std::string path = PathOf("table.dat");
  ASSERT_TRUE(table.Save(path));
  EXPECT_EQ(ReadBack(path), "d\tna me\t0\t5\n");
}

TEST_F(TableFileTest, FailedSaveLeavesTheOldFileReadable) {
  const std::string path = PathOf("table.dat");
  ASSERT_TRUE(TableFile().WriteText(path, "old\tline\t0\t1\n"));
  TableFile table;
  // The names differ, so the cap of ten drops none. The text is 10 lines of 14 bytes and 90 of 15,
  // 1490 in all, which is more than the 1024 bytes the disk will take.
  for (int i = 0; i < 100; ++i) table.AddLine("new\tline" + std::to_string(i) + "\t0\t2");
  testing::internal::CaptureStderr();
  {
    const platform::testing::FullDisk full(1024);  // the new file's write stops part way
    EXPECT_FALSE(table.Save(path)) << "a failed save reported success";
  }
  EXPECT_NE(testing::internal::GetCapturedStderr().find("table.dat"), std::string::npos)
      << "the failure was not reported on stderr";
  EXPECT_EQ(ReadBack(path), "old\tline\t0\t1\n");
  // The one entry left in the folder must be table.dat itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
      << "the failed save left its temporary file";
}

// A table whose file could not be read lacks that file's lines, so saving it would destroy them.
// Save therefore has to refuse, even though the table now holds a line of its own.
TEST_F(TableFileTest, FileThatCannotBeReadIsNeitherReadNorReplaced) {
  const std::string path = PathOf("table.dat");
  ASSERT_TRUE(TableFile().WriteText(path, "old\tline\t0\t1\n"));
  platform::files::FailReadsForTesting(path, EIO);
  testing::internal::CaptureStderr();
  TableFile table;
  table.Load(path);
  EXPECT_TRUE(table.entries.empty());
  table.AddLine("new\tline\t0\t2");
  EXPECT_FALSE(table.Save(path)) << "a file that could not be read was written over";
  const std::string said = testing::internal::GetCapturedStderr();
  // Ends the injected read failure before ReadBack opens the same path.
  platform::files::FailReadsForTesting("", 0);
  EXPECT_NE(said.find("Cannot read " + path), std::string::npos) << said;
  EXPECT_NE(said.find("Cannot save " + path), std::string::npos) << said;
  EXPECT_EQ(ReadBack(path), "old\tline\t0\t1\n");
}

TEST_F(TableFileTest, TextTooLongForAContainerWritesNothing) {
  // 2 GiB less 8 bytes of zero pages that take no memory until read.
  const size_t size = MAX_CONTAINER_TEXT + 1;
  void* pages =
      ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  // A view reaches the mapped pages without copying them. It is valid only until the pages are
  // unmapped, after the last use of the text.
  const std::string_view text(static_cast<const char*>(pages), size);
  EXPECT_TRUE(EncodeContainer(text, DataFileKey()).empty());

  const std::string path = PathOf("players.dat");
  ASSERT_TRUE(TableFile().WriteText(path, "old"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(TableFile().WriteText(path, text)) << "a text the cipher cannot take was saved";
  EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);
  ::munmap(pages, size);
  EXPECT_EQ(ReadBack(path), "old");
}

// A rename within a file system keeps the inode number while a copy gets a new one, which lets the
// tests tell the two apart. 0 stands for a file that cannot be examined.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(TableFileTest, RenamesADamagedFileAsideBeforeReplacingIt) {
  const std::string path = PathOf("table.dat");
  std::vector<uint8_t> damaged = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // The first round finds no kept file and uses .corrupt; the second finds that name taken and
  // must go on to .corrupt.1 without touching the first.
  for (const char* kept : {".corrupt", ".corrupt.1"}) {
    ++damaged[0];  // damaged otherwise than the file kept before
    ASSERT_TRUE(platform::files::WriteAllAtomic(path, damaged.data(), damaged.size()));
    const ino_t inode = InodeOf(path);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(TableFile().WriteText(path, "fresh"));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("failed its check; it is kept as " + path + kept), std::string::npos)
        << said;
    std::vector<uint8_t> keptBytes;
    EXPECT_TRUE(
        platform::files::ReadAll(path + kept, keptBytes, {MAX_DATA_FILE_SIZE, "a data file"}))
        << kept << " was not written";
    EXPECT_EQ(keptBytes, damaged) << kept << " does not hold the damaged file";
    EXPECT_EQ(InodeOf(path + kept), inode) << "the damaged file was copied, not renamed";
    EXPECT_EQ(ReadBack(path), "fresh");
  }
  // A sound file is replaced without a copy.
  ASSERT_TRUE(TableFile().WriteText(path, "fresher"));
  EXPECT_FALSE(fs::exists(path + ".corrupt.2"));
}

TEST_F(TableFileTest, AFileLargerThanTheLimitIsNotReadAndIsKeptAsideByTheNextSave) {
  const std::string path = PathOf("state0.dat");
  // The longest text a container within the limit holds, then one byte more.
  const std::string text(MAX_DATA_FILE_SIZE - 12 - 4 + 7, 'x');
  ASSERT_TRUE(TableFile().WriteText(path, text));
  // The text has 1048567 bytes; one padding byte fills the last block of 8, giving 1048568, and
  // the check value makes 1048572. One more text byte would need a whole further padding block,
  // 1048580 bytes in all, past the limit of 1048576.
  EXPECT_EQ(fs::file_size(path), MAX_DATA_FILE_SIZE - 4);
  EXPECT_EQ(ReadBack(path), text);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(TableFile().WriteText(path, text + 'x'));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);

  std::vector<uint8_t> huge(MAX_DATA_FILE_SIZE, 7);
  ASSERT_TRUE(platform::files::WriteAllAtomic(path, huge.data(), huge.size()));
  std::string read;
  // The result is not checked: these bytes are of an allowed size, and the test asks only that
  // reading leaves the file in place.
  TableFile().ReadText(path, read);
  EXPECT_TRUE(fs::exists(path)) << "a file of the largest size was set aside";
  huge.push_back(7);
  ASSERT_TRUE(platform::files::WriteAllAtomic(path, huge.data(), huge.size()));
  const ino_t inode = InodeOf(path);
  // A refused read must leave the caller's text alone, which this preset value shows.
  read = "kept";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(TableFile().ReadText(path, read));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read, "kept") << "the text of a file too large changed";
  EXPECT_EQ(said, path + " is larger than the 1048576 bytes a data file may hold and is not " +
                      "read; it stays until a save replaces it.\n");
  EXPECT_EQ(InodeOf(path), inode) << "reading moved the file";
  EXPECT_FALSE(fs::exists(path + ".corrupt"));

  // A save that fails leaves it; one that succeeds keeps it aside as it
  // replaces it.
  {
    platform::testing::FullDisk full;
    EXPECT_FALSE(TableFile().WriteText(path, "fresh"));
  }
  // The old file may move aside only when the new one can take its place, so after a failed save
  // the same inode is still at the path.
  EXPECT_EQ(InodeOf(path), inode) << "a save that failed moved the file";
  EXPECT_FALSE(fs::exists(path + ".corrupt"));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(TableFile().WriteText(path, "fresh"));
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      said.find(path + " is larger than the 1048576 bytes a data file may hold; it is kept as " +
                path + ".corrupt."),
      std::string::npos)
      << said;
  EXPECT_EQ(ReadBack(path), "fresh");
  EXPECT_EQ(InodeOf(path + ".corrupt"), inode) << "the file was copied, not renamed";
  EXPECT_EQ(fs::file_size(path + ".corrupt"), huge.size());
}

}  // namespace
