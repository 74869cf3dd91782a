// The animation controller: bool parameters and named states by name.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "tests/support/test_world.h"

namespace {

TEST(AnimatorTest, ParametersAndStatesByNameAndOneWarningForWhatItLacks) {
    test::TestWorld t;
    t.LoadText(R"({"format": "hideseek-scene", "name": "T", "objects": [{"name": "NPC", "components": [
        {"type": "Animator", "parameters": ["IsMove", "IsRun", "IsSwim"], "states": ["Idle", "Death", "Win", "Revival"]}]}]})");
    auto& a = *t.Find("NPC").GetComponent<engine::Animator>();
    EXPECT_EQ(a.CurrentState(), "Idle");
    EXPECT_FALSE(a.GetBool("IsMove"));
    a.SetBool("IsMove", true);
    EXPECT_TRUE(a.GetBool("IsMove"));
    a.Play("Death");
    EXPECT_EQ(a.CurrentState(), "Death");
    // Idle was current from the start without being played, so only the call for Death counts.
    EXPECT_EQ(a.PlayCount(), 1);

    // Capturing starts after the valid calls, so the lines counted below belong to the unknown
    // names.
    engine::LogCapture logs;
    a.SetBool("IsFlying", true);
    a.SetBool("IsFlying", true);
    a.Play("Dance");
    EXPECT_FALSE(a.GetBool("IsFlying"));
    EXPECT_EQ(a.CurrentState(), "Death");
    // Three calls name something the controller lacks, yet two lines are expected: the repeated
    // IsFlying is not reported again, and reading it with GetBool adds nothing.
    EXPECT_EQ(logs.Lines().size(), 2u);
    EXPECT_TRUE(logs.ContainsPart("has no parameter 'IsFlying'"));
    EXPECT_TRUE(logs.ContainsPart("has no state 'Dance'"));
}

}  // namespace
