#pragma once
// What the catch replay puts in the level while it plays: a camera straight
// above the ground the replay covers, a marker for each character it follows
// (the player ringed in white, in blue; the other side in orange), the path
// each has walked so far, and the seeker's cone as it was drawn, in the cone
// palette of the settings. The match's own characters and camera stand where
// they are, left out of the picture with the map's pads; everything here goes
// when it ends.

#include <memory>
#include <vector>

#include "engine/core/mesh.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "game/replay/catch_replay.h"

// Shares of the picture's height the screen covers at its top and bottom (the
// replay's banner and button): the ground is framed between them.
struct PictureInsets {
    float top = 0, bottom = 0;
};

class CatchReplayStage {
public:
    using Insets = PictureInsets;
    CatchReplayStage(engine::World& world, const CatchReplay& replay, bool clearPalette, Insets insets = {});
    ~CatchReplayStage();
    CatchReplayStage(const CatchReplayStage&) = delete;
    CatchReplayStage& operator=(const CatchReplayStage&) = delete;

    // Shows the replay as it stood at sample `index`.
    void Show(size_t index);

    // Where the camera stands and what it frames (for tests): the ground from
    // `min` to `max` (x, z) is in the picture.
    engine::Vec3 CameraPosition() const;
    engine::Vec2 FramedMin() const { return min_; }
    engine::Vec2 FramedMax() const { return max_; }

private:
    struct Figure {
        engine::Ref<engine::SceneObject> marker;
        std::shared_ptr<engine::Mesh> path;
    };

    void FrameCamera(float aspect, Insets insets);

    engine::World& world_;
    const CatchReplay& replay_;
    engine::Ref<engine::SceneObject> root_;
    engine::Ref<engine::SceneObject> camera_;
    engine::Ref<engine::SceneObject> cone_;
    std::shared_ptr<engine::Mesh> fan_, zone_, outline_;
    std::vector<Figure> figures_;
    bool clearPalette_ = false;
    float figureScale_ = 1;
    engine::Vec2 min_{0, 0}, max_{0, 0};
};
