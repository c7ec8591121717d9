/*
 * Runs pictures through the loader into textures of the render fixture's device and checks the
 * bytes, errors and work that come out. Small pictures are encoded in memory or into fresh
 * folders, loaded from memory, file or resource, and read back by locking a level. Failing loads
 * are judged by status, by the reason text and by the texture pointer staying empty. The tests of
 * large files and of shared textures also compare running counters of bytes read and pictures
 * decoded, so they take a reading before the load and look at the difference.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Resources.h"
#include "platform/emu/gfx/Device.h"
#include "platform/image/Codecs.h"
#include "platform/image/TextureLoader.h"
#include "platform/testing/FileCosts.h"
#include "platform/testing/RenderFixture.h"
#include "platform/testing/TestFolder.h"

using namespace platform;
using namespace platform::gfx;
using namespace platform::image;

namespace {

class TextureLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fixture.Create(64, 48)) GTEST_SKIP() << fixture.error();
  }
  Device* device() { return &fixture.device(); }
  platform::testing::RenderFixture fixture;
};

// Copies a whole level out under a read-only lock and returns it with the pitch, which the caller
// needs to find a row: row y starts at y x pitch, and a row may be padded past its texels. The
// copy is made before UnlockRect, because the locked pointer is good only until then.
std::vector<uint8_t> LockedBytes(Texture& texture, uint32_t level, int32_t* pitch) {
  LockedRect locked{};
  EXPECT_EQ(texture.LockRect(level, &locked, nullptr, LOCK_READONLY), S_OK);
  SurfaceDesc desc{};
  texture.GetLevelDesc(level, &desc);
  const auto* bits = static_cast<const uint8_t*>(locked.bits);
  std::vector<uint8_t> bytes(bits, bits + size_t(locked.pitch) * desc.height);
  texture.UnlockRect(level);
  *pitch = locked.pitch;
  return bytes;
}

}  // namespace

TEST_F(TextureLoaderTest, PictureFileBecomesAFullChainInDirect3DByteLayout) {
  // 4 x 2 with alpha, as a TGA: top row red, green, blue, half-clear white.
  Image src;
  src.width = 4;
  src.height = 2;
  src.hasAlpha = true;
  src.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF,
                0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};
  std::vector<uint8_t> tga;
  std::string error;
  ASSERT_TRUE(EncodeTga(src, true, tga, error));

  std::unique_ptr<Texture> texture;
  ASSERT_EQ(CreateTextureFromMemory(device(), tga, DEFAULT_LEVELS, FMT_UNKNOWN, POOL_MANAGED,
                                    &texture, &error),
            S_OK)
      << error;
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetFormat(), FMT_A8R8G8B8) << "a picture with alpha keeps it";
  ASSERT_EQ(texture->GetLevelCount(), 3u) << "4 x 2, 2 x 1, 1 x 1";

  int32_t pitch = 0;
  std::vector<uint8_t> level0 = LockedBytes(*texture, 0, &pitch);
  ASSERT_GE(pitch, 16);
  const std::vector<uint8_t> top(level0.begin(), level0.begin() + 16);
  EXPECT_EQ(top, (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255,
                                       255, 0x80}))
      << "texels are blue, green, red, alpha bytes, top row first";
  std::vector<uint8_t> level2 = LockedBytes(*texture, 2, &pitch);
  // The average of all eight: blue (255 + 255) / 8, alpha (7 x 255 + 128) / 8.
  EXPECT_EQ(level2[0], 64);
  // The fractions tell that the result is rounded: blue is 510 / 8 = 63.75 and gives 64, where
  // cutting it off would give 63, and alpha is 1913 / 8 = 239.125 and gives 239.
  EXPECT_EQ(level2[3], 239);

  // An opaque picture in a 16-bit format: R5G6B5 little-endian words.
  src.hasAlpha = false;
  for (uint32_t& p : src.pixels) p |= 0xFF000000u;
  ASSERT_EQ(CreateTextureFromImage(device(), src, 1, FMT_R5G6B5, POOL_MANAGED, &texture), S_OK);
  EXPECT_EQ(texture->GetLevelCount(), 1u);
  std::vector<uint8_t> words = LockedBytes(*texture, 0, &pitch);
  // The low byte comes first. Full red is 31 << 11 = 0xF800, stored as 00 F8, and full green is 63
  // << 5 = 0x07E0, stored as E0 07.
  EXPECT_EQ(words[0] | words[1] << 8, 0xF800) << "red";
  EXPECT_EQ(words[2] | words[3] << 8, 0x07E0) << "green";
}

TEST_F(TextureLoaderTest, BadPicturesAndUnknownResourcesFailCleanly) {
  std::unique_ptr<Texture> texture;
  std::string why;
  // The first two bytes are a bitmap's signature, so the data is taken for a BMP and the reason
  // names that format, though five bytes cannot hold its headers.
  const uint8_t junk[] = {'B', 'M', 1, 2, 3};
  EXPECT_EQ(CreateTextureFromMemory(device(), junk, 0, FMT_UNKNOWN, POOL_MANAGED, &texture, &why),
            D3DXERR_INVALIDDATA);
  EXPECT_NE(why.find("BMP"), std::string::npos) << why;
  EXPECT_FALSE(texture);
  // What a file that cannot be read is, said once; a name refused for leading
  // out of its folder resolves to no path.
  const std::filesystem::path folder = platform::testing::FreshTestFolder("unread_pictures_");
  // Opening a FIFO for reading blocks until a writer comes, and none does here: a loader that
  // simply opened the path would hang this test.
  ASSERT_EQ(::mkfifo((folder / "fifo.bmp").c_str(), 0644), 0);
  const struct {
    std::string path;
    std::string said;
  } unread[] = {
      {"no/such/picture.bmp", "cannot read no/such/picture.bmp: No such file or directory"},
      {(folder / "fifo.bmp").string(),
       "cannot read " + (folder / "fifo.bmp").string() + ": it is a FIFO, not a regular file"},
      {"", "its name leads out of the folder it is read from"},
  };
  for (const auto& c : unread) {
    EXPECT_EQ(CreateTextureFromFile(device(), c.path, 0, FMT_UNKNOWN, POOL_MANAGED, &texture, &why),
              D3DERR_NOTAVAILABLE)
        << c.path;
    EXPECT_EQ(why, c.said);
  }
  EXPECT_EQ(CreateTextureFromResource(device(), 18000, &texture, &why), D3DERR_NOTAVAILABLE);
  EXPECT_NE(why.find("18000"), std::string::npos) << why;
  EXPECT_FALSE(texture);
}

TEST_F(TextureLoaderTest, PictureLargerThanTheDevicesLargestTextureIsRefused) {
  Caps caps{};
  ASSERT_EQ(device()->GetDeviceCaps(&caps), S_OK);
  // The largest height itself must pass and one more must fail, which fixes the limit as
  // inclusive. A column one pixel wide reaches it with few pixels.
  for (uint32_t height : {caps.maxTextureHeight, caps.maxTextureHeight + 1}) {
    Image column;
    column.width = 1;
    column.height = height;
    column.pixels.assign(height, 0xFF808080u);
    std::vector<uint8_t> jpeg;
    std::string why;
    ASSERT_TRUE(EncodeJpeg(column, 50, jpeg, why)) << why;
    std::unique_ptr<Texture> texture;
    const Status status =
        CreateTextureFromMemory(device(), jpeg, 1, FMT_UNKNOWN, POOL_MANAGED, &texture, &why);
    if (height <= caps.maxTextureHeight) {
      EXPECT_EQ(status, S_OK) << why;
      continue;
    }
    EXPECT_EQ(status, D3DXERR_INVALIDDATA);
    EXPECT_FALSE(texture);
    const std::string said = "larger than the device's largest texture (" +
                             std::to_string(caps.maxTextureWidth) + " x " +
                             std::to_string(caps.maxTextureHeight) + ")";
    EXPECT_NE(why.find(said), std::string::npos) << why;
  }
}

TEST_F(TextureLoaderTest, APictureFileTooLargeIsRefusedBeforeItsBodyIsRead) {
  Caps caps{};
  ASSERT_EQ(device()->GetDeviceCaps(&caps), S_OK);
  const SizeLimit limit{caps.maxTextureWidth, caps.maxTextureHeight,
                        "the device's largest texture"};
  const size_t most = MaxPictureFileSize(limit);
  const std::filesystem::path folder = platform::testing::FreshTestFolder("pictures_");
  // A 24-bit bitmap's headers declaring the size; the file is made as large
  // as asked without being written.
  auto bitmap = [&](const char* name, uint32_t width, uint32_t height, size_t size) {
    const std::filesystem::path path = folder / name;
    Image one;
    one.width = one.height = 1;
    one.pixels = {0xFF000000u};
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeBmp(one, bytes, error)) << error;
    // In a bitmap file the width lies at byte 18 and the height at byte 22, each 4 bytes with the
    // lowest first: a width of 4097 (0x1001) is written as 01 10 00 00. The 1 x 1 picture just
    // supplies the rest of the headers.
    for (int i = 0; i < 4; ++i) {
      bytes[18 + i] = uint8_t(width >> (8 * i));
      bytes[22 + i] = uint8_t(height >> (8 * i));
    }
    // The stream is a temporary, closed at the end of this statement, so its bytes are in the file
    // before resize_file extends it with zeros.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::filesystem::resize_file(path, size);
    return path.string();
  };
  struct Case {
    std::string path;
    std::string why;
  };
  const std::string largest =
      std::to_string(caps.maxTextureWidth) + " x " + std::to_string(caps.maxTextureHeight);
  // Each row breaks one rule alone. The first file has just the allowed length but is one texel
  // too wide by its header; the second declares the largest allowed size but is one byte too long.
  const Case cases[] = {
      {bitmap("wide.bmp", caps.maxTextureWidth + 1, caps.maxTextureHeight, most),
       "BMP: size " + std::to_string(caps.maxTextureWidth + 1) + " x " +
           std::to_string(caps.maxTextureHeight) +
           " is larger than the device's largest "
           "texture (" +
           largest + ")"},
      {bitmap("long.bmp", caps.maxTextureWidth, caps.maxTextureHeight, most + 1),
       "the file is larger than the " + std::to_string(most) + " bytes a picture of " + largest +
           " may take"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<Texture> texture;
    std::string why;
    const uint64_t before = platform::testing::BytesReadSoFar();
    EXPECT_EQ(CreateTextureFromFile(device(), c.path, 1, FMT_UNKNOWN, POOL_MANAGED, &texture, &why),
              D3DXERR_INVALIDDATA)
        << c.path;
    EXPECT_LE(platform::testing::BytesReadSoFar() - before, PICTURE_HEAD_BYTES + 4096)
        << c.path << ": more than its head was read";
    EXPECT_EQ(why, c.why);
    EXPECT_FALSE(texture);
  }

  // A picture whose header lies past the bytes read first is read on whole.
  Image small;
  small.width = small.height = 2;
  small.pixels.assign(4, 0xFF204060u);
  std::vector<uint8_t> jpeg;
  std::string why;
  ASSERT_TRUE(EncodeJpeg(small, 90, jpeg, why)) << why;
  // After the JPEG's 2-byte start marker goes an application segment (FF E1) of the greatest
  // length, 0xFFFF. That length counts its own two bytes, hence 0xFFFF - 2 bytes of filler. The
  // rest of the picture, its size included, then begins at byte 2 + 4 + 65533 = 65539.
  std::vector<uint8_t> late(jpeg.begin(), jpeg.begin() + 2);
  late.insert(late.end(), {0xFF, 0xE1, 0xFF, 0xFF});
  late.insert(late.end(), 0xFFFF - 2, 'm');
  late.insert(late.end(), jpeg.begin() + 2, jpeg.end());
  ASSERT_GT(late.size(), PICTURE_HEAD_BYTES);
  std::ofstream(folder / "late.jpg", std::ios::binary)
      .write(reinterpret_cast<const char*>(late.data()), std::streamsize(late.size()));
  std::unique_ptr<Texture> texture;
  EXPECT_EQ(CreateTextureFromFile(device(), (folder / "late.jpg").string(), 1, FMT_UNKNOWN,
                                  POOL_MANAGED, &texture, &why),
            S_OK)
      << why;
  ASSERT_TRUE(texture);
  SurfaceDesc desc{};
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.width, 2u);
}

TEST_F(TextureLoaderTest, HeightMapResourceLocksAsGreyTexelsOfItsBitmap) {
  std::unique_ptr<Texture> texture;
  std::string why;
  ASSERT_EQ(CreateTextureFromResource(device(), 5000, &texture, &why), S_OK) << why;
  SurfaceDesc desc{};
  ASSERT_EQ(texture->GetLevelDesc(0, &desc), S_OK);
  EXPECT_EQ(desc.width, 128u);
  EXPECT_EQ(desc.height, 128u);
  // A full chain halves the side down to 1: 128, 64, 32, 16, 8, 4, 2, 1.
  EXPECT_EQ(texture->GetLevelCount(), 8u);
  int32_t pitch = 0;
  std::vector<uint8_t> bytes = LockedBytes(*texture, 0, &pitch);
  ASSERT_EQ(pitch / 128, 4) << "the terrain reads 4 bytes a texel, the first being the grey";
  Image map;
  ASSERT_TRUE(Decode(FindResource(5000), map, why)) << why;
  for (uint32_t y = 0; y < 128; y += 9)
    for (uint32_t x = 0; x < 128; x += 7)
      ASSERT_EQ(bytes[size_t(y) * pitch + 4 * x], map.At(x, y) & 0xFF) << x << "," << y;
}

TEST_F(TextureLoaderTest, EveryLoadOfOneFileSharesOneTextureWhileItIsHeldOrKept) {
  const std::filesystem::path folder = platform::testing::FreshTestFolder("shared_textures_");
  Image small;
  small.width = small.height = 4;
  small.pixels.assign(16, 0xFF204060u);
  std::vector<uint8_t> bmp;
  std::string why;
  ASSERT_TRUE(EncodeBmp(small, bmp, why)) << why;
  const std::string path = (folder / "one.bmp").string();
  ASSERT_TRUE(files::ReplacePath(path, bmp));
  std::filesystem::create_hard_link(path, folder / "two.bmp");
  std::filesystem::create_symlink("one.bmp", folder / "three.bmp");

  // The result holds the texture; where a caller drops it at once, the load adds no lasting
  // holder.
  auto load = [&](const std::string& file, uint32_t levels, Format format) {
    std::shared_ptr<Texture> texture;
    EXPECT_EQ(LoadSharedTexture(device(), (folder / file).string(), levels, format, POOL_MANAGED,
                                &texture, &why),
              S_OK)
        << file << ": " << why;
    return texture;
  };
  auto decodedSince = [](const PictureWork& before) {
    return PictureWorkSoFar().decoded - before.decoded;
  };

  PictureWork before = PictureWorkSoFar();
  std::shared_ptr<Texture> one = load("one.bmp", 0, FMT_UNKNOWN);
  EXPECT_EQ(load("two.bmp", 0, FMT_UNKNOWN), one) << "a second name of the file";
  EXPECT_EQ(load("three.bmp", 0, FMT_UNKNOWN), one) << "a link to the file";
  EXPECT_EQ(decodedSince(before), 1u);
  // Levels and format are part of what makes a texture the same, so each of these gives a texture
  // of its own while one is still held.
  const struct {
    uint32_t levels;
    Format format;
  } others[] = {{1, FMT_UNKNOWN}, {0, FMT_R5G6B5}};
  for (const auto& c : others) {
    before = PictureWorkSoFar();
    EXPECT_NE(load("one.bmp", c.levels, c.format), one) << "loaded as another texture";
    EXPECT_EQ(decodedSince(before), 1u) << "and decoded for it";
  }

  // Let go of, the texture goes; kept, it comes back as it was.
  const Texture* kept = one.get();
  {
    // While keep lives, a shared texture outlasts its last holder. The reset drops that holder, so
    // the next load can return the same address with nothing decoded or filled only because of
    // keep; kept is compared as an address and never followed.
    const KeepSharedTextures keep;
    one.reset();
    before = PictureWorkSoFar();
    EXPECT_EQ(load("one.bmp", 0, FMT_UNKNOWN).get(), kept);
    EXPECT_EQ(decodedSince(before), 0u);
    EXPECT_EQ(PictureWorkSoFar().filled, before.filled);
  }
  before = PictureWorkSoFar();
  load("one.bmp", 0, FMT_UNKNOWN);
  EXPECT_EQ(decodedSince(before), 1u) << "nothing held it after the keeping ended";

  // A file written anew is another picture; one that fails fails at once.
  std::shared_ptr<Texture> held = load("one.bmp", 0, FMT_UNKNOWN);
  // The new picture has the same size and so the same file length, which means the length alone
  // cannot tell the two apart. held stays alive meanwhile, so a new texture cannot happen to get
  // its address.
  small.pixels.assign(16, 0xFF000000u);
  ASSERT_TRUE(EncodeBmp(small, bmp, why)) << why;
  ASSERT_TRUE(files::ReplacePath(path, bmp));
  EXPECT_NE(load("one.bmp", 0, FMT_UNKNOWN), held);
  const std::string broken = (folder / "broken.bmp").string();
  ASSERT_TRUE(files::ReplacePath(broken, std::vector<uint8_t>(64, 'x')));
  before = PictureWorkSoFar();
  // The failure is remembered: three loads add one decode between them. reason is new in each
  // round, so a remembered failure has to give its text again.
  for (int i = 0; i < 3; ++i) {
    std::shared_ptr<Texture> texture;
    std::string reason;
    EXPECT_EQ(LoadSharedTexture(device(), broken, 0, FMT_UNKNOWN, POOL_MANAGED, &texture, &reason),
              D3DXERR_INVALIDDATA);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(reason.empty()) << "each failure says why";
  }
  EXPECT_EQ(decodedSince(before), 1u);
}
