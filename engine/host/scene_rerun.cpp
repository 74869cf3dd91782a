/*
 * Rebuilds a recorded scene in a second world and feeds it the recorded input frame by frame. The
 * constructor copies the recording, settings and saved data; Start makes the world and puts it in
 * the state noted at the scene's load; StepFrame then plays one frame per call. The recorded world
 * is read again in Start, so it must still be alive then.
 */
#include "engine/host/scene_rerun.h"

#include "engine/ads/ad_network.h"
#include "engine/audio/audio_system.h"
#include "engine/host/systems.h"
#include "engine/nav/navigation_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

// A world without a recorder leaves buildIndex at -1, which Start refuses.
SceneRerun::SceneRerun(World& recorded) : recorded_(recorded) {
    if (const SceneRecorder* recorder = SceneRecorder::Of(recorded)) {
        recording_ = recorder->Recording();
        settings_ = recorder->Settings();
    }
    savedCopy_ = PreferenceStore::OpenInMemory();
    const PreferenceStore* saved = InstalledPreferences(recorded);
    for (const PreferenceStore::Entry& e : saved ? saved->All() : std::vector<PreferenceStore::Entry>{}) {
        if (e.isInt)
            savedCopy_->SetInt(e.key, static_cast<int32_t>(e.intValue));
        else
            savedCopy_->SetString(e.key, e.text);
    }
    ownLines_ = log::DivertingRoute([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors_.emplace_back(line);
    });
}

// The world is destroyed here by hand because the members go only after this body, when divert has
// ended and the last lines would no longer be kept back.
SceneRerun::~SceneRerun() {
    const log::RouteScope divert(ownLines_);
    world_.reset();  // its teardown may still log and read saved data
}

bool SceneRerun::Start(std::string& error) {
    const log::RouteScope divert(ownLines_);
    SceneSource* source = recorded_.GetSceneSource();
    if (recording_.buildIndex < 0 || !source) {
        error = "no scene was recorded";
        return false;
    }
    world_ = std::make_unique<World>();
    world_->SetTrace(trace_);
    InstallPreferences(*world_, savedCopy_.get());
    SystemOptions options;  // silent sound, no renderer
    if (const AdNetwork* ads = AdNetwork::Of(recorded_)) options.adSettings = ads->Settings();
    // The same level from the same geometry: its surfaces come back as built, not rasterized again.
    if (const NavigationSystem* nav = NavigationSystem::Of(recorded_)) options.builtSurfaces = nav->SurfaceCache();
    if (const AudioSystem* audio = AudioSystem::Of(recorded_)) options.sounds = audio->Sounds();
    InstallSystems(*world_, settings_, options);
    // These three can differ from what the settings gave at install, as when a script's autopilot
    // makes ads close by themselves, so they are copied from the live network.
    if (AdNetwork* ads = AdNetwork::Of(*world_); ads && AdNetwork::Of(recorded_)) {
        const AdNetwork& theirs = *AdNetwork::Of(recorded_);
        ads->SetBehaviour(theirs.Behaviour());
        ads->SetPlatform(theirs.Platform());
        ads->SetClosesByItself(theirs.ClosesByItself());
    }
    world_->SetSceneSource(source);
    if (UISystem* ui = UISystem::Of(*world_)) {
        ui->SetScreenSize(recording_.screenSize);
        // The press of a pointer already down came before frame 0 and is not among the recorded
        // events, so its id is marked as held here.
        for (int id : recording_.heldPointers) ui->HoldWithoutHandler(id);
    }
    // Staged first, as the recorded world did before it noted how it stood.
    StagedScene staged;
    // On failure the world is dropped again, so StepFrame returns false and GetWorld must not be
    // called.
    if (!source->StageScene(*world_, recording_.buildIndex, staged, error)) {
        error = "scene " + std::to_string(recording_.buildIndex) + " cannot be loaded again: " + error;
        world_.reset();
        return false;
    }
    // Set between staging and commit: whatever staging did to the clock or the random numbers is
    // overwritten before the scene's objects are made.
    world_->GetTime() = recording_.time;
    world_->GetRandom().SetState(recording_.random);
    world_->CommitScene(std::move(staged), recording_.buildIndex);
    return true;
}

bool SceneRerun::StepFrame() {
    if (!world_ || played_ >= recording_.Frames()) return false;
    const log::RouteScope divert(ownLines_);
    const auto frame = static_cast<uint32_t>(played_);
    if (UISystem* ui = UISystem::Of(*world_)) {
        // The lists were appended in frame order, so one forward index each is enough. With
        // pointer events at frames 0, 0 and 3, frame 0 queues two, frames 1 and 2 none, and frame
        // 3 the last.
        for (; nextScreenSize_ < recording_.screenSizes.size() && recording_.screenSizes[nextScreenSize_].frame == frame;
             ++nextScreenSize_)
            ui->SetScreenSize(recording_.screenSizes[nextScreenSize_].pixels);
        for (; nextBack_ < recording_.backPresses.size() && recording_.backPresses[nextBack_] == frame; ++nextBack_)
            ui->PressBack();
        for (; nextPointer_ < recording_.pointers.size() && recording_.pointers[nextPointer_].frame == frame;
             ++nextPointer_)
            ui->Queue(recording_.pointers[nextPointer_].input);
    }
    world_->RunFrame(recording_.frameTimes[played_]);
    ++played_;
    return true;
}

}  // namespace engine
