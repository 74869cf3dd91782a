/*
 * Funnels world observer calls, log lines and direct calls into Event, which builds one JSON line
 * and writes it to the file or keeps it in memory. Attach hooks up one world and the log; Detach
 * undoes both and must run while that world still exists. The two hash functions stand apart and
 * share no state with Trace.
 */
#include "engine/host/trace.h"

#include <cmath>

#include "engine/core/log.h"

namespace engine {

uint64_t HashTraceText(std::string_view text, uint64_t hash) {
    for (const char c : text) {
        // Without the cast, a byte above 127 would sign-extend where char is signed and flip the
        // upper bits too, so machines would disagree on the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string TraceHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

Trace::Trace(std::FILE* out) : out_(out) {}

Trace::~Trace() { Detach(); }

void Trace::Attach(World& world) {
    Detach();
    world_ = &world;
    world.AddObserver(*this);
    logSink_ = log::AddSink([this](LogLevel level, std::string_view text) {
        Event("log", [&](JsonWriter& w) {
            w.Member("level", LogLevelName(level));
            w.Member("text", text);
        });
    });
}

void Trace::Detach() {
    if (world_) world_->RemoveObserver(*this);
    // The world's trace pointer is cleared just when it is this trace, so another sink set in the
    // meantime stays.
    if (world_ && world_->Trace() == this) world_->SetTrace(nullptr);
    world_ = nullptr;
    if (logSink_ >= 0) log::RemoveSink(logSink_);
    logSink_ = -1;
}

void Trace::Event(std::string_view type, const Fields& fields) {
    JsonWriter w;
    w.BeginObject();
    if (world_) {
        // Rounded so that the line reads well; the frame number is exact.
        const Time& t = world_->GetTime();
        w.Member("frame", static_cast<int64_t>(t.frame));
        w.Member("time", std::round(t.gameTime * 10000.0) / 10000.0);
    }
    w.Member("event", type);
    if (fields) fields(w);
    w.EndObject();
    // The fields callback has already run, so a log line written from inside it can enter Event
    // again without waiting on this mutex.
    std::lock_guard lock(mutex_);
    if (out_) {
        std::fputs(w.Text().c_str(), out_);
        std::fputc('\n', out_);
    } else {
        lines_.push_back(w.Take());
    }
}

void Trace::OnObjectCreated(const SceneObject& object) {
    Event("object_created", [&](JsonWriter& w) {
        w.Member("id", static_cast<int64_t>(object.Id()));
        w.Member("path", object.Path());
    });
}

void Trace::OnObjectDestroyed(const SceneObject& object) {
    Event("object_destroyed", [&](JsonWriter& w) {
        w.Member("id", static_cast<int64_t>(object.Id()));
        w.Member("path", object.Path());
    });
}

void Trace::OnSceneLoaded(const std::string& name, int buildIndex) {
    Event("scene_loaded", [&](JsonWriter& w) {
        w.Member("scene", name);
        w.Member("buildIndex", buildIndex);
    });
}

}  // namespace engine
