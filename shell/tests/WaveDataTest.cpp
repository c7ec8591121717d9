/*
 * Checks WaveData, and the clips AudioDevice makes from it, with wave files assembled byte by byte
 * in a fresh folder. A test writes a file, opens it by name and folder, and then looks at the
 * status, the size and format, the bytes Read delivers or the exact text on stderr. Read needs a
 * successful Open before it and moves a position through the data, which Rewind takes back to the
 * start.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/testing/FileCosts.h"
#include "platform/testing/HostileNames.h"
#include "platform/testing/TestFolder.h"
#include "platform/tests/NullAudioOutput.h"
#include "shell/AudioDevice.h"
#include "shell/WaveData.h"
#include "shell/tests/WaveBytes.h"

namespace fs = std::filesystem;
using platform::E_FAIL;
using platform::S_OK;
using platform::Status;

namespace {

class WaveDataTest : public testing::Test {
 protected:
  void SetUp() override { dir = platform::testing::FreshTestFolder("wave_data_"); }
  fs::path dir;
};

TEST_F(WaveDataTest, AcceptsWellFormedFilesAndRefusesBrokenOnes) {
  const Bytes samples{1, 2, 3, 4, 5, 6};
  const Bytes pcm = FormatBody(1, 1, 22050, 16);
  // With 4 bits per sample the helper computes an align of 1 * 4 / 8 = 0, and so a byte rate of 0.
  // The accepted case below shows that the reader takes both as they are for tag 2.
  Bytes adpcm = FormatBody(2, 1, 22050, 4);
  Put16(adpcm, 2);  // extra size
  adpcm.insert(adpcm.end(), {0xAA, 0xBB});
  Bytes adpcmOverlong = FormatBody(2, 1, 22050, 4);
  // Announces 8 extra bytes where only 2 follow, so the chunk's own size is right and the count
  // inside it is not.
  Put16(adpcmOverlong, 8);
  adpcmOverlong.insert(adpcmOverlong.end(), {0xAA, 0xBB});
  // The whole body is 16 bytes; cutting it to 14 drops the bits per sample.
  const Bytes shortFormat(pcm.begin(), pcm.begin() + 14);
  const Bytes good = Riff({Chunk("fmt ", pcm), Chunk("data", samples)});
  Bytes truncated = good;
  // The data chunk still announces 6 bytes, but only 4 are left in the file.
  truncated.resize(truncated.size() - 2);
  // Ten bytes end in the middle of the "WAVE" form id, which takes up bytes 8 to 11.
  Bytes headerOnly(good.begin(), good.begin() + 10);
  Bytes riffTooLong = good;
  // The true size is 4 + 24 + 14 = 42 bytes; the changed low byte makes it 240.
  riffTooLong[4] = 0xF0;  // a RIFF size past the end is read as far as the file goes

  struct Case {
    const char* what;
    Bytes file;
    Status status;
    uint16_t tag;
    size_t extra;
  };
  // The LIST chunk has a 3-byte body and a pad byte, so the next chunk starts 12 bytes on. A
  // reader that skipped only 8 + 3 would not find the fmt chunk. Tag and extra are compared only
  // for accepted files, so refused rows leave them 0.
  const Case cases[] = {
      {"good PCM", good, S_OK, 1, 0},
      {"chunks in another order, with an odd-sized chunk between",
       Riff({Chunk("data", samples), Chunk("LIST", {1, 2, 3}), Chunk("fmt ", pcm)}), S_OK, 1, 0},
      {"RIFF size past the end of the file", riffTooLong, S_OK, 1, 0},
      {"non-PCM with its extra bytes", Riff({Chunk("fmt ", adpcm), Chunk("data", samples)}), S_OK,
       2, 2},
      {"non-PCM whose extra size runs past its chunk",
       Riff({Chunk("fmt ", adpcmOverlong), Chunk("data", samples)}), E_FAIL, 0, 0},
      {"data chunk cut short", truncated, E_FAIL, 0, 0},
      {"file cut inside the header", headerOnly, E_FAIL, 0, 0},
      {"fmt chunk of 14 bytes", Riff({Chunk("fmt ", shortFormat), Chunk("data", samples)}), E_FAIL,
       0, 0},
      {"no data chunk", Riff({Chunk("fmt ", pcm)}), E_FAIL, 0, 0},
      {"no fmt chunk", Riff({Chunk("data", samples)}), E_FAIL, 0, 0},
      {"not a RIFF file", Chunk("RIFX", Bytes{'W', 'A', 'V', 'E'}), E_FAIL, 0, 0},
  };
  for (const Case& c : cases) {
    // Every row overwrites the same file, and the different case in the Open call shows that the
    // name is found regardless of case.
    WriteBytes(dir / "case.wav", c.file);
    WaveData wave;
    ASSERT_EQ(wave.Open("CASE.WAV", dir.string()), c.status) << c.what;
    if (c.status != S_OK) {
      EXPECT_EQ(wave.Size(), 0u) << c.what << ": a refused file holds no data";
      continue;
    }
    EXPECT_EQ(wave.Size(), samples.size()) << c.what;
    EXPECT_EQ(wave.format.formatTag, c.tag) << c.what;
    EXPECT_EQ(wave.format.extra.size(), c.extra) << c.what;
    // The buffer is larger than the 6 data bytes, so a read that ran on into what follows them
    // would show in the count.
    Bytes got(10, 0xEE);
    uint32_t read = 0;
    ASSERT_EQ(wave.Read(got.data(), 10, &read), S_OK) << c.what;
    EXPECT_EQ(read, samples.size()) << c.what << ": a read stops at the end of the data";
    EXPECT_EQ(Bytes(got.begin(), got.begin() + read), samples) << c.what;
  }
}

// The sound bank loads its waves again at every device reset: what is wrong
// with one is said once, with its file.
TEST_F(WaveDataTest, AWaveThatCannotBeUsedIsSaidOnceWithItsFileAndWhy) {
  fs::create_directory(dir / "folder.wav");
  // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here. The
  // file type has to be noticed for the test to finish.
  ASSERT_EQ(::mkfifo((dir / "fifo.wav").c_str(), 0600), 0);
  WriteBytes(dir / "locked.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16))}));
  WriteBytes(dir / "text.wav", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!'});
  WriteBytes(dir / "nodata.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16))}));
  // The error is injected because permission bits would not stop a test run as root from reading
  // the file.
  platform::files::FailReadsForTesting((dir / "locked.wav").string(), EIO);
  const std::string d = dir.string() + "/";
  const struct {
    const char* name;
    std::string said;
  } cases[] = {
      {"none.wav", "Cannot read " + d + "none.wav: there is no such file; the sound stays silent."},
      {"folder.wav", "Cannot read " + d + "folder.wav: it is a folder; the sound stays silent."},
      {"fifo.wav",
       "Cannot read " + d + "fifo.wav: it is not a regular file; the sound stays silent."},
      {"locked.wav",
       "Cannot read " + d + "locked.wav: Input/output error; the sound stays silent."},
      {"text.wav",
       "The wave file " + d + "text.wav is not a RIFF file of form WAVE; the sound stays silent."},
      {"nodata.wav",
       "The wave file " + d + "nodata.wav has no whole \"data\" chunk; the sound stays silent."},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    // Each round uses a new WaveData, so what was already said must be remembered outside the
    // object. The comparison below is exact: three failed opens, one line.
    for (int i = 0; i < 3; ++i) {
      WaveData wave;
      EXPECT_EQ(wave.Open(c.name, dir.string()), E_FAIL) << c.name;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said + "\n") << c.name;
  }
  // The injected failure is set through a free function and not held by the fixture, so it is
  // replaced here lest it outlast this test.
  platform::files::FailReadsForTesting("", 0);
  for (const platform::testing::HostileName& c : platform::testing::HostileNames()) {
    testing::internal::CaptureStderr();
    WaveData wave;
    EXPECT_EQ(wave.Open(c.name + ".wav", dir.string()), E_FAIL);
    platform::testing::ExpectShownEscaped(
        testing::internal::GetCapturedStderr(),
        "Cannot read " + d + c.shown + ".wav: there is no such file", c.shown);
  }
}

TEST_F(WaveDataTest, MissingFileFails) {
  WaveData wave;
  EXPECT_EQ(wave.Open("none.wav", dir.string()), E_FAIL);
  uint8_t b = 0;
  uint32_t read = 0;
  // After a failed Open, Read answers with a status of its own, not with the E_FAIL that Open
  // gave.
  EXPECT_EQ(wave.Read(&b, 1, &read), platform::audio::CO_E_NOTINITIALIZED);
}

TEST_F(WaveDataTest, AFilePastItsByteLimitIsNotReadAtAll) {
  // A wave whose samples fill the largest sound buffer and then some. It
  // takes no room on disk until written.
  Bytes head = Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 16))});
  // Both announced sizes are made huge, 0xFFFFFFFF for RIFF and 0x7FFFFFFF for data, so neither
  // gives a reader cause to stop early.
  head[4] = head[5] = head[6] = head[7] = 0xFF;
  head.insert(head.end(), {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0x7F});
  const fs::path path = dir / "sound" / "long.wav";
  WriteBytes(path, head);
  // One byte over the limit is the smallest size that must be refused.
  fs::resize_file(path, MAX_WAVE_FILE_SIZE + 1);
  testing::internal::CaptureStderr();
  const uint64_t before = platform::testing::BytesReadSoFar();
  WaveData wave;
  EXPECT_EQ(wave.Open("long.wav", (dir / "sound").string()), E_FAIL);
  // The bound leaves room for small reads made along the way, but not for the file's contents.
  EXPECT_LT(platform::testing::BytesReadSoFar() - before, 65536u) << "the file was read";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            path.string() + " is larger than the " + std::to_string(MAX_WAVE_FILE_SIZE) +
                " bytes a wave file may hold: it is not read.\n");
  EXPECT_EQ(wave.Size(), 0u);
}

TEST_F(WaveDataTest, RewindReadsTheDataAgainFromItsStart) {
  WriteBytes(dir / "a.wav", Riff({Chunk("fmt ", FormatBody(1, 1, 22050, 8)),
                                  Chunk("data", Bytes{10, 20, 30, 40, 50})}));
  WaveData wave;
  ASSERT_EQ(wave.Open("a.wav", dir.string()), S_OK);
  uint8_t got[3] = {};
  uint32_t read = 0;
  ASSERT_EQ(wave.Read(got, 3, &read), S_OK);
  // Five bytes read three at a time give 10, 20, 30 and then 40, 50. The count of 2 also shows
  // that the pad byte after the odd-sized data is not delivered.
  ASSERT_EQ(wave.Read(got, 3, &read), S_OK);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(got[1], 50);
  ASSERT_EQ(wave.Rewind(), S_OK);
  ASSERT_EQ(wave.Read(got, 3, &read), S_OK);
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(got[0], 10);
}

// The reader passes a compressed format on; making voices of it is refused.
TEST_F(WaveDataTest, ClipOfNonPcmWaveIsRefused) {
  Bytes adpcm = FormatBody(2, 1, 22050, 4);
  Put16(adpcm, 0);
  WriteBytes(dir / "adpcm.wav", Riff({Chunk("fmt ", adpcm), Chunk("data", Bytes(64, 0x11))}));
  AudioDevice device;
  ASSERT_EQ(device.Open(2, 22050, 16), S_OK);
  std::unique_ptr<SoundClip> clip;
  // DSERR_BADFORMAT, unlike the E_FAIL of a file that cannot be opened, shows that the wave was
  // read and its format was the reason.
  EXPECT_EQ(
      device.CreateClip(&clip, "adpcm.wav", platform::audio::DSBCAPS_CTRLVOLUME, 5, dir.string()),
      platform::audio::DSERR_BADFORMAT);
  EXPECT_EQ(clip, nullptr);
}

}  // namespace
