#pragma once
// An interstitial ad of the ad network stand-in: made for one ad unit id,
// loaded with a request, shown once, and destroyed by its owner when done.
// Subscribe to its events on the main thread before loading; they are raised
// on the network's own thread.

#include <memory>
#include <string>

#include "engine/ads/ad_load_request.h"
#include "engine/ads/ad_signal.h"

namespace engine {

class AdNetwork;
class AdNetworkCore;
struct AdState;

class InterstitialVideoAd {
public:
    InterstitialVideoAd(AdNetwork& network, std::string adUnitId);
    ~InterstitialVideoAd();
    InterstitialVideoAd(const InterstitialVideoAd&) = delete;
    InterstitialVideoAd& operator=(const InterstitialVideoAd&) = delete;

    void Load(const AdLoadRequest& request);
    bool IsReady() const;  // loaded and not shown yet
    void Show();
    // Drops its pending events and its handlers; the ad is of no more use.
    void Destroy();
    const std::string& AdUnitId() const;

    AdSignal<>& OnLoaded();
    AdSignal<const std::string&>& OnLoadFailed();  // with the network's message
    AdSignal<>& OnOpening();
    AdSignal<>& OnClosed();
    AdSignal<>& OnLeavingApp();

private:
    std::weak_ptr<AdNetworkCore> network_;  // an ad may outlive its network; it then does nothing
    std::shared_ptr<AdState> state_;
};

}  // namespace engine
