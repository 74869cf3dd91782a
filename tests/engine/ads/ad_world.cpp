/*
 * Steps an ad world by hand and records ad events in two stages. A callback made by Record first
 * notes the calling thread under the mutex, then posts work to the world's queue; that work checks
 * its own thread and appends the event with its game time. The lists of seen events take no lock,
 * so they rely on the posted work running on the main thread. Both stages hold a pointer to the
 * AdWorld, which must outlive them.
 */
#include "tests/engine/ads/ad_world.h"

namespace test {

engine::AdSettings AdWorld::Settings() {
    engine::AdSettings s;
    s.loadSeconds = 1;
    s.adSeconds = 2;
    s.rewarded = {"rewarded-android", "rewarded-ios"};
    s.interstitial = {"interstitial-android", "interstitial-ios"};
    return s;
}

AdWorld::AdWorld(const engine::AdSettings& settings, engine::AdBehaviour behaviour)
    : network(engine::InstallAdNetwork(world, settings, behaviour)) {}

void AdWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i) world.RunFrame(kFrame);
}

void AdWorld::StepSeconds(double seconds) {
    // The small margin keeps rounding in the sum from adding a frame. From time 0, 0.5 s runs two
    // frames of 0.25 s, and so does 0.3 s.
    const double end = Now() + seconds - 1e-9;
    while (Now() < end) world.RunFrame(kFrame);
}

void AdWorld::ClearSeen() {
    seen_.clear();
    seenAt_.clear();
}

void AdWorld::Raised() {
    std::lock_guard lock(mutex_);
    raisedOn_.insert(std::this_thread::get_id());
}

bool AdWorld::RaisedOffTheMainThread() {
    std::lock_guard lock(mutex_);
    // With no event raised the answer is false, so a test in which nothing happened cannot pass.
    return !raisedOn_.empty() && !raisedOn_.count(main_);
}

std::function<void()> AdWorld::Record(std::string what) {
    return [this, what] {
        Raised();
        world.Queue().Post([this, what] {
            handledOnMain_ = handledOnMain_ && std::this_thread::get_id() == main_;
            seen_.push_back(what);
            seenAt_.push_back(Now());
        });
    };
}

std::function<void(const std::string&)> AdWorld::RecordMessage(std::string what) {
    return [this, what](const std::string& message) { Record(what + ": " + message)(); };
}

void AdWorld::Watch(engine::RewardedVideoAd& ad) {
    ad.OnLoaded().Subscribe(Record("loaded"));
    ad.OnLoadFailed().Subscribe(RecordMessage("failed to load"));
    ad.OnOpening().Subscribe(Record("opening"));
    ad.OnShowFailed().Subscribe(RecordMessage("failed to show"));
    ad.OnRewardEarned().Subscribe(Record("reward"));
    ad.OnClosed().Subscribe(Record("closed"));
}

void AdWorld::Watch(engine::InterstitialVideoAd& ad) {
    ad.OnLoaded().Subscribe(Record("loaded"));
    ad.OnLoadFailed().Subscribe(RecordMessage("failed to load"));
    ad.OnOpening().Subscribe(Record("opening"));
    ad.OnClosed().Subscribe(Record("closed"));
    ad.OnLeavingApp().Subscribe(Record("leaving"));
}

}  // namespace test
