#include "game/ui/end_game_message.h"

EndGameMessage PickEndGameMessage(GameMode gameplayMode, GameMode teamWin, bool allHidersCaught, bool isWin) {
    const char* text;
    if (gameplayMode == GameMode::HIDER)
        // A hiding player's match ends early only when he is caught, also as the last one.
        text = teamWin == GameMode::HIDER ? "TIME'S UP!" : "CAUGHT!";
    else
        text = allHidersCaught ? "ALL FOUND!" : "TIME'S UP!";
    return {text, isWin ? "YOU WIN" : "YOU LOSE"};
}
