/*
 * Checks the sound bank from loading to release: how a play gets its voice, which volumes are
 * accepted, what unknown names do, and how sounds advance at a fixed frame time. Tests follow the
 * order the bank needs, which is Open, Load, Play and then Release. The handle filled by Play
 * gives access to the voice, so its volume and status can be read back directly. The retry helper
 * for lost voices is tested alone, without a bank.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/Random.h"
#include "platform/Clock.h"
#include "platform/testing/TestFolder.h"
#include "platform/tests/NullAudioOutput.h"
#include "shell/RunControls.h"
#include "shell/SoundBank.h"
#include "shell/tests/WaveBytes.h"

namespace fs = std::filesystem;
using platform::E_FAIL;
using platform::Status;
using namespace platform::audio;

namespace {

// A world folder holding "sound/tone.wav" (long enough to outlast a test on a
// busy machine) and "sound/blip.wav" (a twentieth of a second), made the
// working directory for the test as the game's is.
class SoundBankTest : public platform::testing::WorkingFolderTest {
 protected:
  void SetUp() override {
    EnterFreshFolder("sound_bank_");
    WriteBytes(world / "sound" / "tone.wav", ToneWave(30.0));
    WriteBytes(world / "sound" / "blip.wav", ToneWave(0.05));
  }
  void TearDown() override { bank.Release(); }
  SoundBank bank;
};

TEST_F(SoundBankTest, SixthPlayTakesTheVoiceTheSharedGeneratorPicks) {
  bank.Open(nullptr);
  bank.Load("tone.wav");
  // The same seed is used twice: the first draw predicts the voice, and the second seeding lets
  // the bank draw the same number. This holds only while the first five plays leave the generator
  // untouched.
  SeedRandom(777);
  const int expected = RandomInt(0, SOUND_VOICES);
  SeedRandom(777);

  SoundHandle handles[6];
  for (int i = 0; i < 5; ++i) {
    // Asking for the free voice does not reserve it; the Play below takes the same one.
    ASSERT_EQ(bank.FreeVoiceIndex("tone.wav"), i) << "the first idle voice is taken";
    ASSERT_TRUE(platform::Succeeded(bank.Play("tone.wav", 0, &handles[i], 0))) << "play " << i;
    EXPECT_TRUE(handles[i].IsPlaying()) << "voice " << i << " plays";
    BufferParams3D params;
    ASSERT_EQ(handles[i].buffer3D.GetAllParameters(params), DS_OK);
    EXPECT_EQ(params.mode, DS3DMODE_HEADRELATIVE) << "effects sound at the listener";
    EXPECT_EQ(params.coneOutsideVolume, DSBVOLUME_MIN);
  }
  for (int i = 1; i < 5; ++i)
    EXPECT_NE(handles[i].voiceSlot, handles[i - 1].voiceSlot) << "each play has its own voice";

  // The earlier plays used volume 0, so -300 can come only from this play.
  ASSERT_TRUE(platform::Succeeded(bank.Play("tone.wav", 0, &handles[5], -300)));
  EXPECT_EQ(handles[5].voiceSlot, handles[expected].voiceSlot)
      << "with all five playing, voice RandomInt(0, 5) = " << expected << " is taken over";
  int32_t volume = 0;
  ASSERT_EQ(handles[5].voiceSlot->GetVolume(volume), DS_OK);
  EXPECT_EQ(volume, -300) << "the voice taken over gets the new volume";
}

TEST_F(SoundBankTest, OneShotStopsAtItsEndAndItsVoiceIsFreeAgain) {
  bank.Open(nullptr);
  bank.Load("blip.wav");
  SoundHandle handle;
  ASSERT_TRUE(platform::Succeeded(bank.Play("blip.wav", 0, &handle, 0)));
  // Voice 0 is busy, so the first idle one is voice 1.
  EXPECT_EQ(bank.FreeVoiceIndex("blip.wav"), 1);
  // Polls every 10 ms for at most 200 rounds, about 2 s, and leaves as soon as the sound has
  // ended, so a slow machine does not fail the test.
  for (int wait = 0; wait < 200 && handle.IsPlaying(); ++wait) usleep(10000);
  EXPECT_FALSE(handle.IsPlaying()) << "a one-shot of 0.05 s still plays after 2 s";
  EXPECT_EQ(bank.FreeVoiceIndex("blip.wav"), 0);
}

TEST_F(SoundBankTest, VolumesAreTruncatedAndOutOfRangeOnesRefused) {
  bank.Open(nullptr);
  bank.Load("tone.wav");
  SoundHandle handle;
  // Looping keeps the voice playing through all the checks, and -10000 is the lowest volume
  // accepted.
  ASSERT_TRUE(platform::Succeeded(bank.Play("tone.wav", DSBPLAY_LOOPING, &handle, -10000.0f)));
  int32_t volume = 0;
  // Rounding or flooring -2500.7 would give -2501.
  bank.SetVolume("tone.wav", -2500.7f, 0);
  ASSERT_EQ(handle.voiceSlot->GetVolume(volume), DS_OK);
  EXPECT_EQ(volume, -2500) << "hundredths of a decibel are truncated toward zero";
  bank.SetVolume("tone.wav", -12000.0f, 0);
  // Refused, not clamped: clamping would leave the voice at 0 after this call.
  bank.SetVolume("tone.wav", 50.0f, 0);
  ASSERT_EQ(handle.voiceSlot->GetVolume(volume), DS_OK);
  EXPECT_EQ(volume, -2500) << "a volume outside -10000 .. 0 leaves the voice as it was";
  uint32_t status = 0;
  ASSERT_EQ(handle.voiceSlot->GetStatus(status), DS_OK);
  // The refused volumes must neither stop the voice nor end its loop.
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
}

TEST_F(SoundBankTest, NamesThatAreNotLoadedPlayNothing) {
  bank.Open(nullptr);
  bank.Load("tone.wav");
  // Entries are now tone.wav at 0 and missing.wav at 1. The second tone.wav takes index 2, and the
  // 20-character name gets no entry, so the bank holds three.
  bank.Load("missing.wav");
  bank.Load("tone.wav");
  bank.Load("a_name_of_twenty.wav");
  EXPECT_EQ(bank.IndexOf("tone.wav"), 0u) << "the first of two entries is found";
  EXPECT_EQ(bank.IndexOf("missing.wav"), 1u) << "a file that cannot be read keeps its entry";
  // IndexOf answers the number of entries for a name it does not find, which is 3 here.
  EXPECT_EQ(bank.IndexOf("a_name_of_twenty.wav"), 3u) << "a name of 20 characters is refused";
  EXPECT_EQ(bank.IndexOf("TONE.WAV"), 3u) << "names compare exactly";

  for (const char* name : {"missing.wav", "never_loaded.wav", "TONE.WAV"}) {
    SoundHandle handle;
    EXPECT_EQ(bank.Play(name, 0, &handle, 0), E_FAIL) << name;
    EXPECT_EQ(handle.voiceSlot, nullptr) << name;
    EXPECT_FALSE(handle.IsPlaying()) << name;
    // 0 is also the answer when voice 0 is idle, so this result does not tell whether a name is
    // loaded.
    EXPECT_EQ(bank.FreeVoiceIndex(name), 0) << name;
    bank.SetVolume(name, -100, 0);
  }
  // Voices run from 0 to 4, so both numbers lie outside; the calls just have to return.
  bank.SetVolume("tone.wav", -100, 5);
  bank.SetVolume("tone.wav", -100, -1);
}

TEST_F(SoundBankTest, ReleaseTwiceIsHarmlessAndEmptiesTheBank) {
  bank.Open(nullptr);
  bank.Load("tone.wav");
  SoundHandle handle;
  ASSERT_TRUE(platform::Succeeded(bank.Play("tone.wav", 0, &handle, 0)));
  bank.Release();
  bank.Release();
  EXPECT_EQ(bank.Play("tone.wav", 0, &handle, 0), E_FAIL) << "nothing plays after a release";
  bank.SetVolume("tone.wav", 0, 0);
  bank.Open(nullptr);
  // The bank is empty, so "not found" is 0 here, the same value a first entry would have. That is
  // why this is checked before the next Load.
  EXPECT_EQ(bank.IndexOf("tone.wav"), 0u) << "a new opening starts with no names";
  bank.Load("tone.wav");
  EXPECT_TRUE(platform::Succeeded(bank.Play("tone.wav", 0, &handle, 0)));
  // Opened without a Release in between.
  bank.Open(nullptr);
  EXPECT_EQ(bank.Play("tone.wav", 0, &handle, 0), E_FAIL) << "opening again releases the clips";
}

TEST(VoiceRestoreTest, RestoringALostVoiceGivesUpAfterItsAttempts) {
  struct Case {
    const char* what;
    // Calls are counted from 1, so 0 matches none of them.
    int succeedsOnCall;  // 0: never
    int calls;
    Status result;
  };
  const Case cases[] = {
      {"output never comes back", 0, VOICE_RESTORE_ATTEMPTS, DSERR_BUFFERLOST},
      {"output back on the second try", 2, 2, DS_OK},
  };
  for (const Case& c : cases) {
    int calls = 0;
    // Stands in for a voice's restore call: it fails until the chosen call, and the helper must
    // hand back the status of the last attempt.
    const Status got = RestoreWithRetries([&] {
      ++calls;
      return calls == c.succeedsOnCall ? DS_OK : DSERR_BUFFERLOST;
    });
    EXPECT_EQ(got, c.result) << c.what;
    EXPECT_EQ(calls, c.calls) << c.what;
  }
}

// At a fixed frame time the bank plays on the silent output paced by the
// frames: each StepRunControls moves the sounds on by the frame time, and
// nothing else does. A second's sound at 1/16 s a frame still plays after 15
// frames and has stopped after 17.
TEST_F(SoundBankTest, AtAFixedFrameTimeSoundsKeepTheFramesTime) {
  WriteBytes(world / "sound" / "second.wav", ToneWave(1.0));
  RunControls& controls = RunControls::Get();
  // RunControls is shared by the whole program, so the old value is kept and put back at the end.
  const float previousFrameTime = controls.frameTime;
  controls.frameTime = 0.0625f;
  platform::clock::SetScriptedTime(0.0);
  bank.Open(nullptr);
  bank.Load("second.wav");
  SoundHandle handle;
  ASSERT_TRUE(platform::Succeeded(bank.Play("second.wav", 0, &handle, 0)));
  // Real time must not move the sound. If these 0.15 s counted, it would be at 0.9375 + 0.15 =
  // 1.0875 s by frame 15 and already over.
  usleep(150000);
  for (int frame = 1; frame <= 17; ++frame) {
    StepRunControls();
    // 15 frames make 0.9375 s and 17 make 1.0625 s. Frame 16 falls exactly on the sound's end and
    // is left unchecked.
    if (frame == 15) {
      EXPECT_TRUE(handle.IsPlaying()) << "after 15 frames";
    }
  }
  EXPECT_FALSE(handle.IsPlaying()) << "after 17 frames";
  controls.frameTime = previousFrameTime;
  platform::clock::ClearScripted();
}

}  // namespace
