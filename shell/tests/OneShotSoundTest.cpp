/*
 * Checks that PlayOneShotSound obeys the sound option and the volume level, using the real global
 * bank, settings and list of playing sounds. Because these are globals, the fixture fills them
 * before a test and empties them after it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/GameSettings.h"
#include "platform/testing/TestFolder.h"
#include "shell/GameApp.h"
#include "shell/OneShotSound.h"
#include "shell/SoundBank.h"
#include "shell/tests/WaveBytes.h"

namespace fs = std::filesystem;

namespace {

// The global bank with "sound/tone.wav" loaded from a world folder of the
// test's own, made the working directory as the game's is.
class OneShotSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    world = platform::testing::FreshTestFolder("one_shot_");
    WriteBytes(world / "sound" / "tone.wav", ToneWave(30.0));
    previous = fs::current_path();
    // The bank is given bare file names, so it finds the sound folder through the working
    // directory.
    fs::current_path(world);
    soundBank.Open(nullptr);
    soundBank.Load("tone.wav");
    playingSounds.clear();
  }
  void TearDown() override {
    // Handles point to voices of the bank, so they go before the bank is released.
    playingSounds.clear();
    soundBank.Release();
    gameSettings = GameSettings();
    fs::current_path(previous);
  }
  fs::path world;
  fs::path previous;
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
  // Level 75 gives 7500 - 10000 = -2500 hundredths of a decibel; level 100 would give 0, full
  // volume.
  EXPECT_EQ(volume, 75 * 100 - 10000);
}

TEST_F(OneShotSoundTest, PlaysNothingWhileSoundIsOff) {
  gameSettings.soundOn = 0;
  PlayOneShotSound("tone.wav");
  EXPECT_TRUE(playingSounds.empty()) << "no handle is made while sound is off";
}

}  // namespace
