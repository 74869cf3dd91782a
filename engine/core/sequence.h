#pragma once
// Timed sequences: routines that wait for frames, game seconds, an asynchronous
// operation or another sequence, and then go on. They are C++20 coroutines:
//
//     engine::Sequence GameManager::ShowCountStart() {
//         ...
//         co_await engine::WaitSeconds{1};
//     }
//     _timer = StartSequence(ShowCountStart());
//
// A sequence runs on a component (its owner). Its first step runs inside the
// StartSequence call. It stops when it returns, when its handle stops it (also
// from inside itself: it then ends at its next wait), or when its owner's object
// is hidden or destroyed.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/async_operation.h"
#include "engine/core/time.h"

namespace engine {

class Component;
class SequenceScheduler;
struct SequenceControl;

// ---- what a sequence can wait for ----
struct NextFrame {};
struct WaitFrames {
    int count = 1;  // 0 or less: no wait at all
};
struct WaitSeconds {
    double seconds = 0;  // game time; always at least until the next frame
};

class SequenceHandle;

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, Frame, Time, Async, Other };

    struct promise_type {
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            promise_type* promise;
            bool ready;  // the condition already holds
            bool await_ready() const noexcept { return false; }
            bool await_suspend(Handle) const noexcept { return !ready || promise->stopRequested; }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame);
        Awaiter await_transform(WaitFrames wait);
        Awaiter await_transform(WaitSeconds wait);
        Awaiter await_transform(const AsyncOperation& operation);
        Awaiter await_transform(const SequenceHandle& other);

        // Filled by the scheduler.
        SequenceScheduler* scheduler = nullptr;
        Component* owner = nullptr;
        std::shared_ptr<SequenceControl> control;
        size_t slot = 0;

        WaitKind wait = WaitKind::None;
        uint64_t suspendFrame = 0;
        uint64_t frameTarget = 0;
        double timeTarget = 0;
        AsyncOperation async;
        std::shared_ptr<SequenceControl> other;

        bool executing = false;
        bool stopRequested = false;
        bool wakeNow = false;
    };

    Sequence(Sequence&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();  // a sequence that was never started is simply dropped

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

// Shared between a running sequence and the handles to it.
struct SequenceControl {
    Sequence::promise_type* promise = nullptr;  // null once the sequence has ended
    std::vector<std::weak_ptr<SequenceControl>> waiters;
};

// The game's `_Timer` fields hold these. A handle stays set after its sequence
// ends (as the game's "is empty" tests expect); Reset clears it.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<SequenceControl> control) : control_(std::move(control)) {}

    explicit operator bool() const { return control_ != nullptr; }
    bool IsRunning() const { return control_ && control_->promise; }
    void Stop() const;
    void Reset() { control_.reset(); }
    const std::shared_ptr<SequenceControl>& Control() const { return control_; }

private:
    std::shared_ptr<SequenceControl> control_;
};

// Runs the sequences of one world. Only the world and components talk to it.
class SequenceScheduler {
public:
    explicit SequenceScheduler(const Time& time) : time_(time) {}
    ~SequenceScheduler();
    SequenceScheduler(const SequenceScheduler&) = delete;
    SequenceScheduler& operator=(const SequenceScheduler&) = delete;

    SequenceHandle Start(Component& owner, Sequence sequence);
    void Stop(SequenceControl& control);
    void StopAllOf(Component& owner);
    void StopAll();

    // Frame step: resume every sequence whose wait is over, in start order.
    void ResumeDue();

    size_t RunningCount() const { return entries_.size() - holes_; }
    const Time& GetTime() const { return time_; }
    bool InResumePass() const { return inResumePass_; }
    void Wake(Sequence::promise_type& p);  // a waited-for sequence ended

private:
    void Resume(Sequence::promise_type& p);
    void Finish(Sequence::promise_type& p);
    bool IsDue(const Sequence::promise_type& p) const;
    void Compact();

    const Time& time_;
    std::vector<Sequence::promise_type*> entries_;
    size_t holes_ = 0;
    bool inResumePass_ = false;
};

}  // namespace engine
