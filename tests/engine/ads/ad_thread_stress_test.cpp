// The ad network's thread under load: many loads and shows, repeated show
// requests, and events that arrive after the scene that asked has gone. The
// game's handlers must run on the main thread only, a reward must be acted on
// once, and nothing may crash. CI also runs these under ThreadSanitizer.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/ads/ad_network.h"
#include "engine/ads/interstitial_video_ad.h"
#include "engine/ads/rewarded_video_ad.h"
#include "engine/core/log.h"
#include "engine/host/trace.h"
#include "game/ui/mobile_full_video.h"
#include "game/ui/mobile_reward_video_ad.h"
#include "tests/engine/ads/ad_world.h"
#include "tests/support/test_world.h"

namespace {

using test::AdWorld;

// Now and then the network's thread is late, so that the main thread has to wait for it.
void SometimesLate(int i) {
    if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

TEST(AdThreadStress, ManyLoadsAndShowsLandOnTheMainThreadInOrder) {
    engine::AdSettings settings = AdWorld::Settings();
    settings.loadSeconds = 0;
    settings.adSeconds = 0.5;
    AdWorld t(settings);
    int rewards = 0, closes = 0, refused = 0, shown = 0;
    for (int cycle = 0; cycle < 300; ++cycle) {
        engine::RewardedVideoAd a(t.network, "rewarded-android"), b(t.network, "rewarded-android");
        engine::InterstitialVideoAd c(t.network, "interstitial-android");
        for (engine::RewardedVideoAd* ad : {&a, &b}) {
            ad->OnRewardEarned().Subscribe(t.Record("reward"));
            ad->OnClosed().Subscribe(t.Record("closed"));
            ad->OnShowFailed().Subscribe(t.RecordMessage("refused"));
            ad->OnLoaded().Subscribe([cycle] { SometimesLate(cycle); });
        }
        c.OnLoaded().Subscribe(t.Record("interstitial loaded"));
        a.Load({});
        b.Load({});
        c.Load({});
        t.Step(2);
        ASSERT_TRUE(a.IsReady() && b.IsReady() && c.IsReady()) << "cycle " << cycle;
        a.Show();
        a.Show();  // used up: refused
        b.Show();  // another on screen: refused
        c.Show();  // another on screen: nothing
        shown += 1;
        t.Step(4);
        if (cycle % 3 == 0) c.Destroy();
    }
    for (const std::string& what : t.Seen()) {
        rewards += what == "reward";
        closes += what == "closed";
        refused += what.rfind("refused", 0) == 0;
    }
    EXPECT_EQ(rewards, shown);
    EXPECT_EQ(closes, shown);
    EXPECT_EQ(refused, 2 * shown);
    EXPECT_TRUE(t.RaisedOffTheMainThread());
    EXPECT_TRUE(t.HandledOnTheMainThread());
}

const char* const kScene = R"({"format": "hideseek-scene", "name": "Ads", "objects": [
    {"name": "Ads", "components": [{"type": "MobileFullVideo"}]},
    {"name": "RewardAds", "components": [{"type": "MobileRewardVideoAd"}]}]})";

TEST(AdThreadStress, TheWrappersActOnTheMainThreadOnceAndIgnoreEventsOfAReplacedScene) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::mutex mutex;
    std::set<std::thread::id> loggedOn;  // threads the wrappers' handlers logged from
    const int sink = engine::log::AddSink([&](engine::LogLevel, std::string_view text) {
        if (text.rfind("Handle", 0) != 0) return;
        std::lock_guard lock(mutex);
        loggedOn.insert(std::this_thread::get_id());
    });

    test::TestWorld world;
    engine::Trace trace(nullptr);
    world.world().SetTrace(&trace);
    engine::AdNetwork& network = *engine::AdNetwork::Of(world.world());
    engine::AdSettings settings;
    settings.loadSeconds = 0.05;
    settings.adSeconds = 0.2;
    network.Configure(settings);
    world.LoadText(kScene);

    int completes = 0, closes = 0, fails = 0, finished = 0;
    bool actionsOnMainThread = true;
    auto note = [&](int& counter) {
        return [&] {
            actionsOnMainThread = actionsOnMainThread && std::this_thread::get_id() == mainThread;
            ++counter;
        };
    };
    for (int cycle = 0; cycle < 120; ++cycle) {
        // Wait for a loaded ad and a free screen.
        for (int i = 0; i < 120; ++i) {
            const auto& ad = MobileRewardVideoAd::Instance(world.world())->rewardedAd;
            if (ad && ad->IsReady() && !network.Presentation()) break;
            world.Step();
        }
        MobileRewardVideoAd& wrapper = *MobileRewardVideoAd::Instance(world.world());
        ASSERT_TRUE(wrapper.rewardedAd && wrapper.rewardedAd->IsReady()) << "cycle " << cycle;
        for (int again = 0; again < 3; ++again) wrapper.ShowVideoAds(note(completes), note(closes), note(fails));
        MobileFullVideo::Of(world.world()).instance->ShowFullNormal();  // another ad is up: nothing happens
        if (cycle % 2 == 0) {
            world.StepSeconds(0.4);  // watched to the end
            ++finished;
        } else {
            world.Step(2);
            world.LoadText(kScene);  // the scene goes while its ad is on screen
            world.Step();
        }
        if (cycle % 10 == 0 && MobileFullVideo::Of(world.world()).interstitial && MobileFullVideo::Of(world.world()).interstitial->IsReady()) {
            MobileFullVideo::Of(world.world()).instance->ShowFullNormal();
            world.StepSeconds(0.4);
        }
    }
    world.StepSeconds(1);
    engine::log::RemoveSink(sink);
    world.world().SetTrace(nullptr);
    const auto rewarded = std::count_if(trace.Lines().begin(), trace.Lines().end(), [](const std::string& line) {
        return line.find(R"("kind":"rewarded","what":"rewarded")") != std::string::npos;
    });
    EXPECT_EQ(rewarded, 120) << "every video played to its reward, also those of a scene that had gone";

    EXPECT_EQ(completes, finished) << "one reward for each video watched in a scene that stayed";
    EXPECT_EQ(closes, finished);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(actionsOnMainThread);
    std::lock_guard lock(mutex);
    EXPECT_EQ(loggedOn, std::set<std::thread::id>{mainThread});
}

}  // namespace
