// hideseek level check FILE | --all: the level checker (game/match/level_check.h),
// one line a fault with the object's path.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/commands.h"
#include "engine/core/log.h"
#include "engine/host/host_session.h"
#include "game/match/level_check.h"

namespace app {

namespace {

// Prints the faults of one level; true when there are none.
bool PrintFaults(const std::string& label, const std::vector<LevelFault>& faults) {
    for (const LevelFault& f : faults) {
        if (f.path.empty())
            std::printf("%s: %s\n", label.c_str(), f.message.c_str());
        else
            std::printf("%s: %s: %s\n", label.c_str(), f.path.c_str(), f.message.c_str());
    }
    if (faults.empty()) std::printf("%s: ok\n", label.c_str());
    std::fflush(stdout);
    return faults.empty();
}

}  // namespace

int RunLevelCommand(Args& args) {
    if (args.Empty() || args.Peek() != "check") throw UsageError{"level needs check FILE or check --all"};
    args.Take();
    std::string file;
    std::string contentRoot;
    bool all = false;
    while (!args.Empty()) {
        const std::string word = args.Take();
        if (word == "--all") {
            all = true;
        } else if (word == "--content") {
            contentRoot = TakeName(args, word, "the content folder");
        } else if (word == "--prefs") {
            TakeName(args, word, "the saved data's file");  // the checker keeps saved data in memory
        } else if (word.rfind("--", 0) == 0) {
            throw UsageError{"unknown option '" + word + "'"};
        } else if (!file.empty()) {
            throw UsageError{"level check takes one FILE (or --all), not '" + file + "' and '" + word + "'"};
        } else {
            file = word;
        }
    }
    if (all == !file.empty()) throw UsageError{"level check needs a FILE or --all (one of them)"};
    engine::log::SetStderrEnabled(false);  // the faults are the output; the game's log lines would bury them

    if (!file.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            std::fprintf(stderr, "hideseek: level check: cannot read '%s': no such file\n", file.c_str());
            return 2;
        }
        if (!std::ifstream(file).good()) {
            std::fprintf(stderr, "hideseek: level check: cannot read '%s': %s\n", file.c_str(), std::strerror(errno));
            return 2;
        }
        std::string label;
        const auto faults = CheckLevel(contentRoot, 0, file, label);
        return PrintFaults(label, faults) ? 0 : 1;
    }

    // Every level of the build, each in a world of its own.
    engine::HostSession session;
    engine::SessionOptions options;
    options.contentRoot = contentRoot;
    options.readPictures = true;  // a broken picture is said once, here
    std::string error;
    if (!session.Open(options, error)) {
        std::fprintf(stderr, "hideseek: level check: %s\n", error.c_str());
        return 2;
    }
    const int levels = session.Loader().SceneCount();
    bool clean = true;
    for (int i = 0; i < levels; ++i) {
        std::string label;
        const auto faults = CheckLevel(contentRoot, i, "", label);
        clean = PrintFaults(label, faults) && clean;
    }
    return clean ? 0 : 1;
}

}  // namespace app
