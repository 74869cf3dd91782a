/*
 * Passes an interstitial ad's calls to the network core, which it holds only weakly, together with
 * a state that ad and core share. Subscribers are kept in that shared state, so the core reaches
 * them without knowing the ad object.
 */
#include "engine/ads/interstitial_video_ad.h"

#include "engine/ads/ads_local.h"

namespace engine {

InterstitialVideoAd::InterstitialVideoAd(AdNetwork& network, std::string adUnitId)
    : network_(network.Core()), state_(std::make_shared<AdState>(AdKind::Interstitial, std::move(adUnitId))) {}

InterstitialVideoAd::~InterstitialVideoAd() = default;

void InterstitialVideoAd::Load(const AdLoadRequest& /*request*/) {
    if (auto network = network_.lock()) network->Load(state_);
}

bool InterstitialVideoAd::IsReady() const { return !network_.expired() && state_->status == AdStatus::Loaded; }

void InterstitialVideoAd::Show() {
    if (auto network = network_.lock()) network->Show(state_);
}

void InterstitialVideoAd::Destroy() {
    if (auto network = network_.lock()) {
        network->Dispose(state_);
    } else {
        // With the network gone, the ad retires its own state: the status can no longer read
        // Loaded, and handlers do not linger for events that cannot come.
        state_->status = AdStatus::Disposed;
        state_->ClearHandlers();
    }
}

const std::string& InterstitialVideoAd::AdUnitId() const { return state_->adUnitId; }

AdSignal<>& InterstitialVideoAd::OnLoaded() { return state_->loaded; }
AdSignal<const std::string&>& InterstitialVideoAd::OnLoadFailed() { return state_->loadFailed; }
AdSignal<>& InterstitialVideoAd::OnOpening() { return state_->opening; }
AdSignal<>& InterstitialVideoAd::OnClosed() { return state_->closed; }
AdSignal<>& InterstitialVideoAd::OnLeavingApp() { return state_->leavingApp; }

}  // namespace engine
