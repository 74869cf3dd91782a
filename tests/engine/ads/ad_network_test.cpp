// The ad network stand-in: loads, shows, events and their order, per behaviour,
// with time stepped by hand.

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/ads/ad_network.h"
#include "engine/host/trace.h"
#include "tests/engine/ads/ad_world.h"

namespace {

using engine::AdBehaviour;
using engine::AdKind;
using Events = std::vector<std::string>;
using test::AdWorld;

// Expected entries are a label, a colon and the network's own message constant, so rewording a
// message does not break the tests. The labels must match those that AdWorld::Watch records.
const std::string kNoFill = std::string("failed to load: ") + engine::kAdNoFillMessage;
const std::string kNetworkError = std::string("failed to load: ") + engine::kAdNetworkErrorMessage;
const std::string kNotLoaded = std::string("failed to show: ") + engine::kAdNotLoadedMessage;
const std::string kShowFailed = std::string("failed to show: ") + engine::kAdShowFailedMessage;

// Fixes the timing the other tests build on. A step is 0.25 s and a load takes 1 s: it falls due
// at 1.0, the network's thread raises the event, and the main thread handles it in the next frame,
// at 1.25. That is why later tests step 1.25 s before they show an ad.
TEST(AdNetwork, ALoadEndsAtTheFrameAfterItsDelayInGameTime) {
    AdWorld t;
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.Step(4);  // 1.0 s: due, handed to the network's thread at the end of this frame
    EXPECT_FALSE(ad.IsReady());
    EXPECT_TRUE(t.Seen().empty());
    t.Step();
    EXPECT_TRUE(ad.IsReady());
    EXPECT_EQ(t.Seen(), Events{"loaded"});
    // Times can be compared exactly because multiples of 0.25 have no rounding error in a double.
    EXPECT_EQ(t.SeenAt(), std::vector<double>{1.25});
    // Both halves matter: the event is raised on the network's thread, yet the recorded handlers
    // run on the main one.
    EXPECT_TRUE(t.RaisedOffTheMainThread());
    EXPECT_TRUE(t.HandledOnTheMainThread());
}

// The reward and the close fall in the same frame, at 3.5, so only their order in Seen shows that
// the reward comes first.
TEST(AdNetwork, AWatchedAdOpensThenRewardsAndClosesWhenItHasPlayed) {
    AdWorld t;
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    t.ClearSeen();
    // The show is asked for at 1.25, goes over at the end of the frame at 1.5, and its opening is
    // handled at 1.75. The ad's two seconds still count from 1.25.
    ad.Show();  // between frames: handed over at the end of the next one
    EXPECT_FALSE(ad.IsReady()) << "an ad is shown once";
    t.StepSeconds(3);
    EXPECT_EQ(t.Seen(), (Events{"opening", "reward", "closed"}));
    EXPECT_EQ(t.SeenAt(), (std::vector<double>{1.75, 3.5, 3.5}));  // 2 s after the show, 3.25, then the next frame
}

TEST(AdNetwork, AViewerWhoGivesUpClosesHalfwayAndEarnsNothing) {
    AdWorld t(AdWorld::Settings(), AdBehaviour::CloseEarly);
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    ad.Show();
    // Longer than the full ad would need, so a reward that came late would be caught as well.
    t.StepSeconds(5);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", "closed"}));
    EXPECT_EQ(t.SeenAt().back(), 2.5);  // 1 s in, at 2.25, then the next frame
}

// One row of the table: the settings and behaviour going in, whether the ad is ready after its
// load, and the full list of events expected.
struct BehaviourCase {
    const char* name;
    AdKind kind;
    AdBehaviour behaviour;
    bool fill;               // ads.json
    bool rewardWhenWatched;  // ads.json
    bool readyAfterLoad;
    Events seen;
};
// GoogleTest finds this by argument lookup and prints a row's name instead of its raw bytes.
void PrintTo(const BehaviourCase& row, std::ostream* os) { *os << row.name; }

class Behaviours : public ::testing::TestWithParam<BehaviourCase> {};

TEST_P(Behaviours, GiveTheirEventsInOrder) {
    const BehaviourCase& c = GetParam();
    engine::AdSettings settings = AdWorld::Settings();
    settings.fill = c.fill;
    settings.rewardWhenWatched = c.rewardWhenWatched;
    AdWorld t(settings, c.behaviour);
    // A generic lambda, since the rewarded and the interstitial ad are separate types that offer
    // the same calls.
    auto run = [&](auto& ad) {
        t.Watch(ad);
        ad.Load({});
        t.StepSeconds(1.25);
        EXPECT_EQ(ad.IsReady(), c.readyAfterLoad);
        ad.Show();
        // Holds for every row: a shown ad is used up, one whose show failed is used up too, and
        // one that never loaded was not ready before.
        EXPECT_FALSE(ad.IsReady());
        t.StepSeconds(4);
        EXPECT_FALSE(t.network.Presentation().has_value()) << "nothing is left on screen";
    };
    if (c.kind == AdKind::Rewarded) {
        engine::RewardedVideoAd ad(t.network, "rewarded-android");
        run(ad);
    } else {
        engine::InterstitialVideoAd ad(t.network, "interstitial-android");
        run(ad);
    }
    EXPECT_EQ(t.Seen(), c.seen);
    EXPECT_TRUE(t.HandledOnTheMainThread());
}

// The two flags count only under AsConfigured: FillOverridesTheFile sets both to false and still
// loads and rewards. A show that fails adds an entry for a rewarded ad but none for an
// interstitial, so InterstitialNoFill ends after its load failure where NoFill has a second entry.
// The last argument names each test after its row, so names must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, Behaviours,
    ::testing::Values(
        BehaviourCase{"AsConfigured", AdKind::Rewarded, AdBehaviour::AsConfigured, true, true, true,
                      {"loaded", "opening", "reward", "closed"}},
        BehaviourCase{"ConfiguredWithoutReward", AdKind::Rewarded, AdBehaviour::AsConfigured, true, false, true,
                      {"loaded", "opening", "closed"}},
        BehaviourCase{"ConfiguredWithoutFill", AdKind::Rewarded, AdBehaviour::AsConfigured, false, true, false,
                      {kNoFill, kNotLoaded}},
        BehaviourCase{"FillOverridesTheFile", AdKind::Rewarded, AdBehaviour::Fill, false, false, true,
                      {"loaded", "opening", "reward", "closed"}},
        BehaviourCase{"NoFill", AdKind::Rewarded, AdBehaviour::NoFill, true, true, false, {kNoFill, kNotLoaded}},
        BehaviourCase{"FailLoad", AdKind::Rewarded, AdBehaviour::FailLoad, true, true, false,
                      {kNetworkError, kNotLoaded}},
        BehaviourCase{"FailShow", AdKind::Rewarded, AdBehaviour::FailShow, true, true, true, {"loaded", kShowFailed}},
        BehaviourCase{"CloseEarly", AdKind::Rewarded, AdBehaviour::CloseEarly, true, true, true,
                      {"loaded", "opening", "closed"}},
        BehaviourCase{"InterstitialFill", AdKind::Interstitial, AdBehaviour::Fill, true, true, true,
                      {"loaded", "opening", "closed"}},
        BehaviourCase{"InterstitialNoFill", AdKind::Interstitial, AdBehaviour::NoFill, true, true, false, {kNoFill}},
        BehaviourCase{"InterstitialFailLoad", AdKind::Interstitial, AdBehaviour::FailLoad, true, true, false,
                      {kNetworkError}},
        BehaviourCase{"InterstitialFailShow", AdKind::Interstitial, AdBehaviour::FailShow, true, true, true,
                      {"loaded"}},
        BehaviourCase{"InterstitialCloseEarly", AdKind::Interstitial, AdBehaviour::CloseEarly, true, true, true,
                      {"loaded", "opening", "closed"}}),
    [](const auto& row) { return std::string(row.param.name); });

