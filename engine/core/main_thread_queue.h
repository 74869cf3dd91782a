#pragma once
// Work that other threads hand to the main thread. Two kinds:
//  - Post(fn): runs at the start of the next frame, whenever it arrives;
//  - tickets: the main thread reserves a slot due at a given frame, another thread
//    fills it, and at that frame the main thread runs it (at its start, or just
//    before the timed sequences resume), waiting for the filler if it is late.
//    Work that must land at the same frame on every machine (navigation updates,
//    ad events) goes through tickets.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    using Work = std::function<void()>;
    using Ticket = uint64_t;
    // Where in its frame a ticket runs.
    enum class Stage { FrameStart, BeforeSequences };

    // Any thread. Inside a PostCapture on the calling thread, the work goes to
    // the capture instead.
    void Post(Work work);
    void Fulfil(Ticket ticket, Work work);

    // How often the main thread found a due ticket of one source not filled yet.
    struct WaitStats {
        uint64_t frames = 0;  // frames that waited at least once
        double milliseconds = 0;
    };

    // Main thread. `source` names who fills the ticket, for the wait counts.
    // `help`, if given, is what the main thread does instead of idling when the
    // ticket is due and not filled yet (the work it waits for, if no other thread
    // has begun it).
    Ticket Reserve(uint64_t dueFrame, const char* source = "background", Stage stage = Stage::FrameStart,
                   Work help = {});
    void Cancel(Ticket ticket);  // its work, if it ever comes, is dropped
    // Runs the tickets of a stage due by `frame` (in order of reservation), then,
    // at the frame's start, everything posted.
    void RunDue(uint64_t frame, Stage stage = Stage::FrameStart);
    size_t PendingTickets() const;
    WaitStats Waits(const std::string& source) const;

private:
    struct Slot {
        uint64_t dueFrame;
        const char* source;
        Stage stage;
        Work help;
        bool filled = false;
        bool cancelled = false;
        Work work;
    };

    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::atomic<uint64_t> fills_{0};  // tickets filled so far, to watch without the lock
    std::deque<Work> posted_;
    std::map<Ticket, Slot> slots_;
    Ticket nextTicket_ = 1;
    std::map<std::string, WaitStats> waits_;
};

// While one lives, what its thread posts is collected, not queued: a thread that
// raises a batch of events can then hand all their work over under one ticket,
// so that it lands at the same frame on every machine.
class PostCapture {
public:
    explicit PostCapture(std::vector<MainThreadQueue::Work>& into);
    ~PostCapture();
    PostCapture(const PostCapture&) = delete;
    PostCapture& operator=(const PostCapture&) = delete;

private:
    std::vector<MainThreadQueue::Work>* previous_;
};

}  // namespace engine
