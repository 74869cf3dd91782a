#pragma once
// The screen manager: the one way the game shows and hides its screens, and the
// owner of the coin label.

#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/ui/text_label.h"
#include "game/framework/singleton.h"

class CanvasManager : public Vela::Base::Singleton<CanvasManager> {
public:
    // The coin label shows `coin` in decimal digits.
    void UpdateCoinInGame(int coin);

    static void DescribeFields(engine::RecordFields<CanvasManager>& f) {
        f.Add("_textCoin", &CanvasManager::_textCoin);
    }

private:
    engine::Ref<engine::TextLabel> _textCoin;
};
