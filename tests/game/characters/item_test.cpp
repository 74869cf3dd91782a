// Map items: who may use them, the use time and its animation, one-shot items,
// doors, and what each kind of item tells the character that enters it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "game/characters/item.h"
#include "tests/support/match_world.h"

namespace {

using engine::Vec3;
using test::MatchSetup;
using test::MatchWorld;
using Json = nlohmann::ordered_json;

Json At(Vec3 p) { return Json::array({p.x, p.y, p.z}); }

// A 2 x 2 m trigger pad with an animation, as the shipped level lays them out;
// `at` is the middle of the pad on the ground, `link` the name of a link object.
Json Pad(const std::string& name, ItemType kind, Vec3 at, float timeUsed = 1, bool oneShot = false,
         const std::string& link = "") {
    Json item = {{"type", "Item"},
                 {"TypeItem", engine::EnumText(kind)},
                 {"IsDestroyUsed", oneShot},
                 {"_aniItem", {{"ref", name}}},
                 {"_timeUsed", timeUsed}};
    if (!link.empty()) item["_linkTranf"] = {{"ref", link}};
    return {{"id", name},
            {"name", name},
            {"layer", "Item"},
            {"position", At({at.x, 0.25f, at.z})},
            {"components",
             {{{"type", "BoxCollider"}, {"size", Json::array({2, 0.5, 2})}, {"isTrigger", true}},
              {{"type", "Animator"}, {"parameters", Json::array({"IsUsed"})}, {"states", Json::array({"Idle"})}},
              item}}};
}

Json Marker(const std::string& name, Vec3 at) { return {{"id", name}, {"name", name}, {"position", At(at)}}; }

// A loose box floating still above the ground until something throws it.
Json Crate(const std::string& tag, Vec3 at) {
    return {{"name", "Crate"},
            {"tag", tag},
            {"layer", "Crate"},
            {"position", At(at)},
            {"components",
             {{{"type", "BoxCollider"}, {"size", Json::array({0.6, 0.6, 0.6})}},
              {{"type", "PhysicsBody"}, {"mass", 1}, {"useGravity", false}}}}};
}

// A number the player's template gives its controller.
float PlayerTemplateNumber(const std::string& field) {
    std::ifstream in(test::SourcePath("content/templates/player.json"));
    std::stringstream text;
    text << in.rdbuf();
    const Json doc = Json::parse(text.str());
    for (const Json& c : doc["object"]["components"])
        if (c["type"] == "PlayerController") return c.at(field).get<float>();
    ADD_FAILURE() << "no " << field << " in the player template";
    return 0;
}

std::string Objects(const std::vector<Json>& objects) {
    std::string text;
    for (const Json& o : objects) text += (text.empty() ? "" : ",") + o.dump();
    return text;
}

// Who enters a pad, as the pad hears it.
struct EntryLog : engine::Component {
    std::vector<std::string> names;
    void OnTriggerEnter(engine::Collider& other) override { names.push_back(other.Object().Name()); }
};

// Nobody walks and the seekers are never let loose: only the test moves characters.
class ItemTest : public ::testing::Test {
protected:
    void Build(const std::vector<Json>& objects) {
        MatchSetup s;
        s.hideSpeed = 0;
        s.seekSpeed = 0;
        s.headStart = 1000;
        s.player = {0, 0.05f, -8};
        s.extraObjects = Objects(objects);
        t = std::make_unique<MatchWorld>(s);
        t->StartIn(GameMode::HIDER);
        t->Step(2);
        ASSERT_EQ(t->gm().GameStatus(), GameState::START);
        ai = t->AI();
        ASSERT_EQ(ai.size(), 5u);
    }

    engine::SceneObject* Find(const std::string& path) { return t->world().Find(path); }
    Item& ItemOf(const std::string& pad) { return *t->Find(pad).GetComponent<Item>(); }
    bool Animating(const std::string& pad) { return t->Find(pad).GetComponent<engine::Animator>()->GetBool("IsUsed"); }
    double Now() { return t->world().GetTime().gameTime; }

    // Puts a character on the middle of a pad (or anywhere) and lets physics see it.
    void Enter(NPCController& who, Vec3 where) {
        t->Place(who, where);
        t->Step(3);
    }
    // The first entry of a pad: the game time at which its use began.
    double FirstEntry(NPCController& who, Vec3 where, const std::string& pad) {
        t->Place(who, where);
        for (int i = 0; i < 10 && !Animating(pad); ++i) t->Step();
        EXPECT_TRUE(Animating(pad)) << pad << " is not in use";
        return Now();
    }
    // Somewhere far from every pad, one spot per AI character.
    void Park(int i) { t->Place(*ai[static_cast<size_t>(i)], {-8.0f + 2.0f * static_cast<float>(i), 0, -16}); }
    // Steps until the time (game seconds) is reached.
    void StepTo(double time) { t->StepSeconds(time - Now()); }

