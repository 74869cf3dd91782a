/*
 * Runs a cycle of request, show and request again on an ad held in the world's state, so that
 * wrappers act on the same one. Creating a wrapper copies the ad unit ids and makes a request;
 * closing a shown ad makes the next. The other events are only logged. Without an ad network no
 * request is made.
 */
#include "game/ui/mobile_full_video.h"

#include "engine/ads/ad_network.h"
#include "engine/ads/interstitial_video_ad.h"
#include "engine/ads/main_thread_relay.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

void MobileFullVideo::OnCreate() {
    engine::Ref<MobileFullVideo>& instance = Of(GetWorld()).instance;
    // The first wrapper stays for the whole run; later ones go at the end of their frame.
    if (!instance) {
        instance = engine::Ref<MobileFullVideo>(this);
        Object().KeepAcrossLoads();
    } else {
        Object().Destroy();
    }
    engine::AdNetwork* network = engine::AdNetwork::Of(GetWorld());
    if (!network) return;
    // The ids must be in place before the request below, which reads them from these members.
    adUnitIdAndroid = network->Settings().interstitial.android;
    adUnitIdIos = network->Settings().interstitial.ios;
    network->SetPauseAppWhileShowingOnIos(true);
    network->Start([] {});
    RequestInterstitial();
}

void MobileFullVideo::ShowFullNormal() {
    ++showRequests_;
    const auto& interstitial = Of(GetWorld()).interstitial;
    // The pointer is null until a request has been made, as in a world without an ad network.
    if (interstitial && interstitial->IsReady()) interstitial->Show();
}

void MobileFullVideo::RequestInterstitial() {
    engine::AdNetwork* network = engine::AdNetwork::Of(GetWorld());
    if (!network) return;
    // Both names refer to the world's own Shared fields, in the order the struct declares them, so
    // assigning to interstitial replaces the ad for all wrappers.
    auto& [interstitial, instance] = Of(GetWorld());
    if (interstitial) interstitial->Destroy();
    const std::string& id = network->Platform() == engine::AdPlatform::Ios ? adUnitIdIos : adUnitIdAndroid;
    interstitial = std::make_shared<engine::InterstitialVideoAd>(*network, id);
    // The shared ad's events go to the wrapper that stays: a later wrapper that
    // asks for it on its way out must not take them into its grave.
    const engine::Ref<MobileFullVideo> handler = instance ? instance : engine::Ref<MobileFullVideo>(this);
    engine::MainThreadQueue& queue = GetWorld().Queue();
    using Self = MobileFullVideo;
    // This handler is static, so its relay takes no wrapper. Subscribing comes before Load, so
    // that no event of the load goes unheard.
    interstitial->OnLoaded().Subscribe(engine::RelayToMainThread(queue, &Self::HandleOnAdLoaded));
    interstitial->OnLoadFailed().Subscribe(engine::RelayToMainThread(queue, handler, &Self::HandleOnAdFailedToLoad));
    interstitial->OnOpening().Subscribe(engine::RelayToMainThread(queue, handler, &Self::HandleOnAdOpened));
    interstitial->OnClosed().Subscribe(engine::RelayToMainThread(queue, handler, &Self::HandleOnAdClosed));
    interstitial->OnLeavingApp().Subscribe(
        engine::RelayToMainThread(queue, handler, &Self::HandleOnAdLeavingApplication));
    interstitial->Load(engine::AdLoadRequest{});
}

void MobileFullVideo::HandleOnAdLoaded() { engine::log::Info("HandleAdLoaded event received"); }

void MobileFullVideo::HandleOnAdFailedToLoad(const std::string& message) {
    engine::log::Info("HandleFailedToReceiveAd event received with message: " + message);
}

void MobileFullVideo::HandleOnAdOpened() { engine::log::Info("HandleAdOpened event received"); }

// The request destroys the closed ad, so ShowFullNormal shows nothing until the replacement has
// loaded.
void MobileFullVideo::HandleOnAdClosed() {
    engine::log::Info("HandleAdClosed event received");
    RequestInterstitial();
}

void MobileFullVideo::HandleOnAdLeavingApplication() {
    engine::log::Info("HandleAdLeavingApplication event received");
}
