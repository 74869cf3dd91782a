/*
 * Keeps a rewarded ad per wrapper and links its events to the actions of the latest caller. The
 * ids are read on creation, the first ad is requested on the first frame, and each close requests
 * the next. ShowVideoAds only stores the actions and starts the ad; the results arrive later
 * through the handlers, which look the actions up at that moment.
 */
#include "game/ui/mobile_reward_video_ad.h"

#include "engine/ads/ad_network.h"
#include "engine/ads/main_thread_relay.h"
#include "engine/ads/rewarded_video_ad.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

void MobileRewardVideoAd::OnCreate() {
    engine::Ref<MobileRewardVideoAd>& instance = Instance(GetWorld());
    if (!instance) instance = engine::Ref<MobileRewardVideoAd>(this);
    if (engine::AdNetwork* network = engine::AdNetwork::Of(GetWorld())) {
        IdRewardedVideoAndroid = network->Settings().rewarded.android;
        IdRewardedVideoIOs = network->Settings().rewarded.ios;
    }
}

// Relies on OnCreate having filled in the ids that the request reads.
void MobileRewardVideoAd::OnFirstFrame() { RequestRewardedVideo(); }

bool MobileRewardVideoAd::IsVideoLoaded() const { return rewardedAd && rewardedAd->IsReady(); }

void MobileRewardVideoAd::ShowVideoAds(std::function<void()> onCompliteAction, std::function<void()> onCloseAction,
                                       std::function<void()> onFailedAction) {
    // The actions are stored before Show, so that the handlers find them, and also when no ad is
    // ready. In that case this call runs none of them; IsVideoLoaded tells a caller beforehand.
    onComplite = std::move(onCompliteAction);
    onClose = std::move(onCloseAction);
    onFailed = std::move(onFailedAction);
    if (IsVideoLoaded()) rewardedAd->Show();
}

void MobileRewardVideoAd::RequestRewardedVideo() {
    engine::AdNetwork* network = engine::AdNetwork::Of(GetWorld());
    if (!network) return;
    const std::string& id =
        network->Platform() == engine::AdPlatform::Ios ? IdRewardedVideoIOs : IdRewardedVideoAndroid;
    // The ad before is dropped, not destroyed: whatever it still raises reaches its handlers.
    rewardedAd = std::make_shared<engine::RewardedVideoAd>(*network, id);
    engine::MainThreadQueue& queue = GetWorld().Queue();
    const engine::Ref<MobileRewardVideoAd> self(this);
    using Self = MobileRewardVideoAd;
    rewardedAd->OnLoaded().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleRewardedAdLoaded));
    rewardedAd->OnLoadFailed().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleRewardedAdFailedToLoad));
    rewardedAd->OnOpening().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleRewardedAdOpening));
    rewardedAd->OnShowFailed().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleRewardedAdFailedToShow));
    rewardedAd->OnRewardEarned().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleUserEarnedReward));
    rewardedAd->OnClosed().Subscribe(engine::RelayToMainThread(queue, self, &Self::HandleRewardedAdClosed));
    rewardedAd->Load(engine::AdLoadRequest{});
}

void MobileRewardVideoAd::HandleRewardedAdLoaded() { engine::log::Info("HandleRewardedAdLoaded event received"); }

void MobileRewardVideoAd::HandleRewardedAdFailedToLoad(const std::string& message) {
    engine::log::Info("HandleRewardedAdFailedToLoad event received with message: " + message);
}

void MobileRewardVideoAd::HandleRewardedAdOpening() { engine::log::Info("HandleRewardedAdOpening event received"); }

void MobileRewardVideoAd::HandleRewardedAdFailedToShow(const std::string& /*error*/) {
    // A caller may pass an empty action, and calling an empty std::function throws, hence the test
    // here and in the two handlers below.
    if (onFailed) onFailed();
}

// The reward is reported only from this event; a close without it runs onClose alone.
void MobileRewardVideoAd::HandleUserEarnedReward() {
    if (onComplite) onComplite();
}

void MobileRewardVideoAd::HandleRewardedAdClosed() {
    engine::log::Info("HandleRewardedAdClosed event received");
    // The request goes first, so onClose already finds the next ad in rewardedAd: when ad A
    // closes, B is loading before the caller hears of it.
    RequestRewardedVideo();
    if (onClose) onClose();
}
