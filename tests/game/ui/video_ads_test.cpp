// The two ad wrappers: what they request, show, log and call back, on the ad
// network stand-in with time stepped by hand.

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/interstitial_video_ad.h"
#include "engine/ads/rewarded_video_ad.h"
#include "engine/core/log.h"
#include "game/ui/mobile_full_video.h"
#include "game/ui/mobile_reward_video_ad.h"
#include "tests/support/match_world.h"
#include "tests/support/test_world.h"

namespace {

using engine::AdBehaviour;
using engine::AdPlatform;
using engine::LogLevel;
using Actions = std::vector<std::string>;

// Loads and waits are whole numbers of frames: 1.25 s is 5 frames and 1.5 s is 6. Sums of this
// step carry no rounding error, so comparisons with the clock are exact.
constexpr float kFrame = 0.25f;  // exact in binary: ad events land on known frames

// Two root objects with one wrapper each. Tests load the same text a second time to play a change
// of scene.
const char* const kScene = R"({"format": "hideseek-scene", "name": "Ads", "objects": [
    {"name": "Ads", "components": [{"type": "MobileFullVideo"}]},
    {"name": "RewardAds", "components": [{"type": "MobileRewardVideoAd"}]}]})";

// Each id pair is Android first, then iOS. All four ids differ, so a wrapper that took the wrong
// platform or the wrong kind of ad would show up. A load takes 1 s and an ad runs for 2 s.
engine::AdSettings Settings() {
    engine::AdSettings s;
    s.loadSeconds = 1;
    s.adSeconds = 2;
    s.rewarded = {"rewarded-android", "rewarded-ios"};
    s.interstitial = {"interstitial-android", "interstitial-ios"};
    return s;
}

// A scene with both wrappers, on a network set up before the scene loads.
// The rewarded wrapper asks on its first frame (0.25 s) and its ad is in at 1.5 s;
// the interstitial asks on creation and is in at 1.25 s.
class AdScene {
public:
    // The network has to be ready before LoadText(), because the interstitial wrapper sends its
    // request while the scene is being created. Settings made afterwards would come too late for
    // that first request.
    explicit AdScene(AdBehaviour behaviour = AdBehaviour::AsConfigured, AdPlatform platform = AdPlatform::Android) {
        network().Configure(Settings());
        network().SetBehaviour(behaviour);
        network().SetPlatform(platform);
        world.LoadText(kScene);
    }

    engine::LogCapture logs;  // first, so that it hears the scene's creation
    test::TestWorld world;

    engine::AdNetwork& network() { return *engine::AdNetwork::Of(world.world()); }
    MobileRewardVideoAd& rewarded() { return *MobileRewardVideoAd::Instance(world.world()); }
    // Of() gives a record kept for the world, holding the surviving wrapper and the current
    // interstitial side by side. The ad is not a member of the wrapper, so a second wrapper can
    // replace it and then go.
    MobileFullVideo& full() { return *MobileFullVideo::Of(world.world()).instance; }
    double Now() { return world.world().GetTime().gameTime; }
    void Step(int frames = 1) { world.Step(frames, kFrame); }
    void StepSeconds(double seconds) { world.StepSeconds(seconds, kFrame); }
    // Steps until the line is logged, at most `limit` seconds.
    bool StepUntilLogged(const std::string& line, double limit = 10) {
        // The log is checked before the first step, so a line that is already there returns at
        // once without moving time. It is checked again after the loop, so a line logged by the
        // very last step still counts. As the whole log is searched, this suits the first
        // occurrence of a line and not a repeat.
        const double end = Now() + limit;
        while (!logs.Contains(line, LogLevel::Info) && Now() < end) Step();
        return logs.Contains(line, LogLevel::Info);
    }

