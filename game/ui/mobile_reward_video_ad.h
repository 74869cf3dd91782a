#pragma once
// The rewarded video wrapper: keeps one rewarded ad loaded, shows it when the
// end-of-match screen asks, and tells the caller how it went through the three
// actions it passed in. The ad network raises its events on its own thread;
// every handler is posted to the main thread and runs there only while this
// wrapper lives (a late event of a replaced scene does nothing).

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class RewardedVideoAd;
}

class MobileRewardVideoAd : public engine::Component {
public:
    // The world's first wrapper: the one the end-of-match screen asks.
    static engine::Ref<MobileRewardVideoAd>& Instance(engine::World& world) {
        return world.State<Slot>().instance;
    }

    // Ad unit ids, taken from content/ads.json when the wrapper is created; the
    // platform the game runs on picks which one a request uses.
    std::string IdRewardedVideoAndroid;
    std::string IdRewardedVideoIOs;
    std::shared_ptr<engine::RewardedVideoAd> rewardedAd;  // the current ad, loading or loaded
    // The caller's actions; never cleared, the last ShowVideoAds wins.
    std::function<void()> onComplite;  // the viewer earned the reward
    std::function<void()> onClose;     // the ad was closed
    std::function<void()> onFailed;    // the ad failed to show

    // Whether an ad is loaded and waiting to be shown.
    bool IsVideoLoaded() const;
    // Stores the actions, then shows the ad if one is loaded; otherwise nothing happens.
    void ShowVideoAds(std::function<void()> onComplite, std::function<void()> onClose,
                      std::function<void()> onFailed);
    // A new ad for this platform's id, subscribed and loading.
    void RequestRewardedVideo();

    // ---- handlers of rewardedAd's events (main thread) ----
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& error);
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

protected:
    void OnCreate() override;

private:
    struct Slot {
        engine::Ref<MobileRewardVideoAd> instance;
    };
    void OnFirstFrame() override;
};
