/*
 * Turns the game's requests for ads into events scheduled in game time, and keeps the one ad that
 * may be on screen. A load moves an ad to Loading, the landed result makes it Loaded or Failed,
 * and a show that is not refused for its state or a busy screen consumes it. Nothing is reported
 * to handlers from inside a request: the events wait until OnFrameEnd passes the due ones to the
 * network's thread, and their effects land on a later frame. AdNetwork itself holds no state and
 * forwards to the shared core.
 */
#include "engine/ads/ad_network.h"

#include <algorithm>

#include "engine/ads/ads_local.h"
#include "engine/core/trace_sink.h"

namespace engine {

// ---- what the network does when it is asked ----

void AdState::ClearHandlers() {
    // Every signal of AdState has to be listed here, or a disposed ad would keep those handlers
    // and whatever they captured.
    loaded.Clear();
    loadFailed.Clear();
    opening.Clear();
    showFailed.Clear();
    rewardEarned.Clear();
    closed.Clear();
    leavingApp.Clear();
}

void TraceAd(const World& world, const AdState& ad, const char* what, const std::string& message) {
    TraceEvent(world, "ad", [&](JsonWriter& w) {
        w.Member("kind", AdKindName(ad.kind));
        w.Member("what", what);
        if (!message.empty()) w.Member("message", message);
    });
}

// Any behaviour other than AsConfigured overrides the fill setting, so with fill false CloseEarly
// still loads an ad. This is true for NoFill as well, which is why Load tests that one by itself.
bool AdNetworkCore::Fills() const {
    return behaviour != AdBehaviour::AsConfigured || settings.fill;
}

bool AdNetworkCore::Rewards() const {
    return behaviour == AdBehaviour::Fill || settings.rewardWhenWatched;
}

void AdNetworkCore::Start(std::function<void()> onStarted) {
    Schedule(Now(), {AdEvent::Started, nullptr, {}, std::move(onStarted)});
}

void AdNetworkCore::Load(const std::shared_ptr<AdState>& ad) {
    // An ad loads once; after a failure it may try again.
    if (ad->status != AdStatus::Idle && ad->status != AdStatus::Failed) return;
    // Set at once, so a second Load before the result arrives is ignored.
    ad->status = AdStatus::Loading;
    TraceAd(world_, *ad, "requested");
    // The outcome is chosen now, not when it falls due, so later changes of behaviour or settings
    // do not touch it. Asked at 12.0 with loadSeconds 1, the result leaves at the first frame end
    // at or after 13.0.
    const double due = Now() + settings.loadSeconds;
    if (behaviour == AdBehaviour::FailLoad)
        Schedule(due, {AdEvent::LoadFailed, ad, kAdNetworkErrorMessage, {}});
    else if (behaviour == AdBehaviour::NoFill || !Fills())
        Schedule(due, {AdEvent::LoadFailed, ad, kAdNoFillMessage, {}});
    else
        Schedule(due, {AdEvent::Loaded, ad, {}, {}});
}

void AdNetworkCore::Show(const std::shared_ptr<AdState>& ad) {
    const bool rewarded = ad->kind == AdKind::Rewarded;
    // Interstitials have no failed-to-show event: the refusal only shows in the trace.
    auto refuse = [&](const char* message) {
        if (rewarded)
            Schedule(Now(), {AdEvent::ShowFailed, ad, message, {}});
        else
            TraceAd(world_, *ad, "failed to show", message);
    };
    // These two refusals leave the status alone, so an ad refused because the screen was taken can
    // be shown later.
    if (ad->status != AdStatus::Loaded) return refuse(kAdNotLoadedMessage);
    if (showing_) return refuse(kAdAlreadyShowingMessage);
    ad->status = AdStatus::Consumed;  // an ad is shown once, whatever comes of it
    if (behaviour == AdBehaviour::FailShow) return refuse(kAdShowFailedMessage);

    const double now = Now();
    const double end = now + settings.adSeconds;
    const bool early = behaviour == AdBehaviour::CloseEarly;
    // The screen is taken immediately, before Opening is delivered, so a second Show in the same
    // frame is refused.
    showing_ = OnScreen{ad, end, early};
    Schedule(now, {AdEvent::Opening, ad, {}, {}});
    // Must be scheduled before Closed. Shown at 20 with adSeconds 5, both fall due at 25 and the
    // reward leaves first; the other way round, Closed would remove it. A viewer who gives up
    // early closes at 22.5, and DeliverDue then drops the reward due at 25.
    if (rewarded && Rewards()) Schedule(end, {AdEvent::RewardEarned, ad, {}, {}});
    // The viewer who gives up early does so halfway through.
    if (closesByItself) Schedule(early ? now + settings.adSeconds / 2 : end, {AdEvent::Closed, ad, {}, {}});
}

// Frees the screen without raising Closed, and drops the ad's waiting events so that none is
// delivered later.
void AdNetworkCore::Dispose(const std::shared_ptr<AdState>& ad) {
    ad->status = AdStatus::Disposed;
    ad->ClearHandlers();
    for (AdEvent e : {AdEvent::Loaded, AdEvent::LoadFailed, AdEvent::Opening, AdEvent::ShowFailed,
                      AdEvent::RewardEarned, AdEvent::Closed, AdEvent::LeavingApp})
        Unschedule(*ad, e);
    if (showing_ && showing_->ad == ad) showing_.reset();
}

std::optional<AdPresentation> AdNetworkCore::Presentation() const {
    if (!showing_) return std::nullopt;
    const double left = std::max(0.0, showing_->end - Now());
    return AdPresentation{showing_->ad->kind, showing_->ad->adUnitId, left,
                          !showing_->closing && (showing_->skippable || left <= 0)};
}

bool AdNetworkCore::Close() {
    const std::optional<AdPresentation> shown = Presentation();
    if (!shown || !shown->canClose) return false;
    // Replaces the automatic close, if one is waiting, so that the ad closes once. A reward due by
    // now has a lower key than the new Closed and still leaves before it.
    Unschedule(*showing_->ad, AdEvent::Closed);
    Schedule(Now(), {AdEvent::Closed, showing_->ad, {}, {}});
    showing_->closing = true;
    return true;
}

// The ad stays on screen after a tap; only LeavingApp is scheduled.
bool AdNetworkCore::ClickAd() {
    if (!showing_ || showing_->closing || showing_->ad->kind != AdKind::Interstitial) return false;
    Schedule(Now(), {AdEvent::LeavingApp, showing_->ad, {}, {}});
    return true;
}

// ---- the system ----

AdNetwork::AdNetwork(World& world, const AdSettings& settings, AdBehaviour behaviour)
    : core_(std::make_shared<AdNetworkCore>(world, settings, behaviour)) {}

AdNetwork::~AdNetwork() = default;

void AdNetwork::Start(std::function<void()> onStarted) { core_->Start(std::move(onStarted)); }
void AdNetwork::SetPauseAppWhileShowingOnIos(bool pause) { core_->pauseAppOnIos = pause; }
bool AdNetwork::PausesAppWhileShowing() const {
    return core_->pauseAppOnIos && core_->platform == AdPlatform::Ios && core_->Showing();
}
const AdSettings& AdNetwork::Settings() const { return core_->settings; }
void AdNetwork::Configure(const AdSettings& settings) { core_->settings = settings; }
AdBehaviour AdNetwork::Behaviour() const { return core_->behaviour; }
void AdNetwork::SetBehaviour(AdBehaviour behaviour) { core_->behaviour = behaviour; }
AdPlatform AdNetwork::Platform() const { return core_->platform; }
void AdNetwork::SetPlatform(AdPlatform platform) { core_->platform = platform; }
void AdNetwork::SetClosesByItself(bool closes) { core_->closesByItself = closes; }
bool AdNetwork::ClosesByItself() const { return core_->closesByItself; }
std::optional<AdPresentation> AdNetwork::Presentation() const { return core_->Presentation(); }
bool AdNetwork::Close() { return core_->Close(); }
bool AdNetwork::ClickAd() { return core_->ClickAd(); }
void AdNetwork::OnFrameEnd() { core_->DeliverDue(); }

AdNetwork& InstallAdNetwork(World& world, const AdSettings& settings, AdBehaviour behaviour) {
    return world.AddSystem<AdNetwork>(world, settings, behaviour);
}

}  // namespace engine
