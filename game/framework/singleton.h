#pragma once
// Scene-wide managers with one instance a world, reachable through the world.
//   class GameManager : public Vela::Base::Singleton<GameManager> { ... };
//   if (auto& gm = GameManager::Instance(GetWorld())) gm->StartGame(...);
// Instance is empty before the first manager's creation step and once the
// registered manager is destroyed. A second manager of the same kind in the
// same world destroys its own scene object on creation; another world has its own.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace Vela::Base {

namespace detail {
template <class T>
struct InstanceSlot {
    engine::Ref<T> instance;
};

// The shared creation step: a live instance that is not `self` wins, and
// `self` removes its whole scene object; otherwise `self` registers.
template <class T>
bool RegisterInstance(T* self) {
    engine::Ref<T>& instance = self->GetWorld().template State<InstanceSlot<T>>().instance;
    if (instance && instance.Get() != self) {
        self->Object().Destroy();
        return false;
    }
    instance = engine::Ref<T>(self);
    return true;
}
}  // namespace detail

template <class T>
class Singleton : public engine::Component {
public:
    static const engine::Ref<T>& Instance(engine::World& world) {
        return world.State<detail::InstanceSlot<T>>().instance;
    }

protected:
    void OnCreate() override { detail::RegisterInstance(static_cast<T*>(this)); }
};

// The same, for managers that live on across scene loads.
template <class T>
class ServiceSingleton : public engine::Component {
public:
    static const engine::Ref<T>& Instance(engine::World& world) {
        return world.State<detail::InstanceSlot<T>>().instance;
    }

protected:
    void OnCreate() override {
        if (detail::RegisterInstance(static_cast<T*>(this))) Object().KeepAcrossLoads();
    }
};

}  // namespace Vela::Base
