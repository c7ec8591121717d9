/*
 * Builds the main menu, the two help pages and the quit question, and holds the click actions that
 * lead between them. Each Show function starts a fresh build of its screen and hands the buttons
 * their callbacks, and many of the callbacks simply call another Show function. Pointers to
 * widgets that are needed later are kept in mainMenu and helpPages and are replaced by the next
 * build. Continuing a race and confirming the quit leave the menus instead, the first by restoring
 * the state the race shares with them.
 */
#include "menus/MainMenu.h"

#include "core/ObjectFrame.h"
#include "data/GameSettings.h"
#include "data/PlayerProfile.h"
#include "menus/BroomShop.h"
#include "menus/OptionsMenu.h"
#include "menus/PlayerScreens.h"
#include "menus/ScreenKit.h"
#include "menus/TrackChoice.h"
#include "menus/widgets/MenuScreen.h"
#include "race/GameApp.h"
#include "race/RaceGlobals.h"
#include "shell/EndGame.h"

namespace {

// One row of help text with its own height on the page. Rows become separate labels, so a long
// text has to be split by hand.
struct HelpLine {
  int32_t y;
  const char* text;
};

// The stored texts keep their trailing tabs and blanks, which show nothing.
constexpr HelpLine STORY_LINES[] = {
    {120, "The broom used to be the main transport in the Magic Countries.   From the "},
    {150, "early childhood the wizards studied to ride this aircraft.   There was a   "},
    {180, "special subject 'The Art of Riding' at the Magic School.   The best pupils "},
    {210, "of the schools take part in the annual world championship in broom race  "},
    {240, "'Zephrin'.   This year you should represent your school in the  "},
    {270, "world championship.   It is not easy to win the championship.   You should   "},
    {300, "fly all 17 tracks, passing through all obstacles.   If you see an obstacle,"},
    {330, "use the Fireball.   The Fireball is also useful if somebody has the nerve "},
    {360, "to outrun you - shoot at his back!   If you manage to pass through\t\t  "},
    {390, "a red circle the next obstacle becomes invisible and safe.   All obstacles "},
    {420, "are not dangerous if you are flying at the track of your school.   Having   "},
    {450, "flown through a blue circle, you get extra magic power to generate\t\t  "},
    {480, "fireballs.   The aim is to outrun all competitors and to reach the\t\t  "},
    {510, "finish as quick as possible.   For finishing among the first five places\t  "},
    {540, "you get prize money and could then upgrade your broom.                    "},
};

// The jump from 360 to 420 leaves one row blank; since each entry carries its own y, a gap needs
// no empty entry.
constexpr HelpLine KEY_LINES[] = {
    {150, "Controls:\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {180, "LEFT ARROW - turn left\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {210, "RIGHT ARROW - turn right\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {240, "UP ARROW - turn down\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {270, "DOWN ARROW - turn up\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {300, "A - increase speed\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {330, "Z - decrease speed\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {360, "S, SPACE BAR - fire\t\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {420, "ESC - back to main menu\t\t\t\t\t\t\t\t\t\t\t\t   "},
    {450, "You can swap up and down keys in options menu\t\t\t\t\t\t\t   "},
};

// A button of the main menu's column: shadow 2 right and 2 down.
void AddMenuButton(MenuScreen& screen, const char* text, int32_t x, int32_t y, uint32_t argb,
                   WidgetCallback action) {
  AddTextButton(screen, text, x, y, 3.0f, argb, FONT_TITLE, TEXT_ALIGN_CENTER, action);
}

MainMenuElements mainMenu;
// Page 1 is at index 0 and page 2 at index 1.
HelpPageElements helpPages[2];

// The two help pages differ in their arrows' actions, caption and lines.
template <size_t N>
void ShowHelpPage(int32_t id, HelpPageElements& page, WidgetCallback upAction,
                  WidgetCallback downAction, const char* caption, const HelpLine (&lines)[N]) {
  MenuScreen& screen = BeginScreenBuild(id, ScreenActivation::AFTER_CLEARING);
  // Empties the list of lines from the last visit. Without this a second visit to the story page
  // would add 15 new pointers behind 15 old ones.
  page = {};
  AddBackground(screen);
  AddMenuButton(screen, "Back", 700, 620, 0xFF00F8AF, OnBackToMainMenu);
  page.up = &AddArrow(screen, "arrow_up.int", {820, 250, 40, 60, 0.5f}, 0xFFF8008F, upAction);
  page.down = &AddArrow(screen, "arrow_down.int", {820, 500, 40, 60, 0.5f}, 0xFFF8008F, downAction);
  // The caption is made with the button helper, but its null action gives a click nothing to call.
  page.caption = &AddTextButton(screen, caption, 700, 80, 1.0f, 0xFF869BC2, FONT_TEXT,
                                TEXT_ALIGN_CENTER, nullptr);
  for (const HelpLine& line : lines)
    page.lines.push_back(
        &AddLabel(screen, line.text, 150, line.y, 1.0f, 0xFF643C0F, FONT_TEXT, TEXT_ALIGN_LEFT));
}

}  // namespace

const MainMenuElements& MainMenuShown() {
  return mainMenu;
}

const HelpPageElements& HelpPageShown(int page) {
  // A number other than 2 gives page 1, so the index stays within the array.
  return helpPages[page == 2 ? 1 : 0];
}

void ShowMainMenu() {
  // Every way out of the player screens leads here.
  SettlePlayerChoice();
  // The player choice is settled before this build, so that the player box below is made from the
  // settled profile.
  MenuScreen& screen = BeginScreenBuild(SCREEN_MAIN_MENU, ScreenActivation::AFTER_CLEARING);
  AddBackground(screen);
  AddTitle(screen, "Main menu");
  mainMenu.playerBox = AddPlayerBox(screen, ShownProfile());
  // racePaused is read at build time, so the button appears or goes only when the menu is built
  // again. Its row at 120 is free otherwise, and the other buttons keep their places.
  if (racePaused) AddMenuButton(screen, "Continue", 500, 120, 0xFF1AA320, OnContinueRace);
  // Training has a light and a dark edge instead of a shadow.
  AddLabel(screen, "Training", 499, 179, 3.0f, 0xFFFFFFFF, FONT_TITLE, TEXT_ALIGN_CENTER);
  // The light copy sits one unit up and left of the coloured label at 500, 180, and this dark one
  // a unit down and right.
  AddLabel(screen, "Training", 501, 181, 3.0f, 0xFF0A0A0A, FONT_TITLE, TEXT_ALIGN_CENTER);
  // Of the three labels only this one carries the action. It begins the column, whose rows follow
  // 60 units apart from 180 to 540.
  AddLabel(screen, "Training", 500, 180, 3.0f, 0xFF2DC3A9, FONT_TITLE, TEXT_ALIGN_CENTER,
           OnTraining);
  AddMenuButton(screen, "Single race", 500, 240, 0xFFFB9011, OnSingleRace);
  AddMenuButton(screen, "Championship", 500, 300, 0xFF00F8AF, OnChampionship);
  AddMenuButton(screen, "Change player", 500, 360, 0xFF2DC3A9, OnChangePlayer);
  AddMenuButton(screen, "Change broom", 500, 420, 0xFF0018F8, OnChangeBroom);
  AddMenuButton(screen, "Options", 500, 480, 0xFFAA00F8, OnShowOptions);
  AddMenuButton(screen, "Exit", 500, 540, 0xFFF8008F, OnMainExit);
  AddMenuButton(screen, "Help", 700, 600, 0xFF57168F, OnShowHelp);
}

void ShowHelpPage1() {
  ShowHelpPage(SCREEN_HELP_PAGE_1, helpPages[0], nullptr, OnHelpNextPage, "Page 1 of 2",
               STORY_LINES);
}

void ShowHelpPage2() {
  // The up arrow shares its action with the main menu's Help button, as both open page 1.
  ShowHelpPage(SCREEN_HELP_PAGE_2, helpPages[1], OnShowHelp, nullptr, "Page 2 of 2", KEY_LINES);
}

void ShowQuitConfirm() {
  MenuScreen& screen = BeginScreenBuild(SCREEN_QUIT_CONFIRM, ScreenActivation::AFTER_CLEARING);
  const char* const question[] = {"Do you really want to quit game ?"};
  const int32_t questionY[] = {300};
  // The count of 1 must agree with the entries in question and questionY. The second action, for
  // declining, builds the main menu again.
  AddQuestion(screen, OnQuitYes, OnBackToMainMenu, question, questionY, 1);
}

void OnContinueRace(void*) {
  // racePaused stays set: the race can be left and continued again.
  currentScreen = SCREEN_NONE;
  // HandleEscape resumes a paused race by setting the same screen, state and camera, so a change
  // to one place belongs in the other too.
  gameState = STATE_RACE;
  // The menus move the shared camera to their own place whenever they draw, so the race's view has
  // to be put back from the saved copy.
  camera = savedRaceCamera;
}

// Nothing is saved or shut down yet; that waits for OnQuitYes.
void OnMainExit(void*) {
  ShowQuitConfirm();
}
// Reached from the main menu, page 1 comes later in the frame's update order and gets its first
// update in the same frame; reached from page 2 it waits for the next frame.
void OnShowHelp(void*) {
  ShowHelpPage1();
}
void OnHelpNextPage(void*) {
  ShowHelpPage2();
}
void OnShowOptions(void*) {
  ShowOptionsMenu();
}
void OnBackToMainMenu(void*) {
  ShowMainMenu();
}

void OnQuitYes(void*) {
  // Must come before EndGame, which does not return.
  SaveSettings();
  // The normal exit.
  EndGame(1);
}