    std::unique_ptr<MatchWorld> t;
    std::vector<EnemyController*> ai;
};

// ---- who uses an item ----

struct EntrantCase {
    const char* name;
    const char* who;  // "player", "ai" or the tag of a thrown crate
    bool uses;
};

class ItemEntrants : public ItemTest, public ::testing::WithParamInterface<EntrantCase> {};

TEST_P(ItemEntrants, OnlyThePlayerAndAICharactersUseAnItem) {
    const EntrantCase c = GetParam();
    const Vec3 pad{4, 0, 0}, arrival{-6, 0, 4};
    const std::string who = c.who;
    const bool character = who == "player" || who == "ai";
    std::vector<Json> scene = {Pad("Pad", ItemType::TELEPORT, pad, 1, false, "Arrival"), Marker("Arrival", arrival)};
    if (!character) scene.push_back(Crate(who, {pad.x, 3, pad.z}));
    Build(scene);
    auto& log = t->Find("Pad").AddComponent<EntryLog>();
    engine::LogCapture logs;
    if (character) {
        Enter(who == "player" ? static_cast<NPCController&>(t->player()) : *ai[0], pad);
    } else {
        t->Find("Crate").GetComponent<engine::PhysicsBody>()->SetVelocity({0, -4, 0});
        t->StepSeconds(1);
    }
    ASSERT_FALSE(log.names.empty()) << "nothing reached the pad";
    EXPECT_EQ(Animating("Pad"), c.uses);
    EXPECT_EQ(ItemOf("Pad").IsUsing(), c.uses);
    if (who == "player") {
        const Vec3 p = t->player().GetTransform().Position();
        EXPECT_NEAR(p.x, arrival.x, 1e-3f);
        EXPECT_NEAR(p.z, arrival.z, 1e-3f);
        EXPECT_EQ(logs.Count("Player"), 1);
    } else {
        EXPECT_EQ(logs.Count("Player"), 0);
    }
    if (who == "ai") {
        EXPECT_EQ(ai[0]->GetNavLinkType(), NavLinkType::TELEPORT);
    }
    // Whoever came, once the use time is over the next character takes the pad afresh.
    t->StepSeconds(1.5);
    EXPECT_FALSE(Animating("Pad"));
    Enter(*ai[1], pad);
    EXPECT_TRUE(Animating("Pad"));
    EXPECT_EQ(ai[1]->GetNavLinkType(), NavLinkType::TELEPORT);
}

INSTANTIATE_TEST_SUITE_P(Tags, ItemEntrants,
                         ::testing::Values(EntrantCase{"Player", "player", true},
                                           EntrantCase{"AICharacter", "ai", true},
                                           EntrantCase{"UntaggedCrate", "Untagged", false},
                                           EntrantCase{"CrateTaggedWater", "Water", false},
                                           EntrantCase{"CrateTaggedPlane", "Plane", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- the use time ----

struct OrderCase {
    const char* name;
    bool playerFirst;
};

class ItemTakers : public ItemTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ItemTakers, TwoCharactersOnAFastPadBothGetItAndTheUseTimeRunsFromTheFirst) {
    const OrderCase c = GetParam();
    const Vec3 pad{4, 0, 0};
    Build({Pad("FastPad", ItemType::FAST, pad, 1)});
    PlayerController& player = t->player();
    player.MoveSpeed(2);
    const float boosted = 1.5f * (2 + PlayerTemplateNumber("_offsetSpeedPlayerForNPC"));
    ai[0]->UsedItem(ItemType::JUMP_POINT, {});  // it has a jump to make
    engine::LogCapture logs;

    NPCController* first = c.playerFirst ? static_cast<NPCController*>(&player) : ai[0];
    NPCController* second = c.playerFirst ? static_cast<NPCController*>(ai[0]) : &player;
    const double on = FirstEntry(*first, pad, "FastPad");

    StepTo(on + 0.5);
    Enter(*second, pad);
    EXPECT_FLOAT_EQ(player.MoveSpeedRealTime(), boosted);
    EXPECT_EQ(ai[0]->GetNavLinkType(), NavLinkType::NONE);
    EXPECT_EQ(logs.Count("Player"), 1);

    StepTo(on + 0.95);
    EXPECT_TRUE(Animating("FastPad"));
    EXPECT_TRUE(ItemOf("FastPad").IsUsing());
    StepTo(on + 1.05);
    EXPECT_FALSE(Animating("FastPad")) << "the second entry started the use time again";
    EXPECT_FALSE(ItemOf("FastPad").IsUsing());

    // Once it is over, the next entry starts a new use time.
    Park(0);
    t->Step(3);
    Enter(*ai[0], pad);
    EXPECT_TRUE(Animating("FastPad"));
}

INSTANTIATE_TEST_SUITE_P(Orders, ItemTakers,
                         ::testing::Values(OrderCase{"AIThenPlayer", false}, OrderCase{"PlayerThenAI", true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ItemTest, AOneShotPadWorksUntilItsUseTimeEndsAndThenIsGone) {
    const Vec3 pad{4, 0, 0};
    Build({Pad("JumpPad", ItemType::JUMP_POINT, pad, 1, true)});
    const double on = FirstEntry(*ai[0], pad, "JumpPad");
    EXPECT_EQ(ai[0]->GetNavLinkType(), NavLinkType::JUMP);

    StepTo(on + 0.6);
    Enter(*ai[1], pad);
    EXPECT_EQ(ai[1]->GetNavLinkType(), NavLinkType::JUMP);
    StepTo(on + 0.95);
    EXPECT_NE(Find("JumpPad"), nullptr);

    StepTo(on + 1.05);
    EXPECT_EQ(Find("JumpPad"), nullptr);
    Enter(*ai[2], pad);
    EXPECT_EQ(ai[2]->GetNavLinkType(), NavLinkType::NONE);
}

// ---- what each kind tells an AI character ----

struct KindCase {
    ItemType kind;
    NavLinkType before;  // what the character had recorded
    NavLinkType after;
};

class ItemKinds : public ItemTest, public ::testing::WithParamInterface<KindCase> {};

ItemType ItemFor(NavLinkType link) {
    return link == NavLinkType::JUMP ? ItemType::JUMP_POINT : link == NavLinkType::TELEPORT ? ItemType::TELEPORT
                                                                                          : ItemType::NONE;
}

TEST_P(ItemKinds, AnAICharacterRecordsTheLinkKindTheItemAnnounces) {
    const KindCase c = GetParam();
    const Vec3 pad{4, 0, 0};
    Build({Pad("Pad", c.kind, pad, 1, false, "Arrival"), Marker("Arrival", {-6, 0, 4})});
    EnemyController& who = *ai[0];
    who.UsedItem(ItemFor(c.before), {});
    ASSERT_EQ(who.GetNavLinkType(), c.before);
    const Vec3 from = who.GetTransform().Position();
    Enter(who, pad);
    EXPECT_TRUE(Animating("Pad"));  // every kind animates, doors too
    EXPECT_EQ(who.GetNavLinkType(), c.after);
    // An AI character is told of a teleport but not sent anywhere.
    const Vec3 now = who.GetTransform().Position();
    EXPECT_NEAR(now.x, pad.x, 0.05f) << "from " << from.x;
    EXPECT_NEAR(now.z, pad.z, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemKinds,
    ::testing::Values(KindCase{ItemType::JUMP_POINT, NavLinkType::TELEPORT, NavLinkType::JUMP},
                      KindCase{ItemType::TELEPORT, NavLinkType::JUMP, NavLinkType::TELEPORT},
                      KindCase{ItemType::DOOR, NavLinkType::JUMP, NavLinkType::JUMP},
                      KindCase{ItemType::DOOR, NavLinkType::TELEPORT, NavLinkType::TELEPORT},
                      KindCase{ItemType::NONE, NavLinkType::JUMP, NavLinkType::NONE},
                      KindCase{ItemType::WATER, NavLinkType::TELEPORT, NavLinkType::NONE},
                      KindCase{ItemType::SLOW, NavLinkType::JUMP, NavLinkType::NONE},
                      KindCase{ItemType::FAST, NavLinkType::TELEPORT, NavLinkType::NONE},
                      KindCase{ItemType::STUN, NavLinkType::JUMP, NavLinkType::NONE}),
    [](const auto& row) {
        return engine::EnumText(row.param.kind) + "_after_" + engine::EnumText(row.param.before);
    });

// ---- the player's line in the log ----

struct LogCase {
    const char* name;
    ItemType kind;
    bool player;  // the player enters, else an AI character
    int lines;
};

class ItemLog : public ItemTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(ItemLog, ThePlayerTakingAnItemIsLogged) {
    const LogCase c = GetParam();
    const Vec3 pad{4, 0, 0};
    Build({Pad("Pad", c.kind, pad, 1)});
    engine::LogCapture logs;
    Enter(c.player ? static_cast<NPCController&>(t->player()) : *ai[0], pad);
    ASSERT_TRUE(Animating("Pad"));
    EXPECT_EQ(logs.Count("Player"), c.lines);
    EXPECT_EQ(logs.Contains("Player", engine::LogLevel::Info), c.lines > 0);
}

INSTANTIATE_TEST_SUITE_P(Entries, ItemLog,
                         ::testing::Values(LogCase{"PlayerOnAStunPad", ItemType::STUN, true, 1},
                                           LogCase{"PlayerOnAJumpPad", ItemType::JUMP_POINT, true, 1},
                                           LogCase{"PlayerThroughADoor", ItemType::DOOR, true, 0},
                                           LogCase{"AIOnAStunPad", ItemType::STUN, false, 0}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
