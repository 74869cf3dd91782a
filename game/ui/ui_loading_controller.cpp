/*
 * Runs the loading bar as a timed sequence that hides the screen and starts the music once the bar
 * has filled.
 */
#include "game/ui/ui_loading_controller.h"

#include "engine/core/world.h"
#include "game/match/match_trace.h"
#include "game/ui/audio_manager.h"

void UILoadingController::CloseLoadingPanel() { StartSequence(RandomLoadingFill_Timer()); }

engine::Sequence UILoadingController::RandomLoadingFill_Timer() {
    for (int i = 0; i <= 100; ++i) {
        _imgLoadbarFill->SetFillAmount(static_cast<float>(i) * 0.01f);
        // The waits add up to between about 0.5 and 3 seconds, the one after the full bar
        // included.
        co_await engine::WaitSeconds{GetWorld().GetRandom().Range(0.005f, 0.03f)};
    }
    engine::TraceEvent(GetWorld(), "screen", [](engine::JsonWriter& w) {
        w.Member("screen", "loading");
        w.Member("shown", false);
    });
    Object().SetActive(false);
    AudioManager::Instance(GetWorld())->PlayMusicBackground();
}
