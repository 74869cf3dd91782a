// The tests' main: GoogleTest, with the engine's log watched during every test.
// An error line that no live test::ExpectErrors asks for fails the test that
// was running, so that a fault the code logs and carries on from cannot pass
// unseen (tests/support/expected_errors.h).

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/support/expected_errors.h"

namespace test {

namespace {

struct Expectation {
    std::vector<std::string> parts;
    std::vector<bool> met;
};

struct Watch {
    std::mutex mutex;
    std::map<int, Expectation> expected;
    int nextId = 1;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

// Error lines of the running test that nothing expected.
void OnLogLine(engine::LogLevel level, std::string_view text) {
    if (level != engine::LogLevel::Error) return;
    Watch& w = TheWatch();
    bool wanted = false;
    {
        std::lock_guard lock(w.mutex);
        for (auto& [id, e] : w.expected)
            for (size_t i = 0; i < e.parts.size(); ++i)
                if (text.find(e.parts[i]) != std::string_view::npos) {
                    e.met[i] = true;
                    wanted = true;
                }
    }
    if (!wanted) ADD_FAILURE() << "an error line the test did not expect: " << text;
}

class LogWatcher : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { sink_ = engine::log::AddSink(OnLogLine); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::log::RemoveSink(sink_);
        sink_ = -1;
    }
    int sink_ = -1;
};

}  // namespace

ExpectErrors::ExpectErrors(std::vector<std::string> parts) {
    Watch& w = TheWatch();
    std::lock_guard lock(w.mutex);
    id_ = w.nextId++;
    const size_t n = parts.size();
    w.expected[id_] = Expectation{std::move(parts), std::vector<bool>(n, false)};
}

ExpectErrors::~ExpectErrors() {
    Watch& w = TheWatch();
    Expectation e;
    {
        std::lock_guard lock(w.mutex);
        e = std::move(w.expected[id_]);
        w.expected.erase(id_);
    }
    for (size_t i = 0; i < e.parts.size(); ++i)
        if (!e.met[i]) ADD_FAILURE() << "the test expected an error line containing '" << e.parts[i] << "', and none came";
}

}  // namespace test

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new test::LogWatcher);
    return RUN_ALL_TESTS();
}
