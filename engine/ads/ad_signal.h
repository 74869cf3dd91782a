#pragma once
// One event of an ad: the handlers subscribed to it, in the order they came.
// Subscribing happens on the main thread; the network takes a copy of the list
// when it hands an event to its own thread, and calls the copies there.

#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class AdSignal {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(Handler handler) {
        if (handler) handlers_.push_back(std::move(handler));
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }
    const std::vector<Handler>& Handlers() const { return handlers_; }

private:
    std::vector<Handler> handlers_;
};

}  // namespace engine