    // The three actions of a rewarded video, noting what ran and on which thread.
    Actions actions;
    // Once false it stays false, so a single call from another thread is remembered whatever
    // follows.
    bool actionsOnMainThread = true;
    // The label is copied into the returned function but the scene is held by pointer, so the
    // function must not be called after this AdScene has gone.
    std::function<void()> Note(std::string what) {
        return [this, what] {
            actionsOnMainThread = actionsOnMainThread && std::this_thread::get_id() == mainThread_;
            actions.push_back(what);
        };
    }
    void ShowVideo() { rewarded().ShowVideoAds(Note("complete"), Note("close"), Note("fail")); }

private:
    // Taken when the AdScene is built, on the thread that runs the test and steps the world.
    std::thread::id mainThread_ = std::this_thread::get_id();
};

// ---- ids and platforms ----

class Platforms : public ::testing::TestWithParam<AdPlatform> {};

TEST_P(Platforms, TheWrappersTakeTheirIdsFromTheSettingsAndAskForThisPlatformsOwn) {
    const bool ios = GetParam() == AdPlatform::Ios;
    AdScene s(AdBehaviour::AsConfigured, GetParam());
    // The rewarded wrapper asks for its ad on its first frame, so rewardedAd can't be checked
    // before this step.
    s.Step();
    EXPECT_EQ(s.rewarded().IdRewardedVideoAndroid, "rewarded-android");
    EXPECT_EQ(s.rewarded().IdRewardedVideoIOs, "rewarded-ios");
    EXPECT_EQ(s.full().adUnitIdAndroid, "interstitial-android");
    EXPECT_EQ(s.full().adUnitIdIos, "interstitial-ios");
    ASSERT_TRUE(s.rewarded().rewardedAd);
    ASSERT_TRUE(MobileFullVideo::Of(s.world.world()).interstitial);
    EXPECT_EQ(s.rewarded().rewardedAd->AdUnitId(), ios ? "rewarded-ios" : "rewarded-android");
    EXPECT_EQ(MobileFullVideo::Of(s.world.world()).interstitial->AdUnitId(), ios ? "interstitial-ios" : "interstitial-android");

    // Brings the clock to 1.75 s, past the 1.25 s at which the interstitial is in, so the show
    // below puts an ad on screen.
    s.StepSeconds(1.5);
    s.full().ShowFullNormal();
    EXPECT_EQ(s.network().PausesAppWhileShowing(), ios) << "the wrapper asks for the pause on iOS";
}

INSTANTIATE_TEST_SUITE_P(Both, Platforms, ::testing::Values(AdPlatform::Android, AdPlatform::Ios),
                         [](const auto& row) { return std::string(row.param == AdPlatform::Ios ? "Ios" : "Android"); });

// ---- the rewarded video ----

TEST(RewardedVideo, ShownBeforeTheFirstAdHasLoadedCallsNoActionAndShowsNothing) {
    AdScene s;
    // The clock is now at 0.25 s and the ad won't be in until 1.5 s, so the show that follows
    // comes too early.
    s.Step();  // the first frame asks for the ad
    s.ShowVideo();
    // Covers 6 s, longer than the 1 s load and a 2 s ad together. A show that was queued and
    // carried out when the ad arrived would be caught on one of these frames.
    for (int i = 0; i < 24; ++i) {
        s.Step();
        EXPECT_FALSE(s.network().Presentation().has_value());
    }
    EXPECT_TRUE(s.logs.Contains("HandleRewardedAdLoaded event received", LogLevel::Info));
    EXPECT_FALSE(s.logs.Contains("HandleRewardedAdOpening event received", LogLevel::Info));
    EXPECT_TRUE(s.actions.empty());
    EXPECT_TRUE(s.rewarded().rewardedAd->IsReady()) << "the ad waits for the next show";
}

