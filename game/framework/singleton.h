#pragma once
// Scene-wide managers with one statically reachable instance.
//   class GameManager : public Vela::Base::Singleton<GameManager> { ... };
//   if (auto& gm = GameManager::Instance()) gm->StartGame(...);
// Instance() is empty before the first manager's creation step and once the
// registered manager is destroyed. A second manager of the same kind destroys
// its own scene object on creation.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/framework/scene_statics.h"

namespace Vela::Base {

namespace detail {
// The shared creation step: a live instance that is not `self` wins, and
// `self` removes its whole scene object; otherwise `self` registers.
template <class T>
bool RegisterInstance(engine::Ref<T>& instance, T* self) {
    SceneStatics::Remember(instance);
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
    static const engine::Ref<T>& Instance() { return _instance; }

protected:
    void OnCreate() override { detail::RegisterInstance(_instance, static_cast<T*>(this)); }

private:
    static inline engine::Ref<T> _instance;
};

// The same, for managers that live on across scene loads.
template <class T>
class ServiceSingleton : public engine::Component {
public:
    static const engine::Ref<T>& Instance() { return _instance; }

protected:
    void OnCreate() override {
        if (detail::RegisterInstance(_instance, static_cast<T*>(this))) Object().KeepAcrossLoads();
    }

private:
    static inline engine::Ref<T> _instance;
};

}  // namespace Vela::Base
