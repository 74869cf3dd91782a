// An AI character crossing an off-mesh link: by a jump arc after a jump point,
// by a teleport after a teleport pad, one crossing per link.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/host/trace.h"
#include "engine/nav/nav_agent.h"
#include "tests/game/ai/enemy_test_support.h"

namespace {

using namespace ai_test;

// Frames of 1/64 s, so that the jump's time steps add up exactly.
constexpr float kFrame = 1.0f / 64;

constexpr engine::Vec3 kStart{-8, 0, 0};
constexpr engine::Vec3 kLinkStart{4.5f, 0, 0};
constexpr engine::Vec3 kLinkEnd{7.5f, 1, 0};

// A deck one metre high east of the start, reached only by a one-way link from
// the ground; the hider's only point is on the deck. Its walk there crosses the
// given items, in order, at x = -2 and x = 2.
std::string DeckScene(const std::vector<ItemType>& items) {
    std::string objects = R"(
        {"name": "Deck", "tag": "Plane", "layer": "Ground", "position": [9, 0.5, 0],
         "components": [{"type": "BoxCollider", "size": [6, 1, 6]}]},
        {"id": "jump_from", "name": "DeckLinkStart", "position": [4.5, 0, 0]},
        {"id": "jump_to", "name": "DeckLinkEnd", "position": [7.5, 1, 0]},
        {"name": "DeckLink", "components": [{"type": "NavLink", "start": {"ref": "jump_from"},
         "end": {"ref": "jump_to"}, "width": 1, "bidirectional": false}]})";
    for (size_t i = 0; i < items.size(); ++i) {
        objects += R"(, {"name": "Item)" + std::to_string(i + 1) + R"(", "layer": "Item", "position": [)" +
                   std::to_string(-2 + 4 * static_cast<int>(i)) +
                   R"(, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 4], "isTrigger": true},
                   {"type": "Item", "TypeItem": ")" + std::string(engine::EnumText(items[i])) +
                   R"(", "_timeUsed": 0.5}]})";
    }
    return objects;
}

MatchSetup DeckArena(const std::vector<ItemType>& items) {
    MatchSetup s;
    s.spawns = {kStart, kFarCorner};
    s.countSeeker = 1;
    s.headStart = 60;
    s.hideSpeed = 3;
    s.movePoints = {{10, 1, 0}};
    s.player = {19, 0.05f, -19};
    s.extraObjects = DeckScene(items);
    return s;
}

class LinkCrossing : public ::testing::Test {
protected:
    void Start(const std::vector<ItemType>& items) {
        t = std::make_unique<MatchWorld>(DeckArena(items));
        trace.Attach(t->world());
        t->world().SetTrace(&trace);
        t->StartIn(GameMode::HIDER);
        auto hiders = WithRole(*t, NPCMode::HIDER);
        ASSERT_EQ(hiders.size(), 1u);
        h = hiders[0];
        for (EnemyController* s : DrawnSeekers(*t)) t->Place(*s, kFarCorner);
        t->Place(*h, kStart);
    }
    void TearDown() override {
        trace.Detach();
        EXPECT_EQ(FailedSteps(log), 0);
    }
    engine::NavAgent& agent() { return *h->Agent(); }
    void Frame() { t->Step(1, kFrame); }
    // Walks to the link: the frame in which its crossing starts.
    void ToLink() {
        ASSERT_GT(StepUntil(*t, [&] { return h->IsOnMeshLink(); }, 64 * 12, kFrame), 0);
        ASSERT_TRUE(agent().IsOnOffMeshLink());
        ASSERT_LT(Flat(Pos(*h), kLinkStart), 0.25f);
    }
    // Frames from the start of the crossing to its end, or -1.
    int FramesToCross() { return StepUntil(*t, [&] { return !h->IsOnMeshLink(); }, 64, kFrame); }
    int Crossings() const {
        return static_cast<int>(std::count_if(trace.Lines().begin(), trace.Lines().end(), [](const std::string& l) {
            return l.find("\"event\":\"crossing\"") != std::string::npos;
        }));
    }
    void ExpectAtTheFarEnd(float baseOffset) {
        EXPECT_LT(Flat(Pos(*h), kLinkEnd), 0.05f);
        EXPECT_NEAR(Pos(*h).y, kLinkEnd.y + baseOffset, 0.02f);
        EXPECT_FALSE(agent().IsOnOffMeshLink());
    }

    engine::LogCapture log;
    engine::Trace trace{nullptr};
    std::unique_ptr<MatchWorld> t;
    EnemyController* h = nullptr;
};

// Where the arc puts the character at normalised time u.
engine::Vec3 Arc(engine::Vec3 from, engine::Vec3 to, float u) {
    return from + (to - from) * u + engine::kUp * ((u - u * u) * 4.0f);
}

