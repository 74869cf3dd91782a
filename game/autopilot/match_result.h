#pragma once
// One match as the autopilot saw it decided and its end screen showed it: the
// driver's summary prints it, the simulator counts it.

#include "game/match/game_types.h"

struct MatchResult {
    GameMode teamWin = GameMode::NONE;
    bool isWin = false;  // for the player, as the end screen shows
    int stars = 0;       // as the end screen shows
    double seconds = 0;  // from StartGame to ENDGAME
    int hiders = 0, seekers = 0, caught = 0;  // when the match was decided
    int level = 0;                            // build index
};
