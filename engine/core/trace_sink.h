#pragma once
// The trace as engine and game code see it: events with JSON fields, sent to
// the sink of the world they happen in (none in most tests). See docs/trace-format.md.
//     engine::TraceEvent(GetWorld(), "catch", [&](engine::JsonWriter& w) { w.Member("who", name); });

#include <functional>
#include <string_view>

#include "engine/core/json_writer.h"
#include "engine/core/world.h"

namespace engine {

class TraceSink {
public:
    using Fields = std::function<void(JsonWriter&)>;
    virtual ~TraceSink() = default;
    virtual void Event(std::string_view type, const Fields& fields) = 0;
};

inline bool TraceOn(const World& world) { return world.Trace() != nullptr; }
inline void TraceEvent(const World& world, std::string_view type, const TraceSink::Fields& fields = nullptr) {
    if (TraceSink* t = world.Trace()) t->Event(type, fields);
}

}  // namespace engine
