#pragma once
// A scene's input, recorded from its load on, so that the scene can be played
// again and come out the same frame for frame (docs/architecture.md, "Playing a
// scene again"). A world's run is decided by how it stood when the scene came
// in (random numbers, game time, the screen size, the pointers held) and by
// what reached it since: each frame's length and what reached the UI (pointer
// events, the back key). That is all this keeps; the second world that plays it
// again is engine/host/scene_rerun.h. (The saved data decides nothing a match
// plays; the re-run takes a copy of it as it stands.)

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"

namespace engine {

struct SceneRecording {
    // ---- how the world stood as the scene came in ----
    int buildIndex = -1;  // -1: no scene has been loaded yet
    Time time;
    Random::State random;
    Vec2 screenSize{0, 0};
    std::vector<int> heldPointers;

    // ---- the frames since, the first frame after the load is frame 0 ----
    struct Pointer {
        uint32_t frame;
        PointerInput input;
    };
    struct ScreenSize {
        uint32_t frame;
        Vec2 pixels;
    };
    std::vector<float> frameTimes;  // one a frame
    std::vector<Pointer> pointers;
    std::vector<uint32_t> backPresses;
    std::vector<ScreenSize> screenSizes;  // from that frame on

    size_t Frames() const { return frameTimes.size(); }
    // What the recording holds, bytes (not what its vectors have reserved).
    size_t Bytes() const;
};

// Keeps the recording of the scene in play; every world of InstallSystems has one.
class SceneRecorder : public WorldSystem, public WorldObserver {
public:
    SceneRecorder(World& world, ProjectSettings settings);
    ~SceneRecorder() override;
    static SceneRecorder* Of(World& world) { return world.GetSystem<SceneRecorder>(); }

    const SceneRecording& Recording() const { return recording_; }
    // The settings the world's systems were installed with, for a world that plays it again.
    const ProjectSettings& Settings() const { return settings_; }

    void OnSceneLoaded(const std::string& name, int buildIndex) override;
    // Runs `fn` once at the end of this frame, after everything else in it
    // (where a scene played again to this frame must stand).
    void AtFrameEnd(std::function<void()> fn) { atFrameEnd_.push_back(std::move(fn)); }
    void OnFrameEnd() override;

private:
    void OnFrameInput(bool backPressed, const std::vector<PointerInput>& pointers);

    World& world_;
    ProjectSettings settings_;
    SceneRecording recording_;
    Vec2 lastScreenSize_{0, 0};
    std::vector<std::function<void()>> atFrameEnd_;
};

}  // namespace engine
