#pragma once
// What the benchmarks and the goals share to play the shipped game: the saved
// data in memory, a world of the game's systems on a level of the build, and
// the loop in which the autopilot plays it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/shipped_game.h"
#include "bench/timing.h"
#include "engine/core/world.h"
#include "engine/host/systems.h"
#include "engine/prefs/preference_store.h"
#include "game/autopilot/match_driver.h"

namespace bench {

// The game's saved data in memory, for the worlds a benchmark plays.
class SavedDataInMemory {
public:
    SavedDataInMemory() = default;
    SavedDataInMemory(const SavedDataInMemory&) = delete;
    SavedDataInMemory& operator=(const SavedDataInMemory&) = delete;

    // Makes it the saved data `world` reads; it outlives the world.
    void InstallFor(engine::World& world) { engine::InstallPreferences(world, store_.get()); }

private:
    std::unique_ptr<engine::PreferenceStore> store_ = engine::PreferenceStore::OpenInMemory();
};

// A world with the game's systems and `saved` for its saved data, seeded, on
// level `level` of the build. `beforeLoad` adds what the benchmark needs
// besides (a render system); false from it, or a level that does not load,
// leaves the reason in `error`.
struct LevelWorld {
    using BeforeLoad = std::function<bool(engine::World&, std::string& error)>;

    LevelWorld(const ShippedGame& game, SavedDataInMemory& saved, int level, uint64_t seed,
               const BeforeLoad& beforeLoad = {}) {
        engine::InstallSystems(world, game.settings, game.Systems());
        saved.InstallFor(world);
        if (beforeLoad && !beforeLoad(world, error)) return;
        world.GetRandom().Seed(seed);
        world.SetSceneSource(game.loader.get());
        world.LoadSceneNow(level, &error);
    }
    bool Loaded() const { return error.empty(); }

    engine::World world;
    std::string error;
};

// True once the driver's matches are over, or their time is up.
inline bool MatchesOver(const engine::World& world, const MatchDriver& driver) {
    return driver.Finished() || world.GetTime().gameTime >= driver.TimeLimit();
}

// Lets the autopilot play frames until `done()`; `frame` runs one (by default
// at the default frame time), for a benchmark that times it.
inline void PlayUntil(engine::World& world, MatchDriver& driver, const std::function<bool()>& done,
                      const std::function<void()>& frame = {}) {
    while (!done()) {
        driver.BeforeFrame(world);
        if (frame)
            frame();
        else
            world.RunFrame(engine::Time::kDefaultFrameTime);
    }
}

}  // namespace bench
