#pragma once
// The world: every scene object of the running game, the frame loop that drives
// their components, game time, random numbers, the timed sequences, the
// main-thread queue and the scene in play.
//
// One frame, all on the main thread:
//   1 work posted by other threads   2 input
//   3 physics ticks (fixed 0.02 s): components' physics ticks, physics step, contacts
//   4 first-frame steps   5 ticks   6 timed sequences   7 late ticks   8 render
//   9 end of frame: deferred destroys, then a requested scene load

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/frame_steps.h"
#include "engine/core/life_watch.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"

namespace engine {

class TraceSink;

// A subsystem that takes part in the frame (physics, navigation, audio, window).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void OnInput() {}
    virtual void OnPhysicsStep(float /*step*/) {}  // after the components' physics ticks
    virtual void OnRender() {}
    virtual void OnFrameEnd() {}
};

// Watches the world for the trace.
class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void OnObjectCreated(const SceneObject&) {}
    virtual void OnObjectDestroyed(const SceneObject&) {}
    virtual void OnSceneLoaded(const std::string& /*name*/, int /*buildIndex*/) {}
};

// A scene built by a loader but not yet in the world.
struct StagedScene {
    std::string name;
    std::vector<std::unique_ptr<SceneObject>> roots;
};

// Where scenes come from, in build order (the scene loader of engine/io).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    // Builds the scene without putting it in the world; false and a message on error.
    virtual bool StageScene(World& world, int buildIndex, StagedScene& out, std::string& error) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    MainThreadQueue& Queue() { return queue_; }
    SequenceScheduler& Sequences() { return sequences_; }

    // ---- objects ----
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // An object outside the world, for loaders to fill before it enters.
    std::unique_ptr<SceneObject> CreateStagedObject(std::string name);
    // Puts staged objects into the world under `parent` and runs their creation
    // steps; with a placement, the root is put there in world space first.
    struct Placement {
        Vec3 position;
        Quat rotation;
    };
    SceneObject& AddStaged(std::unique_ptr<SceneObject> root, SceneObject* parent = nullptr,
                           const Placement* worldPlacement = nullptr);
    void AddStaged(std::vector<std::unique_ptr<SceneObject>> roots);

    int RootCount() const { return static_cast<int>(roots_.size()); }
    SceneObject& Root(int index) const { return *roots_.at(static_cast<size_t>(index)); }
    // "Canvas/HUD" from a top-level object; nullptr when there is none.
    SceneObject* Find(std::string_view path) const;
    // Every object with this tag that is in the hierarchy shown, in scene order.
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    size_t ObjectCount() const { return objectCount_; }

    // ---- the frame ----
    void RunFrame(float frameTime);
    // True from the start of RunFrame to its end.
    bool InFrame() const { return inFrame_; }
    // Each frame from now on notes the wall time of its steps there (not owned;
    // null: none, and no clock is read).
    void SetStepClock(FrameSteps* steps) { stepClock_ = steps; }

    // ---- scenes in build order ----
    void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
    SceneSource* GetSceneSource() const { return sceneSource_; }
    int SceneCount() const { return sceneSource_ ? sceneSource_->SceneCount() : 0; }
    int ActiveSceneIndex() const { return activeSceneIndex_; }
    const std::string& ActiveSceneName() const { return activeSceneName_; }
    // Replaces the scene at the end of the frame. Objects kept across loads stay.
    void LoadScene(int buildIndex);
    bool IsSceneLoadRequested() const { return requestedScene_ >= 0; }
    // Replaces the scene now (start-up and tests); false and a message on error.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    void CommitScene(StagedScene scene, int buildIndex);

    // ---- subsystems (owned) and observers (not owned) ----
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& system = *owned;
        systems_.push_back(std::move(owned));
        systemLookups_.clear();
        return system;
    }
    // Asked for every tick by many components: each type's answer is kept until
    // the next system is added.
    template <class T>
    T* GetSystem() const {
        const void* key = &typeid(T);
        for (const auto& [type, system] : systemLookups_)
            if (type == key) return static_cast<T*>(system);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        systemLookups_.emplace_back(key, found);
        return found;
    }
    void AddObserver(WorldObserver& observer);

    // ---- what this world's match keeps beside its objects ----
    // The trace its events go to (engine/core/trace_sink.h); none unless a host or a test sets one. Not owned.
    TraceSink* Trace() const { return trace_; }
    void SetTrace(TraceSink* sink) { trace_ = sink; }
    // One value of each type for the layers above (the game's scene managers,
    // the saved data installed): made on first use, dropped with the world, after its
    // objects and systems. Never shared with another world.
    template <class T>
    T& State() {
        const void* key = &typeid(T);
        for (const auto& [type, value] : states_)
            if (type == key) return static_cast<Held<T>&>(*value).value;
        auto held = std::make_unique<Held<T>>();
        T& value = held->value;
        states_.emplace_back(key, std::move(held));
        return value;
    }
    void RemoveObserver(WorldObserver& observer);

    // Destroys every object at once (the world's own teardown, and tests).
    void DestroyAll();

    // ---- used by scene objects and components ----
    void RequestDestroy(SceneObject& object);
    void OnActiveChanged(SceneObject& object);
    // Grows whenever an object in the world changes layer (caches keyed by layer watch it).
    uint64_t LayerChanges() const { return layerChanges_; }
    void OnLayerChanged() { ++layerChanges_; }
    void OnComponentAttached(Component& component);
    void OnComponentEnabledChanged(Component& component);

    // A component shown since the last first-frame steps gets its own now, so that
    // nothing (a finger landing on it) reaches it before it has set itself up.
    void RunFirstFrameStepNow(Component& component);

    // Runs a component's callback; an exception is logged with who failed and
    // where, and the frame goes on.
    template <class F>
    void SafeCall(Component& c, const char* stepName, F&& callback) {
        if (ActiveLifeWatch()) CheckLiving(c, stepName);
        try {
            callback();
        } catch (const std::exception& e) {
            ReportFailure(c, stepName, e.what());
        }
    }

private:
    friend class SceneObject;
    struct Slots;  // per-step component lists
    struct HeldState {
        virtual ~HeldState() = default;
    };
    template <class T>
    struct Held final : HeldState {
        T value{};
    };

    void EnterWorld(SceneObject& object);
    void Activate(SceneObject& object, bool parentActive);
    void RefreshShown(Component& c, bool stopSequencesWhenHidden);
    void EnsureCreated(Component& c);
    void Retire(SceneObject& object);
    void DestroyNow(SceneObject& object);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    void RunFirstFrameSteps();
    void RunTicks(int list);
    void EndOfFrame();
    void Invoke(Component& c, void (Component::*step)(), const char* stepName);
    void ReportFailure(Component& c, const char* stepName, const char* what);

    Time time_;
    Random random_;
    MainThreadQueue queue_;
    SequenceScheduler sequences_;
    std::unique_ptr<Slots> slots_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    mutable std::vector<std::pair<const void*, void*>> systemLookups_;  // type -> system, or null
    std::vector<WorldObserver*> observers_;
    SceneSource* sceneSource_ = nullptr;
    std::string activeSceneName_;
    int activeSceneIndex_ = -1;
    int requestedScene_ = -1;
    uint64_t nextId_ = 1;
    uint64_t layerChanges_ = 0;
    size_t objectCount_ = 0;
    bool inFrame_ = false;
    FrameSteps* stepClock_ = nullptr;
    TraceSink* trace_ = nullptr;
    std::vector<std::pair<const void*, std::unique_ptr<HeldState>>> states_;  // type -> value
};

}  // namespace engine
