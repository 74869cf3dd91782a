/*
 * Keeps one watch pointer per thread and tells that watch when a step is about to run on a
 * component whose object is no longer fit for it.
 */
#include "engine/core/life_watch.h"

#include <cstring>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {
thread_local LifeWatch* activeLifeWatch = nullptr;
}

void SetActiveLifeWatch(LifeWatch* watch) { activeLifeWatch = watch; }
LifeWatch* ActiveLifeWatch() { return activeLifeWatch; }

void CheckLiving(const Component& component, const char* step) {
    LifeWatch* watch = ActiveLifeWatch();
    if (!watch) return;
    const SceneObject& object = component.Object();
    // The first reason that holds is the one reported, so destroyed wins over asked to be
    // destroyed.
    const char* why = !object.Life()->alive       ? "its object was destroyed"
                      : object.IsDestroyRequested() ? "its object was asked to be destroyed"
                      : !object.IsInWorld()         ? "its object is not in the world"
                                                    : nullptr;
    if (!why) return;
    // Matched by text: callers must pass exactly these names for the exemption to apply.
    if (std::strcmp(step, "hide") == 0 || std::strcmp(step, "destroy step") == 0) return;
    watch->OnStaleCall(component, step, why);
}

}  // namespace engine
