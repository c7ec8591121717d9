#pragma once

// The track choice, where every race is configured and started, and the
// new-championship question.

#include <array>
#include <cstddef>
#include <cstdint>

class TextLabel;
class Widget;

constexpr size_t TRACK_INFO_LINE_COUNT = 5;

// The elements of the track choice that its actions change or take clicks,
// as its last build made them; good from the build until the screen is next
// cleared. The arrows are null in the championship.
struct TrackChoiceElements {
  Widget* preview = nullptr;
  Widget* prevTrack = nullptr;
  Widget* nextTrack = nullptr;
  Widget* fewerLaps = nullptr;
  Widget* moreLaps = nullptr;
  TextLabel* laps = nullptr;
  // Name, country, length, opening year, best result.
  std::array<TextLabel*, TRACK_INFO_LINE_COUNT> info{};
};
const TrackChoiceElements& TrackChoiceShown();

// The three kinds of play of the main menu; each abandons a paused race.
void OnTraining(void* element);
void OnSingleRace(void* element);
// The current profile's next stage.
void OnChampionship(void* element);

// The preview and information of the shown track, the laps, Back and Start;
// in training and single race arrows for the track and the laps, in the
// championship the stage, New championship, Change broom and Top10.
void ShowTrackChoice();
void OnPrevTrack(void* element);
void OnNextTrack(void* element);
void OnFewerLaps(void* element);
void OnMoreLaps(void* element);
// Start: the race-start service (gameApp.StartRace), which builds the race
// world of the shown track and switches to the race within the frame of the
// click.
void OnStartRace(void* element);
// What the track choice does for that track of that mode (in the
// championship that stage), and then its Start.
void StartRaceOnTrack(int32_t mode, int32_t track);
void OnNewChampionship(void* element);

// "Do you want to start new championship?"
void ShowNewChampionshipConfirm();
// Stage 0 and a new track order for the current profile, saved.
void OnNewChampionshipYes(void* element);
void OnNewChampionshipNo(void* element);

// The track the screen shows and Start races: currentTrack, or in the
// championship the current profile's trackOrder entry currentTrack - 1.
int ShownTrackNumber();
