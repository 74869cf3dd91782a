#pragma once
// The trace of a run: one JSON object a line for everything a run does that a
// test or a designer may want to follow. It holds game time and frame numbers,
// never wall-clock times, addresses or thread ids, so that a seed gives the same
// trace. Code adds events through engine/core/trace_sink.h.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json_writer.h"
#include "engine/core/trace_sink.h"
#include "engine/core/world.h"

namespace engine {

// FNV-1a (64 bits) of trace text, continued from `hash`: a short number by which
// two runs compare, the same on every machine.
inline constexpr uint64_t kTraceHashStart = 0xcbf29ce484222325ULL;
uint64_t HashTraceText(std::string_view text, uint64_t hash = kTraceHashStart);
std::string TraceHashText(uint64_t hash);  // 16 hex digits

class Trace : public WorldObserver, public TraceSink {
public:

    // Lines go to `out` (not owned), or to `lines` when out is null (tests).
    explicit Trace(std::FILE* out);
    ~Trace() override;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Observes the world's objects and scenes, and takes every log line.
    void Attach(World& world);
    void Detach();

    void Event(std::string_view type, const Fields& fields = nullptr) override;
    const std::vector<std::string>& Lines() const { return lines_; }

    void OnObjectCreated(const SceneObject& object) override;
    void OnObjectDestroyed(const SceneObject& object) override;
    void OnSceneLoaded(const std::string& name, int buildIndex) override;

private:
    std::FILE* out_;
    World* world_ = nullptr;
    int logSink_ = -1;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace engine
