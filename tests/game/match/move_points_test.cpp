// The move points the AI hiders rest at, and the three searches the AI runs
// over them and over the hiders.

#include <gtest/gtest.h>

#include <set>

#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;

class MovePoints : public ::testing::Test {
protected:
    static MatchSetup Arena() {
        MatchSetup s;
        s.hideSpeed = 0;
        s.seekSpeed = 0;
        // 0 and 1 lie at the same distance from the origin, 2 farther, 3 farthest.
        s.movePoints = {{4, 0, 0}, {-4, 0, 0}, {0, 0, 8}, {0, 0, -12}};
        return s;
    }
    void SetUp() override { t.ToReady(); }
    void Take(int i) { t.gm().AIMovePoints[static_cast<size_t>(i)].IsActive = false; }
    std::set<int> FarPicks(bool isActive, engine::Vec3 from, float distance) {
        std::set<int> seen;
        for (int i = 0; i < 200; ++i) seen.insert(t.gm().GetIndexFarPointActive(isActive, from, distance));
        return seen;
    }
    MatchWorld t{Arena()};
};

TEST_F(MovePoints, AreTheChildrenOfTheContainerInOrderAllFree) {
    const auto& points = t.gm().AIMovePoints;
    ASSERT_EQ(points.size(), 4u);
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_TRUE(points[i].IsActive);
        EXPECT_EQ(points[i].Point->Object().Name(), "Point" + std::to_string(i + 1));
    }
}

TEST_F(MovePoints, NearestTakenPointPrefersTheLowerIndexOnATie) {
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({0, 0, 0}), -1);  // all free
    Take(1);
    Take(0);
    Take(3);
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({0, 0, 0}), 0);
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({-3, 0, 0}), 1);
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({0, 0, -20}), 3);
    // A point is read where it stands now.
    t.gm().AIMovePoints[3].Point->SetPosition({0, 0, 1});
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({0, 0, 0}), 3);
}

TEST_F(MovePoints, AFarPointIsAnyPointOfTheFlagStrictlyBeyondTheDistance) {
    EXPECT_EQ(FarPicks(true, {0, 0, 0}, 4), (std::set<int>{2, 3}));  // 0 and 1 lie exactly at 4
    EXPECT_EQ(FarPicks(true, {0, 0, 0}, 3.99f), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(FarPicks(true, {0, 0, 0}, 12), (std::set<int>{-1}));
    Take(2);
    EXPECT_EQ(FarPicks(false, {0, 0, 0}, 1), (std::set<int>{2}));
    EXPECT_EQ(FarPicks(true, {0, 0, 0}, 1), (std::set<int>{0, 1, 3}));
}

TEST_F(MovePoints, NearestHiderSkipsTheCaughtAndCountsEveryOtherStatus) {
    t.gm().StartGame(GameMode::HIDER);
    GameManager& gm = t.gm();
    ASSERT_EQ(gm.ListHiderCtrl.size(), 4u);  // three AI hiders and the player, last
    NPCController* seeker = gm.ListSeekerCtrl.front().Get();
    t.Place(*gm.ListHiderCtrl[0], {5, 0, 0});
    t.Place(*gm.ListHiderCtrl[1], {-5, 0, 0});
    t.Place(*gm.ListHiderCtrl[2], {0, 0, 9});
    t.Place(*gm.ListHiderCtrl[3], {0, 0.05f, -10});
    EXPECT_EQ(gm.GetIndexNearHiderChar({0, 0, 0}), 0);  // a tie goes to the earlier hider
    seeker->KillNPC(gm.ListHiderCtrl[0].Get());
    EXPECT_EQ(gm.GetIndexNearHiderChar({0, 0, 0}), 1);
    gm.ListHiderCtrl[0]->UpdateStatus(NPCStatus::REVIVAL);  // being freed counts again
    EXPECT_EQ(gm.GetIndexNearHiderChar({0, 0, 0}), 0);
    EXPECT_EQ(gm.GetIndexNearHiderChar({0, 0, -20}), 3);  // the player hides like anyone
    for (auto& h : gm.ListHiderCtrl) h->UpdateStatus(NPCStatus::DIE);
    EXPECT_EQ(gm.GetIndexNearHiderChar({0, 0, 0}), -1);
}

TEST(MovePointsEmpty, EverySearchFindsNothing) {
    MatchWorld t;
    t.ToReady();
    EXPECT_TRUE(t.gm().AIMovePoints.empty());
    EXPECT_EQ(t.gm().GetIndexNearPointUnActive({0, 0, 0}), -1);
    EXPECT_EQ(t.gm().GetIndexFarPointActive(true, {0, 0, 0}, 0), -1);
    EXPECT_EQ(t.gm().GetIndexNearHiderChar({0, 0, 0}), -1);  // no match, no hiders
}

}  // namespace
