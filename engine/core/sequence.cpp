/*
 * Runs coroutines as timed sequences on components. Each co_await goes through an await_transform
 * overload, which records on the promise what to wait for; ResumeDue tests these records in the
 * frame step and resumes what is due. Start takes the coroutine out of its Sequence, and from then
 * on Finish alone destroys it, whether it returned, threw or was stopped. The shared control
 * outlives the coroutine with a null promise, which is how handles and waiting sequences learn of
 * the end.
 */
#include "engine/core/sequence.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/component.h"
#include "engine/core/entry_guard.h"
#include "engine/core/life_watch.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

using Promise = Sequence::promise_type;

// A coroutine still held here is destroyed before the other is taken; the self check keeps an
// assignment to itself from destroying its own.
Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

// Rethrows the current exception only to read its message. As this returns normally, the coroutine
// goes on to its final suspend point, done() turns true and Resume finishes it as if it had
// returned.
void Promise::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string where = owner ? owner->TypeName() + " on '" + owner->Object().Path() + "'" : "a component";
    log::Error("timed sequence of " + where + " stopped: " + what);
}

// ---- waits ----

Promise::Awaiter Promise::await_transform(NextFrame) { return await_transform(WaitFrames{1}); }

Promise::Awaiter Promise::await_transform(WaitFrames w) {
    // A ready awaiter still passes through await_suspend, which suspends after all when a stop was
    // requested, so a sequence can end even at a wait of no length.
    if (w.count <= 0) return {this, true};
    wait = Sequence::WaitKind::Frame;
    suspendFrame = scheduler->GetTime().frame;
    // Suspended in frame 10 with a count of 3, it is due from frame 13 on.
    frameTarget = suspendFrame + static_cast<uint64_t>(w.count);
    return {this, false};
}

Promise::Awaiter Promise::await_transform(WaitSeconds w) {
    // A NaN wait would never end and an infinite one is a sequence stopped in
    // disguise: both wait to the next frame, as 0 does, and say so.
    if (!(std::isfinite(w.seconds) && w.seconds >= 0)) {
        RefuseCall(owner ? &owner->Object() : nullptr, owner ? owner->TypeName() : std::string("timed sequence"),
                   "WaitSeconds", ValueText(w.seconds), "0 seconds or more",
                   "the timed sequence waits for the next frame instead");
        w.seconds = 0;
    }
    wait = Sequence::WaitKind::Time;
    // IsDue needs a later frame than this one; a wait of 0 seconds has its timeTarget reached at
    // once and would otherwise be due again in the same pass.
    suspendFrame = scheduler->GetTime().frame;
    timeTarget = scheduler->GetTime().gameTime + w.seconds;
    return {this, false};
}

Promise::Awaiter Promise::await_transform(const AsyncOperation& operation) {
    if (operation.IsDone()) return {this, true};
    wait = Sequence::WaitKind::Async;
    async = operation;
    return {this, false};
}

Promise::Awaiter Promise::await_transform(const SequenceHandle& handle) {
    // A sequence waiting for itself would never be woken, so that wait is passed over like one for
    // a sequence that has ended.
    if (!handle.IsRunning() || handle.Control() == control) return {this, true};
    wait = Sequence::WaitKind::Other;
    other = handle.Control();
    other->waiters.push_back(control);
    return {this, false};
}

void SequenceHandle::Stop() const {
    if (control_ && control_->promise) control_->promise->scheduler->Stop(*control_);
}

// ---- scheduler ----

SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceHandle SequenceScheduler::Start(Component& owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    Promise& p = h.promise();
    p.scheduler = this;
    p.owner = &owner;
    p.control = std::make_shared<SequenceControl>();
    p.control->promise = &p;
    p.slot = entries_.size();
    entries_.push_back(&p);
    owner.sequences_.push_back(&p);
    // Made before the first step, because a sequence that ends within that step is destroyed by
    // Resume, and p with it.
    SequenceHandle handle(p.control);
    Resume(p);  // the first step runs inside the call that starts it
    return handle;
}

void SequenceScheduler::Resume(Promise& p) {
    if (ActiveLifeWatch()) CheckLiving(*p.owner, "timed sequence");
    // The old wait is cleared before the coroutine runs, since its next co_await fills these same
    // fields.
    p.wait = Sequence::WaitKind::None;
    p.wakeNow = false;
    p.async = {};
    p.other.reset();
    p.executing = true;
    Sequence::Handle::from_promise(p).resume();
    p.executing = false;
    // Finish destroys the promise along with the coroutine, so p must not be used after this.
    if (Sequence::Handle::from_promise(p).done() || p.stopRequested) Finish(p);
}

