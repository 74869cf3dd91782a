#pragma once
// The life watch: a check, off unless a soak run turns it on, of the engine's
// promise that nothing reaches an object after its destruction. A step, a
// callback or a timed sequence that runs on a component whose object was asked
// to go (or is gone), and code that goes through a Ref whose object was
// destroyed, are told to the watch. ASan covers the memory side; this covers
// the engine's own rules, which hold even when the memory is still there.

#include <string>

namespace engine {

class Component;

class LifeWatch {
public:
    virtual ~LifeWatch() = default;
    // `step` ("tick", "collision begin", "timed sequence") was about to run on
    // `component`, whose object is retired or gone; `why` says which.
    virtual void OnStaleCall(const Component& component, const char* step, const char* why) = 0;
    // Code went through a Ref to a `typeName` whose object was destroyed.
    virtual void OnDestroyedRef(const std::string& typeName) = 0;
};

// The watch of the thread that plays a world's frames (a soak match on its
// worker); nullptr turns the checks off. A destroyed object's Ref knows no world
// any more, so the watch goes with the thread, whose match it is.
void SetActiveLifeWatch(LifeWatch* watch);

// Out of line: the thread's watch is read only where it is defined (a
// thread_local reached from other files went through a wrapper that the
// undefined-behaviour checker took for a null load).
LifeWatch* ActiveLifeWatch();

// Tells the watch when `component` may not run `step`: its object is out of
// the world, destroyed or asked to be. Hiding and the destroy step itself are
// how an object goes, so they are allowed.
void CheckLiving(const Component& component, const char* step);

}  // namespace engine
