// hideseek level check FILE | --all: the level checker (game/match/level_check.h),
// one line a fault with the object's path.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/commands.h"
#include "app/host_flags.h"
#include "engine/core/log.h"
#include "engine/host/host_session.h"
#include "game/register_game.h"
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

struct LevelCheckFlags {
    std::string file;
    bool all = false;
    CommonFlags common;
};

int RunLevelCheck(const LevelCheckFlags& f) {
    const std::string& file = f.file;
    const std::string& contentRoot = f.common.contentRoot;
    if (f.all == !file.empty()) throw UsageError{"level check needs a FILE or --all (one of them)"};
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
    options.components = &GameComponentTypes();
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

}  // namespace

Command LevelCheckCommand() {
    auto f = std::make_shared<LevelCheckFlags>();
    Command c;
    c.words = {"level", "check"};
    c.synopsis = "level check FILE | --all";
    c.about = "Load a level headless and list every fault a player would meet, one a line with the object's path "
              "(docs/making-a-level.md). Exit status 0 when clean, 1 with faults, 2 when the file cannot be read.";
    c.flags.Take("FILE", f->file).Switch("--all", "check every level of the build", f->all);
    AddCommonFlags(c.flags, f->common);  // the checker keeps saved data in memory
    c.run = [f] { return RunLevelCheck(*f); };
    return c;
}

}  // namespace app