// One ad object serves for one showing. The second Show is answered with "not loaded" while the
// first is still playing, which places its failure between the opening and the reward.
TEST(AdNetwork, AShownAdIsUsedUpAndDoesNotLoadAgain) {
    AdWorld t;
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    ad.Show();
    ad.Show();
    t.StepSeconds(3);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", kNotLoaded, "reward", "closed"}));
    t.ClearSeen();
    // A load on a used ad is ignored silently: no event, not even a failure. Showing again takes a
    // new ad object.
    ad.Load({});
    t.StepSeconds(3);
    EXPECT_TRUE(t.Seen().empty());
    EXPECT_FALSE(ad.IsReady());
}

// Unlike a shown ad, one whose load failed can be loaded again through the same object.
TEST(AdNetwork, AFailedLoadMayBeTriedAgain) {
    AdWorld t(AdWorld::Settings(), AdBehaviour::NoFill);
    engine::InterstitialVideoAd ad(t.network, "interstitial-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(2);
    EXPECT_FALSE(ad.IsReady());
    // The behaviour can be switched on a running network, and the next load follows the new one.
    t.network.SetBehaviour(AdBehaviour::Fill);
    ad.Load({});
    t.StepSeconds(1.25);
    EXPECT_TRUE(ad.IsReady());
    EXPECT_EQ(t.Seen(), (Events{kNoFill, "loaded"}));
}

TEST(AdNetwork, OneAdOnScreenAtATime) {
    AdWorld t;
    engine::RewardedVideoAd first(t.network, "rewarded-android"), second(t.network, "rewarded-android");
    t.Watch(first);
    // Only the refusal and the opening of the second ad are recorded, under labels of their own,
    // so the plain "loaded", "reward" and "closed" in the list belong to the first.
    second.OnShowFailed().Subscribe(t.RecordMessage("second failed to show"));
    second.OnOpening().Subscribe(t.Record("second opening"));
    first.Load({});
    second.Load({});
    t.StepSeconds(1.25);
    first.Show();
    second.Show();
    EXPECT_TRUE(second.IsReady()) << "a refused show leaves the ad for later";
    t.StepSeconds(3);
    // The first ad ran out at 3.25 and the clock is now at 4.25, so the screen is free and the ad
    // refused earlier can be shown without a new load.
    second.Show();
    t.StepSeconds(1);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", std::string("second failed to show: ") +
                                engine::kAdAlreadyShowingMessage, "reward", "closed", "second opening"}));
}

