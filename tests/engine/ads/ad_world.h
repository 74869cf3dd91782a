#pragma once
// A world with nothing in it but the ad network, time stepped by hand at a
// frame of 0.25 s (exact in binary, so due times fall on frame ends), and a
// record of the ads' events as the main thread sees them.

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/interstitial_video_ad.h"
#include "engine/ads/rewarded_video_ad.h"
#include "engine/core/world.h"

namespace test {

class AdWorld {
public:
    static constexpr float kFrame = 0.25f;

    // Loads take 1 s, ads play 2 s, every id its own.
    static engine::AdSettings Settings();

    explicit AdWorld(const engine::AdSettings& settings = Settings(),
                     engine::AdBehaviour behaviour = engine::AdBehaviour::AsConfigured);

    engine::World world;
    engine::AdNetwork& network;

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    double Now() const { return world.GetTime().gameTime; }

    // Subscribes to every event of the ad; each lands in Seen() as "loaded",
    // "failed to load: <message>", "opening", "failed to show: <message>",
    // "reward", "closed" or "leaving".
    void Watch(engine::RewardedVideoAd& ad);
    void Watch(engine::InterstitialVideoAd& ad);

    const std::vector<std::string>& Seen() const { return seen_; }
    const std::vector<double>& SeenAt() const { return seenAt_; }  // game time each was handled
    void ClearSeen();
    // Every handler was called off the main thread, and its posted work ran on it.
    bool RaisedOffTheMainThread();
    bool HandledOnTheMainThread() const { return handledOnMain_; }

    std::function<void()> Record(std::string what);
    std::function<void(const std::string&)> RecordMessage(std::string what);

private:
    void Raised();

    std::thread::id main_ = std::this_thread::get_id();
    std::mutex mutex_;
    std::set<std::thread::id> raisedOn_;
    std::vector<std::string> seen_;
    std::vector<double> seenAt_;
    bool handledOnMain_ = true;
};

}  // namespace test