TEST(RewardedVideo, WatchedToTheEndItRewardsAndItsClosingAsksForTheNextAdBeforeTheCloseAction) {
    AdScene s;
    s.StepSeconds(1.5);
    ASSERT_TRUE(s.rewarded().rewardedAd->IsReady());
    // Kept only to compare identity. The wrapper replaces this ad on closing, so the pointer must
    // not be dereferenced afterwards.
    const engine::RewardedVideoAd* shown = s.rewarded().rewardedAd.get();
    bool nextAdAskedFirst = false;
    // The close action is wrapped to look at the wrapper from inside the call. At that moment
    // rewardedAd must already be a different ad that is still loading, so a close action that asks
    // for another show finds the new request and not the used ad.
    s.rewarded().ShowVideoAds(s.Note("complete"),
                              [&] {
                                  s.Note("close")();
                                  const auto& now = s.rewarded().rewardedAd;
                                  nextAdAskedFirst = now && now.get() != shown && !now->IsReady();
                              },
                              s.Note("fail"));
    EXPECT_FALSE(s.rewarded().rewardedAd->IsReady()) << "on screen, it is used up";
    ASSERT_TRUE(s.StepUntilLogged("HandleRewardedAdClosed event received"));
    EXPECT_EQ(s.actions, (Actions{"complete", "close"}));
    EXPECT_TRUE(nextAdAskedFirst);
    EXPECT_TRUE(s.actionsOnMainThread);
    EXPECT_EQ(s.logs.Count("HandleRewardedAdOpening event received"), 1);

    // Five frames, the same span as from the first request at 0.25 s to its ad at 1.5 s.
    s.StepSeconds(1.25);
    EXPECT_EQ(s.logs.Count("HandleRewardedAdLoaded event received"), 2);
    EXPECT_TRUE(s.rewarded().rewardedAd->IsReady());
}

TEST(RewardedVideo, TheActionsOfTheLastShowAreTheOnesCalled) {
    AdScene s;
    s.Step();
    bool firstCalled = false;
    // One function fills all three places, so a call to any of the old actions would set the flag.
    auto first = [&] { firstCalled = true; };
    // A show without a loaded ad still stores its actions. The later ShowVideo() must replace all
    // three, or an old one would run when that ad ends.
    s.rewarded().ShowVideoAds(first, first, first);  // nothing loaded yet: only stored
    s.StepSeconds(1.5);
    s.ShowVideo();
    ASSERT_TRUE(s.StepUntilLogged("HandleRewardedAdClosed event received"));
    EXPECT_FALSE(firstCalled);
    EXPECT_EQ(s.actions, (Actions{"complete", "close"}));
}

struct FailedLoad {
    const char* name;
    AdBehaviour behaviour;
    const char* message;
};
// googletest finds this by argument lookup and prints the row's name in its messages. Without it
// the struct would be printed as raw bytes.
void PrintTo(const FailedLoad& row, std::ostream* os) { *os << row.name; }

class FailedLoads : public ::testing::TestWithParam<FailedLoad> {};

TEST_P(FailedLoads, AreLoggedWithTheMessageAndNothingLoadsUntilTheNextRequest) {
    AdScene s(GetParam().behaviour);
    // Ten seconds leave room for many loads of 1 s, so a wrapper that tried again by itself would
    // log the message more than once.
    s.StepSeconds(10);
    EXPECT_EQ(s.logs.Count(std::string("HandleRewardedAdFailedToLoad event received with message: ") +
                           GetParam().message),
              1)
        << "logged once, and not tried again";
    // The interstitial wrapper shares the network and its failure, and reports it once under its
    // own wording.
    EXPECT_EQ(s.logs.Count(std::string("HandleFailedToReceiveAd event received with message: ") + GetParam().message),
              1);
    EXPECT_TRUE(s.logs.Contains(std::string("HandleRewardedAdFailedToLoad event received with message: ") +
                                    GetParam().message,
                                LogLevel::Info));
    EXPECT_FALSE(s.rewarded().rewardedAd->IsReady());
    // With nothing loaded, both shows must come to nothing. The fail action doesn't run either: it
    // belongs to an ad that was ready and could not be shown.
    s.ShowVideo();
    s.full().ShowFullNormal();
    s.StepSeconds(3);
    EXPECT_TRUE(s.actions.empty());
    EXPECT_FALSE(s.network().Presentation().has_value());

    // The failure leaves the wrapper usable: once the network fills requests again, one explicit
    // request is enough, and its ad is in 1.25 s later.
    s.network().SetBehaviour(AdBehaviour::Fill);
    s.rewarded().RequestRewardedVideo();
    s.StepSeconds(1.25);
    EXPECT_TRUE(s.rewarded().rewardedAd->IsReady());
    EXPECT_TRUE(s.logs.Contains("HandleRewardedAdLoaded event received", LogLevel::Info));
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedLoads,
                         ::testing::Values(FailedLoad{"NoFill", AdBehaviour::NoFill, engine::kAdNoFillMessage},
                                           FailedLoad{"NetworkError", AdBehaviour::FailLoad,
                                                      engine::kAdNetworkErrorMessage}),
                         [](const auto& row) { return std::string(row.param.name); });

