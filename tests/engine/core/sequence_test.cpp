// Timed sequences: every kind of wait, the first step inside the starting call,
// stopping by handle and from inside, and stopping with the owner.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/support/expected_errors.h"

namespace {

// Runs small sequences on one component and reads their progress from the lines they add to a
// shared list. The world resumes them as frames are run, so each test starts one, runs a known
// number of frames and compares the list. Sequences that stop themselves do it through the self
// handle, which the test must fill from StartSequence. Lines reading "never" stand after a wait
// that a stopped sequence must not get past.
struct Host : engine::Component {
    std::vector<std::string> steps;
    engine::SequenceHandle self;
    engine::AsyncOperation operation;

    engine::Sequence Frames(int n) {
        steps.push_back("start");
        co_await engine::WaitFrames{n};
        steps.push_back("after frames");
    }
    engine::Sequence Seconds(double s) {
        steps.push_back("start");
        co_await engine::WaitSeconds{s};
        steps.push_back("after seconds");
    }
    engine::Sequence Operation() {
        co_await operation;
        steps.push_back("operation done");
    }
    engine::Sequence Child() {
        steps.push_back("child start");
        co_await engine::WaitSeconds{0.5};
        steps.push_back("child end");
    }
    engine::Sequence Parent() {
        steps.push_back("parent start");
        // The child runs up to its own wait inside StartSequence, so "child start" is recorded
        // before the parent begins to wait.
        co_await StartSequence(Child());
        steps.push_back("parent after child");
    }
    engine::Sequence StopsItself() {
        // This wait is needed: the first step runs inside StartSequence, before the test has
        // stored the handle in self.
        co_await engine::NextFrame{};
        steps.push_back("before stop");
        // The sequence is in the middle of a step here, so the stop takes effect at the next wait
        // and the line below is still recorded.
        self.Stop();
        steps.push_back("runs on to its wait");
        co_await engine::NextFrame{};
        steps.push_back("never");
    }
    // An ordinary function, so the stop arrives from a call made by the running step and not from
    // the sequence's own body.
    void StopThroughACallChain() { self.Stop(); }
    engine::Sequence StopsThroughHelper() {
        co_await engine::NextFrame{};
        StopThroughACallChain();
        steps.push_back("after helper");
        co_await engine::NextFrame{};
        steps.push_back("never");
    }
    engine::Sequence HidesItsOwner() {
        co_await engine::NextFrame{};
        Object().SetActive(false);
        steps.push_back("runs on after hide");
        co_await engine::NextFrame{};
        steps.push_back("never");
    }
    engine::Sequence Forever(std::string name) {
        for (;;) {
            steps.push_back(name);
            co_await engine::NextFrame{};
        }
    }
    engine::Sequence Throws() {
        // Moves the throw into a later frame, so that it comes out of RunFrame and not out of the
        // starting call.
        co_await engine::NextFrame{};
        throw std::runtime_error("boom");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    // Declared before the host, which is created in it; members are initialised in this order.
    engine::World world;
    Host& host = world.CreateObject("Host").AddComponent<Host>();
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.RunFrame(1.0f / 60);
    }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartingCall) {
    auto handle = host.StartSequence(host.Frames(1));
    EXPECT_EQ(host.steps, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(handle.IsRunning());
}

TEST_F(SequenceTest, WaitForFramesResumesAfterThatManyFrames) {
    struct Case {
        int frames;
        int framesUntilResume;
    };
    for (Case c : {Case{1, 1}, Case{3, 3}, Case{0, 0}}) {
        host.steps.clear();
        host.StartSequence(host.Frames(c.frames));
        // Stops one frame short. For a wait of 3 it runs 2 frames, finds only "start", then runs
        // the third. A wait of 0 frames goes on inside the starting call, so no frame is run.
        Frames(c.framesUntilResume == 0 ? 0 : c.framesUntilResume - 1);
        if (c.framesUntilResume > 0) {
            EXPECT_EQ(host.steps.size(), 1u) << c.frames;
            Frames(1);
        }
        EXPECT_EQ(host.steps.back(), "after frames") << c.frames;
    }
}

TEST_F(SequenceTest, WaitForSecondsCountsGameTime) {
    host.StartSequence(host.Seconds(1.0));
    Frames(59);
    EXPECT_EQ(host.steps.back(), "start");
    Frames(1);  // 60 frames of 1/60 s make the second
    EXPECT_EQ(host.steps.back(), "after seconds");
}

TEST_F(SequenceTest, ZeroSecondsStillWaitsForTheNextFrame) {
    host.StartSequence(host.Seconds(0));
    EXPECT_EQ(host.steps.back(), "start");
    // Unlike a wait of 0 frames, a wait of 0 seconds does not finish inside the starting call.
    Frames(1);
    EXPECT_EQ(host.steps.back(), "after seconds");
}

TEST_F(SequenceTest, WaitForAnAsynchronousOperation) {
    host.operation = engine::AsyncOperation::Create();
    host.StartSequence(host.Operation());
    Frames(3);
    EXPECT_TRUE(host.steps.empty());
    host.operation.Complete();
    // Complete does not resume the sequence by itself; the next frame does.
    Frames(1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"operation done"}));
}

