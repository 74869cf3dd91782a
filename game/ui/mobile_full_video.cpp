#include "game/ui/mobile_full_video.h"

#include "engine/core/scene_object.h"
#include "game/match/match_trace.h"

void MobileFullVideo::OnCreate() {
    // The first wrapper stays for the whole run; later ones go at the end of their frame.
    if (!instance) {
        instance = engine::Ref<MobileFullVideo>(this);
        Object().KeepAcrossLoads();
    } else {
        Object().Destroy();
    }
}

void MobileFullVideo::ShowFullNormal() {
    ++showRequests_;
    match_trace::Value("ad", "asked", "show interstitial");
}