// What a show should lead to under one network behaviour: the actions in the order they are
// called, and whether the ad was closed.
struct ShowOutcome {
    const char* name;
    AdBehaviour behaviour;
    Actions actions;
    bool closed;  // the closed handler ran and asked for the next ad
};
void PrintTo(const ShowOutcome& row, std::ostream* os) { *os << row.name; }

class ShowOutcomes : public ::testing::TestWithParam<ShowOutcome> {};

TEST_P(ShowOutcomes, CallTheActionsOfWhatHappened) {
    AdScene s(GetParam().behaviour);
    s.StepSeconds(1.5);
    const engine::RewardedVideoAd* shown = s.rewarded().rewardedAd.get();
    s.ShowVideo();
    // Twice the 2 s length of an ad, so even the one watched to its end has closed by now.
    s.StepSeconds(4);
    EXPECT_EQ(s.actions, GetParam().actions);
    EXPECT_EQ(s.logs.Contains("HandleRewardedAdClosed event received", LogLevel::Info), GetParam().closed);
    // Only the closed handler replaces the ad. After a failed show the wrapper still holds the
    // same object.
    EXPECT_EQ(s.rewarded().rewardedAd.get() != shown, GetParam().closed);
    EXPECT_TRUE(s.actionsOnMainThread);
}

