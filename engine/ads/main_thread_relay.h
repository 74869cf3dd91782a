#pragma once
// Ad events are raised on the ad network's thread, where no game code may run.
// These turn a handler into one that posts its call to the main thread:
//     ad.OnClosed().Subscribe(engine::RelayToMainThread(queue, Ref<Wrapper>(this), &Wrapper::HandleClosed));
// A component's handler then runs only if the component still lives by then.

#include <functional>
#include <type_traits>

#include "engine/core/main_thread_queue.h"
#include "engine/core/ref.h"

namespace engine {

template <class C, class... Params>
std::function<void(Params...)> RelayToMainThread(MainThreadQueue& queue, Ref<C> target,
                                                 void (C::*handler)(Params...)) {
    return [&queue, target, handler](Params... args) {
        // The arguments are copied: the event's own die with its thread's call.
        queue.Post([target, handler, ... copies = std::decay_t<Params>(args)] {
            if (C* component = target.Get()) (component->*handler)(copies...);
        });
    };
}

template <class... Params>
std::function<void(Params...)> RelayToMainThread(MainThreadQueue& queue, void (*handler)(Params...)) {
    return [&queue, handler](Params... args) {
        queue.Post([handler, ... copies = std::decay_t<Params>(args)] { handler(copies...); });
    };
}

}  // namespace engine
