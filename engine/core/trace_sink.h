#pragma once
// The trace as engine and game code see it: events with JSON fields, sent to
// whatever sink the host installed (none in most tests). See docs/trace-format.md.
//     engine::TraceEvent("catch", [&](engine::JsonWriter& w) { w.Member("who", name); });

#include <functional>
#include <string_view>

#include "engine/core/json_writer.h"

namespace engine {

class TraceSink {
public:
    using Fields = std::function<void(JsonWriter&)>;
    virtual ~TraceSink() = default;
    virtual void Event(std::string_view type, const Fields& fields) = 0;
};

TraceSink* ActiveTrace();
void SetActiveTrace(TraceSink* sink);
inline bool TraceOn() { return ActiveTrace() != nullptr; }
inline void TraceEvent(std::string_view type, const TraceSink::Fields& fields = nullptr) {
    if (TraceSink* t = ActiveTrace()) t->Event(type, fields);
}

}  // namespace engine
