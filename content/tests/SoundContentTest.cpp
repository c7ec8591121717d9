#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "content/SoundContent.h"
#include "content/WorldBuilder.h"
#include "platform/testing/TestFolder.h"
#include "platform/tests/NullAudioOutput.h"
#include "shell/SoundBank.h"
#include "shell/WaveData.h"

namespace fs = std::filesystem;
using platform::S_OK;

namespace {

// Every 16-bit sample of a wave's data (all channels).
std::vector<int16_t> ReadSamples(WaveData& wave) {
  std::vector<int16_t> samples;
  if (wave.Size() < 2 || platform::Failed(wave.Rewind())) return samples;
  std::vector<uint8_t> bytes(wave.Size());
  uint32_t read = 0;
  if (platform::Failed(wave.Read(bytes.data(), wave.Size(), &read))) return samples;
  samples.resize(read / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

int PeakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

TEST(SoundContent, WritesTheTwelveWavesAsOurReaderReadsThem) {
  const fs::path world = platform::testing::FreshTestFolder("sounds_");
  ASSERT_EQ(content::BuildWorld(world.string()), 0);
  for (const char* name : content::SOUND_NAMES) {
    EXPECT_LT(std::strlen(name), SOUND_NAME_SIZE) << name;
    WaveData wave;
    ASSERT_EQ(wave.Open(name, (world / "sound").string()), S_OK) << name;
    EXPECT_EQ(wave.format.formatTag, platform::audio::WAVE_FORMAT_PCM) << name;
    EXPECT_EQ(wave.format.channels, 1) << name;
    EXPECT_EQ(wave.format.bitsPerSample, 16) << name;
    EXPECT_EQ(wave.format.samplesPerSecond, content::SOUND_RATE) << name;
    const std::vector<int16_t> samples = ReadSamples(wave);
    EXPECT_EQ(samples, content::SynthesiseSound(name)) << name << " differs from its synthesis";
    EXPECT_GT(PeakOf(samples), 16000) << name << " is nearly silent";
  }
}

TEST(SoundContent, WindLoopsWithoutASeam) {
  const std::vector<int16_t> wind = content::SynthesiseSound("wind02.wav");
  ASSERT_GT(wind.size(), content::SOUND_RATE) << "the loop is shorter than a second";
  int largestStep = 0;
  for (size_t i = 1; i < wind.size(); ++i)
    largestStep = std::max(largestStep, std::abs(wind[i] - wind[i - 1]));
  EXPECT_LE(std::abs(wind.front() - wind.back()), largestStep / 2)
      << "the jump from the last sample back to the first stands out of the wave";
}

// OpenAL's wave-file output records what the bank plays. OpenAL reads its
// output choice once per process, so each recording runs in a new process.
class SoundOutputDeathTest : public testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

  // Plays "count.wav" at `volume` into a recording; returns its samples.
  std::vector<int16_t> Record(float volume) {
    const fs::path world = platform::testing::FreshTestFolder("output_");
    fs::create_directories(world / "sound");
    EXPECT_EQ(content::WriteSounds(world.string()), 0);
    const fs::path conf = world / "openal.conf";
    const fs::path recording = world / "recording.wav";
    std::ofstream(conf) << "[general]\nsample-type = int16\ndither = false\n[wave]\nfile = "
                        << recording.string() << "\n";
    EXPECT_EXIT(
        {
          setenv("ALSOFT_DRIVERS", "wave", 1);
          setenv("ALSOFT_CONF", conf.c_str(), 1);
          fs::current_path(world);
          SoundBank bank;
          bank.Open(nullptr);
          bank.Load("count.wav");
          SoundHandle handle;
          if (platform::Failed(bank.Play("count.wav", 0, &handle, volume))) _exit(1);
          // The output is mixed at the clock's pace, and what the file holds
          // says nothing of the sound: the output started before the bank
          // set its format, and that rewinds the file. The voice stops once
          // the mixer has passed its end; closing the output then finishes
          // the file's header.
          for (int waited = 0; handle.IsPlaying(); ++waited) {
            if (waited == 1200) _exit(2);
            usleep(50000);
          }
          bank.Release();
          _exit(0);
        },
        testing::ExitedWithCode(0), "")
        << "playing count.wav into the wave-file output failed or never ended";
    WaveData wave;
    EXPECT_EQ(wave.Open(recording.string()), S_OK) << "no finished recording was written";
    if (wave.format.channels) recordedChannels = wave.format.channels;
    if (wave.format.samplesPerSecond) recordedRate = wave.format.samplesPerSecond;
    return ReadSamples(wave);
  }

  // The samples that the whole of "count.wav" takes in the recording's format.
  size_t WholeCountSamples() const {
    const uint64_t frames = content::SynthesiseSound("count.wav").size();
    return static_cast<size_t>(frames * recordedRate / content::SOUND_RATE * recordedChannels);
  }

  // Without a recording, at least the sound's own format.
  uint32_t recordedChannels = 1;
  uint32_t recordedRate = content::SOUND_RATE;
};

TEST_F(SoundOutputDeathTest, CountPlaysAloudAtFullVolume) {
  const std::vector<int16_t> samples = Record(0);
  ASSERT_GE(samples.size(), WholeCountSamples()) << "the recording is shorter than count.wav";
  EXPECT_GT(PeakOf(samples), 5000) << "count.wav at volume 0 is not heard";
}

TEST_F(SoundOutputDeathTest, CountIsSilentAtMinusTenThousand) {
  const std::vector<int16_t> samples = Record(-10000);
  ASSERT_GE(samples.size(), WholeCountSamples()) << "the recording is shorter than count.wav";
  EXPECT_EQ(PeakOf(samples), 0) << "count.wav at volume -10000 is heard";
}

}  // namespace
