#pragma once
// A test that runs the hideseek binary as a player or a designer would, in a
// scratch folder of its own with its own saved data.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace test {

struct Outcome {
    int status;
    std::string out, err;
};

class CommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("cmd-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        prefs = (dir / "prefs.sqlite").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Runs `hideseek ARGS`, its output and errors kept; stopped after `seconds` (status 124).
    // `wrapper` is a command that runs the game in its place (a changed user, limits).
    Outcome Hideseek(const std::string& args, int seconds = 290, const std::string& wrapper = "") {
        const std::string out = (dir / "out").string(), err = (dir / "err").string();
        const std::string cmd = "timeout " + std::to_string(seconds) + " " + wrapper + std::string(HIDESEEK_BINARY) + " " +
                                args + " >" + out + " 2>" + err;
        const int raw = std::system(cmd.c_str());
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read(out), Read(err)};
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }

    std::filesystem::path dir;
    std::string prefs;
};

}  // namespace test
