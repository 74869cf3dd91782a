#pragma once
// A rewarded video ad of the ad network stand-in: made for one ad unit id,
// loaded with a request, shown once. Subscribe to its events on the main thread
// before loading; they are raised on the network's own thread.
// Dropping the object does not stop an ad that is loading or on screen: its
// events still come to the handlers subscribed.

#include <memory>
#include <string>

#include "engine/ads/ad_load_request.h"
#include "engine/ads/ad_signal.h"

namespace engine {

class AdNetwork;
class AdNetworkCore;
struct AdState;

class RewardedVideoAd {
public:
    RewardedVideoAd(AdNetwork& network, std::string adUnitId);
    ~RewardedVideoAd();
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    void Load(const AdLoadRequest& request);
    bool IsReady() const;  // loaded and not shown yet
    void Show();
    const std::string& AdUnitId() const;

    AdSignal<>& OnLoaded();
    AdSignal<const std::string&>& OnLoadFailed();  // with the network's message
    AdSignal<>& OnOpening();
    AdSignal<const std::string&>& OnShowFailed();  // with the network's message
    AdSignal<>& OnRewardEarned();
    AdSignal<>& OnClosed();

private:
    std::weak_ptr<AdNetworkCore> network_;  // an ad may outlive its network; it then does nothing
    std::shared_ptr<AdState> state_;
};

}  // namespace engine
