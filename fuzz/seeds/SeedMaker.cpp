// zephrin-fuzz-seeds FOLDER: the seed corpora of the fuzz targets, made with
// the sample-world builder's writers. FOLDER/world is the whole sample world;
// FOLDER/<Target> holds small valid files of that target's kind and a few
// edge forms of them. Whatever FOLDER held before is removed.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "content/SoundContent.h"
#include "content/WaveWriter.h"
#include "content/WorldBuilder.h"
#include "data/CipherKeys.h"
#include "data/ConfigTree.h"
#include "data/EncryptedContainer.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "data/TableFile.h"
#include "data/TextFields.h"
#include "data/TrackInfo.h"
#include "menus/widgets/ImageList.h"
#include "platform/image/ByteReader.h"
#include "platform/image/Codecs.h"
#include "race/TrackLimits.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::image::Image;
using platform::image::PutU16;
using platform::image::PutU32;

fs::path root;
bool failed = false;

void Put(const std::string& target, const std::string& leaf, const void* data, size_t size) {
  const fs::path folder = root / target;
  fs::create_directories(folder);
  std::ofstream out(folder / leaf, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) {
    std::fprintf(stderr, "zephrin-fuzz-seeds: cannot write %s/%s\n", folder.c_str(), leaf.c_str());
    failed = true;
  }
}
void Put(const std::string& target, const std::string& leaf, const Bytes& bytes) {
  Put(target, leaf, bytes.data(), bytes.size());
}
void Put(const std::string& target, const std::string& leaf, std::string_view text) {
  Put(target, leaf, text.data(), text.size());
}

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The plain text of a data file the game's writers made.
std::string PlainText(const fs::path& path) {
  std::string text;
  if (!TableFile().ReadText(path.string(), text)) {
    std::fprintf(stderr, "zephrin-fuzz-seeds: %s does not decode\n", path.c_str());
    failed = true;
  }
  return text;
}

// A picture with every channel varying, alpha too when asked.
Image Gradient(uint32_t width, uint32_t height, bool alpha) {
  Image image;
  image.width = width;
  image.height = height;
  image.hasAlpha = alpha;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t a = alpha ? (x * 255 / width) : 255;
      image.pixels.push_back(a << 24 | (x * 37 & 0xFF) << 16 | (y * 53 & 0xFF) << 8 |
                             ((x + y) * 29 & 0xFF));
    }
  return image;
}

void SetU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

void ContainerSeeds(const fs::path& world) {
  for (const char* leaf : {"track1.inf", "broom1.inf", "track1.crp", "menu_figure.crp"})
    Put("EncryptedContainer", leaf, Read(world / "cfg" / leaf));
  int n = 0;
  for (std::string_view text : {"", "abc", "12345678", "abcdefghijk"}) {
    Put("EncryptedContainer", "data" + std::to_string(n), EncodeContainer(text, DataFileKey()));
    Put("EncryptedContainer", "track" + std::to_string(n++), EncodeContainer(text, TrackFileKey()));
  }
  Put("EncryptedContainer", "empty-text-no-block", Bytes{0, 0, 0, 0});
  Bytes damaged = EncodeContainer("abcdefghijk", DataFileKey());
  damaged.back() ^= 0x40;
  Put("EncryptedContainer", "bad-check", damaged);
  damaged.erase(damaged.end() - 9, damaged.end() - 4);
  Put("EncryptedContainer", "cut-block", damaged);
}

// The property trees of the sample world: its track files and menu scene
// file, deciphered.
void WorldTreeSeeds(const fs::path& world) {
  for (const char* leaf : {"track1.crp", "track9.crp", "menu_figure.crp"}) {
    std::string text;
    if (DecodeContainer(Read(world / "cfg" / leaf), TrackFileKey(), text) != ContainerStatus::OK) {
      std::fprintf(stderr, "zephrin-fuzz-seeds: cfg/%s does not decode\n", leaf);
      failed = true;
    }
    Put("ConfigTree", leaf, text);
  }
}

