/*
 * Passes a rewarded ad's calls to the network core, held weakly, along with a state that ad and
 * core share. Destroying the ad gives up only its own hold on that state, which lives on while the
 * core still uses it.
 */
#include "engine/ads/rewarded_video_ad.h"

#include "engine/ads/ads_local.h"

namespace engine {

RewardedVideoAd::RewardedVideoAd(AdNetwork& network, std::string adUnitId)
    : network_(network.Core()), state_(std::make_shared<AdState>(AdKind::Rewarded, std::move(adUnitId))) {}

RewardedVideoAd::~RewardedVideoAd() = default;

void RewardedVideoAd::Load(const AdLoadRequest& /*request*/) {
    if (auto network = network_.lock()) network->Load(state_);
}

// The status alone is not enough, as it can still read Loaded after the network that would show
// the ad is gone.
bool RewardedVideoAd::IsReady() const { return !network_.expired() && state_->status == AdStatus::Loaded; }

void RewardedVideoAd::Show() {
    if (auto network = network_.lock()) network->Show(state_);
}

const std::string& RewardedVideoAd::AdUnitId() const { return state_->adUnitId; }

AdSignal<>& RewardedVideoAd::OnLoaded() { return state_->loaded; }
AdSignal<const std::string&>& RewardedVideoAd::OnLoadFailed() { return state_->loadFailed; }
AdSignal<>& RewardedVideoAd::OnOpening() { return state_->opening; }
AdSignal<const std::string&>& RewardedVideoAd::OnShowFailed() { return state_->showFailed; }
AdSignal<>& RewardedVideoAd::OnRewardEarned() { return state_->rewardEarned; }
AdSignal<>& RewardedVideoAd::OnClosed() { return state_->closed; }

}  // namespace engine
