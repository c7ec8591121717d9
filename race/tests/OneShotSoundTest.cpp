#include <gtest/gtest.h>

#include <filesystem>

#include "data/GameSettings.h"
#include "platform/testing/TestFolder.h"
#include "race/GameApp.h"
#include "race/OneShotSound.h"
#include "shell/SoundBank.h"
#include "shell/tests/WaveBytes.h"

namespace fs = std::filesystem;

namespace {

// The global bank with "sound/tone.wav" loaded from a world folder of the
// test's own, made the working directory as the game's is.
class OneShotSoundTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("one_shot_");
    WriteBytes(world / "sound" / "tone.wav", ToneWave(30.0));
    soundBank.Open(nullptr);
    soundBank.Load("tone.wav");
    playingSounds.clear();
  }
  void TearDown() override {
    playingSounds.clear();
    soundBank.Release();
    gameSettings = GameSettings();
  }
};

TEST_F(OneShotSoundTest, PlaysAtTheOptionsVolumeWhileSoundIsOn) {
  gameSettings.soundOn = 1;
  gameApp.volumeLevel = 75;
  PlayOneShotSound("tone.wav");
  ASSERT_EQ(playingSounds.size(), 1u) << "the sound's handle goes into playingSounds";
  const SoundHandle& handle = *playingSounds.back();
  ASSERT_TRUE(handle.IsPlaying());
  int32_t volume = 0;
  ASSERT_TRUE(platform::Succeeded(handle.voiceSlot->GetVolume(volume)));
  EXPECT_EQ(volume, 75 * 100 - 10000);
}

TEST_F(OneShotSoundTest, PlaysNothingWhileSoundIsOff) {
  gameSettings.soundOn = 0;
  PlayOneShotSound("tone.wav");
  EXPECT_TRUE(playingSounds.empty()) << "no handle is made while sound is off";
}

// The purge keeps a playing sound's handle while sound is on and frees
// every handle once it is off, without stopping the sound.
TEST_F(OneShotSoundTest, ThePurgeKeepsPlayingSoundsOnlyWhileSoundIsOn) {
  gameSettings.soundOn = 1;
  PlayOneShotSound("tone.wav");
  playingSounds.push_back(std::make_unique<SoundHandle>());  // nothing played into it
  ASSERT_EQ(playingSounds.size(), 2u);
  platform::audio::Voice* voice = playingSounds[0]->voiceSlot;
  DropFinishedSounds();
  ASSERT_EQ(playingSounds.size(), 1u) << "the handle of no sound goes";
  EXPECT_TRUE(playingSounds[0]->IsPlaying());
  gameSettings.soundOn = 0;
  DropFinishedSounds();
  EXPECT_TRUE(playingSounds.empty()) << "with sound off every handle goes";
  SoundHandle kept;
  kept.voiceSlot = voice;
  EXPECT_TRUE(kept.IsPlaying()) << "the sound plays on";
}

}  // namespace
