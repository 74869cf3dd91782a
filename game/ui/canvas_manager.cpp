#include "game/ui/canvas_manager.h"

#include <string>

void CanvasManager::UpdateCoinInGame(int coin) { _textCoin->SetText(std::to_string(coin)); }
