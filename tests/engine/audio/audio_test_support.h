#pragma once
// Clips and a trace recorder for the audio tests.

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/support/test_world.h"
#include "engine/core/trace_sink.h"

namespace audio_test {

// A mono clip of `seconds` at 8000 Hz, registered under `name` (a quiet ramp).
inline engine::AudioClipRef MakeClip(const std::string& name, double seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 200 * 20 - 2000);
    auto clip = std::make_shared<const engine::AudioClip>(name, 8000, 1, std::move(samples));
    test::Sounds().Add(clip);
    return engine::AudioClipRef(clip);
}

// The "audio" events while it lives, as "action clip" ("start test_second").
class AudioEvents : public engine::TraceSink {
public:
    explicit AudioEvents(engine::World& world) : world_(world), previous_(world.Trace()) { world.SetTrace(this); }
    ~AudioEvents() override { world_.SetTrace(previous_); }
    void Event(std::string_view type, const Fields& fields) override {
        engine::JsonWriter w;
        w.BeginObject();
        if (fields) fields(w);
        w.EndObject();
        all.push_back(std::string(type) + " " + w.Text());
        if (type == "audio") audio.push_back(w.Text());
    }
    // The actions of the audio events, in order.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const std::string& e : audio) {
            const size_t at = e.find("\"action\":\"") + 10;
            out.push_back(e.substr(at, e.find('"', at) - at));
        }
        return out;
    }
    std::vector<std::string> all;    // "type {fields}"
    std::vector<std::string> audio;  // the fields of audio events

private:
    engine::World& world_;
    engine::TraceSink* previous_;
};

}  // namespace audio_test
