// The ad network's schedule in game time, and its own thread.

#include <exception>

#include "engine/ads/ads_local.h"
#include "engine/core/log.h"

namespace engine {

AdNetworkCore::AdNetworkCore(World& world, const AdSettings& s, AdBehaviour b)
    : settings(s), behaviour(b), world_(world) {}

// Batches already handed over are still raised before the join returns, because RaiseLoop leaves
// only when its queue is empty. The world and its queue must therefore outlive the core. The flag
// is set under the mutex so that the thread cannot miss the wake-up between testing its condition
// and going to sleep.
AdNetworkCore::~AdNetworkCore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

// The running number makes each key unique, so no event replaces another due at the same time, and
// ties leave in the order they were scheduled. Show relies on this for a reward and a close that
// both fall at the end of the ad.
void AdNetworkCore::Schedule(double due, ScheduledAdEvent event) {
    schedule_.emplace(Key{due, nextOrder_++}, std::move(event));
}

// Reaches only events still in the schedule; one that has left in a batch is delivered regardless.
// Started entries have a null ad and so never match.
void AdNetworkCore::Unschedule(const AdState& ad, AdEvent event) {
    std::erase_if(schedule_, [&](const auto& entry) {
        return entry.second.ad.get() == &ad && entry.second.event == event;
    });
}

// Copies the handlers while still on the main thread, so a later Subscribe or Clear does not
// change who hears an event already handed over. Messages are captured by value because the copies
// run on another thread, after the event has been moved into its batch.
std::vector<std::function<void()>> AdNetworkCore::HandlersOf(const ScheduledAdEvent& e) {
    std::vector<std::function<void()>> calls;
    auto plain = [&](const AdSignal<>& signal) {
        for (const auto& h : signal.Handlers()) calls.push_back(h);
    };
    auto withMessage = [&](const AdSignal<const std::string&>& signal) {
        for (const auto& h : signal.Handlers()) calls.push_back([h, message = e.message] { h(message); });
    };
    switch (e.event) {
        case AdEvent::Started:
            if (e.onStarted) calls.push_back(e.onStarted);
            break;
        case AdEvent::Loaded: plain(e.ad->loaded); break;
        case AdEvent::LoadFailed: withMessage(e.ad->loadFailed); break;
        case AdEvent::Opening: plain(e.ad->opening); break;
        case AdEvent::ShowFailed: withMessage(e.ad->showFailed); break;
        case AdEvent::RewardEarned: plain(e.ad->rewardEarned); break;
        case AdEvent::Closed: plain(e.ad->closed); break;
        case AdEvent::LeavingApp: plain(e.ad->leavingApp); break;
    }
    return calls;
}

// Takes events in key order until the first one due after now. With game time 25.0, keys (25.0, 7)
// and (25.0, 8) leave in that order and (25.1, 6) stays for a later frame.
void AdNetworkCore::DeliverDue() {
    const double now = Now();
    Batch batch;
    while (!schedule_.empty() && schedule_.begin()->first.first <= now) {
        ScheduledAdEvent e = std::move(schedule_.begin()->second);
        schedule_.erase(schedule_.begin());
        if (e.event == AdEvent::Closed) {
            // Closed before its end: the reward it would have earned never comes.
            Unschedule(*e.ad, AdEvent::RewardEarned);
            // The ad stays in showing_ until Commit runs at the ticket; the flag stops Close and
            // ClickAd from acting on it in between.
            if (showing_ && showing_->ad == e.ad) showing_->closing = true;
        }
        std::vector<std::function<void()>> calls = HandlersOf(e);
        batch.deliveries.push_back({std::move(e), std::move(calls)});
    }
    if (batch.deliveries.empty()) return;
    // The ticket is reserved here, on the main thread, so the landing frame does not depend on how
    // fast the other thread runs.
    batch.ticket = world_.Queue().Reserve(world_.GetTime().frame + 1, "ads");
    Hand(std::move(batch));
}

// Statuses change only from Loading, since Dispose may have run after the event left the schedule
// and a disposed ad must stay disposed.
void AdNetworkCore::Commit(const ScheduledAdEvent& e) {
    switch (e.event) {
        case AdEvent::Started: break;
        case AdEvent::Loaded:
            if (e.ad->status == AdStatus::Loading) e.ad->status = AdStatus::Loaded;
            TraceAd(world_, *e.ad, "loaded");
            break;
        case AdEvent::LoadFailed:
            if (e.ad->status == AdStatus::Loading) e.ad->status = AdStatus::Failed;
            TraceAd(world_, *e.ad, "failed to load", e.message);
            break;
        case AdEvent::Opening: TraceAd(world_, *e.ad, "shown"); break;
        case AdEvent::ShowFailed: TraceAd(world_, *e.ad, "failed to show", e.message); break;
        case AdEvent::RewardEarned: TraceAd(world_, *e.ad, "rewarded"); break;
        case AdEvent::Closed:
            // Dispose may have freed the screen and another ad taken it since, so only the ad that
            // closed is removed.
            if (showing_ && showing_->ad == e.ad) showing_.reset();
            TraceAd(world_, *e.ad, "closed");
            break;
        case AdEvent::LeavingApp: TraceAd(world_, *e.ad, "left the app"); break;
    }
}

// ---- the network's thread ----

void AdNetworkCore::Hand(Batch batch) {
    {
        std::lock_guard lock(mutex_);
        // The thread starts with the first batch. It blocks on the mutex held here until that
        // batch is queued. A refused start is remembered in noThread_ and not tried again.
        if (!thread_.joinable() && !noThread_) {
            try {
                thread_ = std::thread([this, route = log::CurrentRoute()] {
                    const log::RouteScope scope(route);
                    RaiseLoop();
                });
            } catch (const std::system_error& e) {
                log::Warning(std::string("the ad network's thread could not start (") + e.what() +
                             "): its events are raised on the caller's thread");
                noThread_ = true;
            }
        }
        if (!noThread_) {
            batches_.push_back(std::move(batch));
            wake_.notify_one();
            return;
        }
    }
    // What lands is the same either way: everything lands under the batch's ticket.
    Raise(batch);
}

void AdNetworkCore::RaiseLoop() {
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(mutex_);
            // Stopping alone does not end the loop: the wait returns, and batches are taken until
            // none is left.
            wake_.wait(lock, [&] { return stopping_ || !batches_.empty(); });
            if (batches_.empty()) return;
            batch = std::move(batches_.front());
            batches_.pop_front();
        }
        // Raised with the mutex released, so the main thread can hand over more batches while
        // handlers run.
        Raise(batch);
    }
}

void AdNetworkCore::Raise(Batch& batch) {
    MainThreadQueue& queue = world_.Queue();
    // Everything posted from here on, by the network or by the handlers, is
    // collected and lands under the batch's ticket, in the order it was posted.
    std::vector<MainThreadQueue::Work> work;
    {
        PostCapture capture(work);
        for (Delivery& d : batch.deliveries) {
            // Posted ahead of the handlers' own work, so the state is up to date when that work
            // lands: a show posted by a loaded handler finds the ad already Loaded.
            queue.Post([this, e = d.event] { Commit(e); });
            for (auto& call : d.calls) {
                // Caught for each handler separately, so the remaining ones still run; an
                // exception leaving the thread's function would end the program.
                try {
                    call();
                } catch (const std::exception& ex) {
                    queue.Post([what = std::string(ex.what())] {
                        log::Error("an ad event handler failed on the ad network's thread: " + what);
                    });
                }
            }
        }
    }
    queue.Fulfil(batch.ticket, [work = std::move(work)] {
        for (const auto& w : work)
            if (w) w();
    });
}

}  // namespace engine
