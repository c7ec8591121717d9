#include <gtest/gtest.h>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/Device.h"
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

}  // namespace
