#pragma once
// Audio clips: PCM samples made in code, with a name. The game registers its
// clips in the clip library at start-up; scene files name them by that name:
//     {"type": "AudioPlayer", "clip": "music", "loop": true}

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/fields.h"

namespace engine {

// ---- clips ----

// 16-bit PCM, channels interleaved. Immutable once made; shared by the players
// and the backend that plays it.
class AudioClip {
public:
    // Refuses (std::invalid_argument) an empty name, a rate outside 8000..192000 Hz,
    // channels other than 1 or 2, and samples that are no whole number of frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);
    // Samples from -1 to 1; louder ones are clipped.
    static std::shared_ptr<const AudioClip> FromFloats(std::string name, int sampleRate, int channels,
                                                       const std::vector<float>& samples);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }    // frames per second
    int Channels() const { return channels_; }        // 1 mono, 2 stereo
    int64_t Frames() const { return static_cast<int64_t>(samples_.size()) / channels_; }
    double Duration() const { return static_cast<double>(Frames()) / sampleRate_; }  // seconds
    const std::vector<int16_t>& Samples() const { return samples_; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

// ---- the clip library ----

// A session's sounds by name (content/assets/sounds.json): scenes name them.
class AudioClipLibrary {
public:
    // A clip registered again under the same name replaces the old one; players
    // that hold the old one keep it.
    void Add(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> Find(const std::string& name) const;
    std::vector<std::string> Names() const;  // in name order
    std::vector<std::shared_ptr<const AudioClip>> All() const;

private:
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;
};

// ---- a clip as a serialized field ----

// Names a clip of the library; empty when the field is null.
class AudioClipRef {
public:
    AudioClipRef() = default;
    AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    explicit operator bool() const { return clip_ != nullptr; }
    const AudioClip* Get() const { return clip_.get(); }
    const std::shared_ptr<const AudioClip>& Shared() const { return clip_; }
    const std::string& Name() const;  // "" when empty
    bool operator==(const AudioClipRef& other) const { return clip_ == other.clip_; }

private:
    std::shared_ptr<const AudioClip> clip_;
};

// "clip": "click" (a name in the clip library) or null.
template <>
struct FieldCodec<AudioClipRef> {
    static constexpr const char* kName = "audio clip";
    static bool Read(const JsonNode& n, AudioClipRef& out, FieldContext& ctx);
    static void Write(JsonWriter& w, const AudioClipRef& v);
    static bool IsEmpty(const AudioClipRef& v) { return !v; }
};

}  // namespace engine
