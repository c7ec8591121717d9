/*
 * Checks the menu's image lists and pictures, mostly in memory: lists are parsed with the game's
 * own ParseImageList, and pictures are drawn through their `draw` functions. One test writes
 * everything to a folder and reads it back. The helpers find a list or picture by name, so a
 * missing one shows up as a failed check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>

#include "content/MenuPictures.h"
#include "content/TrackViews.h"
#include "menus/widgets/ImageList.h"
#include "platform/Files.h"
#include "platform/image/Codecs.h"
#include "platform/testing/TestFolder.h"

namespace fs = std::filesystem;
using platform::image::Image;

namespace {

// The image-list files the program names.
std::vector<std::string> NamedImageLists() {
  // This list is kept by hand and compared both ways: each name here needs a list, and the counts
  // must agree, so a new image list has to be added here too.
  std::vector<std::string> names = {
      "main_background.int", "arrow_up.int",   "arrow_down.int", "arrow_left.int",
      "arrow_right.int",     "frame.int",      "frame2.int",     "edit.int",
      "edit_null.int",       "slider.int",     "trifle.int",     "arrow.int",
      "check_full.int",      "check_free.int", "radio_full.int", "radio_free.int"};
  for (int track = 1; track <= 17; ++track)
    names.push_back("track" + std::to_string(track) + ".int");
  return names;
}

ImageList Parse(const content::ImageListFile& file) {
  // The span views the text's bytes without copying them, so `file` has to live until the parser
  // returns.
  return ParseImageList(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(file.text.data()),
                                                 file.text.size()));
}

const content::ImageListFile& ListNamed(const std::vector<content::ImageListFile>& lists,
                                        const std::string& name) {
  // The result is a reference, so an unknown name gets this static empty file. Its empty name then
  // fails the caller's comparison with the name it asked for.
  static const content::ImageListFile none;
  for (const auto& file : lists)
    if (file.name == name) return file;
  return none;
}

Image Draw(const std::string& picture) {
  for (const content::MenuPicture& p : content::MenuPictures())
    if (p.name == picture) return p.draw();
  // ADD_FAILURE marks the test as failed without leaving it, so the caller goes on with an empty
  // image.
  ADD_FAILURE() << "no picture " << picture;
  return {};
}

TEST(MenuPicturesTest, EveryNamedListHoldsAPictureForEachStateItsWidgetsReach) {
  const auto lists = content::MenuImageLists();
  std::set<std::string> pictures;
  for (const content::MenuPicture& p : content::MenuPictures()) pictures.insert(p.name);
  for (const std::string& name : NamedImageLists()) {
    const content::ImageListFile& file = ListNamed(lists, name);
    ASSERT_EQ(file.name, name) << "no image list " << name;
    const ImageList list = Parse(file);
    // The message is built when the check fails, so front() is then called on a list that has an
    // entry.
    EXPECT_TRUE(list.problems.empty()) << name << ": " << list.problems.front();
    std::map<WidgetState, int> counts;
    for (const ImageListEntry& entry : list.entries) {
      // Indexing the map creates a missing state with count 0, which lets the checks below fail
      // cleanly for a state without pictures.
      ++counts[entry.list];
      EXPECT_TRUE(pictures.contains(entry.name))
          << name << " names the missing picture " << entry.name;
    }
    // The cursor never leaves its onFree state; screen widgets reach all three.
    EXPECT_GT(counts[WIDGET_ON_FREE], 0) << name;
    if (name != "arrow.int") {
      EXPECT_GT(counts[WIDGET_ON_MOUSE], 0) << name;
      EXPECT_GT(counts[WIDGET_ON_CLICK], 0) << name;
    }
  }
  EXPECT_EQ(lists.size(), NamedImageLists().size()) << "a list the program never names";
}

TEST(MenuPicturesTest, WritesEveryListAndPictureAlphaOnesAsThirtyTwoBitTga) {
  const fs::path world = platform::testing::FreshTestFolder("menu_pictures_");
  // Both folders are needed: lists and menu pictures are looked up from "int", the sparkle frames
  // in "textures".
  fs::create_directories(world / "int");
  fs::create_directories(world / "textures");
  ASSERT_EQ(content::WriteMenuImages(world.string()), 0);
  for (const content::ImageListFile& file : content::MenuImageLists()) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::files::ReadAll(file.name, bytes, {IMAGE_LIST_MAX_SIZE, "an image list"},
                                         (world / "int").string()))
        << file.name;
    // The bytes must match exactly, line ends included.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file.text);
  }
  for (const content::MenuPicture& picture : content::MenuPictures()) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_EQ(
        platform::image::ReadPictureFile(
            platform::files::Resolve(picture.name, (world / "int").string()), bytes, {}, error),
        platform::files::ReadStatus::READ)
        << picture.name << ": " << error;
    Image img;
    ASSERT_TRUE(platform::image::Decode(bytes, img, error)) << picture.name << ": " << error;
    // Only .tga pictures must carry alpha. In a TGA header, byte 16 is the bits per pixel and the
    // low four bits of byte 17 are the alpha bits.
    if (!picture.name.ends_with(".tga")) continue;
    EXPECT_EQ(bytes[16], 32) << picture.name << ": bits per pixel";
    EXPECT_EQ(bytes[17] & 0x0F, 8) << picture.name << ": alpha bits";
    EXPECT_TRUE(img.hasAlpha) << picture.name;
  }
  for (const content::MenuPicture& frame : content::SparklePictures())
    EXPECT_TRUE(fs::is_regular_file(world / "textures" / frame.name)) << frame.name;
}

TEST(MenuPicturesTest, PicturesLookAsTheScreensNeed) {
  const Image back = Draw("menu_back.jpg");
  // Multiplying crosswise avoids a rounded division: 1024 by 768 gives 3072 on both sides.
  EXPECT_EQ(back.width * 3, back.height * 4) << "the background is not 4:3";
  EXPECT_FALSE(back.hasAlpha);

  const Image frame = Draw("frame_gilt.tga");
  // The two samples need opposite alpha: 0 in the middle, 255 five rows below the top edge.
  EXPECT_EQ(frame.At(frame.width / 2, frame.height / 2) >> 24, 0u)
      << "the frame's centre is not clear";
  EXPECT_EQ(frame.At(frame.width / 2, 5) >> 24, 255u) << "the frame's rim is not opaque";

  // Checked and free looks differ plainly.
  for (const auto& [on, off] :
       {std::pair{"check_on.tga", "check_off.tga"}, std::pair{"radio_on.tga", "radio_off.tga"}}) {
    const Image a = Draw(on), b = Draw(off);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    size_t differing = 0;
    // Just the lowest byte, blue, is compared. It has to differ by more than 100 in over a tenth
    // of the pixels, so slight shading does not count as a difference.
    for (size_t i = 0; i < a.pixels.size(); ++i)
      if (std::abs(int(a.pixels[i] & 0xFF) - int(b.pixels[i] & 0xFF)) > 100) ++differing;
    EXPECT_GT(differing, a.pixels.size() / 10) << on << " and " << off << " look alike";
  }

  // The arrows animate while the mouse is over them.
  const auto lists = content::MenuImageLists();
  for (const char* arrow :
       {"arrow_up.int", "arrow_down.int", "arrow_left.int", "arrow_right.int"}) {
    // A set keeps distinct names, so repeating one picture in the list does not pass as animation.
    std::set<std::string> onMouse;
    for (const ImageListEntry& entry : Parse(ListNamed(lists, arrow)).entries)
      if (entry.list == WIDGET_ON_MOUSE) onMouse.insert(entry.name);
    EXPECT_GE(onMouse.size(), 2u) << arrow;
  }
}

TEST(MenuPicturesTest, TrackPreviewsAreFiveByFourViewsOfTheirOwnTracks) {
  const auto lists = content::MenuImageLists();
  std::set<std::vector<uint32_t>> seen;
  for (int track = 1; track <= 17; ++track) {
    const ImageList list = Parse(ListNamed(lists, "track" + std::to_string(track) + ".int"));
    ASSERT_FALSE(list.entries.empty());
    const Image view = Draw(list.entries.front().name);
    // Crosswise again: a 5 by 4 view such as 320 by 256 gives 1280 on both sides.
    EXPECT_EQ(view.width * 4, view.height * 5) << "track " << track;
    EXPECT_FALSE(view.hasAlpha);
    // The course is drawn in a bright yellow, the start in red.
    size_t road = 0, start = 0;
    for (uint32_t p : view.pixels) {
      // The shift binds tighter than the mask, so each channel is moved down first and then cut to
      // its 8 bits.
      const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
      // Each condition adds 1 when true, so the sums count matching pixels: (250, 220, 100) counts
      // as road and (230, 40, 30) as start.
      road += r > 240 && g > 215 && b < 140;
      start += r > 220 && g < 60 && b < 50;
    }
    EXPECT_GT(road, 600u) << "track " << track << ": no course on the preview";
    EXPECT_GT(start, 20u) << "track " << track << ": no start on the preview";
    seen.insert(view.pixels);
  }
  // Equal previews fall together in the set, so 17 entries mean 17 different pictures.
  EXPECT_EQ(seen.size(), 17u) << "two tracks share a preview";
}

TEST(MenuPicturesTest, SparkleHasEightFramesThatGrowAndFade) {
  const auto frames = content::SparklePictures();
  ASSERT_EQ(frames.size(), 8u);
  std::vector<uint32_t> brightest;
  for (size_t k = 0; k < frames.size(); ++k) {
    EXPECT_EQ(frames[k].name, "parti" + std::to_string(k) + ".bmp");
    const Image img = frames[k].draw();
    EXPECT_EQ(img.At(0, 0) & 0xFFFFFF, 0u) << frames[k].name << ": the corners are black";
    // The low byte at (16, 16) serves as the frame's brightness. The last two checks compare frame
    // 3 with 0 and frame 4 with 7: brighter in the middle, dimmer at either end.
    brightest.push_back(img.At(16, 16) & 0xFF);
  }
  EXPECT_GT(brightest[3], brightest[0]);
  EXPECT_GT(brightest[4], brightest[7]);
}

TEST(MenuPicturesTest, OneListIsWrittenWithTabsCrlfAndARepeatedHeader) {
  const auto lists = content::MenuImageLists();
  // Finds the first list that contains both a tab and a CRLF line end, whatever its name.
  const auto it = std::find_if(lists.begin(), lists.end(), [](const content::ImageListFile& f) {
    return f.text.find("\r\n") != std::string::npos && f.text.find('\t') != std::string::npos;
  });
  ASSERT_NE(it, lists.end());
  // The first and the last "onFree" lie at different places only if the word occurs at least
  // twice. The parser must accept such a list without a problem.
  EXPECT_NE(it->text.find("onFree"), it->text.rfind("onFree")) << it->name;
  EXPECT_TRUE(Parse(*it).problems.empty());
}

}  // namespace
