/*
 * Plays the game without a window, from opening the session to one closing summary line on out. A
 * driver, when the options make one, decides before each frame whether to go on; otherwise a fixed
 * number of frames runs. The exit status is 2 when set-up fails, 3 when a driven run cannot end,
 * kStatusErrorsLogged when errors were logged, and 0 otherwise.
 */
#include "engine/host/headless_host.h"

#include <cmath>

#include "engine/ads/ad_settings.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/host/headless_driver.h"
#include "engine/host/host_session.h"
#include "engine/host/systems.h"
#include "engine/host/trace.h"
#include "engine/io/component_registry.h"
#include "engine/io/scene_loader.h"
#include "engine/prefs/preference_store.h"

namespace engine {

int RunHeadless(const HeadlessOptions& options, std::FILE* out) {
    log::SetStderrEnabled(!options.quiet);
    // Created before the session opens, so that errors logged during set-up count too.
    const ErrorTally errors;
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "hideseek: %s\n", message.c_str());
        return 2;
    };

    SessionOptions sessionOptions;
    sessionOptions.components = options.components;
    sessionOptions.contentRoot = options.contentRoot;
    sessionOptions.sceneFile = options.sceneFile;
    sessionOptions.ads = options.ads;
    sessionOptions.prefsPath = options.prefsPath;
    HostSession session;
    std::string error;
    if (!session.Open(sessionOptions, error)) return fail(error);
    const int buildIndex = options.sceneFile.empty() ? options.level : 0;
    if (std::string why = session.CheckLevel(buildIndex); !why.empty()) return fail(why);

    // Declared after the session, hence destroyed before it: the world holds pointers to the
    // session's loader, sounds and saved data.
    World world;
    SystemOptions systems;
    systems.sounds = &session.Sounds();
    systems.adsBehaviour = options.ads;
    systems.adSettings = session.Ads();
    InstallSystems(world, session.Settings(), systems);
    InstallPreferences(world, &session.SavedData());
    const uint64_t seed = options.seed.value_or(SeedFromClock());
    // Seeded before the scene loads, since creation steps may already draw numbers. The summary
    // repeats the seed, so a run can be played again.
    world.GetRandom().Seed(seed);
    world.SetSceneSource(&session.Loader());

    Trace trace(out);
    // Attached before loading, so that the trace includes the creation of the scene's first
    // objects.
    if (options.trace) {
        world.SetTrace(&trace);
        trace.Attach(world);
        trace.Event("run", [&](JsonWriter& w) {
            w.Member("seed", seed);
            w.Member("frameTime", options.frameTime);
        });
    }
    if (!world.LoadSceneNow(buildIndex, &error)) {
        world.SetTrace(nullptr);
        return fail("cannot load the scene: " + error);
    }

    int status = 0;
    // Made after the load, so it can look at the scene's objects.
    HeadlessDriver* driver = options.makeDriver ? options.makeDriver(world, seed) : nullptr;
    if (driver) {
        while (!driver->Finished()) {
            if (const std::string why = driver->Failure(); !why.empty()) {
                std::fprintf(stderr, "hideseek: %s\n", why.c_str());
                status = 3;
                break;
            }
            if (world.GetTime().gameTime > driver->TimeLimit()) {
                std::fprintf(stderr, "hideseek: the run did not end within %g seconds of game time\n",
                             driver->TimeLimit());
                status = 3;
                break;
            }
            driver->BeforeFrame(world);
            world.RunFrame(options.frameTime);
        }
    } else {
        // A negative frame count means the length comes from seconds, rounded up: a quotient of
        // 2.5 gives 3 frames. Subtracting 1e-9 keeps a quotient such as 50.0000000001 at 50
        // instead of 51.
        const int64_t frames = options.frames >= 0
                                   ? options.frames
                                   : static_cast<int64_t>(std::ceil(options.seconds / options.frameTime - 1e-9));
        for (int64_t i = 0; i < frames; ++i) world.RunFrame(options.frameTime);
    }

    JsonWriter summary;
    summary.BeginObject().Member("event", "summary");
    if (driver) {
        summary.Member("seed", seed);
        driver->WriteSummary(summary);
    } else {
        // Time is rounded to four decimals: 1.23456 becomes 1.2346.
        summary.Member("scene", world.ActiveSceneName())
            .Member("buildIndex", world.ActiveSceneIndex())
            .Member("seed", seed)
            .Member("frames", static_cast<int64_t>(world.GetTime().frame))
            .Member("time", std::round(world.GetTime().gameTime * 10000.0) / 10000.0)
            .Member("objects", static_cast<int64_t>(world.ObjectCount()));
    }
    summary.Member("errors", errors.Errors());
    summary.EndObject();
    // The trace is destroyed before the world, whose teardown still runs destroy steps and
    // notifies observers. Letting go here also keeps the summary the last line on out.
    trace.Detach();
    world.SetTrace(nullptr);
    std::fprintf(out, "%s\n", summary.Text().c_str());
    std::fflush(out);
    // A logged error is a fault of the level or the game, even when the run got
    // to its end: it shows in the exit status, not only in a line nobody reads.
    if (status == 0 && errors.Errors() > 0) {
        std::fprintf(stderr, "hideseek: %s\n", ErrorsLoggedText(errors.Errors(), errors.FirstError()).c_str());
        status = kStatusErrorsLogged;
    }
    return status;
}

}  // namespace engine