// With closing by itself turned off, the end of the ad and its close come apart: the reward is
// given when the time is up, and the close waits for Close().
TEST(AdNetwork, OnScreenItCountsDownAndOffersTheCloseButtonAtTheEnd) {
    AdWorld t;
    t.network.SetClosesByItself(false);  // as in a window: the viewer closes it
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    EXPECT_FALSE(t.network.Presentation().has_value());
    ad.Show();
    // The presentation is there as soon as Show returns, before any step, although the opening
    // event takes two more frames.
    std::optional<engine::AdPresentation> shown = t.network.Presentation();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->kind, AdKind::Rewarded);
    EXPECT_EQ(shown->adUnitId, "rewarded-android");
    EXPECT_DOUBLE_EQ(shown->secondsLeft, 2);
    EXPECT_FALSE(shown->canClose);
    // Close is refused while the close button is not offered, and the ad stays up.
    EXPECT_FALSE(t.network.Close());

    t.StepSeconds(1.5);
    EXPECT_DOUBLE_EQ(t.network.Presentation()->secondsLeft, 0.5);
    EXPECT_FALSE(t.network.Presentation()->canClose);
    t.StepSeconds(3);  // played long ago, and still up: only the button closes it
    ASSERT_TRUE(t.network.Presentation().has_value());
    // The clock is 2.5 s past the ad's end, so the time left stops at zero and does not go
    // negative.
    EXPECT_DOUBLE_EQ(t.network.Presentation()->secondsLeft, 0);
    EXPECT_TRUE(t.network.Presentation()->canClose);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", "reward"}));

    EXPECT_TRUE(t.network.Close());
    EXPECT_FALSE(t.network.Close()) << "one close is enough";
    // The close takes the same road as the other events: handed over at the end of one frame and
    // handled in the next.
    t.Step(2);
    EXPECT_EQ(t.Seen().back(), "closed");
    EXPECT_FALSE(t.network.Presentation().has_value());
}

