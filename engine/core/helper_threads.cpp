/*
 * Starts numbered threads until the count is reached or the system refuses one, and joins them on
 * request or at destruction.
 */
#include "engine/core/helper_threads.h"

#include <system_error>

#include "engine/core/log.h"

namespace engine {

HelperThreads::HelperThreads(size_t count, const std::function<void(size_t)>& work) {
    for (size_t i = 1; i <= count; ++i) {
        try {
            threads_.emplace_back(work, i);
        } catch (const std::system_error& e) {
            // If the third of four fails, this says 2 of 4.
            log::Warning("could not start a helper thread (" + std::string(e.what()) + "): going on with " +
                         std::to_string(threads_.size()) + " of " + std::to_string(count));
            break;
        }
    }
}

HelperThreads::~HelperThreads() { Join(); }

void HelperThreads::Join() {
    // Joining a thread twice throws, so this check lets the destructor follow an explicit Join.
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

}  // namespace engine
