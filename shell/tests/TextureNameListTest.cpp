/*
 * Runs TextureNameList against the render fixture's device and small BMP files written to a fresh
 * folder for each test. A name's index in the list is also the index of its slot, so the tests
 * hold Find, the counter and the slot pointers against one another. Counter and slot array belong
 * to the caller, so the pair given to Register must also be the one given to Release. Load
 * failures are judged by the text captured from stderr.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "platform/emu/gfx/Device.h"
#include "platform/image/Codecs.h"
#include "platform/image/TextureLoader.h"
#include "platform/testing/HostileNames.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/TestFolder.h"
#include "shell/DeviceHelpers.h"
#include "shell/TextureNameList.h"

namespace fs = std::filesystem;
using platform::gfx::Texture;

namespace {

class TextureNameListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp before the folder is made. The test body is then left out, but
    // TearDown still runs, on an empty list.
    if (!fixture.Create(32, 32)) GTEST_SKIP() << fixture.error();
    folder = platform::testing::FreshTestFolder("texture_names_").string();
    for (const char* name : {"a.bmp", "b.bmp", "Intro.bmp"}) WritePicture(name);
  }
  void TearDown() override { list.Release(counter, slots); }

  // A failed ASSERT returns from this helper only. Called from SetUp it also keeps the test body
  // from running; called from a test, the lines after the call still run.
  void WritePicture(const std::string& name) {
    platform::image::Image img;
    img.width = img.height = 2;
    img.pixels.assign(4, 0xFF204060);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(platform::image::EncodeBmp(img, bytes, error));
    ASSERT_TRUE(platform::files::WriteAllAtomic(name, bytes.data(), bytes.size(), folder));
  }
  void Register(const std::string& name) {
    list.Register(name, counter, slots, &fixture.device(), folder);
  }

  // Members are destroyed in reverse order, so the fixture and its device outlive the slots
  // declared below it.
  platform::testing::RenderFixture fixture;
  std::string folder;
  TextureNameList list;
  int32_t counter = 0;
  // LongNamesAndFullSlotArraysOverflowNothing counts on exactly four slots: one long name and the
  // three pictures of SetUp fill them.
  TextureSlot slots[4];
};

}  // namespace

TEST_F(TextureNameListTest, LoadsEachNameOnceAndTellsCaseApart) {
  EXPECT_EQ(list.Find("a.bmp"), 0) << "an empty list answers its count: nothing found";
  Register("a.bmp");
  Texture* first = slots[0].get();
  ASSERT_NE(first, nullptr);
  Register("a.bmp");
  EXPECT_EQ(counter, 1) << "a registered name loads nothing again";
  EXPECT_EQ(slots[0].get(), first);
  EXPECT_EQ(slots[1], nullptr);

  // A miss answers the current entry count, so the value moves: 0 on the empty list above, 1 now
  // that a.bmp is held.
  EXPECT_EQ(list.Find("A.BMP"), 1) << "names differing in case are different";
  Register("intro.bmp");  // the file is "Intro.bmp": found on disk, but a name of its own
  Register("Intro.bmp");
  EXPECT_EQ(counter, 3);
  EXPECT_EQ(list.Find("intro.bmp"), 1);
  EXPECT_EQ(list.Find("Intro.bmp"), 2);
  EXPECT_EQ(slots[1].get(), slots[2].get()) << "the same picture under two names is one texture";
  EXPECT_EQ(list.FindTexture("a.bmp", slots), first);
  EXPECT_EQ(list.FindTexture("nothing.bmp", slots), nullptr) << "an unknown name binds nothing";

  list.Release(counter, slots);
  EXPECT_EQ(counter, 0);
  EXPECT_EQ(list.Size(), 0u);
  EXPECT_EQ(slots[0], nullptr) << "releasing the list releases its textures";
  Register("b.bmp");
  EXPECT_EQ(list.Find("b.bmp"), 0) << "after a release the slots start again at 0";
}

TEST_F(TextureNameListTest, OnePictureUnderEveryNameThatReachesItIsDecodedOnce) {
  const std::vector<std::string> names = {
      "Intro.bmp",        "intro.bmp",    "INTRO.BMP",        "iNtRo.BmP",
      "x\\..\\Intro.bmp", ".\\intro.bmp", "a\\..\\INTRO.bmp", "x\\..\\y\\..\\intro.BMP"};
  // The eight names would not fit in the fixture's four slots, so this test brings its own array
  // and counter.
  TextureSlot many[16];
  int32_t used = 0;
  // The work counts are running totals, so only the difference between two readings says what this
  // test cost.
  const platform::image::PictureWork before = platform::image::PictureWorkSoFar();
  for (const std::string& name : names) list.Register(name, used, many, &fixture.device(), folder);
  // Another list reaching the same file shares it too.
  TextureNameList other;
  other.Register("INTRO.bmp", counter, slots, &fixture.device(), folder);
  const platform::image::PictureWork after = platform::image::PictureWorkSoFar();

  ASSERT_EQ(used, int32_t(names.size())) << "each name keeps its entry and slot";
  ASSERT_NE(many[0], nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(list.Find(names[i]), int(i)) << names[i];
    EXPECT_EQ(many[i].get(), many[0].get()) << names[i];
  }
  EXPECT_EQ(slots[0].get(), many[0].get());
  // Nine registrations through two lists add up to one decode and one fill.
  EXPECT_EQ(after.decoded - before.decoded, 1u);
  EXPECT_EQ(after.filled - before.filled, 1u);
  other.Release(counter, slots);
  // TearDown passes counter and slots, so the list has to be emptied here with the array it
  // filled, while that array still exists.
  list.Release(used, many);
}

TEST_F(TextureNameListTest, FailedPictureKeepsItsSlotAndIsReportedOnce) {
  ::testing::internal::CaptureStderr();
  Register("missing.bmp");
  // Emptying the list makes the second Register a new attempt. The single report expected below
  // must therefore be remembered beyond the list's entries.
  list.Release(counter, slots);
  Register("missing.bmp");  // as after a device reset: loaded, and failing, again
  Register("a.bmp");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(list.Find("missing.bmp"), 0);
  EXPECT_EQ(slots[0], nullptr) << "the failed picture's slot stays empty";
  EXPECT_EQ(list.Find("a.bmp"), 1) << "the next picture takes the next slot";
  EXPECT_NE(slots[1], nullptr);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(list.FindTexture("missing.bmp", slots), nullptr);
  const size_t at = errors.find("\"missing.bmp\"");
  // This has to stop the test: npos + 1 wraps to 0, and the second search would then succeed on
  // output that never names the file.
  ASSERT_NE(at, std::string::npos) << "the failed name is not reported: " << errors;
  EXPECT_EQ(errors.find("\"missing.bmp\"", at + 1), std::string::npos)
      << "the failed name is reported more than once: " << errors;
}

TEST_F(TextureNameListTest, LongNamesAndFullSlotArraysOverflowNothing) {
  // 60 letters and the 4 of ".bmp" make 64 characters.
  const std::string longName = std::string(60, 'x') + ".bmp";
  WritePicture(longName);
  Register(longName);
  EXPECT_EQ(list.Find(longName), 0) << "a name of 64 characters is kept whole";
  EXPECT_FALSE(list.Holds(std::string(60, 'x'))) << "no prefix matches";
  EXPECT_NE(slots[0], nullptr);

  Register("a.bmp");
  Register("b.bmp");
  Register("Intro.bmp");
  ASSERT_EQ(counter, 4);
  ::testing::internal::CaptureStderr();
  Register("one-too-many.bmp");
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(counter, 4) << "a full slot array takes no more";
  // Here the miss value is 4, one past the last slot, so a result of Find must be checked before
  // it is used as an index.
  EXPECT_EQ(list.Find("one-too-many.bmp"), 4) << "not held: the entry count";
  EXPECT_NE(errors.find("one-too-many.bmp"), std::string::npos) << errors;

  int32_t wild = -7;
  TextureNameList other;
  other.Register("a.bmp", wild, slots, &fixture.device(), folder);
  EXPECT_EQ(wild, -7) << "a negative counter names no slot";
  other.Release(wild, slots);
  EXPECT_EQ(wild, 0);
}

// Picture names come from track files, image lists and meshes.
TEST_F(TextureNameListTest, AFailedNameIsReportedWithItsControlBytesEscaped) {
  for (const platform::testing::HostileName& c : platform::testing::HostileNames()) {
    ::testing::internal::CaptureStderr();
    Register(c.name + ".bmp");
    const std::string said = ::testing::internal::GetCapturedStderr();
    platform::testing::ExpectShownEscaped(said, "Cannot load the picture \"" + c.shown + ".bmp\"",
                                          c.shown);
    // A failed name takes a slot too. Without this release a fifth name would meet a full array
    // and not the load failure under test.
    list.Release(counter, slots);
  }
}
