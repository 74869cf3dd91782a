#pragma once
// What the player is told over the match between its end and the end screen:
// what happened, and whether that is a win or a loss.

#include "game/match/game_types.h"

struct EndGameMessage {
    const char* text;    // "CAUGHT!", "TIME'S UP!" or "ALL FOUND!"
    const char* result;  // "YOU WIN" or "YOU LOSE"
};

// A hider is told whether he was caught or outlasted the clock; a seeker
// whether he found every hider or the clock ran out first.
EndGameMessage PickEndGameMessage(GameMode gameplayMode, GameMode teamWin, bool allHidersCaught, bool isWin);
