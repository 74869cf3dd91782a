#pragma once
// The headless host: the game's frames without a window, at a fixed frame time,
// for tests, benchmarks and balancing. Same seed, same run.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/time.h"

namespace engine {

class ComponentRegistry;

class HeadlessDriver;
class World;

struct HeadlessOptions {
    const ComponentRegistry* components = nullptr;  // the types scenes name (GameComponentTypes); required
    std::string contentRoot;          // empty: the default content folder
    std::string sceneFile;            // a scene file to run instead of a level of the build
    int level = 0;                    // build index
    std::optional<uint64_t> seed;     // absent: from the clock (the trace says which)
    int64_t frames = -1;              // how long to run: frames, or
    double seconds = 10;              // seconds of game time when frames < 0
    float frameTime = Time::kDefaultFrameTime;
    bool trace = false;
    std::string prefsPath;            // empty: kept in memory for the run
    bool quiet = false;               // no log lines on stderr
    std::string ads;                  // ad network behaviour (see SystemOptions); "" as configured
    // Makes the driver that plays the run until it is done (frames and seconds
    // then do not count); nullptr for a plain run of frames.
    std::function<HeadlessDriver*(World&, uint64_t seed)> makeDriver;
};

// Exit status of a run that got to its end but logged an error line.
inline constexpr int kStatusErrorsLogged = 4;

// Runs and returns the exit status: 0 done, 2 with a message on stderr when the
// content or the scene cannot be loaded, 3 when a driven run does not end within
// its time limit or its driver finds it never can, 4 when it ran to its end but
// logged an error line (the first one is named on stderr). The last line on
// `out` is a JSON summary, with the number of error lines as "errors".
int RunHeadless(const HeadlessOptions& options, std::FILE* out);

}  // namespace engine
