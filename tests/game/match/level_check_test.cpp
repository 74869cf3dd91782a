// The level checker: each kind of fault on a small arena gives its message with
// the object's path; a sound arena and the shipped levels give none.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>

#include "engine/io/json_node.h"
#include "game/match/level_check.h"
#include "tests/support/match_world.h"
#include "tests/support/expected_errors.h"

namespace {

// Loads the arena as a world and parses the same scene text once more, because the checker takes
// both the running world and the JSON tree. The checks inside are EXPECTs, since an ASSERT can
// only be used in a function that returns void.
std::vector<LevelFault> CheckArena(const test::MatchSetup& setup) {
    test::MatchWorld t(setup);
    EXPECT_TRUE(RunLevelToReady(t.world()));
    engine::JsonDocument doc;
    std::string error;
    EXPECT_TRUE(doc.Parse(test::MatchScene(setup), error)) << error;
    return CheckLoadedLevel(t.world(), t.loader(), test::Sprites(), doc.Root());
}

std::string Describe(const std::vector<LevelFault>& faults) {
    std::string text;
    // One fault per line, each starting with a line break. The text goes straight after "got" in a
    // failure message, hence the leading space in " none".
    for (const LevelFault& f : faults) text += "\n  " + f.path + ": " + f.message;
    return text.empty() ? " none" : text;
}

// A sound arena: spawn points spread out, move points on the ground between them.
test::MatchSetup Arena() {
    test::MatchSetup s;
    // The cases count on these three: one lifts the second, Point2, into the air, another adds a
    // fourth, Point4.
    s.movePoints = {{-8, 0, 0}, {8, 0, 0}, {0, 0, 8}};
    return s;
}

// Four walls around (12, 0, 12): a move point inside cannot be walked to.
const char* kWalledPen = R"(
  {"name": "Pen", "layer": "Wall", "position": [12, 1, 12], "children": [
    {"name": "N", "layer": "Wall", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "size": [4.4, 2, 0.4]}]},
    {"name": "S", "layer": "Wall", "position": [0, 0, -2], "components": [{"type": "BoxCollider", "size": [4.4, 2, 0.4]}]},
    {"name": "E", "layer": "Wall", "position": [2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 4.4]}]},
    {"name": "W", "layer": "Wall", "position": [-2, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 4.4]}]}]})";

// An off-mesh link from (4, 0, -4) to (-4, 0, 4), with `item` (an item's JSON, or nothing) as well.
std::string LinkWith(const std::string& item) {
    // Gives a list of objects without the enclosing brackets, to be placed among the scene's other
    // objects. The comma is added only with an item, or the JSON would not parse.
    std::string text = R"(
  {"id": "from", "name": "From", "position": [4, 0, -4]},
  {"id": "to", "name": "To", "position": [-4, 0, 4]},
  {"name": "Hop", "components": [{"type": "NavLink", "start": {"ref": "from"}, "end": {"ref": "to"}, "bidirectional": false}]})";
    return item.empty() ? text : text + ",\n" + item;
}

// The trigger box is 2 x 2 on the ground, so a pad covers one unit to each side of its centre.
// `extra` lands inside the Item component after TypeItem and must therefore begin with its own
// comma.
std::string PadAt(const char* kind, float x, float z, const char* extra = "") {
    char text[512];
    std::snprintf(text, sizeof text,
                  R"({"name": "Pad", "layer": "Item", "position": [%g, 0.5, %g],
                      "components": [{"type": "BoxCollider", "size": [2, 1, 2], "isTrigger": true},
                                     {"type": "Item", "TypeItem": "%s"%s}]})",
                  x, z, kind, extra);
    return text;
}

struct FaultCase {
    const char* name;
    // Changes the sound arena in one respect, so the fault that follows comes from that change.
    std::function<void(test::MatchSetup&)> breakIt;
    const char* path;     // of the object at fault
    const char* message;  // a part of the message
};

class LevelFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LevelFaults, NamesTheObjectAndTheFault) {
    test::MatchSetup setup = Arena();
    GetParam().breakIt(setup);
    const auto faults = CheckArena(setup);
    bool found = false;
    // Path and message must belong to the same fault. Further faults are allowed, since one change
    // may break more than one rule.
    for (const LevelFault& f : faults) found |= f.path == GetParam().path && f.message.find(GetParam().message) != std::string::npos;
    EXPECT_TRUE(found) << "wanted " << GetParam().path << ": ..." << GetParam().message << "...; got" << Describe(faults);
}

