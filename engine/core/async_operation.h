#pragma once
// An operation that finishes later (a navigation update, say). A timed sequence
// can wait on it with `co_await operation;`. It is completed on the main thread.

#include <memory>

namespace engine {

class AsyncOperation {
public:
    // An empty operation counts as done.
    AsyncOperation() = default;
    static AsyncOperation Create();

    bool IsValid() const { return state_ != nullptr; }
    bool IsDone() const { return !state_ || state_->done; }
    void Complete() const {
        if (state_) state_->done = true;
    }

private:
    struct State {
        bool done = false;
    };
    std::shared_ptr<State> state_;
};

inline AsyncOperation AsyncOperation::Create() {
    AsyncOperation op;
    op.state_ = std::make_shared<State>();
    return op;
}

}  // namespace engine
