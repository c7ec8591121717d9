/*
 * Checks the reading of a track's lights at three levels: single tokens into numbers, a whole text
 * into an ambient colour and a list of entries, and a file on disk into the global light list, the
 * ambient global and the device. In an entry 9999 asks for the default, which shows in the record
 * MakeLight returns. The tests of the file level share globals that outlive a load, so they empty
 * trackLights before they count what a load brought.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "TrackFolder.h"
#include "platform/Files.h"
#include "platform/testing/RenderFixture.h"
#include "race/LightsFile.h"
#include "race/RaceGlobals.h"
#include "race/TextTokens.h"
#include "race/TrackLimits.h"
#include "race/TrackLoading.h"

namespace {

// One entry with every float place on its default: a light along -y.
const char DIRECTIONAL_ENTRY[] =
    "Light0 3\n"
    "Diffuse 9999 9999 9999 9999\n"
    "Specular 9999 9999 9999 9999\n"
    "Ambient 9999 9999 9999 9999\n"
    "Position 0 -1 0\n"
    "Direction 9999 9999 9999\n"
    "Range 9999\nFalloff 9999\nAtt0 9999\nAtt1 9999\nAtt2 9999\nTheta 9999\nPhi 9999";

// The default diffuse colour is white with alpha 0, while specular and ambient default to black.
// The position (0, -1, 0) already has length 1, so normalising it gives the expected direction
// unchanged.
TEST(LightsFile, AnEntryOfDefaultsGivesAWhiteLightAlongItsPosition) {
  // The last number may end the text or be followed by blanks and either kind of line end. None of
  // these endings may spoil that number or count as the start of a second entry.
  for (const char* ending : {"", "\n", "\r\n  \n"}) {
    const LightsFile file =
        ParseLightsFile(std::string("AmbientLight 255\n") + DIRECTIONAL_ENTRY + ending);
    ASSERT_TRUE(file.ambientRead);
    EXPECT_EQ(file.ambient, 255u);
    ASSERT_EQ(file.entries.size(), 1u) << "ending \"" << ending << "\"";
    const LightRecord light = MakeLight(file.entries[0]);
    EXPECT_EQ(light.type, 3u);
    EXPECT_EQ(light.diffuse.r, 1.0f);
    EXPECT_EQ(light.diffuse.g, 1.0f);
    EXPECT_EQ(light.diffuse.b, 1.0f);
    EXPECT_EQ(light.diffuse.a, 0.0f);
    EXPECT_EQ(light.specular.r, 0.0f);
    EXPECT_EQ(light.ambient.g, 0.0f);
    EXPECT_EQ(light.direction.x, 0.0f);
    EXPECT_EQ(light.direction.y, -1.0f);
    EXPECT_EQ(light.direction.z, 0.0f);
    EXPECT_EQ(light.range, 1000.0f);
    EXPECT_EQ(light.attenuation0, 0.0f);
    EXPECT_EQ(light.theta, 0.0f);
  }
}

TEST(LightsFile, GivenValuesReplaceTheDefaultsButTheFalloffNever) {
  // Values are found by their place in the entry, not by their label: labels cut to a letter or
  // two do as well as the long ones above, and an entry may break its lines anywhere between
  // tokens.
  const LightsFile file = ParseLightsFile(
      "amb 0xFF404040\n"
      "L 1 D 0.5 9999 0.25 1 S 0.1 0.2 0.3 0.4 A 9999 0.5 9999 9999 P 10 20 30\n"
      "Dir 1 0 0 R 500 F 2 A0 1 A1 0.01 A2 0.001 T 0.3 Ph 0.6\n"
      "L 2 D 1 1 1 1 S 0 0 0 0 A 0 0 0 0 P 0 0 0 Dir 9999 5 5 R 9999 F 9999 A0 9999 A1 9999 "
      "A2 9999 T 9999 Ph 9999\n");
  EXPECT_EQ(file.ambient, 0xFF404040u) << "an opaque colour lies above the signed range";
  ASSERT_EQ(file.entries.size(), 2u);
  const LightRecord a = MakeLight(file.entries[0]);
  EXPECT_EQ(a.type, 1u);
  // Each component falls back by itself. In "D 0.5 9999 0.25 1" only green takes its default of 1;
  // in "A 9999 0.5 9999 9999" red becomes 0 while green keeps 0.5.
  EXPECT_EQ(a.diffuse.r, 0.5f);
  EXPECT_EQ(a.diffuse.g, 1.0f) << "9999 keeps the white default";
  EXPECT_EQ(a.diffuse.b, 0.25f);
  EXPECT_EQ(a.diffuse.a, 1.0f);
  EXPECT_EQ(a.specular.a, 0.4f);
  EXPECT_EQ(a.ambient.r, 0.0f);
  EXPECT_EQ(a.ambient.g, 0.5f);
  EXPECT_EQ(a.position.y, 20.0f);
  EXPECT_EQ(a.direction.x, 1.0f);
  EXPECT_EQ(a.direction.y, 0.0f);
  EXPECT_EQ(a.range, 500.0f);
  // The entry says "F 2" and the record still holds 0. The number must stand in the text all the
  // same, because the values behind it are found by counting places.
  EXPECT_EQ(a.falloff, 0.0f);
  EXPECT_EQ(a.attenuation0, 1.0f);
  EXPECT_EQ(a.attenuation1, 0.01f);
  EXPECT_EQ(a.attenuation2, 0.001f);
  EXPECT_EQ(a.theta, 0.3f);
  EXPECT_EQ(a.phi, 0.6f);
  // A direction whose x is 9999 keeps the normalised position, whatever y and
  // z say; at the origin that is zero.
  const LightRecord b = MakeLight(file.entries[1]);
  EXPECT_EQ(b.direction.y, 0.0f);
  EXPECT_EQ(b.range, 1000.0f);
}

TEST(LightsFile, ReadingStopsAtTheFirstEntryNotReadWhole) {
  // The entry text ends without a line end. Without the one added here, two entries in a row would
  // run together as "9999Light0", a token that is no number.
  const std::string entry = std::string(DIRECTIONAL_ENTRY) + "\n";
  struct Case {
    const char* what;
    std::string text;
    bool ambientRead;
    size_t entries;
  };
  // A fault costs the entry it stands in and whatever follows, while entries before it stay: the
  // word "x" in the third entry leaves two. A bad ambient colour comes before them all, so even
  // the whole entry behind it is not read. In the last case substr(8) cuts off "Light0 3", which
  // is 8 characters, and a label of 500 letters takes its place.
  const Case cases[] = {
      {"an empty file", "", false, 0},
      {"a label alone", "Ambient", false, 0},
      {"an ambient colour that is no number", "Ambient bright\n" + entry, false, 0},
      {"no entries", "Ambient 0x10", true, 0},
      {"an entry cut short", "A 1\n" + entry + "Light1 3 Diffuse 1 1", true, 1},
      {"a word where a number belongs", "A 1\n" + entry + entry + "L 3 D 1 x 1 1", true, 2},
      {"a number with a tail", "A 1\n" + entry + "L 3 D 1 1.0f 1 1", true, 1},
      {"a decimal type", "A 1\nL 3.0 D 1 1 1 1", true, 0},
      {"labels of any length", "A 1\n" + std::string(500, 'L') + " 3" + entry.substr(8), true, 1},
  };
  for (const Case& c : cases) {
    const LightsFile file = ParseLightsFile(c.text);
    EXPECT_EQ(file.ambientRead, c.ambientRead) << c.what;
    EXPECT_EQ(file.entries.size(), c.entries) << c.what;
  }
}

TEST(TextTokens, NumbersFillTheirWholeToken) {
  struct FloatCase {
    const char* token;
    bool ok;
    float value;
  };
  // Hexadecimal, "inf" and "nan" are forms that strtof would take, but they are refused here, as
  // is "1e50", which is too large for a float. A bare point or exponent has no digits to stand on.
  const FloatCase floats[] = {
      {"1", true, 1.0f},      {"-2.5", true, -2.5f},   {"+.5", true, 0.5f},     {"3.", true, 3.0f},
      {"1e3", true, 1000.0f}, {"2.5E-1", true, 0.25f}, {"9999", true, 9999.0f}, {".", false, 0},
      {"e5", false, 0},       {"1e", false, 0},        {"0x10", false, 0},      {"inf", false, 0},
      {"nan", false, 0},      {"1e50", false, 0},      {"--1", false, 0},       {"1,5", false, 0},
  };
  for (const FloatCase& c : floats) {
    // No case expects -7, so a parser that answers true without storing a number is caught. After
    // a refusal the value is left unchecked.
    float value = -7.0f;
    EXPECT_EQ(ParseDecimalFloat(c.token, value), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
  struct IntegerCase {
    const char* token;
    bool ok;
    int64_t value;
  };
  // The prefix picks the base: "017" is octal, 1 * 8 + 7 = 15, and "08" fails because 8 is no
  // octal digit. The accepted range joins the signed and unsigned 32-bit ones, from -2147483648 to
  // 0xFFFFFFFF, which is why the result is 64 bits wide; one step past either end is refused.
  const IntegerCase integers[] = {
      {"255", true, 255},
      {"-1", true, -1},
      {"0xFF404040", true, 0xFF404040},
      {"0XfF", true, 255},
      {"017", true, 15},
      {"0", true, 0},
      {"+7", true, 7},
      {"0xFFFFFFFF", true, 0xFFFFFFFF},
      {"-2147483648", true, -2147483648LL},
      {"0x100000000", false, 0},
      {"-2147483649", false, 0},
      {"08", false, 0},
      {"0x", false, 0},
      {"12abc", false, 0},
      {"-", false, 0},
      {"+-1", false, 0},
  };
  for (const IntegerCase& c : integers) {
    int64_t value = -7;
    EXPECT_EQ(ParseAutoBaseInteger(c.token, value), c.ok) << c.token;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.token;
    }
  }
}

using LoadLightsTest = TrackFolderTest;

TEST_F(LoadLightsTest, ALightsFileHoldsAtMostTheLimit) {
  for (size_t count : {MAX_TRACK_LIGHTS, MAX_TRACK_LIGHTS + 1}) {
    std::string text = "Ambient 0xFF333333\n";
    for (size_t i = 0; i < count; ++i) text += std::string(DIRECTIONAL_ENTRY) + "\n";
    WriteText("lights1.txt", text);
    // Emptied on each pass, so that the size below counts the lights of this load alone.
    trackLights.clear();
    testing::internal::CaptureStderr();
    LoadLights("lights1.txt", nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(trackLights.size(), MAX_TRACK_LIGHTS) << count << " entries";
    // Both sides are truth values: the warning has to appear for one light over the limit and must
    // be absent for a file that holds exactly the limit.
    EXPECT_EQ(said.find("lights1.txt holds more than 256 lights: only the first 256 are used") !=
                  std::string::npos,
              count > MAX_TRACK_LIGHTS)
        << count << " entries: " << said;
  }
  trackLights.clear();
}

TEST_F(LoadLightsTest, AppendsEveryLightAndKeepsTheAmbientWithoutAFile) {
  trackLights.clear();
  // A value that differs from the one in the file written below, so that both the keeping and the
  // later replacing can be seen.
  ambientLight = 0x12345678;
  LoadLights("lights1.txt", nullptr);
  EXPECT_TRUE(trackLights.empty());
  EXPECT_EQ(ambientLight, 0x12345678u) << "without a file the ambient colour stays";
  WriteText("lights1.txt",
            std::string("Ambient 0xFF333333\n") + DIRECTIONAL_ENTRY + "\n" + DIRECTIONAL_ENTRY);
  LoadLights("lights1.txt", nullptr);
  ASSERT_EQ(trackLights.size(), 2u);
  EXPECT_EQ(ambientLight, 0xFF333333u);
  EXPECT_EQ(trackLights[1]->direction.y, -1.0f);
}

// The device reset loads the lights again each time: a file the race goes
// without is said once, with what is wrong with it.
TEST_F(LoadLightsTest, ALightsFileThatCannotBeReadIsSaidOnceAndGivesNoLights) {
  // All cases use the same file name and each expects its own message, so having reported one
  // reason must not silence the next. The FIFO has no writer: an ordinary blocking open for
  // reading would wait on it forever, so its kind has to be found out without one.
  const struct {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"no file", [] {}, "there is no such file"},
      {"a folder", [] { std::filesystem::create_directory("lights1.txt"); }, "it is a folder"},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("lights1.txt", 0600), 0); }, "it is not a regular file"},
      {"a read error",
       [] {
         WriteText("lights1.txt", std::string("Ambient 0xFF333333\n") + DIRECTIONAL_ENTRY);
         platform::files::FailReadsForTesting("lights1.txt", EIO);
       },
       "Input/output error"},
  };
  for (const auto& c : cases) {
    // The case before may have left a folder or a FIFO under this name, which would get in the way
    // of the next one; remove_all takes either, and does not mind if nothing is there.
    std::filesystem::remove_all("lights1.txt");
    c.make();
    trackLights.clear();
    testing::internal::CaptureStderr();
    // Three loads stand for repeated device resets; the comparison with the whole captured text
    // fails if the message comes twice.
    for (int i = 0; i < 3; ++i) LoadLights("lights1.txt", nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    platform::files::FailReadsForTesting("", 0);
    EXPECT_TRUE(trackLights.empty()) << c.what;
    EXPECT_EQ(said,
              std::string("Cannot read lights1.txt: ") + c.why + "; the track has no lights.\n")
        << c.what;
  }
}

TEST_F(LoadLightsTest, SetsAndEnablesEachLightOnTheDeviceAtItsIndex) {
  platform::testing::RenderFixture fixture;
  if (!fixture.Create()) GTEST_SKIP() << fixture.error();
  trackLights.clear();
  WriteText("lights1.txt", std::string("Ambient 0xFF404040\n") + DIRECTIONAL_ENTRY + "\n" +
                               DIRECTIONAL_ENTRY + "\n");
  LoadLights("lights1.txt", &fixture.device());
  ASSERT_EQ(trackLights.size(), 2u);
  // A light's index on the device is its position in trackLights, so the two entries must be found
  // at 0 and 1, both set and switched on.
  for (uint32_t i = 0; i < 2; ++i) {
    LightRecord light{};
    bool enabled = false;
    ASSERT_GE(fixture.device().GetLight(i, &light), 0);
    ASSERT_GE(fixture.device().GetLightEnable(i, &enabled), 0);
    EXPECT_TRUE(enabled) << "light " << i;
    EXPECT_EQ(light.type, platform::gfx::LIGHT_DIRECTIONAL);
    EXPECT_EQ(light.direction.y, -1.0f);
  }
  uint32_t ambient = 0;
  fixture.device().GetRenderState(platform::gfx::RS_AMBIENT, &ambient);
  EXPECT_EQ(ambient, 0xFF404040u);
  fixture.Destroy();
}

}  // namespace
