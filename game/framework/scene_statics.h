#pragma once
// The scene singletons' instances (and the ad wrappers' shared handles) are
// process-wide: one world at a time can have them. A world run beside the one
// in play (a match played again for its replay) must find them empty and leave
// them as they were, so each such slot is remembered the first time it is set,
// and a Scope moves every remembered slot aside while it lives.
//   Vela::Base::SceneStatics::Remember(_instance);   // where the slot is set
//   { Vela::Base::SceneStatics::Scope aside; ... run the other world ... }

#include <functional>
#include <vector>

namespace Vela::Base {

class SceneStatics {
public:
    // Remembers a slot (a Ref, a shared_ptr: anything copyable whose empty value
    // is T{}); once per slot, later calls cost a look-up.
    template <class T>
    static void Remember(T& slot) {
        const void* key = &slot;
        for (const Entry& e : Entries())
            if (e.key == key) return;
        Entries().push_back({key, [&slot] {
                                 T kept = slot;
                                 slot = T{};
                                 return std::function<void()>([&slot, kept] { slot = kept; });
                             }});
    }

    // Empties every remembered slot; puts back what they held when it ends.
    class Scope {
    public:
        Scope() {
            for (const Entry& e : Entries()) restore_.push_back(e.setAside());
        }
        ~Scope() {
            for (auto& r : restore_) r();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::vector<std::function<void()>> restore_;
    };

private:
    struct Entry {
        const void* key;
        std::function<std::function<void()>()> setAside;  // empties the slot, returns how to put it back
    };
    static std::vector<Entry>& Entries() {
        static std::vector<Entry> entries;
        return entries;
    }
};

}  // namespace Vela::Base
