#pragma once
// Small helpers shared by the AI character's tests: the characters of a role,
// what a character shows, the move points, and stepping until something holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/io/fields.h"
#include "engine/io/json_node.h"
#include "tests/support/match_world.h"

namespace ai_test {

using test::MatchSetup;
using test::MatchWorld;

// Far from everything the tests look at: where the characters a test does not
// use are put out of the way.
inline constexpr engine::Vec3 kFarCorner{19, 0, 19};

inline std::vector<EnemyController*> WithRole(MatchWorld& t, NPCMode mode) {
    std::vector<EnemyController*> found;
    for (EnemyController* ai : t.AI())
        if (ai->NpcMode() == mode) found.push_back(ai);
    return found;
}

// The AI seekers drawn by StartGame, which keep role NONE until they are released.
inline std::vector<EnemyController*> DrawnSeekers(MatchWorld& t) {
    std::vector<EnemyController*> found;
    for (auto& s : t.gm().ListSeekerCtrl)
        if (auto* ai = dynamic_cast<EnemyController*>(s.Get())) found.push_back(ai);
    return found;
}

inline engine::Animator& Anim(NPCController& c) { return *c.GetComponent<engine::Animator>(); }
inline bool Shows(NPCController& c, const char* child) { return c.Object().FindChild(child)->ActiveSelf(); }
inline bool BodyShown(NPCController& c) { return c.Object().FindChild("Bodies")->Child(c.IndexBody()).ActiveSelf(); }

inline engine::Vec3 Pos(const NPCController& c) { return c.GetTransform().Position(); }
// Distance over the ground, ignoring heights.
inline float Flat(engine::Vec3 a, engine::Vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

inline engine::Vec3 PointPos(MatchWorld& t, int i) { return t.gm().AIMovePoints[static_cast<size_t>(i)].Point->Position(); }
inline bool IsFree(MatchWorld& t, int i) { return t.gm().AIMovePoints[static_cast<size_t>(i)].IsActive; }
// What another hider resting at (or leaving) the point would write.
inline void SetFree(MatchWorld& t, int i, bool isFree) { t.gm().AIMovePoints[static_cast<size_t>(i)].IsActive = isFree; }

inline double Now(MatchWorld& t) { return t.world().GetTime().gameTime; }

// Steps one frame at a time until `done` holds; the frames stepped, or -1.
template <class Done>
int StepUntil(MatchWorld& t, Done done, int maxFrames = 1200, float frameTime = engine::Time::kDefaultFrameTime) {
    for (int i = 1; i <= maxFrames; ++i) {
        t.Step(1, frameTime);
        if (done()) return i;
    }
    return -1;
}

// Sets one serialized field of a component from JSON text, as a scene would.
template <class T>
void SetSceneField(T& component, const char* name, const char* json) {
    engine::JsonDocument doc;
    std::string error;
    ASSERT_TRUE(doc.Parse(json, error)) << error;
    const engine::FieldInfo* field = engine::FieldsOf<T>().Find(name);
    ASSERT_NE(field, nullptr) << name;
    engine::FieldContext ctx;
    ASSERT_TRUE(field->read(doc.Root(), &component, ctx)) << ctx.Error();
}

// A component step that threw is logged and skipped by the frame loop; a test
// that watches the log this way fails on it instead of passing by accident.
inline int FailedSteps(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("failed in its") != std::string::npos) ++n;
    return n;
}

}  // namespace ai_test
