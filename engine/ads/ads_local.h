#pragma once
// Inside the ad network stand-in: the state of each ad, the schedule of its
// events in game time, and the thread that raises them.
//
// All of the schedule and every ad's state belong to the main thread. At the
// end of a frame the events due by then leave the schedule together with a copy
// of their handlers; the network's thread calls those handlers inside a
// PostCapture and hands what they posted back under a ticket due at the next
// frame. Which handler sees which event is thus settled on the main thread,
// and the work lands at the same frame on every machine.

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/ad_network.h"
#include "engine/ads/ad_signal.h"

namespace engine {

enum class AdStatus { Idle, Loading, Loaded, Failed, Consumed, Disposed };

struct AdState {
    AdState(AdKind k, std::string unit) : kind(k), adUnitId(std::move(unit)) {}

    const AdKind kind;
    const std::string adUnitId;
    AdStatus status = AdStatus::Idle;

    AdSignal<> loaded;
    AdSignal<const std::string&> loadFailed;
    AdSignal<> opening;
    AdSignal<const std::string&> showFailed;  // rewarded ads
    AdSignal<> rewardEarned;                  // rewarded ads
    AdSignal<> closed;
    AdSignal<> leavingApp;                    // interstitials

    void ClearHandlers();
};

enum class AdEvent { Started, Loaded, LoadFailed, Opening, ShowFailed, RewardEarned, Closed, LeavingApp };

struct ScheduledAdEvent {
    AdEvent event;
    std::shared_ptr<AdState> ad;       // none for Started
    std::string message;               // LoadFailed, ShowFailed
    std::function<void()> onStarted;   // Started
};

class AdNetworkCore {
public:
    AdNetworkCore(World& world, const AdSettings& settings, AdBehaviour behaviour);
    ~AdNetworkCore();
    AdNetworkCore(const AdNetworkCore&) = delete;
    AdNetworkCore& operator=(const AdNetworkCore&) = delete;

    // ---- main thread ----
    AdSettings settings;
    AdBehaviour behaviour;
    AdPlatform platform = BuildAdPlatform();
    bool pauseAppOnIos = false;
    bool closesByItself = true;

    double Now() const { return world_.GetTime().gameTime; }

    void Start(std::function<void()> onStarted);
    void Load(const std::shared_ptr<AdState>& ad);
    void Show(const std::shared_ptr<AdState>& ad);
    void Dispose(const std::shared_ptr<AdState>& ad);

    std::optional<AdPresentation> Presentation() const;
    bool Close();
    bool ClickAd();
    bool Showing() const { return showing_.has_value(); }

    // End of frame: events due by now go to the network's thread.
    void DeliverDue();

private:
    struct OnScreen {
        std::shared_ptr<AdState> ad;
        double end;        // game time it has played to its end
        bool skippable;    // the viewer may close it before the end
        bool closing = false;
    };
    struct Delivery {
        ScheduledAdEvent event;
        std::vector<std::function<void()>> calls;  // its handlers, with their arguments
    };
    struct Batch {
        MainThreadQueue::Ticket ticket;
        std::vector<Delivery> deliveries;
    };
    using Key = std::pair<double, uint64_t>;  // due time, then order of scheduling

    void Schedule(double due, ScheduledAdEvent event);
    void Unschedule(const AdState& ad, AdEvent event);
    bool Fills() const;
    bool Rewards() const;
    static std::vector<std::function<void()>> HandlersOf(const ScheduledAdEvent& e);
    void Commit(const ScheduledAdEvent& e);  // main thread, at the ticket, before the handlers' work

    // ---- the network's thread ----
    void Hand(Batch batch);
    void RaiseLoop();
    void Raise(Batch& batch);  // calls the batch's handlers, hands their work back under its ticket

    World& world_;
    std::map<Key, ScheduledAdEvent> schedule_;
    uint64_t nextOrder_ = 0;
    std::optional<OnScreen> showing_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Batch> batches_;
    bool stopping_ = false;
    bool noThread_ = false;  // the machine refused the thread: batches are raised where they are handed
    std::thread thread_;
};

// The trace line of an ad: {"event":"ad","kind":"rewarded","what":"loaded"}.
void TraceAd(const World& world, const AdState& ad, const char* what, const std::string& message = {});

}  // namespace engine
