/*
 * Brings scene objects into the world, drives their components through each frame and takes them
 * out again. Staged trees pass through EnterWorld, which gives ids and list slots, then Activate,
 * which creates and shows components; RunFrame then walks the slot lists. The flags created_,
 * shown_ and started_ decide which callbacks may run, and each is set before its callback, so a
 * re-entrant call repeats nothing. Queued destroys, requested loads and list compaction wait for
 * EndOfFrame, when no step is walking a list.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "engine/core/log.h"

namespace engine {

namespace {

// These values index both World::Slots::lists and a component's slots_; the first three also index
// the step tables in RunTicks, so the orders must agree.
enum StepList { kPhysicsList = 0, kTickList = 1, kLateList = 2, kFirstFrameList = 3 };

// Components in scene order for one frame step. Removal leaves a hole, so that
// a step can run while components come and go; holes are closed at frame end.
struct ComponentList {
    std::vector<Component*> items;
    size_t holes = 0;
};

// Parent first, then children, which gives scene order. ChildCount is asked again each round, so
// children appended by fn are visited too.
template <class F>
void ForEachInTree(SceneObject& root, const F& fn) {
    fn(root);
    for (int i = 0; i < root.ChildCount(); ++i) ForEachInTree(root.Child(i), fn);
}

}  // namespace

// A slot is a component's index in one list, stored in the component, so Remove needs no search; a
// negative slot means not listed. Repeated calls do nothing, so a component cannot be listed
// twice.
struct World::Slots {
    ComponentList lists[4];

    void Add(Component& c, int list, int32_t& slot) {
        if (slot >= 0) return;
        slot = static_cast<int32_t>(lists[list].items.size());
        lists[list].items.push_back(&c);
    }
    void Remove(int list, int32_t& slot) {
        if (slot < 0) return;
        lists[list].items[static_cast<size_t>(slot)] = nullptr;
        ++lists[list].holes;
        slot = -1;
    }
};

World::World() : sequences_(time_), slots_(std::make_unique<Slots>()) {}

World::~World() {
    DestroyAll();
    // After the objects, whose components talk to them on the way out; one by
    // one, in order, with no stale answers to GetSystem in between.
    for (auto& system : systems_) {
        systemLookups_.clear();
        // reset nulls the entry before the destructor runs, so a GetSystem call made from there
        // skips systems already gone.
        system.reset();
    }
    systemLookups_.clear();
    systems_.clear();
    states_.clear();
}

// ---- objects ----

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return AddStaged(CreateStagedObject(std::move(name)), parent);
}

std::unique_ptr<SceneObject> World::CreateStagedObject(std::string name) {
    return std::make_unique<SceneObject>(*this, std::move(name));
}

SceneObject& World::AddStaged(std::unique_ptr<SceneObject> root, SceneObject* parent,
                              const Placement* worldPlacement) {
    SceneObject& object = *root;
    object.parent_ = parent;
    object.transform_.MarkDirty();
    if (parent)
        parent->children_.push_back(std::move(root));
    else
        roots_.push_back(std::move(root));
    // Needs the parent link, since a world position depends on it, and must precede EnterWorld so
    // that observers and creation steps see the final place.
    if (worldPlacement) object.transform_.SetPositionAndRotation(worldPlacement->position, worldPlacement->rotation);
    EnterWorld(object);
    Activate(object, parent ? parent->activeInHierarchy_ : true);
    return object;
}

void World::AddStaged(std::vector<std::unique_ptr<SceneObject>> roots) {
    // Everything enters before any creation step runs, so that creation steps
    // see the whole scene.
    std::vector<SceneObject*> added;
    for (auto& root : roots) {
        added.push_back(root.get());
        root->parent_ = nullptr;
        roots_.push_back(std::move(root));
        EnterWorld(*added.back());
    }
    for (SceneObject* o : added) Activate(*o, true);
}

// Ids follow scene order and are not reused. Every component joins all three tick lists here;
// RunTicks later drops it from those it has no hook for.
void World::EnterWorld(SceneObject& root) {
    ForEachInTree(root, [this](SceneObject& o) {
        o.inWorld_ = true;
        o.id_ = nextId_++;
        ++objectCount_;
        for (auto& c : o.components_) {
            Component& comp = *c;
            slots_->Add(comp, kPhysicsList, comp.slots_[kPhysicsList]);
            slots_->Add(comp, kTickList, comp.slots_[kTickList]);
            slots_->Add(comp, kLateList, comp.slots_[kLateList]);
        }
        for (WorldObserver* obs : observers_) obs->OnObjectCreated(o);
    });
}

void World::OnComponentAttached(Component& c) {
    slots_->Add(c, kPhysicsList, c.slots_[kPhysicsList]);
    slots_->Add(c, kTickList, c.slots_[kTickList]);
    slots_->Add(c, kLateList, c.slots_[kLateList]);
    EnsureCreated(c);
    RefreshShown(c, false);
}

void World::OnComponentEnabledChanged(Component& c) {
    EnsureCreated(c);
    RefreshShown(c, false);
}

void World::OnActiveChanged(SceneObject& object) {
    Activate(object, object.parent_ ? object.parent_->activeInHierarchy_ : true);
}

// Children depend on this object's state and their own flags, so an unchanged state ends the walk.
// Switching on activeSelf_ under a hidden parent therefore runs nothing until the parent is shown.
void World::Activate(SceneObject& object, bool parentActive) {
    const bool active = parentActive && object.activeSelf_ && !object.destroyRequested_;
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;
    // Index loops: a step may add components or children as it runs.
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (active) EnsureCreated(c);
        RefreshShown(c, true);
    }
    for (size_t i = 0; i < object.children_.size(); ++i) Activate(*object.children_[i], active);
}

// A disabled component is created too and only misses its show, since enabled_ is not tested. The
// first-frame slot is taken before OnCreate because RunFirstFrameStepNow refuses a component
// without one.
void World::EnsureCreated(Component& c) {
    SceneObject& o = *c.object_;
    if (c.created_ || !o.inWorld_ || !o.activeInHierarchy_ || o.destroyRequested_) return;
    c.created_ = true;
    slots_->Add(c, kFirstFrameList, c.slots_[kFirstFrameList]);
    Invoke(c, &Component::OnCreate, "creation step");
}

// Sequences are stopped before the comparison with shown_, so they end even for a component
// already hidden by being disabled. Disabling alone keeps them running: OnComponentEnabledChanged
// passes false.
void World::RefreshShown(Component& c, bool stopSequencesWhenHidden) {
    const SceneObject& o = *c.object_;
    const bool shown = c.created_ && c.enabled_ && o.inWorld_ && o.activeInHierarchy_ && !o.destroyRequested_;
    if (!shown && stopSequencesWhenHidden && (!o.activeInHierarchy_ || o.destroyRequested_))
        sequences_.StopAllOf(c);
    if (shown == c.shown_) return;
    c.shown_ = shown;
    Invoke(c, shown ? &Component::OnShow : &Component::OnHide, shown ? "show" : "hide");
}

// For "Canvas/HUD", first is "Canvas" and rest is "HUD"; each round of the inner loop takes one
// more name off rest. When the remainder fails under one root, the next root of the same name is
// tried.
SceneObject* World::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name_ != first) continue;
        SceneObject* o = root.get();
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        while (o && !rest.empty()) {
            const size_t s = rest.find('/');
            o = o->FindChild(rest.substr(0, s));
            rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
        }
        if (o) return o;
    }
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& root : roots_)
        ForEachInTree(*root, [&](SceneObject& o) {
            if (o.activeInHierarchy_ && o.tag_ == tag) found.push_back(&o);
        });
    return found;
}

// ---- destruction ----

void World::RequestDestroy(SceneObject& object) {
    if (object.destroyRequested_) return;
    if (!object.inWorld_) {
        object.destroyRequested_ = true;  // a staged object is simply never added
        return;
    }
    Retire(object);
    destroyQueue_.emplace_back(&object);
}

void World::Retire(SceneObject& object) {
    // From the moment it is asked to go, the object gets no more steps and its
    // timed sequences stop; it stays readable until the end of the frame.
    ForEachInTree(object, [](SceneObject& o) { o.destroyRequested_ = true; });
    // A separate walk, so that the first hide callback already finds the whole tree flagged and
    // nothing in it can be created any more.
    ForEachInTree(object, [this](SceneObject& o) {
        for (auto& c : o.components_) RefreshShown(*c, true);
    });
}

// For a queued object the second Retire hides nothing again, as shown_ is already false. All
// destroy steps run before any object in the tree is marked dead, so they can still reach one
// another.
void World::DestroyNow(SceneObject& object) {
    if (!object.life_->alive) return;
    Retire(object);
    ForEachInTree(object, [this](SceneObject& o) {
        for (auto& c : o.components_)
            if (c->created_) Invoke(*c, &Component::OnDestroyed, "destroy step");
    });
    ForEachInTree(object, [this](SceneObject& o) {
        for (WorldObserver* obs : observers_) obs->OnObjectDestroyed(o);
        for (auto& c : o.components_) {
            // Stopped once more, because a hide or destroy step may have started a sequence.
            sequences_.StopAllOf(*c);
            // The lists hold raw pointers, which must become holes before the component is freed.
            for (int list = 0; list < 4; ++list) slots_->Remove(list, c->slots_[list]);
        }
        o.life_->alive = false;
        --objectCount_;
    });
    std::unique_ptr<SceneObject> owned = Detach(object);
    owned.reset();
}

std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    return owned;
}

void World::DestroyAll() {
    while (!roots_.empty()) DestroyNow(*roots_.back());
    destroyQueue_.clear();
    sequences_.StopAll();
}

// ---- scenes ----

void World::LoadScene(int buildIndex) { requestedScene_ = buildIndex; }

// The new scene is staged before the old one is touched, so a failure leaves the scene in play as
// it was.
bool World::LoadSceneNow(int buildIndex, std::string* error) {
    std::string message;
    StagedScene staged;
    if (!sceneSource_) {
        message = "no scenes are known to the world";
    } else if (buildIndex < 0 || buildIndex >= sceneSource_->SceneCount()) {
        message = "there is no scene " + std::to_string(buildIndex) + " in the build (it has " +
                  std::to_string(sceneSource_->SceneCount()) + ")";
    } else if (sceneSource_->StageScene(*this, buildIndex, staged, message)) {
        CommitScene(std::move(staged), buildIndex);
        return true;
    }
    if (error) *error = message;
    log::Error("scene " + std::to_string(buildIndex) + " not loaded: " + message);
    return false;
}

void World::CommitScene(StagedScene scene, int buildIndex) {
    // Everything not kept across loads goes at once, then the new scene comes in.
    std::vector<Ref<SceneObject>> old;
    // Only a root's own flag counts. Refs are gathered first because DestroyNow edits roots_, and
    // one root's destroy step may remove another.
    for (auto& root : roots_)
        if (!root->keptAcrossLoads_) old.emplace_back(root.get());
    for (auto& r : old)
        if (SceneObject* o = r.Get()) DestroyNow(*o);
    // Set and announced before the new roots enter, so creation steps read the new name and
    // observers hear of the scene before its objects.
    activeSceneName_ = scene.name;
    activeSceneIndex_ = buildIndex;
    for (WorldObserver* obs : observers_) obs->OnSceneLoaded(activeSceneName_, buildIndex);
    AddStaged(std::move(scene.roots));
}

// ---- systems ----

void World::AddObserver(WorldObserver& observer) { observers_.push_back(&observer); }
// Takes out every entry for this observer, including duplicates, which AddObserver does not
// prevent.
void World::RemoveObserver(WorldObserver& observer) { std::erase(observers_, &observer); }

// ---- the frame ----

void World::Invoke(Component& c, void (Component::*step)(), const char* stepName) {
    // A failing component must not take the game down: say who failed and go on.
    SafeCall(c, stepName, [&] { (c.*step)(); });
}

void World::ReportFailure(Component& c, const char* stepName, const char* what) {
    log::Error(c.TypeName() + " on '" + c.object_->Path() + "' failed in its " + stepName + ": " + what);
}

void World::RunFirstFrameSteps() {
    ComponentList& list = slots_->lists[kFirstFrameList];
    // Fixed before the loop: a component created by one of these steps is appended beyond it and
    // waits for the next frame.
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (c) RunFirstFrameStepNow(*c);  // hidden or disabled: it waits until it is shown
    }
}

void World::RunFirstFrameStepNow(Component& c) {
    if (c.started_ || !c.shown_ || c.slots_[kFirstFrameList] < 0) return;
    slots_->Remove(kFirstFrameList, c.slots_[kFirstFrameList]);
    c.started_ = true;
    Invoke(c, &Component::OnFirstFrame, "first-frame step");
}

// Components added during the step lie beyond count and wait for the next run. Entries are read by
// index because an append may move the vector. After its call, a component whose hooks_ lacks this
// step's bit gives up the slot, so it costs nothing in later frames.
void World::RunTicks(int which) {
    static constexpr void (Component::*kSteps[])() = {&Component::OnPhysicsTick, &Component::OnTick,
                                                      &Component::OnLateTick};
    static constexpr uint8_t kHooks[] = {Component::kPhysicsTick, Component::kTick, Component::kLateTick};
    static constexpr const char* kNames[] = {"physics tick", "tick", "late tick"};
    ComponentList& list = slots_->lists[which];
    const size_t count = list.items.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list.items[i];
        if (!c || !c->started_ || !c->shown_) continue;
        Invoke(*c, kSteps[which], kNames[which]);
        if (!(c->hooks_ & kHooks[which]) && list.items[i] == c) slots_->Remove(which, c->slots_[which]);
    }
}

void World::RunFrame(float frameTime) {
    inFrame_ = true;
    // Negative times become 0, and the upper bound also limits how many physics ticks one slow
    // frame can cause.
    time_.frameTime = std::clamp(frameTime, 0.0f, Time::kMaxFrameTime);
    time_.gameTime += time_.frameTime;
    ++time_.frame;

    // A local copy, so that SetStepClock called during a frame takes effect with the next one.
    FrameSteps* steps = stepClock_;
    const auto mark = [steps](FrameSteps::Step finished) {
        if (steps) steps->Mark(finished);
    };
    if (steps) steps->Begin();
    queue_.RunDue(time_.frame);                          // 1
    mark(FrameSteps::Landing);
    for (auto& s : systems_) s->OnInput();        // 2
    mark(FrameSteps::Input);
    // Fixed steps catch up with game time and the remainder carries over: with gameTime 0.05 and
    // physicsTime 0, ticks end at 0.02 and 0.04, leaving 0.01. The 1e-9 keeps rounding from
    // delaying a tick that is due.
    while (time_.physicsTime + Time::kFixedStep <= time_.gameTime + 1e-9) {  // 3
        time_.physicsTime += Time::kFixedStep;
        time_.inPhysicsTick = true;
        RunTicks(kPhysicsList);
        for (auto& s : systems_) s->OnPhysicsStep(Time::kFixedStep);
        time_.inPhysicsTick = false;
    }
    mark(FrameSteps::Physics);
    RunFirstFrameSteps();                                // 4
    mark(FrameSteps::FirstFrame);
    RunTicks(kTickList);                                 // 5
    mark(FrameSteps::Ticks);
    queue_.RunDue(time_.frame, MainThreadQueue::Stage::BeforeSequences);
    mark(FrameSteps::LateLanding);
    sequences_.ResumeDue();                              // 6
    mark(FrameSteps::Sequences);
    RunTicks(kLateList);                                 // 7
    mark(FrameSteps::LateTicks);
    for (auto& s : systems_) s->OnRender();       // 8
    mark(FrameSteps::Render);
    EndOfFrame();                                        // 9
    mark(FrameSteps::End);
    inFrame_ = false;
}

void World::EndOfFrame() {
    // Destroy steps may queue more objects, so batches are taken until none is left. If a parent
    // and its child are both queued, parent first, the child dies with it and its Ref then gives
    // null.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<SceneObject>> batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : batch)
            if (SceneObject* o = r.Get()) DestroyNow(*o);
    }
    if (requestedScene_ >= 0) {
        const int index = requestedScene_;
        // Cleared before loading, so that a request made by the new scene's creation steps
        // survives for the next frame.
        requestedScene_ = -1;
        LoadSceneNow(index);
    }
    for (auto& s : systems_) s->OnFrameEnd();

    // Holes are closed once they reach a quarter of a list: 24 in 100 entries stay, 25 are closed.
    // Survivors move down in order and get their new index, which Remove relies on.
    for (int which = 0; which < 4; ++which) {
        ComponentList& list = slots_->lists[which];
        if (list.holes == 0 || list.holes * 4 < list.items.size()) continue;
        size_t out = 0;
        for (Component* c : list.items) {
            if (!c) continue;
            c->slots_[which] = static_cast<int32_t>(out);
            list.items[out++] = c;
        }
        list.items.resize(out);
        list.holes = 0;
    }
}

}  // namespace engine