// Closing early skips the reward but still calls the close action and asks for the next ad. A
// failed show calls the fail action alone, with no close and no new request.
INSTANTIATE_TEST_SUITE_P(
    Rows, ShowOutcomes,
    ::testing::Values(ShowOutcome{"Watched", AdBehaviour::Fill, {"complete", "close"}, true},
                      ShowOutcome{"ClosedEarly", AdBehaviour::CloseEarly, {"close"}, true},
                      ShowOutcome{"FailedToShow", AdBehaviour::FailShow, {"fail"}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(RewardedVideo, ALateEventOfAReplacedSceneDoesNothing) {
    AdScene s;
    s.network().SetClosesByItself(false);  // the viewer closes it, after the scene has gone
    s.StepSeconds(1.5);
    s.ShowVideo();
    // The ad's 2 s are over, so the reward has been given, but the ad stays on screen until
    // Close() is called. That leaves one event to arrive after the change of scene.
    s.StepSeconds(2.5);
    ASSERT_EQ(s.actions, Actions{"complete"});
    // The reference turns false once its object has gone, which a plain pointer could not tell.
    const engine::Ref<MobileRewardVideoAd> old = MobileRewardVideoAd::Instance(s.world.world());
    s.world.LoadText(kScene);
    s.Step();
    EXPECT_FALSE(old) << "the wrapper went with its scene";
    ASSERT_TRUE(MobileRewardVideoAd::Instance(s.world.world()));
    // Taken after the step in which the new wrapper asked for its own ad. If the old closing were
    // handled by anyone, this ad would be replaced.
    const engine::RewardedVideoAd* fresh = s.rewarded().rewardedAd.get();

    // Asserted because the checks below look for nothing happening, and they would prove nothing
    // if there had been no ad to close.
    ASSERT_TRUE(s.network().Close());
    s.StepSeconds(2);
    EXPECT_EQ(s.actions, Actions{"complete"}) << "no close action";
    EXPECT_FALSE(s.logs.Contains("HandleRewardedAdClosed event received", LogLevel::Info));
    EXPECT_EQ(s.rewarded().rewardedAd.get(), fresh);
}

// ---- the interstitial ----

TEST(Interstitial, ShowFullNormalWithNothingLoadedDoesNothing) {
    AdScene s;
    s.full().ShowFullNormal();
    for (int i = 0; i < 24; ++i) {
        s.Step();
        EXPECT_FALSE(s.network().Presentation().has_value());
    }
    EXPECT_FALSE(s.logs.Contains("HandleAdOpened event received", LogLevel::Info));
    // The request is counted even though there was no ad to show.
    EXPECT_EQ(s.full().ShowRequests(), 1);
    EXPECT_TRUE(MobileFullVideo::Of(s.world.world()).interstitial->IsReady()) << "it loaded, and waits";
}

TEST(Interstitial, OnceClosedItIsDestroyedAndTheNextOneAskedForAtOnce) {
    AdScene s;
    s.StepSeconds(1.25);
    EXPECT_TRUE(s.logs.Contains("HandleAdLoaded event received", LogLevel::Info));
    // A shared copy keeps the closed ad alive after the wrapper lets go of it, so its handlers can
    // still be counted below.
    const std::shared_ptr<engine::InterstitialVideoAd> shown = MobileFullVideo::Of(s.world.world()).interstitial;
    s.full().ShowFullNormal();
    ASSERT_TRUE(s.network().Presentation().has_value());
    ASSERT_TRUE(s.StepUntilLogged("HandleAdClosed event received"));
    EXPECT_TRUE(s.logs.Contains("HandleAdOpened event received", LogLevel::Info));
    EXPECT_NE(MobileFullVideo::Of(s.world.world()).interstitial, shown);
    // No handler is left on the old ad, so a late event from it can't reach the wrapper.
    EXPECT_EQ(shown->OnClosed().Count(), 0u) << "the closed one is destroyed";
    EXPECT_FALSE(MobileFullVideo::Of(s.world.world()).interstitial->IsReady());
    s.StepSeconds(1.25);
    EXPECT_TRUE(MobileFullVideo::Of(s.world.world()).interstitial->IsReady());
    EXPECT_EQ(s.logs.Count("HandleAdLoaded event received"), 2);
}

TEST(Interstitial, ATapOnItIsLogged) {
    AdScene s;
    s.StepSeconds(1.25);
    s.full().ShowFullNormal();
    s.Step();
    ASSERT_TRUE(s.network().ClickAd());
    // The tap reaches the wrapper as an event, so the log is read only after frames have passed.
    s.Step(2);
    EXPECT_TRUE(s.logs.Contains("HandleAdLeavingApplication event received", LogLevel::Info));
}

TEST(Interstitial, ALaterWrapperGoesButTheAdItAsksForStillWorks) {
    AdScene s;
    s.StepSeconds(1.25);
    const engine::Ref<MobileFullVideo> first = MobileFullVideo::Of(s.world.world()).instance;
    // Held so that the replaced ad can still be compared and its handlers counted.
    const std::shared_ptr<engine::InterstitialVideoAd> before = MobileFullVideo::Of(s.world.world()).interstitial;
    s.world.LoadText(kScene);  // the next level, with its own wrapper
    s.Step();
    // This wrapper outlives the change of scene, unlike the rewarded one, which goes with its
    // scene.
    EXPECT_EQ(MobileFullVideo::Of(s.world.world()).instance, first);
    int wrappers = 0;
    // Each comparison adds 0 or 1, so the sum is the number of root objects that carry the
    // wrapper.
    for (int i = 0; i < s.world.world().RootCount(); ++i)
        wrappers += s.world.world().Root(i).GetComponent<MobileFullVideo>() != nullptr;
    EXPECT_EQ(wrappers, 1) << "the later one removed itself";
    EXPECT_NE(MobileFullVideo::Of(s.world.world()).interstitial, before) << "but asked for a new ad on its way out";
    // The first ad had loaded and was never shown. It is given up with its handlers removed, so
    // only the replacement can report from here on.
    EXPECT_EQ(before->OnLoaded().Count(), 0u);

    s.StepSeconds(1.25);
    EXPECT_EQ(s.logs.Count("HandleAdLoaded event received"), 2);
    // Although the departed wrapper asked for this ad, its loading is logged and the first wrapper
    // can show it, close it and ask for its successor.
    const std::shared_ptr<engine::InterstitialVideoAd> second = MobileFullVideo::Of(s.world.world()).interstitial;
    s.full().ShowFullNormal();
    ASSERT_TRUE(s.StepUntilLogged("HandleAdClosed event received"));
    EXPECT_NE(MobileFullVideo::Of(s.world.world()).interstitial, second) << "the wrapper that stayed asks for the next";
}

// ---- a whole match ----

struct MatchEnd {
    const char* name;
    GameMode mode;
    bool win;
};
void PrintTo(const MatchEnd& row, std::ostream* os) { *os << row.name; }

class MatchEnds : public ::testing::TestWithParam<MatchEnd> {};

TEST_P(MatchEnds, AWonMatchShowsTheInterstitialAndALostOneNever) {
    // Declared before the world, so it hears everything from the world's creation on.
    engine::LogCapture logs;
    test::MatchSetup setup;
    // Both speeds are 0, so that the result rests on the KillNPC calls below and not on who
    // happens to meet whom.
    setup.hideSpeed = 0;
    setup.seekSpeed = 0;
    test::MatchWorld t(setup);
    t.ToRelease(GetParam().mode);
    GameManager& gm = t.gm();
    NPCController* seeker = gm.ListSeekerCtrl.front().Get();
    if (GetParam().win) {
        // Loops over a copy, so a change to ListHiderCtrl during KillNPC can't upset the
        // iteration.
        for (auto& hider : std::vector<engine::Ref<NPCController>>(gm.ListHiderCtrl.begin(), gm.ListHiderCtrl.end()))
            seeker->KillNPC(hider.Get());
    } else {
        seeker->KillNPC(&t.player());  // caught while team-mates are free
    }
    while (!t.Find("Screens/EndScreen").ActiveSelf() && t.world().GetTime().gameTime < 100) t.Step();
    // The loop above also ends at 100 s of game time, and this tells a finished match from one
    // that ran out of time.
    ASSERT_TRUE(t.Find("Screens/EndScreen").ActiveSelf());
    EXPECT_EQ(t.Find("Screens/EndScreen/WinPanel").ActiveSelf(), GetParam().win);
    // Read on the frame the end screen is first seen, before any more time passes, so the ad must
    // already be up by then.
    const std::optional<engine::AdPresentation> shown = engine::AdNetwork::Of(t.world())->Presentation();
    EXPECT_EQ(shown.has_value(), GetParam().win);
    if (shown) {
        EXPECT_EQ(shown->kind, engine::AdKind::Interstitial);
    }
    // Long enough for the ad to run and close. For a lost match it also shows that no ad turns up
    // later.
    t.StepSeconds(10);
    EXPECT_EQ(logs.Contains("HandleAdOpened event received", LogLevel::Info), GetParam().win);
    EXPECT_EQ(logs.Contains("HandleAdClosed event received", LogLevel::Info), GetParam().win);
}

// The player's side decides what counts as a win: as seeker it is every hider caught, while as
// hider being caught loses the match even with team-mates still free.
INSTANTIATE_TEST_SUITE_P(Rows, MatchEnds,
                         ::testing::Values(MatchEnd{"SeekerCatchesEveryone", GameMode::SEEKER, true},
                                           MatchEnd{"HiderCaughtWithTeamMatesFree", GameMode::HIDER, false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
