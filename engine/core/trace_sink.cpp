/*
 * Keeps the process-wide trace sink in an unowned pointer, null when tracing is off.
 */
#include "engine/core/trace_sink.h"

namespace engine {

namespace {
TraceSink* gActive = nullptr;
}

TraceSink* ActiveTrace() { return gActive; }
void SetActiveTrace(TraceSink* sink) { gActive = sink; }

}  // namespace engine
