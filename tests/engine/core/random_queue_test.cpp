// Random numbers and the main-thread queue.

#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"

namespace {

// Checks seeded random numbers and a queue that runs work at set frames. Generators with equal
// seeds are drawn in step, and ranges are tested by the extremes of many draws. In the queue, a
// ticket is reserved for a frame, then filled with work or cancelled; RunDue runs what is due and
// waits for a ticket not yet filled.
TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
    engine::Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, RangesHoldTheirEnds) {
    engine::Random r(7);
    std::set<int> ints;
    // Both start beyond the far end of the range, so the first draw replaces them.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        ints.insert(v);
        const float f = r.Range(0.005f, 0.03f);
        ASSERT_GE(f, 0.005f);
        ASSERT_LE(f, 0.03f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        const engine::Vec3 p = r.InsideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
    }
    // The upper end is left out for whole numbers: -2, -1, 0, 1 and 2.
    EXPECT_EQ(ints.size(), 5u);
    EXPECT_LT(lo, 0.0051f);
    EXPECT_GT(hi, 0.0299f);
    EXPECT_EQ(r.Range(5, 5), 5);  // an empty range gives its start
}

TEST(MainThreadQueueTest, TicketsRunAtTheirFrameInOrderAndWaitForLateWork) {
    engine::MainThreadQueue queue;
    std::vector<int> ran;
    // Reserved first but due last, so the order run follows the frame.
    const auto late = queue.Reserve(3, "worker");
    const auto early = queue.Reserve(2);
    const auto cancelled = queue.Reserve(2);
    queue.Cancel(cancelled);
    queue.Fulfil(early, [&] { ran.push_back(2); });
    // Work for a cancelled ticket is dropped; 99 must never appear.
    queue.Fulfil(cancelled, [&] { ran.push_back(99); });
    queue.Post([&] { ran.push_back(0); });

    queue.RunDue(1);
    EXPECT_EQ(ran, (std::vector<int>{0}));
    queue.RunDue(2);
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));

    // Frame 3 waits for the worker that fills the late ticket.
    std::thread worker([&] {
        // Long enough for RunDue(3) to be waiting, with room above the 10 ms checked below.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        queue.Fulfil(late, [&] { ran.push_back(3); });
    });
    queue.RunDue(3);
    worker.join();
    EXPECT_EQ(ran, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(queue.PendingTickets(), 0u);
    // The wait is counted for the source that was late, and only for it.
    EXPECT_EQ(queue.Waits("worker").frames, 1u);
    EXPECT_GT(queue.Waits("worker").milliseconds, 10.0);
    EXPECT_EQ(queue.Waits("background").frames, 0u);
}

}  // namespace