// Two cases depend on the pads' extents. The pad at x 6.5 covers 5.5 to 7.5 and misses the link's
// start at 4. The SLOW pad at x 5.5 covers 4.5 to 6.5 and so overlaps the jump pad, which covers 3
// to 5.
INSTANTIATE_TEST_SUITE_P(
    OneEach, LevelFaults,
    ::testing::Values(
        FaultCase{"SpawnOffTheSurface", [](auto& s) { s.spawns[2] = {60, 0, 60}; }, "SpawnPoints/Spawn3", "off the hider surface"},
        // The game puts the characters at the points' positions inside their
        // container: moved away from the origin, the container carries the
        // points onto the map, but not the characters.
        FaultCase{"SpawnContainerAwayFromTheOrigin",
                  [](auto& s) {
                      // The two shifts cancel out for the points: the first one stays at z = -15
                      // on the map. Its position inside the container becomes -15 - 30 = -45, and
                      // the message names that one.
                      s.spawnParent = {0, 0, 30};
                      for (auto& p : s.spawns) p.z -= 30;
                  },
                  "SpawnPoints/Spawn1", "spawn point at (-15.00, 0.00, -45.00) is off the hider surface"},
        FaultCase{"MovePointInTheAir", [](auto& s) { s.movePoints[1] = {8, 4, 0}; }, "MovePoints/Point2", "off the hider surface"},
        FaultCase{"MovePointInAWalledPen",
                  [](auto& s) {
                      // The centre of the pen. Its walls stand 2 units away and are 4.4 long and
                      // 0.4 thick, so they meet at the corners and leave no gap.
                      s.movePoints.push_back({12, 0, 12});
                      s.extraObjects = kWalledPen;
                  },
                  "MovePoints/Point4", "cannot be reached on the hider surface from any spawn point"},
        FaultCase{"LinkWithoutItem", [](auto& s) { s.extraObjects = LinkWith(""); }, "Hop", "start (4.00, 0.00, -4.00) is not inside"},
        FaultCase{"LinkBesideItsItem", [](auto& s) { s.extraObjects = LinkWith(PadAt("JUMP_POINT", 6.5f, -4)); }, "Hop", "is not inside"},
        FaultCase{"LinkInAWrongKindOfItem", [](auto& s) { s.extraObjects = LinkWith(PadAt("SLOW", 4, -4)); }, "Hop", "is not inside"},
        FaultCase{"LinkItemOverlapsASlowPad",
                  [](auto& s) { s.extraObjects = LinkWith(PadAt("JUMP_POINT", 4, -4) + ",\n" + PadAt("SLOW", 5.5f, -4)); }, "Hop",
                  "overlaps Pad (SLOW): entered last"},
        FaultCase{"TeleportToElsewhere",
                  [](auto& s) { s.extraObjects = LinkWith(PadAt("TELEPORT", 4, -4, R"(, "_linkTranf": {"ref": "from"})")); }, "Pad",
                  "sends characters to (4.00, 0.00, -4.00), but the link Hop ends at (-4.00, 0.00, 4.00)"},
        FaultCase{"NoSeekers", [](auto& s) { s.countSeeker = 0; }, "GameManager", "_countSeeker is 0"},
        FaultCase{"MoreSeekersThanSpawns", [](auto& s) { s.countSeeker = 6; }, "GameManager", "number of spawn points (5)"},
        FaultCase{"MoreCatchesToWinThanHiders", [](auto& s) { s.countKill = 5; }, "GameManager",
                  "_countKillNPCIsWin is 5: it must be from 1 to the number of AI hiders in a seeking match (4"},
        FaultCase{"NoHeadStart", [](auto& s) { s.headStart = 0; }, "GameManager", "_timeSeekerStart"},
        FaultCase{"HeadStartAsLongAsTheMatch", [](auto& s) { s.headStart = 60; }, "GameManager", "shorter than the match"},
        FaultCase{"StandingHiders", [](auto& s) { s.hideSpeed = 0; }, "GameManager", "_hideSpeed is 0"},
        FaultCase{"ClockThatNeverTicks", [](auto& s) { s.step = 0; }, "GameManager", "_timeStepGamePlay is 0"},
        FaultCase{"NoTime", [](auto& s) { s.maxTime = -5; }, "GameManager", "MaxTimeGameplay is -5"},
        FaultCase{"CameraAheadOfThePlayer", [](auto& s) { s.cameraOffset = {0, 12.95f, 3}; }, "CameraRig",
                  "at 540 x 960 the player Player is outside the safe area of the picture"},
        FaultCase{"CameraFarOffToTheSide", [](auto& s) { s.cameraOffset = {12, 12.95f, -9}; }, "CameraRig",
                  "at 1280 x 720 the player Player is outside the safe area"},
        FaultCase{"CameraBehindThePlayerLookingAway", [](auto& s) { s.cameraTurn = {-52, 180, 0}; }, "CameraRig",
                  "the player Player is behind the camera"},
        FaultCase{"CameraTurnedFromTheJoystick", [](auto& s) { s.cameraTurn = {52, 90, 0}; }, "CameraRig",
                  "the camera looks along yaw 90 degrees: the joystick's up moves the player along +z"},
        FaultCase{"CountDownOverThePlayer", [](auto& s) { s.cameraOffset = {0, 12.95f, -16}; }, "Screens/CountDown",
                  "at 540 x 960 the count-down label covers the player Player"},
        FaultCase{"EndMessageOverThePlayer", [](auto& s) { s.cameraOffset = {0, 12.95f, -16}; }, "Screens/EndMessage",
                  "at 540 x 960 the end-of-match message covers the player Player"},
        FaultCase{"OneBody",
                  [](auto& s) { s.extraObjects = R"({"name": "Statue", "children": [{"name": "Bodies", "children": [{"name": "Only"}]}]})"; },
                  "Statue/Bodies", "has 1 children: it needs at least two"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LevelCheck, ASoundArenaAndLinksInTheirItemsPass) {
    test::MatchSetup setup = Arena();
    // The second CheckArena call runs only if the check fails, because gtest evaluates the
    // streamed message only then.
    EXPECT_TRUE(CheckArena(setup).empty()) << Describe(CheckArena(setup));
    // The points off the map, the characters on it.
    setup.spawnParent = {0, 0, 30};
    // The reverse of the SpawnContainerAwayFromTheOrigin case: the positions inside the container
    // are unchanged, and they decide where the characters stand.
    EXPECT_TRUE(CheckArena(setup).empty()) << Describe(CheckArena(setup));
    setup.spawnParent = {0, 0, 0};
    // Off centre on purpose: the pad covers x 3.3 to 5.3 and z -5.2 to -3.2, which still holds the
    // link's start at (4, -4).
    setup.extraObjects = LinkWith(PadAt("JUMP_POINT", 4.3f, -4.2f));
    const auto faults = CheckArena(setup);
    EXPECT_TRUE(faults.empty()) << Describe(faults);
}

TEST(LevelCheck, ShippedLevelsPass) {
    std::string label;
    const auto faults = CheckLevel(test::ShippedContentRoot(), 0, "", label);
    // CheckLevel fills in the label. Checking it makes sure that the empty fault list below
    // belongs to this level.
    EXPECT_EQ(label, "levels/backyard.json");
    EXPECT_TRUE(faults.empty()) << Describe(faults);
}

TEST(LevelCheck, ASceneThatDoesNotLoadIsOneFaultWithTheLoadersMessage) {
    std::string text = test::MatchScene(Arena());
    const size_t at = text.find(R"("_playerCtrl")");
    // Without the field, `at` would be npos and the replace below would throw.
    ASSERT_NE(at, std::string::npos);
    // Replaces the key and its value up to the first closing brace after it. This works as long as
    // the value is a single object with no other object inside.
    text.replace(at, text.find('}', at) + 1 - at, R"("_playerCtrl": {"ref": "nobody"})");
    const std::string file = (std::filesystem::temp_directory_path() / "hideseek-level-check-broken.json").string();
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before CheckLevel reads it.
    std::ofstream(file) << text;
    std::string label;
    // Must be in place before the check runs, because loading the broken scene reports an error.
    const test::ExpectErrors expected({"not loaded"});
    const auto faults = CheckLevel(test::ShippedContentRoot(), 0, file, label);
    // Removed before the ASSERT, which leaves the test when it fails and would leave the file
    // behind.
    std::filesystem::remove(file);
    // Exactly one: a scene that does not load must not bring further faults from the later checks.
    // The ASSERT also guards the access to faults[0].
    ASSERT_EQ(faults.size(), 1u) << Describe(faults);
    EXPECT_NE(faults[0].message.find("field _playerCtrl: reference 'nobody' names no object"), std::string::npos) << faults[0].message;
}

}  // namespace
