#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/emu/audio/AudioTypes.h"
#include "platform/emu/audio/Device.h"
#include "platform/tests/NullAudioOutput.h"

using namespace platform::audio;

namespace {

TEST(AudioTest, VolumeInHundredthsOfADecibelBecomesGain) {
  struct Case {
    int32_t volume;
    float gain;
  };
  const Case cases[] = {{0, 1.0f},      {-2000, 0.1f},  {-6000, 0.001f},
                        {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
  for (const Case& c : cases)
    EXPECT_NEAR(GainFromVolume(c.volume), c.gain, c.gain * 1e-5f) << "volume " << c.volume;
  EXPECT_EQ(GainFromVolume(DSBVOLUME_MIN), 0.0f) << "-10000 is silent, not merely quiet";
}

TEST(AudioDeathTest, LookingForAnOutputLeavesTheSoundLibrariesSilent) {
  // A fresh copy of the program, whose OpenAL tries every backend it has:
  // where there is no sound card they fail, at each open. Only the output's
  // own line may tell of it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_LOGLEVEL");
        for (int open = 0; open < 2; ++open) {
          Device device;
          if (platform::Failed(device.Open())) std::exit(2);
        }
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      testing::AllOf(testing::Not(testing::HasSubstr("ALSA lib")),
                     testing::Not(testing::HasSubstr("AL lib"))));
}

TEST(AudioTest, MixingFormatSetsTheOutputFrequency) {
  Device device;
  ASSERT_EQ(device.Open(), DS_OK);
  for (int rate : {22050, 44100}) {
    ASSERT_EQ(device.SetOutputFormat(2, rate, 16), DS_OK) << rate;
    EXPECT_EQ(device.OutputFrequency(), rate);
  }
  EXPECT_EQ(device.SetOutputFormat(3, 22050, 16), DSERR_INVALIDPARAM) << "three channels";
  device.Close();
  EXPECT_EQ(device.SetOutputFormat(2, 22050, 16), DSERR_UNINITIALIZED) << "after Close";
}

// A mono 16-bit voice of `seconds` at 22050 Hz.
Voice MonoVoice(Device& device, double seconds) {
  VoiceDesc desc;
  desc.format.formatTag = WAVE_FORMAT_PCM;
  desc.format.channels = 1;
  desc.format.samplesPerSecond = 22050;
  desc.format.avgBytesPerSecond = 44100;
  desc.format.blockAlign = 2;
  desc.format.bitsPerSample = 16;
  desc.bufferBytes = static_cast<uint32_t>(seconds * 22050) * 2;
  Voice voice;
  EXPECT_EQ(device.CreateVoice(desc, voice), DS_OK);
  return voice;
}

bool Playing(const Voice& voice) {
  uint32_t status = 0;
  return voice.GetStatus(status) == DS_OK && (status & DSBSTATUS_PLAYING);
}

// On the paced output a voice sounds for as long as the paced clock says,
// whatever time the machine takes meanwhile: a second's sound still plays
// after 15 steps of 1/16 s and has finished after 17, and a voice never moves
// while the clock stands.
TEST(AudioTest, APacedOutputPlaysItsVoicesByThePacedClockAlone) {
  Device device;
  ASSERT_EQ(device.OpenPaced(), DS_OK);
  ASSERT_EQ(device.SetOutputFormat(2, 22050, 16), DS_OK);
  Voice second = MonoVoice(device, 1.0);
  Voice blip = MonoVoice(device, 0.0625);
  ASSERT_EQ(second.Play(0, 0), DS_OK);
  ASSERT_EQ(blip.Play(0, 0), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(Playing(blip)) << "the machine's time moved the voice";
  const double start = PacedClockSeconds();
  for (int step = 1; step <= 17; ++step) {
    AdvancePacedClock(0.0625);
    if (step == 2) {
      EXPECT_FALSE(Playing(blip)) << "a 1/16 s voice after 2 steps";
    }
    if (step == 15) {
      EXPECT_TRUE(Playing(second)) << "a 1 s voice after 15 steps";
    }
  }
  EXPECT_FALSE(Playing(second)) << "a 1 s voice after 17 steps";
  EXPECT_DOUBLE_EQ(PacedClockSeconds() - start, 17 * 0.0625);

  // A loop goes on; started again, a voice plays its whole length again.
  ASSERT_EQ(blip.Play(0, DSBPLAY_LOOPING), DS_OK);
  AdvancePacedClock(1.0);
  EXPECT_TRUE(Playing(blip));
  ASSERT_EQ(second.Play(0, 0), DS_OK);
  AdvancePacedClock(0.9375);
  EXPECT_TRUE(Playing(second));
  AdvancePacedClock(0.125);
  EXPECT_FALSE(Playing(second));
}

}  // namespace
