#pragma once
// Helper threads for work the calling thread also takes part in (a navigation
// bake's tiles, a batch of matches). A machine may refuse a new thread (a
// process or container limit reached under a heavy load): the helpers started
// so far are kept, one warning says so, and the caller's own share of the work
// still finishes everything. Joined when the object goes.

#include <functional>
#include <thread>
#include <vector>

namespace engine {

class HelperThreads {
public:
    // Starts up to `count` threads, the i-th (from 1) running work(i).
    HelperThreads(size_t count, const std::function<void(size_t)>& work);
    ~HelperThreads();
    HelperThreads(const HelperThreads&) = delete;
    HelperThreads& operator=(const HelperThreads&) = delete;

    size_t Started() const { return threads_.size(); }
    void Join();

private:
    std::vector<std::thread> threads_;
};

}  // namespace engine
