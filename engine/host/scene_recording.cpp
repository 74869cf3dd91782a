#include "engine/host/scene_recording.h"

namespace engine {

size_t SceneRecording::Bytes() const {
    size_t bytes = sizeof(SceneRecording) + heldPointers.size() * sizeof(int);
    bytes += frameTimes.size() * sizeof(float) + pointers.size() * sizeof(Pointer) +
             backPresses.size() * sizeof(uint32_t) + screenSizes.size() * sizeof(ScreenSize);
    return bytes;
}

SceneRecorder::SceneRecorder(World& world, ProjectSettings settings) : world_(world), settings_(std::move(settings)) {
    world_.AddObserver(*this);
    if (UISystem* ui = UISystem::Of(world_))
        ui->SetInputTap([this](bool back, const std::vector<PointerInput>& pointers) { OnFrameInput(back, pointers); });
}

SceneRecorder::~SceneRecorder() {
    world_.RemoveObserver(*this);
    if (UISystem* ui = UISystem::Of(world_)) ui->SetInputTap(nullptr);
}

void SceneRecorder::OnSceneLoaded(const std::string& /*name*/, int buildIndex) {
    // The old scene's objects are gone and the new ones not yet made: nothing of
    // the new scene has drawn a number or read the saved data.
    SceneRecording& r = recording_;
    r.buildIndex = buildIndex;
    r.time = world_.GetTime();
    r.random = world_.GetRandom().GetState();
    const UISystem* ui = UISystem::Of(world_);
    r.screenSize = ui ? ui->ScreenSize() : Vec2{0, 0};
    r.heldPointers = ui ? ui->HeldPointers() : std::vector<int>{};
    // Cleared, not freed: the next match of the run needs about as much again.
    r.frameTimes.clear();
    r.pointers.clear();
    r.backPresses.clear();
    r.screenSizes.clear();
    lastScreenSize_ = r.screenSize;
}

void SceneRecorder::OnFrameEnd() {
    std::vector<std::function<void()>> due = std::move(atFrameEnd_);
    atFrameEnd_.clear();
    for (auto& fn : due) fn();
}

void SceneRecorder::OnFrameInput(bool backPressed, const std::vector<PointerInput>& pointers) {
    SceneRecording& r = recording_;
    if (r.buildIndex < 0) return;  // input before the first scene decides nothing a scene does
    const auto frame = static_cast<uint32_t>(r.frameTimes.size());
    r.frameTimes.push_back(world_.GetTime().frameTime);
    if (const UISystem* ui = UISystem::Of(world_); ui && ui->ScreenSize() != lastScreenSize_) {
        lastScreenSize_ = ui->ScreenSize();
        r.screenSizes.push_back({frame, lastScreenSize_});
    }
    if (backPressed) r.backPresses.push_back(frame);
    for (const PointerInput& p : pointers) r.pointers.push_back({frame, p});
}

}  // namespace engine
