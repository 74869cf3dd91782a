#pragma once
// The interstitial ad wrapper: keeps one interstitial loaded for the whole run
// and shows it when a won match asks. The first wrapper stays across scene
// loads; a later one is removed at the end of its frame, but on its way out it
// starts the ad network again and replaces the shared interstitial by a new one.
// The network raises its events on its own thread; every handler is posted to
// the main thread.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace engine {
class InterstitialVideoAd;
}

class MobileFullVideo : public engine::Component {
public:
    // What the world's wrappers share: the interstitial, loading or loaded, and the wrapper that stays.
    struct Shared {
        std::shared_ptr<engine::InterstitialVideoAd> interstitial;
        engine::Ref<MobileFullVideo> instance;
    };
    static Shared& Of(engine::World& world) { return world.State<Shared>(); }

    // Ad unit ids, taken from content/ads.json when the wrapper is created; the
    // platform the game runs on picks which one a request uses.
    std::string adUnitIdAndroid;
    std::string adUnitIdIos;

    // Shows the interstitial if one is loaded; otherwise nothing.
    void ShowFullNormal();
    // Destroys the shared interstitial, then makes a new one, subscribed and loading.
    void RequestInterstitial();
    // How often ShowFullNormal was called on this wrapper, shown or not.
    int ShowRequests() const { return showRequests_; }

    // ---- handlers of the interstitial's events (main thread) ----
    static void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

protected:
    void OnCreate() override;

private:
    int showRequests_ = 0;
};