TEST_F(SequenceTest, WaitForAnotherSequenceGoesOnInTheFrameItEnds) {
    host.StartSequence(host.Parent());
    EXPECT_EQ(host.steps, (std::vector<std::string>{"parent start", "child start"}));
    // Half a second is 30 frames of 1/60 s, so after 29 both sequences are still waiting. The next
    // frame ends the child and also resumes the parent.
    Frames(29);
    EXPECT_EQ(host.steps.size(), 2u);
    Frames(1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST_F(SequenceTest, StopByHandle) {
    auto handle = host.StartSequence(host.Forever("tick"));
    Frames(2);
    handle.Stop();
    Frames(2);
    // One line from the starting call and one from each of the two frames before the stop.
    EXPECT_EQ(host.steps.size(), 3u);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(static_cast<bool>(handle));  // a handle stays set once its sequence has ended
    handle.Stop();                           // stopping twice is harmless
}

TEST_F(SequenceTest, StopFromInsideEndsAtTheNextWait) {
    host.self = host.StartSequence(host.StopsItself());
    Frames(1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"before stop", "runs on to its wait"}));
    // Already false after the frame in which it stopped itself, although the step ran on past the
    // stop.
    EXPECT_FALSE(host.self.IsRunning());
    Frames(2);
    EXPECT_EQ(host.steps.size(), 2u);
}

TEST_F(SequenceTest, StopThroughACallChainFromInside) {
    host.self = host.StartSequence(host.StopsThroughHelper());
    Frames(3);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"after helper"}));
}

TEST_F(SequenceTest, HidingTheOwnerStopsItsSequencesAfterTheCurrentStep) {
    auto other = host.StartSequence(host.Forever("other"));
    host.StartSequence(host.HidesItsOwner());
    Frames(3);
    // The first "other" comes from its start. In the first frame it runs again, being the older
    // sequence, and then the second one hides the owner, which stops both.
    EXPECT_EQ(host.steps, (std::vector<std::string>{"other", "other", "runs on after hide"}));
    EXPECT_FALSE(other.IsRunning());
    host.Object().SetActive(true);
    Frames(2);
    EXPECT_EQ(host.steps.size(), 3u);  // showing again does not restart them
}

TEST_F(SequenceTest, DestroyingTheOwnerStopsItsSequences) {
    auto handle = host.StartSequence(host.Forever("tick"));
    host.Object().Destroy();
    // Checked before any frame is run: destroying the object ends its sequences at once.
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(host.steps.size(), 1u);
    Frames(2);  // the frame of a stopped sequence was freed with it; nothing resumes
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(SequenceTest, StartOnAHiddenOwnerDoesNothing) {
    host.Object().SetActive(false);
    auto handle = host.StartSequence(host.Forever("tick"));
    // The handle is empty, not merely ended: nothing was started, so not even the first step ran.
    EXPECT_FALSE(static_cast<bool>(handle));
    EXPECT_TRUE(host.steps.empty());
}

TEST_F(SequenceTest, AThrowingSequenceEndsWithAnErrorInTheLog) {
    engine::LogCapture logs;
    const test::ExpectErrors expected({"stopped: boom"});
    auto handle = host.StartSequence(host.Throws());
    // The first frame raises the error; the second shows that the world still runs after it.
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(logs.ContainsPart("stopped: boom"));
}

TEST_F(SequenceTest, ManySequencesResumeInStartOrder) {
    for (const char* name : {"a", "b", "c"}) host.StartSequence(host.Forever(name));
    // Drops the lines written by the three starting calls, so the check sees only the order of
    // resuming.
    host.steps.clear();
    Frames(1);
    EXPECT_EQ(host.steps, (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