TEST(AdNetwork, ASkippableAdClosedBeforeItsEndEarnsNothing) {
    AdWorld t(AdWorld::Settings(), AdBehaviour::CloseEarly);
    t.network.SetClosesByItself(false);
    engine::RewardedVideoAd ad(t.network, "rewarded-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    ad.Show();
    ASSERT_TRUE(t.network.Presentation().has_value());
    // Under CloseEarly the button is offered from the start, whereas an ordinary rewarded ad
    // offers it only when the time is up.
    EXPECT_TRUE(t.network.Presentation()->canClose);
    t.StepSeconds(0.5);
    EXPECT_TRUE(t.network.Close());
    // Runs well past the two seconds the ad would have lasted, to show that no reward turns up
    // after the close.
    t.StepSeconds(5);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", "closed"}));
}

TEST(AdNetwork, ATapOnAnInterstitialLeavesTheApp) {
    AdWorld t;
    engine::InterstitialVideoAd ad(t.network, "interstitial-android");
    t.Watch(ad);
    ad.Load({});
    t.StepSeconds(1.25);
    // The ad is loaded at this point but not shown; a click counts only while an ad is on screen.
    EXPECT_FALSE(t.network.ClickAd()) << "nothing on screen";
    ad.Show();
    t.Step();
    EXPECT_TRUE(t.network.ClickAd());
    // Leaving the app does not end the ad, which still closes when its time is up.
    t.StepSeconds(3);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening", "leaving", "closed"}));
}

// Destroys one ad while it loads and another while it is on screen. Neither raises anything
// afterwards, so the final list holds only the second ad's events from before its Destroy.
TEST(AdNetwork, ADestroyedInterstitialRaisesNothingMore) {
    AdWorld t;
    engine::InterstitialVideoAd loading(t.network, "interstitial-android");
    t.Watch(loading);
    loading.Load({});
    t.Step();
    loading.Destroy();
    t.StepSeconds(3);
    EXPECT_TRUE(t.Seen().empty());
    EXPECT_FALSE(loading.IsReady());
    EXPECT_EQ(loading.OnLoaded().Count(), 0u) << "its handlers are let go";

    engine::InterstitialVideoAd shown(t.network, "interstitial-android");
    t.Watch(shown);
    shown.Load({});
    t.StepSeconds(1.25);
    shown.Show();
    // Two frames let the opening through, so that Destroy meets an ad that is really playing.
    t.Step(2);
    shown.Destroy();
    // The screen is cleared by Destroy itself, without waiting for a frame, and no "closed"
    // follows.
    EXPECT_FALSE(t.network.Presentation().has_value());
    t.StepSeconds(3);
    EXPECT_EQ(t.Seen(), (Events{"loaded", "opening"}));
}

TEST(AdNetwork, ADroppedAdStillReportsToItsHandlers) {
    AdWorld t;
    auto ad = std::make_unique<engine::RewardedVideoAd>(t.network, "rewarded-android");
    t.Watch(*ad);
    ad->Load({});
    // The object goes before its load is due, yet the event still arrives at 1.25. Letting go of
    // an ad is not the same as Destroy, which silences it.
    ad.reset();
    t.StepSeconds(1.25);
    EXPECT_EQ(t.Seen(), Events{"loaded"});
}

// The ad is declared outside the block that holds the network, so the network is destroyed first.
TEST(AdNetwork, AnAdThatOutlivesItsNetworkDoesNothing) {
    std::unique_ptr<engine::InterstitialVideoAd> ad;
    {
        AdWorld t;
        ad = std::make_unique<engine::InterstitialVideoAd>(t.network, "interstitial-android");
        ad->Load({});
        t.StepSeconds(1.25);
        EXPECT_TRUE(ad->IsReady());
    }
    // It was ready a moment ago; without its network it is not. The calls below have nothing left
    // to act on and must simply return.
    EXPECT_FALSE(ad->IsReady());
    ad->Show();
    ad->Load({});
    ad->Destroy();
}

TEST(AdNetwork, StartsOnItsOwnThreadAndSaysSo) {
    AdWorld t;
    t.network.Start(t.Record("started"));
    // Two steps, as for other events: one to hand the start over and one to handle its callback.
    t.Step(2);
    EXPECT_EQ(t.Seen(), Events{"started"});
    EXPECT_TRUE(t.RaisedOffTheMainThread());
}

TEST(AdNetwork, PausesTheAppOnlyOnIosWhileAnAdIsUp) {
    for (engine::AdPlatform platform : {engine::AdPlatform::Android, engine::AdPlatform::Ios}) {
        AdWorld t;
        t.network.SetPlatform(platform);
        // The setting is on for both platforms, so the difference seen during the show comes from
        // the platform alone.
        t.network.SetPauseAppWhileShowingOnIos(true);
        engine::InterstitialVideoAd ad(t.network, "interstitial-android");
        ad.Load({});
        t.StepSeconds(1.25);
        EXPECT_FALSE(t.network.PausesAppWhileShowing());
        ad.Show();
        EXPECT_EQ(t.network.PausesAppWhileShowing(), platform == engine::AdPlatform::Ios);
        t.StepSeconds(3);
        EXPECT_FALSE(t.network.PausesAppWhileShowing());
    }
}

// A session of loads and shows; `slowNetwork` makes the network's thread late
// with every event, so that the main thread has to wait for it.
std::vector<std::string> TraceOfASession(bool slowNetwork) {
    // Declared before the world, and so destroyed after it: the world holds a pointer to the
    // trace.
    engine::Trace trace(nullptr);
    AdWorld t;
    t.world.SetTrace(&trace);
    trace.Attach(t.world);
    engine::RewardedVideoAd rewarded(t.network, "rewarded-android");
    engine::InterstitialVideoAd interstitial(t.network, "interstitial-android");
    t.Watch(rewarded);
    t.Watch(interstitial);
    // These extra handlers sleep on the network's thread, where events are raised, and so hold it
    // up by 20 ms of real time. Game time must not notice.
    if (slowNetwork)
        for (auto* signal : {&rewarded.OnLoaded(), &rewarded.OnClosed(), &interstitial.OnLoaded()})
            signal->Subscribe([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    rewarded.Load({});
    t.Step();
    // Asked for one frame after the rewarded ad, at 0.25, so it falls due at 1.25 and is handled
    // at 1.5, in frame 6. The expected trace line in the test below rests on this.
    interstitial.Load({});
    t.StepSeconds(1.5);
    rewarded.Show();
    t.StepSeconds(3);
    interstitial.Show();
    t.StepSeconds(3);
    // Adds what the handlers saw, and when, to the trace, so comparing two traces also compares
    // the frames in which events were handled.
    for (size_t i = 0; i < t.Seen().size(); ++i)
        trace.Event("seen", [&](engine::JsonWriter& w) { w.Member("what", t.Seen()[i]).Member("at", t.SeenAt()[i]); });
    trace.Detach();
    return trace.Lines();
}

// Repeatable runs depend on this: an event's frame is set by game time, and the main thread waits
// for a late network thread instead of letting the event slip into a later frame.
TEST(AdNetwork, TheSameSessionGivesTheSameTraceHoweverLateItsThreadIs) {
    const std::vector<std::string> quick = TraceOfASession(false);
    const std::vector<std::string> slow = TraceOfASession(true);
    EXPECT_EQ(quick, slow);
    // The closing quote in the pattern keeps the count to the network's own lines; the "seen"
    // lines added by the session do not match.
    const auto ads = std::count_if(quick.begin(), quick.end(),
                                   [](const std::string& line) { return line.find("\"event\":\"ad\"") != std::string::npos; });
    EXPECT_EQ(ads, 9) << "requested and loaded, twice; shown, rewarded, closed; shown, closed";
    EXPECT_NE(std::find(quick.begin(), quick.end(),
                        R"({"frame":6,"time":1.5,"event":"ad","kind":"interstitial","what":"loaded"})"),
              quick.end());
}

}  // namespace
