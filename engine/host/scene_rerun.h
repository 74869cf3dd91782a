#pragma once
// A scene played again from its recording, in a world of its own beside the
// world that recorded it, without a renderer or sound: the same start (random
// numbers, game time, saved data, screen size), then each recorded frame with
// its length and its UI input. Run the same way, it comes out the same frame
// for frame, which is what a replay is built on.
//
// The re-run is a world of its own: its trace (none unless one is set), its
// saved data (a copy in memory of the recorded world's as it stands, so nothing
// is written twice; what a scene saves, the level's index, first coins, a
// setting or a body, decides nothing that it plays) and its scene managers are
// not the recorded world's. The lines it logs while it starts, plays a frame or
// goes are kept here instead of going out; between those the thread's lines
// go their usual way, so a re-run may be played a few frames at a time beside
// the recorded world on its thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"
#include "engine/host/scene_recording.h"
#include "engine/prefs/preference_store.h"

namespace engine {

class SceneRerun {
public:
    // Copies what it needs of `recorded`'s recording and its ad network's
    // settings; nothing of `recorded` is changed.
    explicit SceneRerun(World& recorded);
    ~SceneRerun();
    SceneRerun(const SceneRerun&) = delete;
    SceneRerun& operator=(const SceneRerun&) = delete;

    // Loads the scene as it came in. False with the reason when the world
    // recorded no scene or its scene cannot be loaded again.
    bool Start(std::string& error);
    // Where the re-run's trace events go from its first creation step on; not owned. Before Start.
    void SetTrace(TraceSink* sink) { trace_ = sink; }
    World& GetWorld() { return *world_; }

    size_t FramesRecorded() const { return recording_.Frames(); }
    size_t FramesPlayed() const { return played_; }
    // Plays the next recorded frame; false when none is left.
    bool StepFrame();

    // The error lines the re-run logged (its other lines are dropped).
    const std::vector<std::string>& Errors() const { return errors_; }

private:
    World& recorded_;
    SceneRecording recording_;
    ProjectSettings settings_;
    std::unique_ptr<PreferenceStore> savedCopy_;
    TraceSink* trace_ = nullptr;
    std::vector<std::string> errors_;
    std::shared_ptr<log::Route> ownLines_;  // the re-run's lines, bound while it runs, and by its threads
    std::unique_ptr<World> world_;  // last: it goes first, while its saved data and log are still in place
    size_t played_ = 0;
    size_t nextPointer_ = 0, nextBack_ = 0, nextScreenSize_ = 0;
};

}  // namespace engine