// The order matters: the local control keeps the shared state alive past the promise, handles read
// as ended before the coroutine's locals are destroyed, and waiters go on only after that.
void SequenceScheduler::Finish(Promise& p) {
    std::shared_ptr<SequenceControl> control = p.control;
    control->promise = nullptr;
    // The slot is emptied, not erased, so that the indexes of the other entries hold while
    // ResumeDue or StopAll is walking them.
    entries_[p.slot] = nullptr;
    ++holes_;
    auto& owned = p.owner->sequences_;
    owned.erase(std::find(owned.begin(), owned.end(), &p));
    std::vector<std::weak_ptr<SequenceControl>> waiters = std::move(control->waiters);
    Sequence::Handle::from_promise(p).destroy();

    for (auto& weak : waiters) {
        std::shared_ptr<SequenceControl> w = weak.lock();
        // Waking one waiter runs its code, which may stop another one in this list.
        if (!w || !w->promise) continue;
        Promise& waiter = *w->promise;
        if (waiter.wait != Sequence::WaitKind::Other || waiter.other != control) continue;
        Wake(waiter);
    }
}

// A waiter resumed here may finish too and wake its own waiters: if A waits for B and B for C, the
// end of C can carry all three on in one pass.
void SequenceScheduler::Wake(Promise& waiter) {
    // Inside the resume step the waiter goes on at once, in the same frame as the
    // sequence it waited for; anywhere else it goes on at the next resume step.
    if (inResumePass_ && !waiter.executing)
        Resume(waiter);
    else
        waiter.wakeNow = true;
}

void SequenceScheduler::Stop(SequenceControl& control) {
    Promise* p = control.promise;
    if (!p) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one is
    // only marked, and Resume finishes it once it gives back control.
    if (p->executing)
        p->stopRequested = true;  // it ends at its next wait
    else
        Finish(*p);
}

void SequenceScheduler::StopAllOf(Component& owner) {
    // Copy: finishing edits the owner's list.
    const std::vector<Promise*> owned = owner.sequences_;
    for (Promise* p : owned) {
        // Finishing one sequence can resume waiters that end others of this owner, so each copied
        // pointer is looked up in the live list before it is used.
        if (std::find(owner.sequences_.begin(), owner.sequences_.end(), p) == owner.sequences_.end()) continue;
        Stop(*p->control);
    }
}

void SequenceScheduler::StopAll() {
    // The size is read anew each round, as code run by Finish may start sequences and grow the
    // list.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Promise* p = entries_[i]) {
            if (p->executing)
                p->stopRequested = true;
            else
                Finish(*p);
        }
}

bool SequenceScheduler::IsDue(const Promise& p) const {
    if (p.wakeNow) return true;
    switch (p.wait) {
        case Sequence::WaitKind::Frame: return time_.frame >= p.frameTarget;
        case Sequence::WaitKind::Time:
            // A little slack, so that 60 frames of 1/60 s count as one second.
            return time_.frame > p.suspendFrame && time_.gameTime + 1e-6 >= p.timeTarget;
        case Sequence::WaitKind::Async: return p.async.IsDone();
        case Sequence::WaitKind::Other: return !p.other || !p.other->promise;
        case Sequence::WaitKind::None: return false;
    }
    return false;
}

void SequenceScheduler::ResumeDue() {
    inResumePass_ = true;
    // Sequences started during the pass have already run their first step and are first looked at
    // in the next one.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Promise* p = entries_[i];
        if (p && !p->executing && IsDue(*p)) Resume(*p);
    }
    inResumePass_ = false;
    Compact();
}

void SequenceScheduler::Compact() {
    // Waits until at least half the slots are empty: with 10 entries, 4 holes are left alone and 5
    // are closed up. Running it inside the pass would shift entries under the loop's index.
    if (holes_ == 0 || holes_ * 2 < entries_.size()) return;
    size_t out = 0;
    for (Promise* p : entries_) {
        if (!p) continue;
        // Finish clears entries_ by this index, so it must follow the move. Live entries keep
        // their order, and with it the start order.
        p->slot = out;
        entries_[out++] = p;
    }
    entries_.resize(out);
    holes_ = 0;
}

}  // namespace engine
