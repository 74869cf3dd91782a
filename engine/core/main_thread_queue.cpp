/*
 * Carries work from other threads to the thread that calls RunDue, by two roads that share one
 * mutex: a plain queue for Post, and a map of slots that Reserve opens, Fulfil fills and Cancel
 * drops. RunDue first gathers what is due while holding the lock, waiting for slots that are late,
 * and then runs it with the lock released. The gathered work can therefore call Post, Reserve or
 * Fulfil itself without deadlock.
 */
#include "engine/core/main_thread_queue.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
// Null means Post queues as usual. It points at a vector that belongs to whoever made the
// PostCapture, so that vector must outlive the capture.
thread_local std::vector<MainThreadQueue::Work>* tCapture = nullptr;
}

// Captures nest: the inner one takes the posts, and its destructor hands them back to the outer
// one. Because the pointer is per thread, a capture must end on the thread that made it, the
// innermost first.
PostCapture::PostCapture(std::vector<MainThreadQueue::Work>& into) : previous_(tCapture) { tCapture = &into; }
PostCapture::~PostCapture() { tCapture = previous_; }

void MainThreadQueue::Post(Work work) {
    if (tCapture) {
        tCapture->push_back(std::move(work));
        return;
    }
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
}

MainThreadQueue::Ticket MainThreadQueue::Reserve(uint64_t dueFrame, const char* source, Stage stage, Work help) {
    std::lock_guard lock(mutex_);
    const Ticket t = nextTicket_++;
    // Tickets only grow and the map is sorted by key, so walking the slots gives the order of
    // reservation.
    slots_.emplace(t, Slot{dueFrame, source, stage, std::move(help), false, false, {}});
    return t;
}

void MainThreadQueue::Fulfil(Ticket ticket, Work work) {
    {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(ticket);
        if (it == slots_.end()) return;
        // Cancel left this slot behind for the late filler; its arrival drops the work and frees
        // the slot.
        if (it->second.cancelled) {
            slots_.erase(it);
            return;
        }
        it->second.work = std::move(work);
        it->second.filled = true;
        // Counted after `filled` is set and still under the lock, so a watcher that sees the new
        // count and then locks also sees the filled slot.
        fills_.fetch_add(1, std::memory_order_release);
    }
    filled_.notify_all();
}

void MainThreadQueue::Cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(ticket);
    if (it == slots_.end()) return;
    // An unfilled slot is only marked, and still counts in PendingTickets until its Fulfil
    // arrives.
    if (it->second.filled)
        slots_.erase(it);
    else
        it->second.cancelled = true;
}

size_t MainThreadQueue::PendingTickets() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

MainThreadQueue::WaitStats MainThreadQueue::Waits(const std::string& source) const {
    std::lock_guard lock(mutex_);
    auto it = waits_.find(source);
    return it == waits_.end() ? WaitStats{} : it->second;
}

void MainThreadQueue::RunDue(uint64_t frame, Stage stage) {
    std::vector<Work> due;
    std::deque<Work> posted;
    {
        std::unique_lock lock(mutex_);
        // Tickets in reservation order; a due one that is not filled yet is waited for.
        std::vector<std::string> waitedFor;  // sources this frame waited for, each once
        for (auto it = slots_.begin(); it != slots_.end();) {
            Slot& slot = it->second;
            // Overdue tickets run too: one due at frame 10 runs at frame 12 if no earlier call for
            // its stage took it.
            if (slot.cancelled || slot.dueFrame > frame || slot.stage != stage) {
                ++it;
                continue;
            }
            if (!slot.filled) {
                const auto start = std::chrono::steady_clock::now();
                if (slot.help) {
                    // Only this thread erases slots that are not cancelled: `it` stays valid.
                    Work help = std::move(slot.help);
                    // The help may call Fulfil for this very ticket, which takes the same mutex.
                    lock.unlock();
                    help();
                    lock.lock();
                }
                // Work that is due is short: watch for it a moment before sleeping,
                // since being woken from sleep can take longer than the work.
                const uint64_t seen = fills_.load(std::memory_order_acquire);
                if (!slot.filled) {
                    lock.unlock();
                    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
                    // The count covers all tickets, so another ticket's fill also ends this watch;
                    // `filled` is checked again under the lock.
                    while (fills_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
                        std::this_thread::yield();
                    lock.lock();
                }
                int timeouts = 0;
                while (!slot.filled) {
                    // Only the first timeout is logged; the wait itself has no limit.
                    if (filled_.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout && ++timeouts == 1)
                        log::Warning("main thread is still waiting for background work due at frame " +
                                     std::to_string(slot.dueFrame));
                }
                WaitStats& stats = waits_[slot.source];
                stats.milliseconds +=
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                // Two late tickets of one source in the same call add both their times but count
                // as one frame.
                if (std::find(waitedFor.begin(), waitedFor.end(), slot.source) == waitedFor.end()) {
                    waitedFor.push_back(slot.source);
                    ++stats.frames;
                }
            }
            due.push_back(std::move(slot.work));
            it = slots_.erase(it);
        }
        // Swapped out under the lock, so work posted while this batch runs waits for the next
        // FrameStart call.
        if (stage == Stage::FrameStart) posted.swap(posted_);
    }
    for (auto& work : due)
        if (work) work();
    for (auto& work : posted)
        if (work) work();
}

}  // namespace engine
