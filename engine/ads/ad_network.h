#pragma once
// The ad network stand-in: the calls a mobile game makes of an ad network, with
// ads that load after a delay, play for a while and report back through events
// raised on the network's own thread, as a real one does. Everything is timed
// in game time and handed to the main thread under a ticket due at the next
// frame, so that the same seed gives the same match and trace on any machine.
//
// Calls come from the main thread. The ads themselves: rewarded_video_ad.h and
// interstitial_video_ad.h. How it behaves: ad_settings.h (content/ads.json).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/ads/ad_settings.h"
#include "engine/core/world.h"

namespace engine {

class AdNetworkCore;

// The ad on screen, for a window to draw: "Test Ad", a count-down, a close button.
struct AdPresentation {
    AdKind kind;
    std::string adUnitId;
    double secondsLeft;  // game seconds until it has played to its end, 0 after
    bool canClose;       // the close button is offered now
};

class AdNetwork : public WorldSystem {
public:
    AdNetwork(World& world, const AdSettings& settings, AdBehaviour behaviour = AdBehaviour::AsConfigured);
    ~AdNetwork() override;  // finishes the events in hand first

    static AdNetwork* Of(World& world) { return world.GetSystem<AdNetwork>(); }

    // ---- set-up ----
    // onStarted is called on the network's thread once it is up.
    void Start(std::function<void()> onStarted);
    // On iOS, pause the app while a full-screen ad covers it.
    void SetPauseAppWhileShowingOnIos(bool pause);
    bool PausesAppWhileShowing() const;  // that option, on iOS, with an ad on screen

    const AdSettings& Settings() const;
    void Configure(const AdSettings& settings);  // for loads and shows from now on
    AdBehaviour Behaviour() const;
    void SetBehaviour(AdBehaviour behaviour);
    AdPlatform Platform() const;            // the build's, unless set
    void SetPlatform(AdPlatform platform);
    // Headless runs and tests: a shown ad closes by itself as soon as the viewer
    // may close it. A window turns this off and calls Close() from its button.
    void SetClosesByItself(bool closes);
    bool ClosesByItself() const;

    // ---- the ad on screen ----
    std::optional<AdPresentation> Presentation() const;
    bool Close();    // the close button; false when it is not offered
    bool ClickAd();  // a tap on an interstitial: the viewer leaves for the advertiser

    void OnFrameEnd() override;  // events due by now go to the network's thread

    const std::shared_ptr<AdNetworkCore>& Core() const { return core_; }

private:
    std::shared_ptr<AdNetworkCore> core_;
};

AdNetwork& InstallAdNetwork(World& world, const AdSettings& settings, AdBehaviour behaviour);

}  // namespace engine
