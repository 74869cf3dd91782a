/*
 * Checks and holds sampled sound, keeps clips in a map by name, and turns a name in a data file
 * into a clip and back. The checks sit in the constructor, so a clip that exists has a legal rate,
 * one or two channels and whole frames. Library, fields and players share one clip through
 * pointers to const, so no samples are copied between them. A field looks its name up while it is
 * being read, so a clip must be in the library by then.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

// ---- clips ----

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    if (name_.empty()) throw std::invalid_argument("an audio clip needs a name");
    if (sampleRate_ < 8000 || sampleRate_ > 192000)
        throw std::invalid_argument("audio clip '" + name_ + "': sample rate " + std::to_string(sampleRate_) +
                                    " Hz is outside 8000..192000");
    if (channels_ != 1 && channels_ != 2)
        throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(channels_) +
                                    " channels; a clip is mono or stereo");
    // Comes after the channel check, so the divisor is 1 or 2. Five stereo samples are refused (5
    // % 2 leaves 1); no samples at all pass and make a clip of zero frames.
    if (samples_.size() % static_cast<size_t>(channels_) != 0)
        throw std::invalid_argument("audio clip '" + name_ + "': " + std::to_string(samples_.size()) +
                                    " samples are no whole number of " + std::to_string(channels_) + "-channel frames");
}

std::shared_ptr<const AudioClip> AudioClip::FromFloats(std::string name, int sampleRate, int channels,
                                                       const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        // The cast below drops the fraction, so a half is added first: 0.5 gives 16383.5, then
        // 16384. Full scale gives 32767.5, which the cast brings back to 32767, still in range.
        const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;  // nearest, halves away from zero
        return static_cast<int16_t>(scaled + (scaled < 0 ? -0.5f : 0.5f));
    });
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

// ---- the clip library ----

void AudioClipLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) throw std::invalid_argument("no audio clip to add");
    // std::move is only a cast here: the clip is still whole when Name() supplies the key, and is
    // emptied inside the assignment.
    clips_[clip->Name()] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

std::vector<std::shared_ptr<const AudioClip>> AudioClipLibrary::All() const {
    std::vector<std::shared_ptr<const AudioClip>> all;
    for (const auto& [name, clip] : clips_) all.push_back(clip);
    return all;
}

// ---- a clip as a serialized field ----

const std::string& AudioClipRef::Name() const {
    // Static, so that the reference returned for an empty field stays valid after the call.
    static const std::string kNone;
    return clip_ ? clip_->Name() : kNone;
}

bool FieldCodec<AudioClipRef>::Read(const JsonNode& n, AudioClipRef& out, FieldContext& ctx) {
    // Emptied first, so a failed read leaves no earlier clip behind.
    out = {};
    if (n.IsNull()) return true;
    if (!n.IsString()) return ctx.Fail(std::string("expected the name of an audio clip or null, found ") + n.KindName());
    const std::string name = n.AsString();
    const AudioClipLibrary* sounds = ctx.Sounds();
    // A context without a library fails in the same way as an unknown name.
    if (auto clip = sounds ? sounds->Find(name) : nullptr) {
        out = AudioClipRef(std::move(clip));
        return true;
    }
    const std::vector<std::string> known = sounds ? sounds->Names() : std::vector<std::string>{};
    std::string list;
    for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
    return ctx.Fail("no audio clip is called '" + name + "'" +
                    (known.empty() ? std::string(" (no clips are registered)") : " (the clips are " + list + ")"));
}

void FieldCodec<AudioClipRef>::Write(JsonWriter& w, const AudioClipRef& v) {
    if (v)
        w.String(v.Name());
    else
        w.Null();
}

}  // namespace engine