void ExpectNear(engine::Vec3 got, engine::Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(LinkCrossing, AfterAJumpPointTheLinkIsJumpedInAHalfSecondArcThatPeaksAMetreUp) {
    Start({ItemType::JUMP_POINT});
    // The character's origin stands a little above the mesh: the arc starts where
    // the character is and ends that much above the link's end.
    SetSceneField(agent(), "baseOffset", "0.25");
    ToLink();
    const engine::Vec3 from = Pos(*h);
    EXPECT_NEAR(from.y, 0.25f, 0.02f);
    const engine::Vec3 to = agent().CurrentLinkEnd() + engine::kUp * 0.25f;
    EXPECT_LT(glm::length(agent().CurrentLinkEnd() - kLinkEnd), 0.05f);

    for (int k = 1; k < 32; ++k) {  // one placement per frame
        Frame();
        ASSERT_TRUE(h->IsOnMeshLink()) << "frame " << k;
        ExpectNear(Pos(*h), Arc(from, to, static_cast<float>(k) / 32), "frame " + std::to_string(k));
        if (k == 16) ExpectNear(Pos(*h), (from + to) * 0.5f + engine::kUp * 1.0f, "at the top");
    }
    EXPECT_EQ(Crossings(), 1);
    Frame();  // half a second after it took off
    EXPECT_FALSE(h->IsOnMeshLink());
    ExpectAtTheFarEnd(0.25f);

    // And on to its point on the deck.
    ASSERT_GT(StepUntil(*t, [&] { return h->Npcstatus() == NPCStatus::LOOKING; }, 64 * 4, kFrame), 0);
    EXPECT_EQ(h->IndexPoint(), 0);
    EXPECT_FALSE(IsFree(*t, 0));
    EXPECT_EQ(Crossings(), 1);
}

TEST_F(LinkCrossing, AfterATeleportPadTheCharacterWaitsATenthOfASecondThenStandsAtTheFarEnd) {
    Start({ItemType::TELEPORT});
    ToLink();
    const engine::Vec3 at = Pos(*h);
    const double from = Now(*t);
    while (Now(*t) + kFrame < from + 0.1 - 1e-6) {
        Frame();
        ASSERT_TRUE(h->IsOnMeshLink()) << Now(*t) - from;
        ASSERT_EQ(Pos(*h), at) << Now(*t) - from;
    }
    Frame();
    EXPECT_FALSE(h->IsOnMeshLink());
    ExpectAtTheFarEnd(0);
    EXPECT_EQ(Crossings(), 1);
}

TEST_F(LinkCrossing, ACharacterCaughtInTheAirLandsAtTheFarEndAllTheSame) {
    Start({ItemType::JUMP_POINT});
    ToLink();
    const engine::Vec3 from = Pos(*h);
    const engine::Vec3 to = agent().CurrentLinkEnd();
    t->Step(10, kFrame);
    DrawnSeekers(*t)[0]->KillNPC(h);
    ASSERT_EQ(h->Npcstatus(), NPCStatus::DIE);
    for (int k = 11; k < 32; ++k) {
        Frame();
        ExpectNear(Pos(*h), Arc(from, to, static_cast<float>(k) / 32), "frame " + std::to_string(k));
    }
    Frame();
    EXPECT_FALSE(h->IsOnMeshLink());
    ExpectAtTheFarEnd(0);
    t->StepSeconds(1, kFrame);
    ExpectAtTheFarEnd(0);  // and stays there, caught
}

// The crossing is the kind of the last item the character went through, whatever
// the link is: a jump leaves the ground at once and takes 32 frames, a teleport
// waits in place and takes 7.
struct KindCase {
    const char* name;
    std::vector<ItemType> items;
    bool jumps;
};

class CrossingKind : public LinkCrossing, public ::testing::WithParamInterface<KindCase> {};

TEST_P(CrossingKind, IsThatOfTheLastItemEntered) {
    const KindCase c = GetParam();
    Start(c.items);
    ToLink();
    const engine::Vec3 at = Pos(*h);
    t->Step(2, kFrame);
    if (c.jumps)
        EXPECT_GT(Pos(*h).y, at.y + 0.1f);
    else
        EXPECT_EQ(Pos(*h), at);
    EXPECT_EQ(FramesToCross(), c.jumps ? 32 - 2 : 7 - 2);
    ExpectAtTheFarEnd(0);
    // However long it stood on the link, it crossed it once.
    EXPECT_EQ(Crossings(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Items, CrossingKind,
    ::testing::Values(KindCase{"JumpPoint", {ItemType::JUMP_POINT}, true},
                      KindCase{"Teleport", {ItemType::TELEPORT}, false},
                      KindCase{"TeleportThenJumpPoint", {ItemType::TELEPORT, ItemType::JUMP_POINT}, true},
                      KindCase{"JumpPointThenTeleport", {ItemType::JUMP_POINT, ItemType::TELEPORT}, false},
                      // A door tells the character nothing: the jump point still counts.
                      KindCase{"JumpPointThenDoor", {ItemType::JUMP_POINT, ItemType::DOOR}, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
