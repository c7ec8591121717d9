#pragma once

// The broom shop: the four brooms one at a time, bought with the current
// player's money and chosen as the broom flown.

void OnChangeBroom(void* element);
void ShowChangeBroomMenu();
void OnPrevBroom(void* element);
void OnNextBroom(void* element);
// Makes an owned shown broom the current one and saves; back to where the
// shop was opened from.
void OnBroomOk(void* element);
void OnBroomCancel(void* element);
void OnBuyBroom(void* element);
// The shop's record of the broom it shows, as a fresh process holds it.
void ResetShownBroom();