void ConfigTreeSeeds() {
  Put("ConfigTree", "track",
      "// A track: blocks, list blocks, quoted texts, numbers and comments.\n"
      "Track = {\n"
      "  Name = \"Heatherfold Loop\"\n"
      "  Laps = 3\n"
      "  Colour = 0xFF8040\n"
      "  Start = [10.5 0 -3.25]\n"
      "  Sky = { [0 0 1] [1 0 0 2] }\n"
      "  Figure1 = {\n"
      "    Part = { Pos = [1 2 3] Rot = [0 0 0 1] Move = [0 1 0 2.5 4] }\n"
      "    Text = \"line\\none \\\"quoted\\\" tab\\there \\\\ end\"\n"
      "  }\n"
      "}\n"
      "Speed = 1.5e3 // a bare word\n"
      "Points = [1,2,,3]\n");
  const char* const edges[] = {
      "A = 1", "A = { B = 2",         "}",          "A = {[1 2]",    "X = \"unclosed",
      "= 5",   "Hex = 0x\nH2 = 0xg1", "L = [1 2 3", "A = {}\nB = 1", "Q = \"a\\\\\" R = 2\n",
  };
  int n = 0;
  for (const char* text : edges) Put("ConfigTree", "edge" + std::to_string(n++), text);
}

// Each seed is the line to add, a line feed, then the table's plain text.
void TableSeeds(const fs::path& work) {
  TableFile table;
  for (int i = 11; i >= 1; --i) table.AddLine("2000-Feb-21\tMorwen Ashby\t0\t" + std::to_string(i));
  table.AddLine("2000-Feb-21\tCorin Vale\t2\t-4");
  table.AddLine("2000-Feb-21\tCorin Vale\t2\t-4");
  table.AddLine("2000-Feb-21\tPetra Quill\t1\t51234");
  const std::string path = (work / "table.dat").string();
  table.Save(path);
  Put("TableFile", "ten-per-player", "2000-Feb-21\tMorwen Ashby\t0\t0\n" + PlainText(path));
  Put("TableFile", "crlf", "a\tb\tc\t7\na\tb\tc\t7\r\nd\te\tf\t3\r\nx\ty\n\n");
  Put("TableFile", "empty", "\n");
  Put("TableFile", "last-byte-tab", "a\tb\tc\n1\t2\t3\t9\t");
}

// The profiles and settings are written where the game writes them, in the
// working directory.
void RecordSeeds(const fs::path& world, const fs::path& work) {
  const fs::path previous = fs::current_path();
  fs::current_path(work);
  playerProfiles.clear();
  playerProfiles.emplace_back();
  PlayerProfile& p = playerProfiles.emplace_back();
  SetTextField(p.playerName, "Morwen Ashby");
  p.stagesDone = 5;
  p.balance = 6000;
  p.ownsBroom[1] = 1;
  p.currentBroom = 2;
  p.schoolIndex = 9;
  p.playerSkill = 2;
  p.championshipTime = 51234.0f;
  p.ShuffleTrackOrder();
  SavePlayerProfiles();
  const std::string players = PlainText("players.dat");
  Put("PlayerProfile", "two", players);
  Put("PlayerProfile", "cut", players.substr(0, players.size() / 2 + 3));
  SaveSettings();
  Put("GameSettings", "first-run", PlainText("state0.dat"));
  Put("GameSettings", "lap-259", "1\t2\t200\t80\t259\t0\t1");
  TrackInfo().Save("defaults.inf");
  Put("TrackInfo", "defaults", PlainText("defaults.inf"));
  fs::current_path(previous);
  for (const char* leaf : {"track1.inf", "track10.inf"})
    Put("TrackInfo", leaf, PlainText(world / "cfg" / leaf));
  for (const char* leaf : {"broom1.inf", "broom4.inf"})
    Put("BroomInfo", leaf, PlainText(world / "cfg" / leaf));
}

// A 32-bit bitmap with bit masks, which the writer does not make.
Bytes MaskedBmp(const Image& image) {
  Bytes b{'B', 'M'};
  const uint32_t offBits = 14 + 40 + 16;
  PutU32(b, offBits + 4 * uint32_t(image.pixels.size()));
  PutU32(b, 0);
  PutU32(b, offBits);
  PutU32(b, 40);
  PutU32(b, image.width);
  PutU32(b, uint32_t(-int32_t(image.height)));  // rows from the top
  PutU16(b, 1);
  PutU16(b, 32);
  PutU32(b, 6);  // bit masks with alpha
  for (int i = 0; i < 5; ++i) PutU32(b, 0);
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) PutU32(b, mask);
  for (uint32_t p : image.pixels) PutU32(b, p);
  return b;
}

