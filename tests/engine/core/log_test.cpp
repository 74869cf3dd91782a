// The log's error tally, and the tests' own rule on error lines: one that a test
// did not ask for fails it, and one it asked for must come.

#include <thread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/expected_errors.h"

namespace {

TEST(ErrorTallyTest, CountsTheErrorsOfEveryThreadAndKeepsTheFirst) {
    engine::log::SetStderrEnabled(false);
    const test::ExpectErrors expected({"first fault", "second fault"});
    const engine::ErrorTally tally;
    engine::log::Warning("a warning is not an error");
    engine::log::Info("nor is this");
    EXPECT_EQ(tally.Errors(), 0);
    engine::log::Error("first fault");
    std::thread([] { engine::log::Error("second fault"); }).join();
    EXPECT_EQ(tally.Errors(), 2);
    EXPECT_EQ(tally.Warnings(), 1);
    EXPECT_EQ(tally.FirstError(), "first fault");
    EXPECT_EQ(engine::ErrorsLoggedText(tally.Errors(), tally.FirstError()),
              "2 error lines were logged; the first: first fault");
    EXPECT_EQ(engine::ErrorsLoggedText(1, "x"), "1 error line was logged: x");
}

TEST(TestLogRuleTest, AnErrorLineNobodyExpectedFailsTheTest) {
    engine::log::SetStderrEnabled(false);
    EXPECT_NONFATAL_FAILURE(engine::log::Error("out of the blue"), "an error line the test did not expect: out of the blue");
    {
        const test::ExpectErrors expected({"asked for"});
        engine::log::Error("this was asked for");  // no failure
    }
    EXPECT_NONFATAL_FAILURE(test::ExpectErrors({"never written"}),
                            "the test expected an error line containing 'never written', and none came");
}

}  // namespace
