/*
 * Brings work from other threads to the thread that calls RunDue, either as plain posts or as
 * tickets due at a frame. A ticket is reserved first and later fulfilled or cancelled. RunDue runs
 * the due tickets in reservation order, then the posts. One mutex guards both stores but is
 * released before the work runs.
 */
#include "engine/core/main_thread_queue.h"

#include <chrono>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {
thread_local std::vector<MainThreadQueue::Work>* tCapture = nullptr;
}

// Diverts posts made on this thread only. The former target is put back at the end, so captures
// can nest if they end in reverse order.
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

MainThreadQueue::Ticket MainThreadQueue::Reserve(uint64_t dueFrame) {
    std::lock_guard lock(mutex_);
    const Ticket t = nextTicket_++;
    slots_.emplace(t, Slot{dueFrame, false, false, {}});
    return t;
}

void MainThreadQueue::Fulfil(Ticket ticket, Work work) {
    {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(ticket);
        if (it == slots_.end()) return;
        if (it->second.cancelled) {
            slots_.erase(it);
            return;
        }
        it->second.work = std::move(work);
        it->second.filled = true;
    }
    // Notified after the lock is released, so the woken thread can take it at once.
    filled_.notify_all();
}

// An unfilled ticket is only marked, so it still counts as pending until its background work
// reports in and Fulfil discards the result.
void MainThreadQueue::Cancel(Ticket ticket) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(ticket);
    if (it == slots_.end()) return;
    if (it->second.filled)
        slots_.erase(it);
    else
        it->second.cancelled = true;
}

size_t MainThreadQueue::PendingTickets() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

void MainThreadQueue::RunDue(uint64_t frame) {
    std::vector<Work> due;
    std::deque<Work> posted;
    {
        std::unique_lock lock(mutex_);
        // Tickets in reservation order; a due one that is not filled yet is waited for.
        for (auto it = slots_.begin(); it != slots_.end();) {
            Slot& slot = it->second;
            // A ticket due at frame 10 is passed over at frame 9 and taken at 10 or later.
            if (slot.cancelled || slot.dueFrame > frame) {
                ++it;
                continue;
            }
            int waits = 0;
            while (!slot.filled) {
                // Warns once, after the first full 5 seconds without a wake-up, and then keeps
                // waiting.
                if (filled_.wait_for(lock, std::chrono::seconds(5)) == std::cv_status::timeout && ++waits == 1)
                    log::Warning("main thread is still waiting for background work due at frame " +
                                 std::to_string(slot.dueFrame));
            }
            due.push_back(std::move(slot.work));
            it = slots_.erase(it);
        }
        // Taking the posts out now means that work posted by the work below waits for the next
        // RunDue.
        posted.swap(posted_);
    }
    for (auto& work : due)
        if (work) work();
    for (auto& work : posted)
        if (work) work();
}

}  // namespace engine