// The writer's uncompressed 32-bit TGA packed again as run-length data: runs
// of equal pixels and raw packets of at most 128.
Bytes RunLengthTga(const Bytes& plain) {
  Bytes b(plain.begin(), plain.begin() + 18);
  b[2] = 10;
  const size_t count = (plain.size() - 18) / 4;
  auto pixel = [&](size_t i) { return &plain[18 + 4 * i]; };
  auto same = [&](size_t i, size_t j) { return std::equal(pixel(i), pixel(i) + 4, pixel(j)); };
  for (size_t i = 0; i < count;) {
    size_t run = 1;
    while (i + run < count && run < 128 && same(i, i + run)) ++run;
    if (run > 1) {
      b.push_back(uint8_t(0x80 | (run - 1)));
      b.insert(b.end(), pixel(i), pixel(i) + 4);
    } else {
      while (i + run < count && run < 128 && !same(i + run - 1, i + run)) ++run;
      b.push_back(uint8_t(run - 1));
      b.insert(b.end(), pixel(i), pixel(i + run - 1) + 4);
    }
    i += run;
  }
  return b;
}

// A PNG chunk: length, type, data and the check value over type and data.
Bytes PngChunk(std::string_view type, const Bytes& data) {
  Bytes chunk;
  const auto putBigEndian = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) chunk.push_back(uint8_t(v >> (8 * i)));
  };
  putBigEndian(uint32_t(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  putBigEndian(uint32_t(crc32(0, chunk.data() + 4, uInt(chunk.size() - 4))));
  return chunk;
}

// A PNG with `chunks`, each `count` times, after its header, where the
// ancillary chunks go.
Bytes PngWithChunks(const Bytes& png, const std::vector<Bytes>& chunks, int count) {
  const size_t afterHeader = 8 + 8 + 13 + 4;
  Bytes out(png.begin(), png.begin() + afterHeader);
  for (int i = 0; i < count; ++i)
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  out.insert(out.end(), png.begin() + afterHeader, png.end());
  return out;
}

Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// `head` followed by `size` zeros deflated, as compressed text and profile
// chunks hold them.
Bytes WithZeros(Bytes head, size_t size) {
  const Bytes zeros(size, 0);
  uLongf packed = compressBound(uLong(size));
  const size_t at = head.size();
  head.resize(at + packed);
  compress2(head.data() + at, &packed, zeros.data(), uLong(size), 9);
  head.resize(at + packed);
  return head;
}

// The compressed chunks a PNG may carry, each a keyword and its flags, then
// deflated zeros: text, international text and a colour profile.
std::vector<Bytes> CompressedChunks(size_t inflated) {
  return {PngChunk("zTXt", WithZeros(Text(std::string_view("Comment\0\0", 9)), inflated)),
          PngChunk("iTXt", WithZeros(Text(std::string_view("Comment\0\1\0\0\0", 12)), inflated)),
          PngChunk("iCCP", WithZeros(Text(std::string_view("icc\0\0", 5)), inflated))};
}

// A JPEG with `count` comment segments of `size` bytes after its start.
Bytes JpegWithComments(const Bytes& jpeg, int count, uint16_t size) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (int i = 0; i < count; ++i) {
    const uint16_t length = uint16_t(size + 2);
    out.insert(out.end(), {0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), size, 'c');
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

void PictureSeeds() {
  using namespace platform::image;
  std::string error;
  Bytes file;
  const Image tiny = Gradient(1, 1, false), odd = Gradient(3, 2, false),
              clear = Gradient(7, 5, true), square = Gradient(16, 16, false);
  auto put = [&](const char* target, const char* leaf, bool ok) {
    if (!ok) {
      std::fprintf(stderr, "zephrin-fuzz-seeds: %s/%s: %s\n", target, leaf, error.c_str());
      failed = true;
      return;
    }
    Put(target, leaf, file);
  };

  put("Bmp", "tiny.bmp", EncodeBmp(tiny, file, error));
  put("Bmp", "odd-width.bmp", EncodeBmp(odd, file, error));
  SetU32(file, 22, uint32_t(-int32_t(odd.height)));
  put("Bmp", "top-down.bmp", true);
  IndexedImage indexed;
  indexed.width = 5;
  indexed.height = 3;
  for (uint32_t i = 0; i < 15; ++i) indexed.indices.push_back(uint8_t(i * 17));
  for (uint32_t i = 0; i < 256; ++i) indexed.palette[i] = 0xFF000000u | i << 16 | (255 - i) << 8;
  put("Bmp", "palette.bmp", EncodeBmp(indexed, file, error));
  file = MaskedBmp(clear);
  put("Bmp", "masks.bmp", true);

  put("Tga", "odd.tga", EncodeTga(odd, false, file, error));
  put("Tga", "alpha.tga", EncodeTga(clear, true, file, error));
  file = RunLengthTga(file);
  put("Tga", "run-length.tga", true);
  EncodeTga(square, true, file, error);
  file[17] |= 0x20;  // rows from the top
  put("Tga", "top-down.tga", true);

  put("Jpeg", "tiny.jpg", EncodeJpeg(tiny, 75, file, error));
  put("Jpeg", "square.jpg", EncodeJpeg(square, 90, file, error));
  put("Jpeg", "odd.jpg", EncodeJpeg(Gradient(33, 17, false), 50, file, error));

  put("Png", "tiny.png", EncodePng(tiny, file, error));
  put("Png", "alpha.png", EncodePng(clear, file, error));
  put("Png", "square.png", EncodePng(square, file, error));
  const Bytes squarePng = file;
  file = PngWithChunks(
      squarePng, {PngChunk("tEXt", Text(std::string_view("Comment\0made for the fuzzer", 27)))}, 1);
  put("Png", "text-chunk.png", true);
  // Files of one picture packed with chunks that inflate beside it: every
  // kind a few hundred times, and as many compressed text chunks of 7.9 MB of
  // zeros each as libpng keeps (999, 7.7 MB in all), which took minutes.
  file = PngWithChunks(squarePng, CompressedChunks(1 << 16), 300);
  put("Png", "compressed-chunks.png", true);
  EncodePng(tiny, file, error);
  file = PngWithChunks(file, {CompressedChunks(7'900'000)[0]}, 999);
  put("Png", "packed-text.png", true);
  EncodeJpeg(tiny, 75, file, error);
  file = JpegWithComments(file, 1000, 1000);
  put("Jpeg", "comments.jpg", true);
}

Bytes Chunk(const char* id, const Bytes& body) {
  Bytes b(id, id + 4);
  PutU32(b, uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

Bytes Riff(std::initializer_list<Bytes> chunks) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

void WaveSeeds() {
  std::vector<int16_t> samples = content::SynthesiseSound("push_arrow.wav");
  samples.resize(24);
  const Bytes wave = content::WaveFileBytes(samples, content::SOUND_RATE);
  Put("WaveData", "short.wav", wave);
  // The writer's "fmt " and "data" chunks, rearranged.
  const Bytes format(wave.begin() + 12, wave.begin() + 12 + 8 + 16);
  const Bytes data(wave.begin() + 12 + 8 + 16, wave.end());
  Put("WaveData", "data-first.wav", Riff({Chunk("LIST", Bytes(5, 'x')), data, format}));
  Bytes adpcm(format.begin() + 8, format.end());
  adpcm[0] = 2;
  PutU16(adpcm, 4);
  for (int i = 0; i < 4; ++i) adpcm.push_back(uint8_t(i));
  Put("WaveData", "extra-format.wav", Riff({Chunk("fmt ", adpcm), data}));
}

// The lights file of the world and edge forms of it; point files come from
// the world's folder POINTS.
void TrackTextSeeds(const fs::path& world) {
  const Bytes lights = Read(world / "lights1.txt");
  Put("ParseLightsFile", "lights1.txt", lights);
  Put("ParseLightsFile", "cut", Bytes(lights.begin(), lights.begin() + long(lights.size() / 2)));
  Put("ParseLightsFile", "one-default-entry",
      "A 0xFF404040 L 3 D 9999 9999 9999 9999 S 9999 9999 9999 9999 A 9999 9999 9999 9999\n"
      "P 0 -1 0 D 9999 9999 9999 R 9999 F 9999 A0 9999 A1 9999 A2 9999 T 9999 P 9999");
  Put("ParsePointFile", "edges", "30 20 10\n-1.5e2 +.5 7.\n1 2");
}

// A play script of every command, and a wait for the race alone (the
// race's state is 0, where every other command's count is at least 1).
void PlayScriptSeeds() {
  Put("PlayScript", "every-command",
      "# a comment, then a blank line\n\n"
      "cursor 500 120\ncursor \"Training\"\ncursor widget main_background.int 2\nclick\n"
      "key ESC 3\nkey 65\ntype \"Ann 2\"\ndrag 40 -5\ncommand ALT+ENTER\nwait 10\n"
      "wait screen 13 200\nwait state menus\nwait state race 400\nshot shots/a.png\n"
      "fly for 20\nfly 8000\n");
  Put("PlayScript", "wait-state-race", "wait state race\n");
}

// Inputs at each parser's limit and one step past it.
void LimitSeeds() {
  auto both = [](const char* target, const char* what, const std::string& at,
                 const std::string& past) {
    Put(target, std::string(what) + "-at-limit", at);
    Put(target, std::string(what) + "-past-limit", past);
  };
  auto nested = [](size_t depth) {
    std::string text;
    for (size_t i = 0; i < depth; ++i) text += "a={";
    text += "k=1";
    for (size_t i = 0; i < depth; ++i) text += "}";
    return text + "\n";
  };
  both("ConfigTree", "depth", nested(MAX_BLOCK_DEPTH), nested(MAX_BLOCK_DEPTH + 1));

  std::string points;
  for (size_t i = 0; i < MAX_TRACK_POINTS; ++i) points += "0 0 0\n";
  both("ParsePointFile", "points", points, points + "1 2 3\n");

  const std::string entry =
      "L 3 D 1 1 1 1 S 0 0 0 0 A 0 0 0 0 P 0 -1 0 D 9999 0 0 R 1 F 0 "
      "A 1 A 0 A 0 T 0 P 0\n";
  std::string lights = "Ambient 0xFF404040\n";
  for (size_t i = 0; i < MAX_TRACK_LIGHTS; ++i) lights += entry;
  both("ParseLightsFile", "lights", lights, lights + entry);

  std::string names = "onFree";
  for (size_t i = 0; i < IMAGE_LIST_MAX; ++i) names += " n" + std::to_string(i % 10);
  both("ImageList", "names", names, names + " last");

  Put("ResultsServiceBase", "plain", "https://results.example.org");
  both("ResultsServiceBase", "port", "https://results.example.org:65535",
       "https://results.example.org:65536");
  Put("ResultsServiceBase", "empty-label", "http://a..b:80");

  // Pictures as wide as the device's largest texture, and one pixel wider.
  using namespace platform::image;
  for (uint32_t width : {2048u, 2049u}) {
    const Image row = Gradient(width, 1, false);
    const std::string leaf = "row" + std::to_string(width);
    std::string error;
    Bytes bmp, tga, jpeg, png;
    if (!EncodeBmp(row, bmp, error) || !EncodeTga(row, false, tga, error) ||
        !EncodeJpeg(row, 75, jpeg, error) || !EncodePng(row, png, error)) {
      std::fprintf(stderr, "zephrin-fuzz-seeds: %s: %s\n", leaf.c_str(), error.c_str());
      failed = true;
      continue;
    }
    Put("TextureLoader", leaf + ".bmp", bmp);
    Put("TextureLoader", leaf + ".tga", tga);
    Put("TextureLoader", leaf + ".jpg", jpeg);
    Put("TextureLoader", leaf + ".png", png);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zephrin-fuzz-seeds FOLDER\n");
    return 2;
  }
  root = fs::absolute(argv[1]);
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path world = root / "world";
  const fs::path work = root / "work";
  fs::create_directories(work);
  if (content::BuildWorld(world.string()) < 0) return 1;
  ContainerSeeds(world);
  ConfigTreeSeeds();
  WorldTreeSeeds(world);
  TableSeeds(work);
  RecordSeeds(world, work);
  PictureSeeds();
  WaveSeeds();
  TrackTextSeeds(world);
  PlayScriptSeeds();
  LimitSeeds();
  fs::remove_all(work, ec);
  return failed ? 1 : 0;
}
